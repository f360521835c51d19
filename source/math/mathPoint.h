/*
 * Holds the coordinate records the math code passes around, with componentwise operators defined
 * inline and default values of zero. Lengths build on lenSquared, and the free dot and cross
 * functions work on Point3F by value. Scaling a Point3F to a given length is the exception: it is
 * only declared here and goes through the kernel table. EulerF is the same type as Point3F, so the
 * compiler does not tell angles from positions.
 */
#pragma once
// Small value types for integer, float and double points. Plain records copied by value.
#include "platform/types.h"
#include <cmath>

struct Point2I
{
   S32 x = 0;
   S32 y = 0;

   Point2I() = default;
   Point2I(S32 inX, S32 inY) : x(inX), y(inY) {}
   void set(S32 inX, S32 inY) { x = inX; y = inY; }
   bool operator==(const Point2I& o) const { return x == o.x && y == o.y; }
   bool operator!=(const Point2I& o) const { return !(*this == o); }
   // Plain S32 arithmetic, so the sums must stay in range; coordinates clamped to PixelLimit leave
   // room for that.
   Point2I operator+(const Point2I& o) const { return Point2I(x + o.x, y + o.y); }
   Point2I operator-(const Point2I& o) const { return Point2I(x - o.x, y - o.y); }
};

struct Point2F
{
   F32 x = 0.0f;
   F32 y = 0.0f;

   Point2F() = default;
   Point2F(F32 inX, F32 inY) : x(inX), y(inY) {}
   void set(F32 inX, F32 inY) { x = inX; y = inY; }
   // Exact comparison without a tolerance: 0 equals -0, and a point with a NaN component is
   // unequal even to itself.
   bool operator==(const Point2F& o) const { return x == o.x && y == o.y; }
   bool operator!=(const Point2F& o) const { return !(*this == o); }
   Point2F operator+(const Point2F& o) const { return Point2F(x + o.x, y + o.y); }
   Point2F operator-(const Point2F& o) const { return Point2F(x - o.x, y - o.y); }
   Point2F operator*(F32 s) const { return Point2F(x * s, y * s); }
   F32 lenSquared() const { return x * x + y * y; }
   F32 len() const { return std::sqrt(lenSquared()); }
};

struct Point3F
{
   F32 x = 0.0f;
   F32 y = 0.0f;
   F32 z = 0.0f;

   Point3F() = default;
   Point3F(F32 inX, F32 inY, F32 inZ) : x(inX), y(inY), z(inZ) {}
   void set(F32 inX, F32 inY, F32 inZ) { x = inX; y = inY; z = inZ; }
   /// Component i: 0 x, 1 y, 2 z.
   F32& operator[](U32 i) { return (&x)[i]; }
   F32 operator[](U32 i) const { return (&x)[i]; }

   bool operator==(const Point3F& o) const { return x == o.x && y == o.y && z == o.z; }
   bool operator!=(const Point3F& o) const { return !(*this == o); }
   Point3F operator+(const Point3F& o) const { return Point3F(x + o.x, y + o.y, z + o.z); }
   Point3F operator-(const Point3F& o) const { return Point3F(x - o.x, y - o.y, z - o.z); }
   Point3F operator-() const { return Point3F(-x, -y, -z); }
   Point3F operator*(F32 s) const { return Point3F(x * s, y * s, z * s); }
   // Divides each component directly instead of multiplying by 1 / s, which rounds once per
   // component. An s of 0 gives infinities or NaN.
   Point3F operator/(F32 s) const { return Point3F(x / s, y / s, z / s); }
   Point3F& operator+=(const Point3F& o) { x += o.x; y += o.y; z += o.z; return *this; }
   Point3F& operator-=(const Point3F& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
   Point3F& operator*=(F32 s) { x *= s; y *= s; z *= s; return *this; }

   // The squares overflow to infinity once a component passes about 1.8e19, and len() then returns
   // infinity too.
   F32 lenSquared() const { return x * x + y * y + z * z; }
   F32 len() const { return std::sqrt(lenSquared()); }
   /// 0 when each of x^2, y^2 and z^2 is at most 0.0001, else the length.
   F32 lenWithDeadZone() const
   {
      const F32 xx = x * x, yy = y * y, zz = z * z;
      // The test is per axis, not on the length: 0.0001 is 0.01 squared. (0.009, 0.009, 0.009) has
      // a length of about 0.0156 yet gives 0, while (0.02, 0, 0) gives 0.02.
      if (xx <= 0.0001f && yy <= 0.0001f && zz <= 0.0001f)
         return 0.0f;
      return std::sqrt(xx + yy + zz);
   }
   /// Scales to unit length through the kernel table; a zero vector becomes (0, 0, 1).
   void normalize();
   /// Scales to the given length through the kernel table (no zero test).
   void normalize(F32 length);
};

/// Euler angles in radians: rotations about x, y and z.
typedef Point3F EulerF;

namespace Math {

inline F32 dot(const Point3F& a, const Point3F& b)
{
   return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Point3F cross(const Point3F& a, const Point3F& b)
{
   // The order of a and b sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapped
   // gives (0, 0, -1). Parallel vectors give zero.
   return Point3F(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

}  // namespace Math

// The default w is 0, which cancels column 3 in MatrixF::mul(Point4F&). Set w to 1 for a position
// that should be translated.
struct Point4F
{
   F32 x = 0.0f;
   F32 y = 0.0f;
   F32 z = 0.0f;
   F32 w = 0.0f;

   Point4F() = default;
   Point4F(F32 inX, F32 inY, F32 inZ, F32 inW) : x(inX), y(inY), z(inZ), w(inW) {}
   void set(F32 inX, F32 inY, F32 inZ, F32 inW) { x = inX; y = inY; z = inZ; w = inW; }
   F32& operator[](U32 i) { return (&x)[i]; }
   F32 operator[](U32 i) const { return (&x)[i]; }
   bool operator==(const Point4F& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
   bool operator!=(const Point4F& o) const { return !(*this == o); }
};

/// Double-precision points, used where F32 loses too much.
struct Point2D
{
   F64 x = 0.0;
   F64 y = 0.0;

   Point2D() = default;
   Point2D(F64 inX, F64 inY) : x(inX), y(inY) {}
};

struct Point3D
{
   F64 x = 0.0;
   F64 y = 0.0;
   F64 z = 0.0;

   Point3D() = default;
   Point3D(F64 inX, F64 inY, F64 inZ) : x(inX), y(inY), z(inZ) {}
};

// A size equal to the sum of the components leaves no room for padding, for example three 4-byte
// floats in 12 bytes.
static_assert(sizeof(Point2I) == 8 && sizeof(Point2F) == 8 && sizeof(Point3F) == 12 && sizeof(Point4F) == 16,
              "point records are packed components");
