#include "math/mathQuat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

const F32 Pi = 3.14159265358979323846f;

void expectQuatNear(const QuatF& q, F32 x, F32 y, F32 z, F32 w, F32 tolerance = 1e-6f)
{
   EXPECT_NEAR(q.x, x, tolerance);
   EXPECT_NEAR(q.y, y, tolerance);
   EXPECT_NEAR(q.z, z, tolerance);
   EXPECT_NEAR(q.w, w, tolerance);
}

TEST(MathQuat, ZeroRotation)
{
   QuatF q(5.0f, 5.0f, 5.0f, 5.0f);
   q.setFromEuler(EulerF(0.0f, 0.0f, 0.0f));
   EXPECT_EQ(q, QuatF(0.0f, 0.0f, 0.0f, 1.0f));
   const AngAxisF aa(q);
   EXPECT_EQ(aa.axis, Point3F(1.0f, 0.0f, 0.0f));
   EXPECT_EQ(aa.angle, 0.0f);

   MatrixF identity;
   q.set(1.0f, 2.0f, 3.0f, 4.0f);
   q.setFromMatrix(identity);
   EXPECT_EQ(q, QuatF(0.0f, 0.0f, 0.0f, 1.0f));

   // No vector part: setMatrix gives the identity without the kernel.
   MatrixF m;
   m.m[5] = 9.0f;
   QuatF(1e-10f, 0.0f, 0.0f, 0.3f).setMatrix(&m);
   EXPECT_TRUE(m.isIdentity());
}

// Rounding can leave |w| just above 1; the angle and axis must stay numbers.
TEST(MathQuat, AxisAngleClampsW)
{
   const struct
   {
      QuatF q;
      F32 angle;
   } cases[] = {
      {QuatF(0.0f, 0.0f, 0.0f, 1.0000001f), 0.0f},
      {QuatF(1e-4f, 0.0f, 0.0f, 1.5f), 0.0f},
      {QuatF(0.0f, 0.0f, 0.0f, -1.0000001f), 2.0f * Pi},
      {QuatF(0.0f, 0.0f, 0.0f, -1.0f), 2.0f * Pi},
   };
   for (const auto& c : cases)
   {
      const AngAxisF aa(c.q);
      EXPECT_FALSE(std::isnan(aa.angle)) << c.q.w;
      EXPECT_NEAR(aa.angle, c.angle, 1e-6f) << c.q.w;
      EXPECT_EQ(aa.axis, Point3F(1.0f, 0.0f, 0.0f)) << c.q.w;
   }

   // An ordinary rotation: 120 degrees about (1, 1, 1) / sqrt 3.
   const F32 h = std::sin(Pi / 3.0f) / std::sqrt(3.0f);
   const AngAxisF aa(QuatF(h, h, h, 0.5f));
   EXPECT_NEAR(aa.angle, 2.0f * Pi / 3.0f, 1e-6f);
   EXPECT_NEAR(aa.axis.x, 1.0f / std::sqrt(3.0f), 1e-6f);
   EXPECT_NEAR(aa.axis.z, 1.0f / std::sqrt(3.0f), 1e-6f);
}

// The quaternion of Euler angles turns the opposite way to their matrix: its matrix is the
// Euler matrix transposed, and the Euler matrix gives back the conjugate quaternion (up to
// sign) through every branch of setFromMatrix.
TEST(MathQuat, EulerQuatMatrixRoundTrips)
{
   const EulerF angles[] = {
      {0.3f, 0.0f, 0.0f},       {0.0f, -1.2f, 0.0f},   {0.0f, 0.0f, 2.9f},   {0.4f, 0.5f, -0.6f},
      {3.0f, 0.1f, 0.2f},       // large x: trace below 0, x first
      {0.1f, 3.0f, 0.2f},       // y first
      {0.1f, 0.2f, 3.0f},       // z first
      {Pi, 0.0f, 0.0f},
   };
   for (const EulerF& e : angles)
   {
      QuatF q;
      q.setFromEuler(e);
      MatrixF fromQuat, fromEuler;
      q.setMatrix(&fromQuat);
      fromEuler.set(e);
      MatrixF transposed = fromEuler;
      transposed.transpose();
      for (U32 i = 0; i < 16; ++i)
         EXPECT_NEAR(fromQuat.m[i], transposed.m[i], 2e-6f) << e.x << " " << e.y << " " << e.z << " [" << i << "]";

      QuatF back;
      back.setFromMatrix(fromEuler);
      const QuatF conjugate(-q.x, -q.y, -q.z, q.w);
      const F32 sign =
         (back.w * conjugate.w + back.x * conjugate.x + back.y * conjugate.y + back.z * conjugate.z) < 0.0f ? -1.0f
                                                                                                            : 1.0f;
      expectQuatNear(back, sign * conjugate.x, sign * conjugate.y, sign * conjugate.z, sign * conjugate.w, 2e-6f);

      // And the quaternion survives its own matrix.
      QuatF same;
      same.setFromMatrix(fromQuat);
      const F32 s2 = (same.w * q.w + same.x * q.x + same.y * q.y + same.z * q.z) < 0.0f ? -1.0f : 1.0f;
      expectQuatNear(same, s2 * q.x, s2 * q.y, s2 * q.z, s2 * q.w, 2e-6f);
   }
}

TEST(MathQuat, MultiplyComposesRotations)
{
   // Two quarter turns about z are a half turn; the product follows the matrix product's order.
   const F32 h = std::sqrt(0.5f);
   QuatF q(0.0f, 0.0f, h, h);
   q.multiply(QuatF(0.0f, 0.0f, h, h));
   expectQuatNear(q, 0.0f, 0.0f, 1.0f, 0.0f);

   QuatF a, b;
   a.setFromEuler(EulerF(0.3f, 0.0f, 0.0f));
   b.setFromEuler(EulerF(0.0f, 0.0f, 0.7f));
   QuatF ab = a;
   ab.multiply(b);
   MatrixF ma, mb, mab, product;
   a.setMatrix(&ma);
   b.setMatrix(&mb);
   ab.setMatrix(&mab);
   product.mul(mb, ma);
   for (U32 i = 0; i < 16; ++i)
      EXPECT_NEAR(mab.m[i], product.m[i], 1e-6f) << i;
}

TEST(MathQuat, Normalize)
{
   QuatF q(0.0f, 3.0f, 0.0f, 4.0f);
   q.normalize();
   EXPECT_EQ(q, QuatF(0.0f, 0.6f, 0.0f, 0.8f));
   QuatF zero(0.0f, 0.0f, 0.0f, 0.0f);
   zero.normalize();
   EXPECT_EQ(zero, QuatF(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST(MathQuat, AxisAngleMatrix)
{
   MatrixF m;
   AngAxisF(Point3F(0.0f, 0.0f, 1.0f), Pi / 2.0f).setMatrix(&m);
   EXPECT_NEAR(m.m[1], 1.0f, 1e-6f);
   EXPECT_NEAR(m.m[4], -1.0f, 1e-6f);
   EXPECT_NEAR(m.m[10], 1.0f, 1e-6f);
   // mulPoint: each row times the point plus the translation.
   m.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   const Point3F p = m.mulPoint(Point3F(1.0f, 0.0f, 0.0f));
   EXPECT_NEAR(p.x, 1.0f, 1e-6f);
   EXPECT_NEAR(p.y, 1.0f, 1e-6f);
   EXPECT_NEAR(p.z, 3.0f, 1e-6f);
}

}  // namespace
