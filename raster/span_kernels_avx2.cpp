// The span functions eight pixels at a time with AVX2, built for AVX2 whatever the rest of the program
// is built for; the table is only used where the processor reports AVX2.

#if defined(__x86_64__)
#include <immintrin.h>

// The shared headers come first, built as for the rest of the program.
#include "raster/span_kernels.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "raster/span_kernels_vector.h"

namespace {

// The AVX2 operations under the names KernelTable takes from its vector type; V128 offers the same
// names with four lanes.
struct V256 {
  using I = __m256i;
  using F = __m256;
  static constexpr int32_t LANES = 8;
  static I Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
  static void Store(void* p, I v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
  // The first `count` (< 8) pixels in the first lanes, 0 in the others; and stored back. Masked lanes do
  // not touch memory.
  static I FirstLanes(int32_t count) {
    // Lane i becomes all ones where count > i: a count of 3 sets lanes 0 to 2 and clears 3 to 7.
    // The masked load and store go by each lane's top bit.
    return _mm256_cmpgt_epi32(Set32(static_cast<uint32_t>(count)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }
  static I LoadFirst(const uint32_t* p, int32_t count) {
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), FirstLanes(count));
  }
  static void StoreFirst(uint32_t* p, I v, int32_t count) {
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), FirstLanes(count), v);
  }
  static I Zero() { return _mm256_setzero_si256(); }
  static I Set32(uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
  static I Set16(int16_t x) { return _mm256_set1_epi16(x); }
  static I Ramp(uint32_t s, uint32_t d) {
    // Lane i holds s + i x d, wrapping at 32 bits: s = 100 and d = 5 give 100, 105 and so on up to
    // 135.
    return Add32(Set32(s), _mm256_mullo_epi32(Set32(d), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
  }
  static I Add32(I a, I b) { return _mm256_add_epi32(a, b); }
  static I Add16(I a, I b) { return _mm256_add_epi16(a, b); }
  static I Sub16(I a, I b) { return _mm256_sub_epi16(a, b); }
  static I Mullo16(I a, I b) { return _mm256_mullo_epi16(a, b); }
  // The high half of the unsigned product: two bytes multiply to as much as 65025, which a signed
  // 16-bit lane would read as negative.
  static I Mulhi16(I a, I b) { return _mm256_mulhi_epu16(a, b); }
  static I And(I a, I b) { return _mm256_and_si256(a, b); }
  // The inverted operand is the first: ~a & b.
  static I AndNot(I a, I b) { return _mm256_andnot_si256(a, b); }
  static I Or(I a, I b) { return _mm256_or_si256(a, b); }
  // The blend takes its second operand where a mask byte's top bit is set, hence b before a.
  static I Select(I mask, I a, I b) { return _mm256_blendv_epi8(b, a, mask); }
  template <int N>
  static I Shl32(I v) {
    return _mm256_slli_epi32(v, N);
  }
  template <int N>
  static I Shr32(I v) {
    return _mm256_srli_epi32(v, N);
  }
  template <int N>
  static I Shr16(I v) {
    return _mm256_srli_epi16(v, N);
  }
  // The unpacks and the pack work inside each 128-bit half. Unpacking a vector low and high and
  // packing the two results therefore restores the pixel order, but Unpacklo32 alone takes lanes
  // 0, 1, 4 and 5.
  static I Unpacklo8(I a, I b) { return _mm256_unpacklo_epi8(a, b); }
  static I Unpacklo32(I a, I b) { return _mm256_unpacklo_epi32(a, b); }
  static I Unpackhi8(I a, I b) { return _mm256_unpackhi_epi8(a, b); }
  static I Packus16(I a, I b) { return _mm256_packus_epi16(a, b); }
  // Eight scalar loads through a stored copy of the indices, which are read as unsigned; the
  // gather instruction would take them as signed.
  static I Gather(const uint32_t* base, I index) {
    alignas(32) uint32_t at[8];
    Store(at, index);
    const auto t = [&](int i) { return static_cast<int>(base[at[i]]); };
    return _mm256_setr_epi32(t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7));
  }
  static F SetF(float x) { return _mm256_set1_ps(x); }
  static F ToFloat(I v) { return _mm256_cvtepi32_ps(v); }
  // Drops the fraction, as the plain fog's cast to an integer does.
  static I Truncate(F v) { return _mm256_cvttps_epi32(v); }
  static I CastI(F v) { return _mm256_castps_si256(v); }
  static F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
  static F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
  static F Div(F a, F b) { return _mm256_div_ps(a, b); }
  // Ordered comparisons: a NaN gives a clear lane, as >= and > give false in the plain code.
  static F CmpGe(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
  static F CmpGt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
};

}  // namespace

const SpanKernels AVX2_KERNELS = KernelTable<V256>();

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
