#pragma once
// A plane: unit normal (x, y, z) and offset d, with n . p + d = 0 on the plane.
#include "math/mathPoint.h"

struct PlaneF
{
   F32 x = 0.0f;
   F32 y = 0.0f;
   F32 z = 0.0f;
   F32 d = 0.0f;

   PlaneF() = default;
   PlaneF(F32 inX, F32 inY, F32 inZ, F32 inD) : x(inX), y(inY), z(inZ), d(inD) {}
   PlaneF(const Point3F& normal, F32 offset) : x(normal.x), y(normal.y), z(normal.z), d(offset) {}
   Point3F getNormal() const { return Point3F(x, y, z); }
   /// Signed distance of p from the plane (for a unit normal).
   F32 distToPlane(const Point3F& p) const { return x * p.x + y * p.y + z * p.z + d; }
};

static_assert(sizeof(PlaneF) == 16, "a plane is four packed components");
