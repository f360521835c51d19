// The solvers work in double precision with exact constants: in single precision the
// rounding of the resolvent roots alone decides whether a quartic with four real roots
// reports any. Coefficients and roots stay F32 at the interface.
#include "math/mathSolvers.h"

#include <cmath>

namespace {

const F64 Pi = 3.14159265358979323846;

// The tolerance is absolute, not scaled to the coefficients: a leading coefficient of 1e-9 counts
// as zero, and the solver then drops to the next lower degree.
inline bool nearZero(F64 v)
{
   return v > -1e-8 && v < 1e-8;
}

void sortAscending(F64* roots, U32 count)
{
   for (U32 i = 1; i < count; ++i)
   {
      const F64 v = roots[i];
      U32 j = i;
      for (; j > 0 && roots[j - 1] > v; --j)
         roots[j] = roots[j - 1];
      roots[j] = v;
   }
}

U32 quadratic(F64 a, F64 b, F64 c, F64* roots)
{
   if (nearZero(a))
   {
      // With a and b both near zero there is no x left to solve for, so no root is reported
      // whatever c is.
      if (nearZero(b))
         return 0;
      roots[0] = -c / b;
      return 1;
   }
   const F64 disc = b * b - 4.0 * a * c;
   // A discriminant that rounding has pushed slightly below zero still gives the double root,
   // which is reported once.
   if (nearZero(disc))
   {
      roots[0] = -b / (2.0 * a);
      return 1;
   }
   if (disc < 0.0)
      return 0;
   const F64 k = 1.0 / (2.0 * a);
   const F64 root = std::sqrt(disc);
   roots[0] = (root - b) * k;
   roots[1] = (-b - root) * k;
   // A positive a puts the larger root first: x^2 - 3x + 2 gives 2, 1 here and leaves as 1, 2.
   if (roots[0] > roots[1])
   {
      const F64 t = roots[0];
      roots[0] = roots[1];
      roots[1] = t;
   }
   return 2;
}

U32 cubic(F64 a, F64 b, F64 c, F64 d, F64* roots)
{
   if (nearZero(a))
      return quadratic(b, c, d, roots);

   // Depressed form y^3 + 3P y + 2Q = 0 with x = y - A/3.
   const F64 A = b / a, B = c / a, C = d / a;
   const F64 A2 = A * A;
   const F64 P = (B - A2 / 3.0) / 3.0;
   const F64 P3 = P * P * P;
   const F64 Q = (A2 * A * 2.0 / 27.0 - A * B / 3.0 + C) / 2.0;
   const F64 D = P3 + Q * Q;

   U32 count;
   if (nearZero(D))
   {
      if (nearZero(Q))
      {
         roots[0] = 0.0;
         count = 1;
      }
      else
      {
         // One simple and one double root, the latter listed once: y^3 - 3y + 2 has P = -1, Q = 1,
         // D = 0, so t = -1 and the roots are -2 and 1.
         const F64 t = std::cbrt(-Q);
         roots[0] = 2.0 * t;
         roots[1] = -t;
         count = 2;
      }
   }
   else if (D < 0.0)
   {
      // Three real roots; the cosine's argument is within [-1, 1] but for rounding.
      F64 cosArg = -Q / std::sqrt(-P3);
      if (cosArg > 1.0)
         cosArg = 1.0;
      else if (cosArg < -1.0)
         cosArg = -1.0;
      // D below zero implies P below zero, so both square roots are real. For y^3 - y, P = -1/3
      // and Q = 0: phi is 30 degrees, t is about 1.155, and the roots come out as 1, 0 and -1.
      const F64 phi = std::acos(cosArg) / 3.0;
      const F64 t = 2.0 * std::sqrt(-P);
      roots[0] = t * std::cos(phi);
      roots[1] = -t * std::cos(phi + Pi / 3.0);
      roots[2] = -t * std::cos(phi - Pi / 3.0);
      count = 3;
   }
   else
   {
      const F64 root = std::sqrt(D);
      // The single real root by Cardano's formula: y^3 + 3y - 4 has P = 1, Q = -2, D = 5, and
      // 1.618 - 0.618 gives 1.
      roots[0] = std::cbrt(root - Q) - std::cbrt(root + Q);
      count = 1;
   }

   const F64 shift = A / 3.0;
   for (U32 i = 0; i < count; ++i)
      roots[i] -= shift;
   sortAscending(roots, count);
   return count;
}

U32 quartic(F64 a, F64 b, F64 c, F64 d, F64 e, F64* roots)
{
   if (nearZero(a))
      return cubic(b, c, d, e, roots);

   // Depressed form y^4 + p y^2 + q y + r = 0 with x = y - A/4.
   const F64 A = b / a, B = c / a, C = d / a, E = e / a;
   const F64 A2 = A * A;
   const F64 p = B - 3.0 * A2 / 8.0;
   const F64 q = C + A2 * A / 8.0 - A * B / 2.0;
   const F64 r = -3.0 * A2 * A2 / 256.0 + B * A2 / 16.0 - A * C / 4.0 + E;

   U32 count;
   if (nearZero(r))
   {
      // Without r the quartic is y (y^3 + p y + q), so zero joins the cubic's roots, at most
      // three, and four slots suffice.
      count = cubic(1.0, 0.0, p, q, roots);
      roots[count++] = 0.0;
   }
   else
   {
      F64 resolvent[3];
      const U32 n = cubic(1.0, -p / 2.0, -r, r * p / 2.0 - q * q / 8.0, resolvent);
      if (n == 0)
         return 0;
      const F64 z = resolvent[0];

      F64 U, V;
      const F64 u = z * z - r;
      if (nearZero(u))
         U = 0.0;
      else if (u < 0.0)
         return 0;
      else
         U = std::sqrt(u);
      const F64 v = 2.0 * z - p;
      if (nearZero(v))
         V = 0.0;
      else if (v < 0.0)
         return 0;
      else
         V = std::sqrt(v);

      // (y^2 + z)^2 = (V y - W)^2 with 2 V W = q: W takes the sign of q.
      if (q < 0.0)
         V = -V;
      // Taking the square root on both sides leaves two quadratics. For y^4 - 5y^2 + 4 the
      // resolvent root is z = -2.5, so U = 1.5 and V = 0; the factors y^2 - 4 and y^2 - 1 give -2,
      // 2, -1, 1, which the final sort puts in order.
      count = quadratic(1.0, V, z - U, roots);
      count += quadratic(1.0, -V, z + U, roots + count);
   }

   const F64 shift = A / 4.0;
   for (U32 i = 0; i < count; ++i)
      roots[i] -= shift;
   sortAscending(roots, count);
   return count;
}

U32 solveQuadraticF(F32 a, F32 b, F32 c, F32* roots)
{
   F64 r[2];
   const U32 count = quadratic(a, b, c, r);
   for (U32 i = 0; i < count; ++i)
      roots[i] = F32(r[i]);
   return count;
}

U32 solveCubicF(F32 a, F32 b, F32 c, F32 d, F32* roots)
{
   F64 r[3];
   const U32 count = cubic(a, b, c, d, r);
   for (U32 i = 0; i < count; ++i)
      roots[i] = F32(r[i]);
   return count;
}

U32 solveQuarticF(F32 a, F32 b, F32 c, F32 d, F32 e, F32* roots)
{
   F64 r[4];
   const U32 count = quartic(a, b, c, d, e, r);
   for (U32 i = 0; i < count; ++i)
      roots[i] = F32(r[i]);
   return count;
}

}  // namespace

F32 Math::cubeRoot(F32 x)
{
   // pow returns NaN for a negative base with a fractional exponent, so the root is taken of the
   // magnitude and the sign put back afterwards.
   const F32 root = std::pow(std::fabs(x), 1.0f / 3.0f);
   return x < 0.0f ? -root : root;
}

const Math::QuadraticSolver Math::solveQuadratic = solveQuadraticF;
const Math::CubicSolver Math::solveCubic = solveCubicF;
const Math::QuarticSolver Math::solveQuartic = solveQuarticF;
