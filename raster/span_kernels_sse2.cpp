// The span functions four pixels at a time with SSE2, which every x86-64 processor has.

#if defined(__x86_64__)
#include <emmintrin.h>

#include "raster/span_kernels_vector.h"

namespace {

// The SSE2 counterpart of V256. Operations that came with later instruction sets are put together
// from several steps here.
struct V128 {
  using I = __m128i;
  using F = __m128;
  static constexpr int32_t LANES = 4;
  static I Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
  static void Store(void* p, I v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
  // The first `count` (< 4) pixels in the first lanes, 0 in the others.
  static I LoadFirst(const uint32_t* p, int32_t count) {
    // SSE2 has no masked load of 32-bit lanes, so the pixels pass through a zeroed array. A full
    // load from p would read beyond the last pixel of the span.
    alignas(16) uint32_t lanes[4] = {};
    for (int32_t i = 0; i < count; ++i) lanes[i] = p[i];
    return Load(lanes);
  }
  // The first `count` (< 4) lanes only.
  static void StoreFirst(uint32_t* p, I v, int32_t count) {
    // All four lanes go to the array and only the first count on to p, so the pixels after the
    // span keep their values.
    alignas(16) uint32_t lanes[4];
    Store(lanes, v);
    for (int32_t i = 0; i < count; ++i) p[i] = lanes[i];
  }
  static I Zero() { return _mm_setzero_si128(); }
  static I Set32(uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
  static I Set16(int16_t x) { return _mm_set1_epi16(x); }
  // s + i d in lane i: d in lanes 1 and 3 plus 2 d in lanes 2 and 3, without a 32-bit multiply.
  static I Ramp(uint32_t s, uint32_t d) {
    // For d = 5, once is 0, 5, 0, 5 and twice is 0, 0, 10, 10; their sum 0, 5, 10, 15 is then
    // added to s. Everything wraps at 32 bits, as a multiply would.
    const I once = _mm_and_si128(Set32(d), _mm_setr_epi32(0, -1, 0, -1));
    const I twice = _mm_and_si128(Set32(2 * d), _mm_setr_epi32(0, 0, -1, -1));
    return Add32(Set32(s), Add32(once, twice));
  }
  static I Add32(I a, I b) { return _mm_add_epi32(a, b); }
  static I Add16(I a, I b) { return _mm_add_epi16(a, b); }
  static I Sub16(I a, I b) { return _mm_sub_epi16(a, b); }
  static I Mullo16(I a, I b) { return _mm_mullo_epi16(a, b); }
  // Unsigned for the same reason as in V256: byte products pass 32767.
  static I Mulhi16(I a, I b) { return _mm_mulhi_epu16(a, b); }
  static I And(I a, I b) { return _mm_and_si128(a, b); }
  static I AndNot(I a, I b) { return _mm_andnot_si128(a, b); }
  static I Or(I a, I b) { return _mm_or_si128(a, b); }
  // Works bit by bit, where the AVX2 blend goes by the top bit of each byte. The two agree as long
  // as every mask byte is all ones or all zeros, as the comparisons make them.
  static I Select(I mask, I a, I b) { return Or(And(mask, a), AndNot(mask, b)); }
  template <int N>
  static I Shl32(I v) {
    return _mm_slli_epi32(v, N);
  }
  template <int N>
  static I Shr32(I v) {
    return _mm_srli_epi32(v, N);
  }
  template <int N>
  static I Shr16(I v) {
    return _mm_srli_epi16(v, N);
  }
  static I Unpacklo8(I a, I b) { return _mm_unpacklo_epi8(a, b); }
  // Interleaves the low halves into a0, b0, a1, b1.
  static I Unpacklo32(I a, I b) { return _mm_unpacklo_epi32(a, b); }
  static I Unpackhi8(I a, I b) { return _mm_unpackhi_epi8(a, b); }
  // Reads the 16-bit lanes as signed and clamps them to 0 .. 255, so values already in the byte
  // range pass unchanged.
  static I Packus16(I a, I b) { return _mm_packus_epi16(a, b); }
  // SSE2 has no gather instruction, so each texel is loaded on its own; index 0 supplies lane 0.
  static I Gather(const uint32_t* base, I index) {
    alignas(16) uint32_t at[4];
    Store(at, index);
    return _mm_setr_epi32(static_cast<int>(base[at[0]]), static_cast<int>(base[at[1]]),
                          static_cast<int>(base[at[2]]), static_cast<int>(base[at[3]]));
  }
  static F SetF(float x) { return _mm_set1_ps(x); }
  // Converts from signed integers, like the plain fog's cast of its int32_t depths.
  static F ToFloat(I v) { return _mm_cvtepi32_ps(v); }
  static I Truncate(F v) { return _mm_cvttps_epi32(v); }
  static I CastI(F v) { return _mm_castps_si128(v); }
  static F Sub(F a, F b) { return _mm_sub_ps(a, b); }
  static F Mul(F a, F b) { return _mm_mul_ps(a, b); }
  static F Div(F a, F b) { return _mm_div_ps(a, b); }
  // Gives all ones or all zeros per lane, ready to serve as a Select mask after CastI; a NaN
  // compares false.
  static F CmpGe(F a, F b) { return _mm_cmpge_ps(a, b); }
  static F CmpGt(F a, F b) { return _mm_cmpgt_ps(a, b); }
};

}  // namespace

const SpanKernels SSE2_KERNELS = KernelTable<V128>();
#endif
