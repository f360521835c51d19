#pragma once
// Tolerance tests and 2D geometry shared by the scene engine: the epsilon
// 0.0001, 2 x 2 matrix transforms, point-in-box and the segment slab test.
#include "math/mathPoint.h"
#include "platform/types.h"

/// Magnitudes (squared lengths for vectors) below this count as zero, and
/// values closer than this as equal.
constexpr F32 ZYP_EPSILON = 0.0001f;

/// True when the magnitude of x is at least the epsilon.
inline bool isNotZeroEpsilon(F32 x)
{
   return (x < 0.0f ? -x : x) >= ZYP_EPSILON;
}
/// True when a and b differ by at least the epsilon.
inline bool isNotEqualEpsilon(F32 a, F32 b)
{
   const F32 d = a - b;
   return (d < 0.0f ? -d : d) >= ZYP_EPSILON;
}
/// True when both coordinates differ by less than the epsilon.
inline bool isEqualPoint2FEpsilon(const Point2F& a, const Point2F& b)
{
   return !isNotEqualEpsilon(a.x, b.x) && !isNotEqualEpsilon(a.y, b.y);
}

/// matrix (m0, m1, m2, m3) applied as (m0 x + m1 y, m2 x + m3 y), plus offset.
inline Point2F transformPoint2F(const Point2F& point, const F32 matrix[4], const Point2F& offset)
{
   return Point2F(matrix[0] * point.x + matrix[1] * point.y + offset.x,
                  matrix[2] * point.x + matrix[3] * point.y + offset.y);
}
/// transformPoint2F on each of four points.
void transformRectangle2D(const Point2F source[4], const F32 matrix[4], const Point2F& offset, Point2F out[4]);
/// The point lies in the box spanned by corners a and b (any order), edges included.
bool pointInRectangle2D(const Point2F& a, const Point2F& b, const Point2F& point);
/// Slab test: the segment start-end touches or crosses the box lo-hi.
bool segmentIntersectsRectangle(const Point2F& start, const Point2F& end, const Point2F& lo, const Point2F& hi);

struct zypCollisionStatus;
/// Orders collision statuses by ascending collision time: -1, 0 (equal times) or 1.
S32 zypCollisionTimeOrder(const zypCollisionStatus& a, const zypCollisionStatus& b);
