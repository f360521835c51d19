/*
 * Hands the heavier vector and matrix work to the function table gMathKernels, passing operands by
 * address, so whatever the table holds at the moment of a call does the arithmetic. What stays
 * here is the identity test and fill, the care for overlapping inputs and outputs, and the
 * returned reference that lets calls be chained.
 */
#include "math/mathMatrix.h"
#include "math/mathKernels.h"

void Point3F::normalize()
{
   gMathKernels.normalizePoint3F(this);
}

void Point3F::normalize(F32 length)
{
   gMathKernels.normalizePoint3FTo(this, length);
}

MatrixF& MatrixF::identity()
{
   for (U32 i = 0; i < 16; ++i)
      m[i] = 0.0f;
   m[0] = m[5] = m[10] = m[15] = 1.0f;
   return *this;
}

bool MatrixF::isIdentity() const
{
   // i % 5 is 0 at indices 0, 5, 10 and 15, the diagonal. The comparison is exact, so a diagonal
   // of 0.9999999 already fails.
   for (U32 i = 0; i < 16; ++i)
      if (m[i] != ((i % 5) == 0 ? 1.0f : 0.0f))
         return false;
   return true;
}

MatrixF& MatrixF::set(const EulerF& e)
{
   gMathKernels.eulerToMatrix(&e, this);
   return *this;
}

MatrixF& MatrixF::set(const EulerF& e, const Point3F& p)
{
   gMathKernels.eulerPositionToMatrix(&e, &p, this);
   return *this;
}

MatrixF& MatrixF::inverse()
{
   gMathKernels.matrixInverse(this);
   return *this;
}

MatrixF& MatrixF::affineInverse()
{
   gMathKernels.matrixAffineInverse(this);
   return *this;
}

MatrixF& MatrixF::transpose()
{
   gMathKernels.matrixTranspose(this);
   return *this;
}

MatrixF& MatrixF::scale(const Point3F& s)
{
   gMathKernels.matrixScale(this, &s);
   return *this;
}

MatrixF& MatrixF::normalize()
{
   gMathKernels.matrixNormalize(this);
   return *this;
}

F32 MatrixF::determinant() const
{
   return gMathKernels.matrixDeterminant(this);
}

MatrixF& MatrixF::mul(const MatrixF& a, const MatrixF& b)
{
   // Compared by address; mul(b) passes *this as a and so takes the temporary path.
   if (&a == this || &b == this)
   {
      // The kernel's output must be neither input.
      MatrixF result;
      gMathKernels.matrixMultiply(&a, &b, &result);
      *this = result;
   }
   else
      gMathKernels.matrixMultiply(&a, &b, this);
   return *this;
}

MatrixF& MatrixF::mul(const MatrixF& b)
{
   return mul(*this, b);
}

void MatrixF::mul(Point4F& p) const
{
   // Each output component needs all four inputs, so the kernel reads a copy while it writes p.
   const Point4F in = p;
   gMathKernels.matrixMulPoint4F(this, &in, &p);
}

void MatrixF::mul(Box3F& box) const
{
   gMathKernels.transformBox(this, &box.minCorner, &box.maxCorner);
}
