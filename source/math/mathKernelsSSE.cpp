// Processor-specific matrix products. Each output row is the sum of b's rows weighted by
// that row of a, added in the same order as the plain product, so results are bit-exact.
#include "math/mathKernels.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

void MathKernelsSSE::matrixMultiply(const MatrixF* a, const MatrixF* b, MatrixF* out)
{
#if defined(__SSE__)
   const F32* x = a->m;
   const F32* y = b->m;
   // b's rows need no alignment.
   const __m128 b0 = _mm_loadu_ps(y);
   const __m128 b1 = _mm_loadu_ps(y + 4);
   const __m128 b2 = _mm_loadu_ps(y + 8);
   const __m128 b3 = _mm_loadu_ps(y + 12);
   for (U32 r = 0; r < 4; ++r)
   {
      const F32* row = x + r * 4;
      __m128 sum = _mm_mul_ps(_mm_set1_ps(row[0]), b0);
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(row[1]), b1));
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(row[2]), b2));
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(row[3]), b3));
      _mm_storeu_ps(out->m + r * 4, sum);
   }
#else
   MathKernelsC::matrixMultiply(a, b, out);
#endif
}

// The 3DNow product in portable form: the row-weighted sums, four lanes at a time.
void MathKernels3DNow::matrixMultiply(const MatrixF* a, const MatrixF* b, MatrixF* out)
{
   const F32* x = a->m;
   const F32* y = b->m;
   F32* o = out->m;
   for (U32 r = 0; r < 4; ++r)
   {
      const F32* row = x + r * 4;
      F32 lane[4];
      for (U32 c = 0; c < 4; ++c)
         lane[c] = row[0] * y[c];
      for (U32 k = 1; k < 4; ++k)
         for (U32 c = 0; c < 4; ++c)
            lane[c] += row[k] * y[k * 4 + c];
      for (U32 c = 0; c < 4; ++c)
         o[r * 4 + c] = lane[c];
   }
}
