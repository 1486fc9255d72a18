#pragma once
// What the LZARI encoder and decoder share: the constants of the stream, the adaptive model of the 314
// characters (256 byte values and the match lengths 3..60), the fixed model of match distances, and the
// renormalisation of the coder interval.
//
// The published coder keeps a cumulative-frequency array that every update rewrites up to the coded
// symbol, and searches it by bisection. Here the frequencies sit in a Fenwick tree over the same symbol
// order, so update, search and the cumulative bounds each cost about log2(314) steps; the numbers the
// coder sees are exactly the published ones.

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
  static constexpr int TREE_SIZE = 512;  // power of two above N_CHAR; the padding symbols have frequency 0

  uint32_t freq[N_CHAR + 1];  // freq[0] = 0 stops the walk over equal frequencies
  uint32_t tree[TREE_SIZE];   // Fenwick sums of freq
  uint32_t total;
  uint16_t charToSym[N_CHAR];
  uint16_t symToChar[N_CHAR + 1];

  void Start() {
    for (int sym = 1; sym <= N_CHAR; ++sym) {
      charToSym[sym - 1] = static_cast<uint16_t>(sym);
      symToChar[sym] = static_cast<uint16_t>(sym - 1);
      freq[sym] = 1;
    }
    freq[0] = 0;
    symToChar[0] = 0;
    RebuildTree();
  }

  // Frequencies of symbols 1..sym.
  uint32_t Prefix(uint32_t sym) const {
    uint32_t sum = 0;
    for (; sym != 0; sym &= sym - 1) sum += tree[sym];
    return sum;
  }

  // The symbol the decoder's x falls into (the published bisection's result) and the cumulative count
  // of the symbols before it, so that sym_cum[sym - 1] = total - below.
  uint32_t Find(uint32_t x, uint32_t* below) const {
    if (x >= total) {  // only a damaged stream gets here; the bisection then ends at symbol 1
      *below = 0;
      return 1;
    }
    // Largest pos with Prefix(pos) < total - x; the symbol is the next one.
    uint32_t target = total - x, pos = 0, sum = 0;
    for (uint32_t step = TREE_SIZE / 2; step != 0; step >>= 1) {
      uint32_t next = pos + step, partial = sum + tree[next];
      bool take = partial < target;
      pos = take ? next : pos;
      sum = take ? partial : sum;
    }
    *below = sum;
    return pos + 1;
  }

  void Update(uint32_t sym) {
    if (total >= MAX_CUM) {
      for (int i = 1; i <= N_CHAR; ++i) freq[i] = (freq[i] + 1) >> 1;
      RebuildTree();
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
    ++total;
    for (uint32_t i = first; i < TREE_SIZE; i += i & (0u - i)) ++tree[i];
  }

 private:
  void RebuildTree() {
    total = 0;
    for (int i = 0; i < TREE_SIZE; ++i) tree[i] = i <= N_CHAR ? freq[i] : 0;
    tree[0] = 0;
    for (uint32_t i = 1; i < TREE_SIZE; ++i) {
      uint32_t parent = i + (i & (0u - i));
      if (parent < TREE_SIZE) tree[parent] += tree[i];
      total += i <= N_CHAR ? freq[i] : 0;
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
