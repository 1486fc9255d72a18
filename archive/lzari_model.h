#pragma once
// What the LZARI encoder and decoder share: the constants of the stream, the adaptive model of the 314
// characters (256 byte values and the match lengths 3..60), the fixed model of match distances, and the
// renormalisation of the coder interval.
//
// The published coder keeps a cumulative-frequency array that every update rewrites up to the coded
// symbol, finds the symbol to update by walking over equal frequencies, and searches the array by
// bisection. Here the first symbol of each frequency is kept, the rewrite and the search go a vector of
// counts at a time, and since the symbols stay ordered by falling frequency both usually end in the
// first vector. The numbers the coder sees are exactly the published ones.

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The coder loops are latency chains from one symbol to the next. On x86-64 GCC compiles them twice,
// for the baseline and for the processors of x86-64-v3 (2015 on), whose bit counts and shifts by a
// register take fewer steps; the loader picks one when the program starts. (Clang 14 leaves such a
// function without its plain symbol, so its builds, the fuzz targets among them, keep the baseline.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define LZARI_TARGET_CLONES __attribute__((target_clones("default", "arch=x86-64-v3")))
#else
#define LZARI_TARGET_CLONES
#endif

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

inline constexpr PositionModel POSITION_MODEL{};
static_assert(POSITION_MODEL.cum[0] == 28568);

// Division of 32-bit numbers by a divisor fixed for a while, as one multiplication: with
// m = ceil(2^64 / d), floor(n / d) is the high half of m * n for every 32-bit n (Lemire, Kaser and
// Kurz, "Faster remainder by direct computation", 2019). d >= 2.
struct Reciprocal {
  uint64_t m = 0;

  void Set(uint32_t d) { m = ~uint64_t{0} / d + 1; }
  uint32_t Divide(uint32_t n) const {
    return static_cast<uint32_t>((static_cast<unsigned __int128>(m) * n) >> 64);
  }
};

// The adaptive character model. Symbols are ordered by falling frequency (symbol 1 the most frequent),
// so the symbols of one frequency form a run. The cumulative counts are kept in two levels over blocks
// of 16 symbols, so that an update and a search each take a fixed few vector steps.
struct CharacterModel {
  static constexpr uint32_t BLOCK = 16;
  static constexpr uint32_t BLOCKS = (N_CHAR + 1 + BLOCK - 1) / BLOCK;  // over symbols 0..N_CHAR
  static constexpr uint32_t LANES = 8;
  static constexpr uint32_t OUTER = (BLOCKS + LANES - 1) / LANES * LANES;  // whole vectors of block sums

  // sym_cum[s] of the published coder (the frequencies of symbols s + 1..N_CHAR; sym_cum[0] is the
  // total) is inner[s] + outer[s / BLOCK]: inner sums the frequencies behind s in its own block, outer
  // those of the blocks after it. Symbols past N_CHAR have frequency 0, and so have the blocks past the
  // last. Every count stays at or below MAX_CUM = 2^15 - 1, so it fits a signed 16-bit lane.
  alignas(16) uint16_t inner[BLOCKS * BLOCK];
  alignas(16) uint16_t outer[OUTER];
  uint32_t freq[BLOCKS * BLOCK + 1];  // freq[0] = 0 and the zeros past N_CHAR end the runs
  uint16_t charToSym[N_CHAR];
  uint16_t symToChar[N_CHAR + 1];
  // Per frequency value, the first symbol of its run; only entries of values some symbol has are valid.
  static constexpr uint32_t SPARE = MAX_CUM + 1;  // and a spare entry written in their stead
  uint16_t runStart[SPARE + 1];
  uint32_t total;  // sym_cum[0], and its reciprocal for the coder's divisions by it
  Reciprocal perTotal;

  void Start() {
    for (uint32_t s = 0; s < BLOCKS * BLOCK + 1; ++s) freq[s] = s >= 1 && s <= N_CHAR ? 1 : 0;
    for (int sym = 1; sym <= N_CHAR; ++sym) {
      charToSym[sym - 1] = static_cast<uint16_t>(sym);
      symToChar[sym] = static_cast<uint16_t>(sym - 1);
    }
    symToChar[0] = 0;
    runStart[1] = 1;
    Sum();
  }

  uint32_t Cum(uint32_t sym) const { return uint32_t{inner[sym]} + outer[sym / BLOCK]; }
  uint32_t Total() const { return total; }

  // The published bisection's result for the decoder's x: the smallest symbol s >= 1 with
  // sym_cum[s] <= x. The counts fall, so the blocks whose last count lies above x come before it, and
  // so do the symbols of its block whose count lies above x. A damaged stream's x >= total gives
  // symbol 1, as the bisection does.
  // Find and Update are inlined into the coder loops whatever their size: out of line they would be
  // built for the baseline only, outside the loops' clones for newer processors, and the coder's
  // state would go to memory around each call.
  [[gnu::always_inline]] uint32_t Find(uint32_t x) const {
    if (x >= Total()) return 1;
    const uint32_t block = CountAbove<OUTER>(outer, x);
    const uint32_t first = block * BLOCK;
    return first + CountAbove<BLOCK>(inner + first, x - outer[block]);
  }

  [[gnu::always_inline]] void Update(uint32_t sym) {
    if (Total() >= MAX_CUM) Halve();
    // The first symbol of the run takes the count, so the order stays falling. No branches: which
    // symbol comes next follows no pattern a predictor could learn. A symbol that is the first of its
    // run swaps with itself, and a first-of-run entry that is not to change is written to a spare.
    const uint32_t f = freq[sym];
    const uint32_t first = runStart[f];
    const uint16_t chFirst = symToChar[first], chSym = symToChar[sym];
    symToChar[first] = chSym;
    symToChar[sym] = chFirst;
    charToSym[chFirst] = static_cast<uint16_t>(sym);
    charToSym[chSym] = static_cast<uint16_t>(first);
    runStart[Select(freq[first + 1] == f, f, SPARE)] = static_cast<uint16_t>(first + 1);
    freq[first] = f + 1;
    runStart[Select(freq[first - 1] != f + 1, f + 1, SPARE)] = static_cast<uint16_t>(first);
    // sym_cum[0..first - 1] += 1: the blocks before first's, and the symbols before it in its own.
    const uint32_t block = first / BLOCK;
    AddBelow<OUTER>(outer, block);
    AddBelow<BLOCK>(inner + block * BLOCK, first - block * BLOCK);
    perTotal.Set(++total);
  }

 private:
  // condition ? a : b by masks, which the compiler keeps free of branches.
  static uint32_t Select(bool condition, uint32_t a, uint32_t b) {
    return b ^ ((a ^ b) & -static_cast<uint32_t>(condition));
  }

  // Eight counts per register (the width every x86-64 processor has), signed: signed lanes compare in
  // one instruction.
  using Octet = int16_t __attribute__((vector_size(16)));

  static Octet Load(const uint16_t* at) {
    Octet v;
    std::memcpy(&v, at, sizeof v);
    return v;
  }

  // How many of the n counts lie above x (0 <= x <= MAX_CUM). They fall, so those above form a
  // prefix: the count is the position of the first lane at or below x.
  template <uint32_t n>
  static uint32_t CountAbove(const uint16_t* counts, uint32_t x) {
    static_assert(n % 16 == 0 || n == 24);
    const Octet limit = Octet{} + static_cast<int16_t>(x);
    uint32_t above = 0;  // a bit per count above x
    for (uint32_t q = 0; q < n; q += 2 * LANES) {
      const Octet first = Load(counts + q) > limit;
      const Octet second = q + LANES < n ? Load(counts + q + LANES) > limit : Octet{};
      above |= ByteMask(first, second) << q;
    }
    return static_cast<uint32_t>(std::countr_one(above));
  }

  // One bit per lane of two compare results (lanes 0 or -1), first's lanes in the low byte.
  static uint32_t ByteMask(Octet first, Octet second) {
#if defined(__SSE2__)
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(__m128i(first), __m128i(second))));
#else
    uint32_t mask = 0;
    for (uint32_t lane = 0; lane < LANES; ++lane)
      mask |= (first[lane] & 1u) << lane | (second[lane] & 1u) << (lane + LANES);
    return mask;
#endif
  }

  // counts[0..end - 1] += 1 of n counts.
  template <uint32_t n>
  static void AddBelow(uint16_t* counts, uint32_t end) {
    const Octet limit = Octet{} + static_cast<int16_t>(end);
#pragma GCC unroll 4
    for (uint32_t q = 0; q < n; q += LANES) {
      const Octet index = Octet{0, 1, 2, 3, 4, 5, 6, 7} + static_cast<int16_t>(q);
      const Octet sum = Load(counts + q) - (index < limit);
      std::memcpy(counts + q, &sum, sizeof sum);
    }
  }

  void Sum() {
    uint32_t behind = 0;  // the frequencies of the blocks after b
    for (uint32_t b = OUTER; b-- > BLOCKS;) outer[b] = 0;
    for (uint32_t b = BLOCKS; b-- > 0;) {
      outer[b] = static_cast<uint16_t>(behind);
      uint32_t within = 0;
      for (uint32_t s = (b + 1) * BLOCK; s-- > b * BLOCK;) {
        inner[s] = static_cast<uint16_t>(within);
        within += freq[s];
      }
      behind += within;
    }
    total = behind;
    perTotal.Set(total);
  }

  // Once in some thousand symbols: out of the loops, whose registers it would otherwise crowd.
  [[gnu::noinline, gnu::cold]] void Halve() {
    for (int s = 1; s <= N_CHAR; ++s) freq[s] = (freq[s] + 1) >> 1;
    Sum();
    for (int s = 1; s <= N_CHAR; ++s)
      if (freq[s] != freq[s - 1]) runStart[freq[s]] = static_cast<uint16_t>(s);
  }
};

// The coder interval [low, high) after narrowing, brought back to more than a quarter of the range.
// The published loop doubles it one bit at a time: while both ends lie in one half it shifts that half
// out, then while they straddle the middle within the middle half it shifts the second bit out. Both
// runs are counted at once: the first is the number of leading bits low and high - 1 share, the second
// the number of bits after their first difference where low has a 1 and high - 1 a 0. Each shift
// brings a 0 into low and a 1 into high - 1, and the middle steps clear the top bit they leave.
// The count is on the coder's chain from one symbol to the next, so its parts are found side by
// side: the bits where low has a 1 and high - 1 a 0 all lie below the first difference, and when the
// second run is not empty, it begins right below it and its last bit is the highest bit of that set
// whose next lower bit is clear.
struct Renormalisation {
  uint32_t halves;   // bits shifted out that both ends agreed on (their values are low's top bits)
  uint32_t middles;  // underflow steps
};

inline Renormalisation Renormalise(uint32_t* low, uint32_t* high) {
  const uint32_t lo = *low, hi = *high - 1;  // inclusive upper end, 17 bits like lo
  const uint32_t differ = (lo ^ hi) << 15;   // top bit: the first difference
  uint32_t halves = static_cast<uint32_t>(std::countl_zero(differ));
  halves = halves > 17 ? 17 : halves;
  // The candidates for the second run, moved up one place: its first bit, if any, then lines up with
  // the first difference. The zeros below the 17 bits end the run at the latest.
  const uint32_t straddle = (lo & ~hi) << 16;
  const uint32_t runEnds = (straddle >> 1) & ~straddle;
  const uint32_t middle = -static_cast<uint32_t>((straddle ^ differ) < straddle);  // all ones or none
  // A select by mask, which the compiler cannot turn into a branch that would mispredict.
  const uint32_t shift = halves ^ ((static_cast<uint32_t>(std::countl_zero(runEnds)) ^ halves) & middle);
  const uint32_t middles = shift - halves;
  *low = (lo << shift) & (Q2 - 1);
  *high = ((((hi << shift) | ((1u << shift) - 1)) & (Q2 - 1)) | Q2) + 1;
  return {halves, middles};
}

}  // namespace lzari
