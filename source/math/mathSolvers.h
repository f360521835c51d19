#pragma once
// Real roots of polynomials of degree 2 to 4. Roots are written in ascending order;
// positions beyond the returned count are not written.
#include "platform/types.h"

namespace Math {

/// The real cube root with the sign of x.
F32 cubeRoot(F32 x);

typedef U32 (*QuadraticSolver)(F32 a, F32 b, F32 c, F32* roots);
typedef U32 (*CubicSolver)(F32 a, F32 b, F32 c, F32 d, F32* roots);
typedef U32 (*QuarticSolver)(F32 a, F32 b, F32 c, F32 d, F32 e, F32* roots);

/// a x^2 + b x + c = 0; roots holds 2.
extern const QuadraticSolver solveQuadratic;
/// a x^3 + b x^2 + c x + d = 0; roots holds 3.
extern const CubicSolver solveCubic;
/// a x^4 + b x^3 + c x^2 + d x + e = 0; roots holds 4.
extern const QuarticSolver solveQuartic;

}  // namespace Math
