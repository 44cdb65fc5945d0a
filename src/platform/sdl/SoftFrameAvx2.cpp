// The software frame's blends eight pixels at a time, for processors with AVX2 (this file alone is
// built for them; SoftFrame picks these at run time). Nothing else of the program is built here.
#if defined(QV_SOFT_AVX2)
#include <immintrin.h>

#include "platform/sdl/PixelKernels.h"

namespace qv {

namespace {
// The unpack and pack steps work inside each 128-bit half, so pixels come back in their order.
struct V256 {
    using T = __m256i;
    static constexpr int kPixels = 8;
    static T zero() { return _mm256_setzero_si256(); }
    static T load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(uint32_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static T set1_32(int x) { return _mm256_set1_epi32(x); }
    static T set1_16(int16_t x) { return _mm256_set1_epi16(x); }
    static T lanes() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    static T unpacklo8(T a, T b) { return _mm256_unpacklo_epi8(a, b); }
    static T unpackhi8(T a, T b) { return _mm256_unpackhi_epi8(a, b); }
    static T unpacklo32(T a, T b) { return _mm256_unpacklo_epi32(a, b); }
    static T unpackhi32(T a, T b) { return _mm256_unpackhi_epi32(a, b); }
    static T mullo16(T a, T b) { return _mm256_mullo_epi16(a, b); }
    static T mullo32(T a, T b) { return _mm256_mullo_epi32(a, b); }
    static T add16(T a, T b) { return _mm256_add_epi16(a, b); }
    static T sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
    static T add32(T a, T b) { return _mm256_add_epi32(a, b); }
    static T sub32(T a, T b) { return _mm256_sub_epi32(a, b); }
    static T add8(T a, T b) { return _mm256_add_epi8(a, b); }
    static T srli16(T a, int k) { return _mm256_srli_epi16(a, k); }
    static T srli32(T a, int k) { return _mm256_srli_epi32(a, k); }
    static T srai32(T a, int k) { return _mm256_srai_epi32(a, k); }
    static T slli32(T a, int k) { return _mm256_slli_epi32(a, k); }
    static T packus16(T a, T b) { return _mm256_packus_epi16(a, b); }
    static T or_(T a, T b) { return _mm256_or_si256(a, b); }
    static T and_(T a, T b) { return _mm256_and_si256(a, b); }
    static T andnot(T a, T b) { return _mm256_andnot_si256(a, b); }
    static T cmpeq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
    static T cmpgt32(T a, T b) { return _mm256_cmpgt_epi32(a, b); }
    static T broadcastAlpha16(T a) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF); }
    // Picture pixels at (iu, iv) where `inside`, else 0; nothing is read outside.
    static T gather(const uint32_t* pixels, int32_t width, T iu, T iv, T inside) {
        const T index = _mm256_add_epi32(_mm256_mullo_epi32(iv, _mm256_set1_epi32(width)), iu);
        return _mm256_mask_i32gather_epi32(zero(), reinterpret_cast<const int*>(pixels), index, inside, 4);
    }
};
}  // namespace

PixelKernelSet Avx2Kernels() { return Lanes<V256>::Set(); }

}  // namespace qv
#endif
