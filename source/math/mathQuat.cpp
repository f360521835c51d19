/*
 * Converts rotations between Euler angles, axis-angle pairs, quaternions and matrices, with the
 * quaternion as the hub: an axis-angle pair becomes a matrix through QuatF, and a matrix becomes
 * an axis-angle pair the same way back. Only the final step from quaternion to matrix uses the
 * kernel table.
 */
#include "math/mathQuat.h"
#include "math/mathKernels.h"

#include <cmath>

QuatF& QuatF::set(const AngAxisF& a)
{
   const F32 half = a.angle * 0.5f;
   const F32 s = std::sin(half);
   x = a.axis.x * s;
   y = a.axis.y * s;
   z = a.axis.z * s;
   w = std::cos(half);
   return *this;
}

QuatF& QuatF::setFromEuler(const EulerF& e)
{
   // The half angles are negated.
   const F32 hx = -e.x * 0.5f, hy = -e.y * 0.5f, hz = -e.z * 0.5f;
   const F32 sx = std::sin(hx), cx = std::cos(hx);
   const F32 sy = std::sin(hy), cy = std::cos(hy);
   const F32 sz = std::sin(hz), cz = std::cos(hz);
   // With only e.z set, x and y vanish and the result is (0, 0, -sin(e.z / 2), cos(e.z / 2)).
   x = sx * cy * cz + cx * sy * sz;
   y = cx * sy * cz - sx * cy * sz;
   z = cx * cy * sz - sx * sy * cz;
   w = cx * cy * cz + sx * sy * sz;
   return *this;
}

QuatF& QuatF::setFromMatrix(const MatrixF& mat)
{
   const F32* m = mat.m;
   const F32 trace = m[0] + m[5] + m[10];
   // For a rotation, trace + 1 is 4 w^2, so a positive trace means |w| is above 0.5 and dividing
   // by it is accurate. The identity has trace 3, giving s = 2 and w = 1.
   if (trace > 0.0f)
   {
      const F32 s = std::sqrt(trace + 1.0f);
      w = s * 0.5f;
      const F32 k = 0.5f / s;
      x = (m[6] - m[9]) * k;
      y = (m[8] - m[2]) * k;
      z = (m[1] - m[4]) * k;
      return *this;
   }
   // The largest diagonal element chooses the component computed first. For any t <= 0 the
   // square root's argument is at least 1 - largest > 0, so s is never 0.
   U32 i = m[0] < m[5] ? 1 : 0;
   if (m[10] > m[i * 5])
      i = 2;
   // j and k3 follow i cyclically, which fixes the sign of w: i = 0 gives j = 1, k3 = 2 and the
   // difference m[6] - m[9], as for x above.
   const U32 j = (i + 1) % 3;
   const U32 k3 = (j + 1) % 3;
   F32 q[3];
   const F32 s = std::sqrt(m[i * 5] - (m[k3 * 5] + m[j * 5]) + 1.0f);
   q[i] = s * 0.5f;
   const F32 k = 0.5f / s;
   q[j] = (m[i + 4 * j] + m[j + 4 * i]) * k;
   q[k3] = (m[i + 4 * k3] + m[4 * i + k3]) * k;
   w = (m[4 * j + k3] - m[j + 4 * k3]) * k;
   x = q[0];
   y = q[1];
   z = q[2];
   return *this;
}

MatrixF* QuatF::setMatrix(MatrixF* out) const
{
   // Compares the squared length, so a vector part shorter than about 3e-10 counts as none; w is
   // not looked at.
   if (x * x + y * y + z * z < 1e-19f)
      out->identity();
   else
      gMathKernels.quatToMatrix(this, out);
   return out;
}

QuatF& QuatF::multiply(const QuatF& q)
{
   // Every line needs the old components, and x is already overwritten when y is computed.
   const QuatF p = *this;
   x = p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y;
   y = p.w * q.y + q.w * p.y + q.x * p.z - p.x * q.z;
   z = p.w * q.z + p.x * q.y + q.w * p.z - q.x * p.y;
   w = p.w * q.w - q.x * p.x - p.y * q.y - q.z * p.z;
   return *this;
}

QuatF& QuatF::normalize()
{
   const F32 length = std::sqrt(x * x + y * y + z * z + w * w);
   if (length == 0.0f)
   {
      set(0.0f, 0.0f, 0.0f, 1.0f);
      return *this;
   }
   const F32 inv = 1.0f / length;
   x *= inv;
   y *= inv;
   z *= inv;
   w *= inv;
   return *this;
}

AngAxisF& AngAxisF::setFromQuat(const QuatF& q)
{
   // Rounding can leave |w| slightly above 1 (products of rotations); acos and the square
   // root would turn that into not-a-number, so w is clamped first.
   F32 w = q.w;
   if (w > 1.0f)
      w = 1.0f;
   else if (w < -1.0f)
      w = -1.0f;
   angle = 2.0f * std::acos(w);
   // For a unit quaternion this is sin(angle / 2), the length of the vector part, so dividing by
   // it gives a unit axis.
   const F32 s = std::sqrt(1.0f - w * w);
   if (s == 0.0f)
      axis.set(1.0f, 0.0f, 0.0f);
   else
      axis.set(q.x / s, q.y / s, q.z / s);
   return *this;
}

MatrixF* AngAxisF::setMatrix(MatrixF* out) const
{
   return QuatF(*this).setMatrix(out);
}
