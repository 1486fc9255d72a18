#pragma once
// What the LZARI encoder and decoder share: the constants of the stream, the adaptive model of the 314
// characters (256 byte values and the match lengths 3..60), the fixed model of match distances, and the
// renormalisation of the coder interval.
//
// The published coder keeps a cumulative-frequency array that every update rewrites up to the coded
// symbol, and searches it by bisection. Here the frequencies are summed per block of 16 symbols: an
// update touches one frequency and one block sum, and since the symbols stay ordered by falling
// frequency, the walk for a cumulative count usually ends within the first block. The numbers the coder
// sees are exactly the published ones.

#include <bit>
#include <cstdint>

namespace lzari {

constexpr int N = 4096;       // ring buffer size
constexpr int F = 60;         // longest match
constexpr int THRESHOLD = 2;  // matches must be longer than this
constexpr int NIL = N;        // no node in the match trees
constexpr uint32_t M = 15;    // bits of coder precision
constexpr uint32_t Q1 = 1u << M, Q2 = 2 * Q1, Q3 = 3 * Q1, Q4 = 4 * Q1;
constexpr uint32_t MAX_CUM = Q1 - 1;
constexpr int N_CHAR = 256 - THRESHOLD + F;  // byte values, then match lengths 3..60 as 256..313

// The fixed distribution of match distances: position_cum[i] = sum of 10000 / (k + 200) for k > i.
struct PositionModel {
  uint32_t cum[N + 1];
  uint16_t bucketStart[(28568 >> 3) + 1];  // per eight values of x: the smallest position they decode to

  constexpr PositionModel() : cum(), bucketStart() {
    cum[N] = 0;
    for (int i = N; i >= 1; --i) cum[i - 1] = cum[i] + 10000 / (i + 200);
    int p = N - 1;
    for (uint32_t bucket = 0; bucket < sizeof bucketStart / sizeof bucketStart[0]; ++bucket) {
      uint32_t lastX = bucket * 8 + 7;
      while (p > 0 && cum[p] <= lastX) --p;
      bucketStart[bucket] = static_cast<uint16_t>(p);
    }
  }

  uint32_t Total() const { return cum[0]; }

  // The position p with cum[p + 1] <= x < cum[p], or 0 when x lies beyond the total (damaged streams).
  uint32_t Find(uint32_t x) const {
    if (x >= cum[0]) return 0;
    uint32_t p = bucketStart[x >> 3];
    while (cum[p + 1] > x) ++p;  // a bucket spans at most four positions: every step is at least 2
    return p;
  }
};

inline constexpr PositionModel positionModel{};
static_assert(positionModel.cum[0] == 28568);

// The adaptive character model. Symbols are ordered by falling frequency (symbol 1 the most frequent);
// sym_cum[s] of the published coder is Total() minus the frequencies of symbols 1..s.
struct CharacterModel {
  static constexpr uint32_t BLOCK = 16;                         // symbols per block sum
  static constexpr uint32_t BLOCKS = (N_CHAR + BLOCK) / BLOCK;  // blocks over symbols 0..N_CHAR

  uint32_t freq[BLOCKS * BLOCK];  // freq[0] = 0 stops the walk over equal frequencies; padding is 0
  uint32_t blockSum[BLOCKS];      // sum of freq over each block of BLOCK symbols
  uint32_t total;
  uint16_t charToSym[N_CHAR];
  uint16_t symToChar[N_CHAR + 1];

  void Start() {
    for (uint32_t sym = 0; sym < BLOCKS * BLOCK; ++sym) freq[sym] = sym >= 1 && sym <= N_CHAR ? 1 : 0;
    for (int sym = 1; sym <= N_CHAR; ++sym) {
      charToSym[sym - 1] = static_cast<uint16_t>(sym);
      symToChar[sym] = static_cast<uint16_t>(sym - 1);
    }
    symToChar[0] = 0;
    SumBlocks();
  }

  // Frequencies of symbols 1..sym.
  uint32_t Prefix(uint32_t sym) const {
    uint32_t sum = 0, block = sym / BLOCK;
    for (uint32_t b = 0; b < block; ++b) sum += blockSum[b];
    for (uint32_t s = block * BLOCK; s <= sym; ++s) sum += freq[s];
    return sum;
  }

  // The symbol the decoder's x falls into (the published bisection's result) and the cumulative count
  // of the symbols before it, so that sym_cum[sym - 1] = total - below. The most frequent symbols come
  // first, so the walk usually ends in the first block.
  uint32_t Find(uint32_t x, uint32_t* below) const {
    if (x >= total) {  // only a damaged stream gets here; the bisection then ends at symbol 1
      *below = 0;
      return 1;
    }
    // The smallest symbol whose Prefix reaches total - x.
    uint32_t target = total - x, sum = 0, block = 0;
    while (sum + blockSum[block] < target) sum += blockSum[block++];
    uint32_t sym = block * BLOCK;
    while (sum + freq[sym] < target) sum += freq[sym++];
    *below = sum;
    return sym;
  }

  void Update(uint32_t sym) {
    if (total >= MAX_CUM) {
      for (int i = 1; i <= N_CHAR; ++i) freq[i] = (freq[i] + 1) >> 1;
      SumBlocks();
    }
    // The first symbol with the same frequency takes the count, so the order stays falling.
    uint32_t first = sym;
    uint32_t f = freq[sym];
    if (freq[sym - 1] == f) {
      uint32_t lo = 1, hi = sym - 1;  // freq[hi] == f; find the first index whose frequency is f
      while (lo < hi) {
        uint32_t mid = (lo + hi) >> 1;
        if (freq[mid] > f)
          lo = mid + 1;
        else
          hi = mid;
      }
      first = lo;
      uint16_t chFirst = symToChar[first], chSym = symToChar[sym];
      symToChar[first] = chSym;
      symToChar[sym] = chFirst;
      charToSym[chFirst] = static_cast<uint16_t>(sym);
      charToSym[chSym] = static_cast<uint16_t>(first);
    }
    ++freq[first];
    ++blockSum[first / BLOCK];
    ++total;
  }

 private:
  void SumBlocks() {
    total = 0;
    for (uint32_t b = 0; b < BLOCKS; ++b) {
      blockSum[b] = 0;
      for (uint32_t s = b * BLOCK; s < (b + 1) * BLOCK; ++s) blockSum[b] += freq[s];
      total += blockSum[b];
    }
  }
};

// The coder interval [low, high) after narrowing, brought back to more than a quarter of the range.
// The published loop doubles it one bit at a time: while both ends lie in one half it shifts that half
// out, then while they straddle the middle within the middle half it shifts the second bit out. Both
// runs are counted at once: the first is the number of leading bits low and high - 1 share, the second
// the number of following bits where low has a 1 and high - 1 a 0.
struct Renormalisation {
  uint32_t halves;   // bits shifted out that both ends agreed on (their values are low's top bits)
  uint32_t middles;  // underflow steps
};

inline Renormalisation Renormalise(uint32_t* low, uint32_t* high) {
  uint32_t lo = *low, hi = *high - 1;  // inclusive upper end, 17 bits like lo
  uint32_t halves = static_cast<uint32_t>(std::countl_zero((lo ^ hi) << 15));
  halves = halves > 17 ? 17 : halves;
  lo = (lo << halves) & (Q4 - 1);
  hi = ((hi << halves) | ((1u << halves) - 1)) & (Q4 - 1);
  uint32_t middles = static_cast<uint32_t>(std::countl_one((lo & ~hi) << 16));
  lo = (lo << middles) & (Q2 - 1);
  hi = (((hi << middles) | ((1u << middles) - 1)) & (Q2 - 1)) | Q2;
  *low = lo;
  *high = hi + 1;
  return {halves, middles};
}

}  // namespace lzari
