#pragma once
// Rotations: quaternions and axis-angle pairs, with conversions to and from Euler angles
// and matrices.
#include "math/mathMatrix.h"
#include "math/mathPoint.h"

struct AngAxisF;

struct QuatF
{
   F32 x = 0.0f;
   F32 y = 0.0f;
   F32 z = 0.0f;
   F32 w = 1.0f;

   QuatF() = default;
   QuatF(F32 inX, F32 inY, F32 inZ, F32 inW) : x(inX), y(inY), z(inZ), w(inW) {}
   explicit QuatF(const AngAxisF& a) { set(a); }
   void set(F32 inX, F32 inY, F32 inZ, F32 inW) { x = inX; y = inY; z = inZ; w = inW; }
   /// (axis x sin(angle / 2), cos(angle / 2)); the axis is taken as it is, not normalised.
   QuatF& set(const AngAxisF& a);
   bool operator==(const QuatF& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
   bool operator!=(const QuatF& o) const { return !(*this == o); }

   /// From Euler angles in radians.
   QuatF& setFromEuler(const EulerF& e);
   /// From the rotation part of m.
   QuatF& setFromMatrix(const MatrixF& m);
   /// The rotation matrix of this quaternion (no translation); the identity for a
   /// quaternion without a vector part.
   MatrixF* setMatrix(MatrixF* out) const;
   /// this := this * q.
   QuatF& multiply(const QuatF& q);
   /// Unit length; a zero quaternion becomes (0, 0, 0, 1).
   QuatF& normalize();
};

struct AngAxisF
{
   Point3F axis;
   F32 angle = 0.0f;   // radians

   AngAxisF() = default;
   AngAxisF(const Point3F& inAxis, F32 inAngle) : axis(inAxis), angle(inAngle) {}
   explicit AngAxisF(const QuatF& q) { setFromQuat(q); }
   void set(const Point3F& inAxis, F32 inAngle) { axis = inAxis; angle = inAngle; }
   /// Axis and angle of q (q is not normalised first); a rotation of 0 gives the axis (1, 0, 0).
   AngAxisF& setFromQuat(const QuatF& q);
   /// The rotation matrix (no translation).
   MatrixF* setMatrix(MatrixF* out) const;
};
