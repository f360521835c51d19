/*
 * Checks the maths kernels and the code that chooses between them. Most tests call the C kernels
 * through a local table from plainKernels, while the SSE and 3DNow matrix products are called
 * directly and compared with the C product. Matrices are sixteen floats stored row by row, with
 * the translation in elements 3, 7 and 11. The MathInit tests at the end set fake processor
 * properties, run Math::init or Math::initFromWords, and compare the captured output and the
 * product left in gMathKernels. That table, the properties and the output function are shared by
 * the whole process, so the fixture puts them back after each test.
 */
#include "math/mathKernels.h"
#include "math/mathQuat.h"
#include "platform/platformCPUInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{

const F32 Pi = 3.14159265358979323846f;

// Filled through captureLine and shared by the MathInit tests, which must clear it before each run
// they compare.
std::vector<std::string> sLines;
void captureLine(const char* line) { sLines.push_back(line); }

// Fills a private table with the C kernels, so results do not depend on what Math::init last put
// in gMathKernels.
MathKernelTable plainKernels()
{
   MathKernelTable table;
   MathKernelsC::fill(&table);
   return table;
}

// Element i is row i / 4, column i % 4. Taking the array by reference lets callers pass a braced
// list; one with more than 16 values does not compile, while a shorter one is filled up with
// zeros.
void expectMatrixNear(const MatrixF& actual, const F32 (&expected)[16], F32 tolerance = 1e-6f)
{
   for (U32 i = 0; i < 16; ++i)
      EXPECT_NEAR(actual.m[i], expected[i], tolerance) << "element " << i;
}

// Matrices with awkward values: negative zero, denormals, large and small magnitudes,
// infinities and not-a-number, so that any change of operation order shows in the bits.
// (Which not-a-number an addition passes on is not fixed by the language, so NaN results
// only need to be NaN on both sides.)
std::vector<MatrixF> productInputs()
{
   std::vector<MatrixF> inputs;
   MatrixF m;
   inputs.push_back(m);
   F32 counting[16];
   for (U32 i = 0; i < 16; ++i)
      counting[i] = F32(i) * 0.37f - 2.9f;
   inputs.push_back(MatrixF(counting));
   const F32 awkward[16] = {1e30f, -0.0f, 1.17549435e-39f, 3.4e38f, 1e-30f, 7.0f, -1e30f, 0.1f,
                            0.3f, 1.0f / 3.0f, 123456.789f, -9.87654e-5f, 2.0f, -1e20f, 1e20f, 1.0f};
   inputs.push_back(MatrixF(awkward));
   const F32 special[16] = {std::numeric_limits<F32>::infinity(), 1.0f, 0.0f, 2.0f,
                            std::numeric_limits<F32>::quiet_NaN(), 1.0f, 1.0f, 0.5f,
                            -std::numeric_limits<F32>::infinity(), 3.0f, -2.0f, 1.0f,
                            0.25f, 0.5f, 0.75f, 1.0f};
   inputs.push_back(MatrixF(special));
   MatrixF rotation;
   rotation.set(EulerF(0.3f, -1.1f, 2.5f), Point3F(10.0f, -20.0f, 0.125f));
   inputs.push_back(rotation);
   return inputs;
}

TEST(MathKernels, MatrixProductVariantsMatchThePlainProductBitForBit)
{
   typedef void (*Product)(const MatrixF*, const MatrixF*, MatrixF*);
   const struct
   {
      const char* name;
      Product product;
   } variants[] = {{"SSE", MathKernelsSSE::matrixMultiply}, {"3DNow", MathKernels3DNow::matrixMultiply}};

   // Each input is multiplied by each input, itself included, giving 25 ordered pairs per variant.
   // Both orders are needed because a matrix product does not commute.
   const std::vector<MatrixF> inputs = productInputs();
   for (const auto& variant : variants)
      for (const MatrixF& a : inputs)
         for (const MatrixF& b : inputs)
         {
            MatrixF expected, actual;
            MathKernelsC::matrixMultiply(&a, &b, &expected);
            variant.product(&a, &b, &actual);
            for (U32 i = 0; i < 16; ++i)
            {
               // Numbers are compared by their bytes because 0.0f == -0.0f is true, so a plain
               // comparison would miss a lost sign. NaN needs its own branch since its bits may
               // differ between variants.
               if (std::isnan(expected.m[i]))
                  EXPECT_TRUE(std::isnan(actual.m[i])) << variant.name << " [" << i << "]";
               else
                  EXPECT_EQ(0, std::memcmp(&expected.m[i], &actual.m[i], sizeof(F32)))
                     << variant.name << " [" << i << "] " << expected.m[i] << " " << actual.m[i];
            }
         }
}

TEST(MathKernels, MatrixProductIsRowTimesColumn)
{
   F32 a[16], b[16];
   for (U32 i = 0; i < 16; ++i)
   {
      a[i] = F32(i + 1);
      b[i] = F32(16 - i);
   }
   MatrixF out;
   MatrixF ma(a), mb(b);
   MathKernelsC::matrixMultiply(&ma, &mb, &out);
   // Row 0 of a is (1 2 3 4); column 0 of b is (16 12 8 4).
   EXPECT_EQ(out.m[0], 1 * 16 + 2 * 12 + 3 * 8 + 4 * 4);
   // Row 1 of a is (5 6 7 8) and column 3 of b is (13 9 5 1), giving 65 + 54 + 35 + 8 = 162.
   EXPECT_EQ(out.m[7], 5 * 13 + 6 * 9 + 7 * 5 + 8 * 1);
   // MatrixF::mul copes with an output that is also an input.
   MatrixF aliased(a);
   aliased.mul(aliased, mb);
   EXPECT_EQ(aliased, out);
}

TEST(MathKernels, MulDiv)
{
   const MathKernelTable k = plainKernels();
   const struct
   {
      S32 a, b, c, expected;
   } signedCases[] = {
      {1073741824, 4, 8, 536870912},   // the product needs 64 bits
      {-7, 3, 2, -10},                 // truncated toward zero
      {7, -3, 2, -10},
      {S32_MIN, 1, -1, S32_MIN},       // out of range: wraps instead of trapping
      {S32_MAX, S32_MAX, S32_MAX, S32_MAX},
      {5, 5, 0, 0},                    // no divisor: 0 instead of a trap
   };
   for (const auto& c : signedCases)
   {
      EXPECT_EQ(k.mulDivS32(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
      // The same cases must hold for whichever kernel sits in the shared table, so a replacement
      // has to keep the wrapping and zero-divisor results.
      EXPECT_EQ(gMathKernels.mulDivS32(c.a, c.b, c.c), c.expected);
   }
   // The product 12000000000 needs more than 32 bits but the quotient fits. At 3000000000 it is
   // still above S32_MAX, so only the unsigned kernel can return it.
   EXPECT_EQ(k.mulDivU32(4000000000u, 3u, 4u), 3000000000u);
   EXPECT_EQ(k.mulDivU32(U32_MAX, U32_MAX, U32_MAX), U32_MAX);
   EXPECT_EQ(k.mulDivU32(1u, 2u, 0u), 0u);
}

TEST(MathKernels, CatmullRomPassesThroughTheInnerPoints)
{
   const MathKernelTable k = plainKernels();
   // The arguments are t and then four points. The curve runs from the second point at t = 0 to
   // the third at t = 1; the outer points, 5 and 9 here, only bend it in between and must not
   // affect the ends.
   EXPECT_EQ(k.catmullRom(0.0f, 5.0f, 1.0f, 2.0f, 9.0f), 1.0f);
   EXPECT_EQ(k.catmullRom(1.0f, 5.0f, 1.0f, 2.0f, 9.0f), 2.0f);
   // Points on a line give the line: 0, 1, 2, 3 at t = 0.5 is 1.5.
   EXPECT_FLOAT_EQ(k.catmullRom(0.5f, 0.0f, 1.0f, 2.0f, 3.0f), 1.5f);
}

TEST(MathKernels, Normalize)
{
   const MathKernelTable k = plainKernels();
   // A zero 3D float vector has no direction, so the kernel returns +z and callers still get a
   // unit vector.
   Point3F zero(0.0f, 0.0f, 0.0f);
   k.normalizePoint3F(&zero);
   EXPECT_EQ(zero, Point3F(0.0f, 0.0f, 1.0f));
   Point3F p(3.0f, 0.0f, 4.0f);
   k.normalizePoint3F(&p);
   EXPECT_FLOAT_EQ(p.x, 0.6f);
   EXPECT_FLOAT_EQ(p.z, 0.8f);
   Point3F q(0.0f, 2.0f, 0.0f);
   k.normalizePoint3FTo(&q, 5.0f);
   EXPECT_EQ(q, Point3F(0.0f, 5.0f, 0.0f));

   // The 2D kernel has no such fallback: a zero vector comes back as NaN in both components, so a
   // caller that may pass one has to test for it first.
   Point2F zero2(0.0f, 0.0f);
   k.normalizePoint2F(&zero2);
   EXPECT_TRUE(std::isnan(zero2.x) && std::isnan(zero2.y));
   Point2F p2(3.0f, 4.0f);
   k.normalizePoint2FTo(&p2, 10.0f);
   EXPECT_FLOAT_EQ(p2.x, 6.0f);
   EXPECT_FLOAT_EQ(p2.y, 8.0f);

   // The two calls build on each other: (3, 4) becomes (0.6, 0.8), which is then stretched to
   // length 2, giving (1.2, 1.6).
   Point2D d2(3.0, 4.0);
   k.normalizeDoublePoint2(&d2);
   EXPECT_DOUBLE_EQ(d2.x, 0.6);
   k.normalizeDoublePoint2To(&d2, 2.0);
   EXPECT_DOUBLE_EQ(d2.y, 1.6);
   Point3D d3(0.0, 0.0, -2.0);
   k.normalizeDoublePoint3(&d3);
   EXPECT_EQ(d3.z, -1.0);
}

TEST(MathKernels, Lerp)
{
   const MathKernelTable k = plainKernels();
   const Point3F a(0.0f, 10.0f, -4.0f), b(2.0f, 20.0f, 4.0f);
   Point3F out;
   // A quarter of the way from a to b, per component: 0 + 0.25 * 2 = 0.5, 10 + 0.25 * 10 = 12.5
   // and -4 + 0.25 * 8 = -2.
   k.lerpPoint3F(&a, &b, 0.25f, &out);
   EXPECT_EQ(out, Point3F(0.5f, 12.5f, -2.0f));
   const Point3D da(0.0, 10.0, -4.0), db(2.0, 20.0, 4.0);
   Point3D dout;
   k.lerpDoublePoint3(&da, &db, 1.0, &dout);
   EXPECT_EQ(dout.y, 20.0);
}

TEST(MathKernels, BulkDotProductsHonourStrideAndRemainder)
{
   const MathKernelTable k = plainKernels();
   // Points embedded in a larger record (stride 20 bytes), seven of them so the
   // four-at-a-time loop leaves a remainder.
   struct Record
   {
      Point3F p;
      F32 pad[2];
   };
   Record records[7];
   for (U32 i = 0; i < 7; ++i)
      records[i].p.set(F32(i), F32(i) * 2.0f, 1.0f);
   // For record i the dot product is i * 1 + 2i * 10 + 1 * 100 = 21i + 100, so each record has its
   // own result and a wrong stride shows. Record 6, the last of the remainder, gives 226.
   const Point3F v(1.0f, 10.0f, 100.0f);
   F32 out[7];
   k.dotPoint3FArray(&v, &records[0].p, 7, sizeof(Record), out);
   for (U32 i = 0; i < 7; ++i)
      EXPECT_EQ(out[i], F32(i) * 21.0f + 100.0f) << i;

   // Indices may come in any order and repeat, as 3 does. Results follow the index list, so
   // picked[0] is the value for record 6.
   const S32 index[6] = {6, 0, 3, 3, 1, 5};
   F32 picked[6];
   k.dotPoint3FIndexed(&v, &records[0].p, 6, sizeof(Record), index, picked);
   for (U32 i = 0; i < 6; ++i)
      EXPECT_EQ(picked[i], out[index[i]]) << i;

   // A negative stride walks backwards.
   F32 backwards[3];
   // Starting at record 6 and stepping back 20 bytes visits records 6, 5 and 4. The size is cast
   // to S32 before the minus because negating an unsigned sizeof would give a huge positive
   // number.
   k.dotPoint3FArray(&v, &records[6].p, 3, -S32(sizeof(Record)), backwards);
   EXPECT_EQ(backwards[2], out[4]);
}

TEST(MathKernels, EulerToMatrix)
{
   const MathKernelTable k = plainKernels();
   MatrixF m;
   const EulerF zero(0.0f, 0.0f, 0.0f);
   k.eulerToMatrix(&zero, &m);
   EXPECT_TRUE(m.isIdentity());

   // The sine of the angle lands in m[1] and its negative in m[4]. A tolerance is needed because
   // Pi / 2 is rounded and its cosine is not exactly 0.
   const EulerF aboutZ(0.0f, 0.0f, Pi / 2.0f);
   k.eulerToMatrix(&aboutZ, &m);
   expectMatrixNear(m, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

   // Every pair and the triple go through the general form, which must equal Y x X x Z.
   const EulerF angles[] = {{0.4f, 0.0f, -1.3f}, {0.0f, 0.7f, 2.0f}, {-0.2f, 1.1f, 0.0f}, {0.3f, -0.6f, 0.9f}};
   for (const EulerF& e : angles)
   {
      // Each factor turns about a single axis. Y x X is formed first and Z is multiplied on the
      // right; rotations about different axes do not commute in general, so the order must stay.
      MatrixF x, y, z;
      const EulerF ex(e.x, 0, 0), ey(0, e.y, 0), ez(0, 0, e.z);
      k.eulerToMatrix(&ex, &x);
      k.eulerToMatrix(&ey, &y);
      k.eulerToMatrix(&ez, &z);
      MatrixF yx, expected;
      MathKernelsC::matrixMultiply(&y, &x, &yx);
      MathKernelsC::matrixMultiply(&yx, &z, &expected);
      k.eulerToMatrix(&e, &m);
      for (U32 i = 0; i < 16; ++i)
         EXPECT_NEAR(m.m[i], expected.m[i], 1e-6f) << i;
   }

   const Point3F p(1.0f, 2.0f, 3.0f);
   // Gives the same rotation as eulerToMatrix and also writes the point into the translation
   // column.
   k.eulerPositionToMatrix(&aboutZ, &p, &m);
   EXPECT_EQ(m.getPosition(), p);
   EXPECT_NEAR(m.m[1], 1.0f, 1e-6f);
}

TEST(MathKernels, QuatToMatrixIsTheTransposedRotation)
{
   const MathKernelTable k = plainKernels();
   // 90 degrees about z.
   const F32 h = std::sqrt(0.5f);
   // h is both the sine and the cosine of 45 degrees, the half angle, so 2 * z * w = 1 ends up in
   // m[1] and -1 in m[4]. This is the matrix eulerToMatrix gives for 90 degrees about z.
   const QuatF q(0.0f, 0.0f, h, h);
   MatrixF m;
   k.quatToMatrix(&q, &m);
   expectMatrixNear(m, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

TEST(MathKernels, InversesTransposeScaleAndDeterminant)
{
   const MathKernelTable k = plainKernels();
   MatrixF m;
   m.set(EulerF(0.5f, -0.25f, 1.5f), Point3F(4.0f, -2.0f, 7.0f));
   // The inverse, scale and transpose kernels overwrite their argument, so an untouched copy is
   // kept to multiply against.
   const MatrixF original = m;

   MatrixF inverse = m;
   k.matrixAffineInverse(&inverse);
   MatrixF product;
   MathKernelsC::matrixMultiply(&original, &inverse, &product);
   expectMatrixNear(product, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-5f);

   // The general inverse also undoes a scale.
   MatrixF scaled = original;
   // A rotation has determinant 1, so after scaling the determinant is 2 * 0.5 * 4 = 4.
   const Point3F s(2.0f, 0.5f, 4.0f);
   k.matrixScale(&scaled, &s);
   EXPECT_NEAR(k.matrixDeterminant(&scaled), 4.0f, 1e-5f);
   MatrixF general = scaled;
   k.matrixInverse(&general);
   MathKernelsC::matrixMultiply(&scaled, &general, &product);
   expectMatrixNear(product, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-5f);

   // Scale multiplies columns 0..2 of every row.
   EXPECT_EQ(scaled.m[0], original.m[0] * 2.0f);
   // Element 6 is row 1, column 2, so it takes the z factor. Element 3 belongs to the translation,
   // which scaling leaves alone.
   EXPECT_EQ(scaled.m[6], original.m[6] * 4.0f);
   EXPECT_EQ(scaled.m[3], original.m[3]);

   // Each value equals its own index, r * 4 + c, so after the transpose the element at (0, 1) must
   // be 4.
   F32 values[16];
   for (U32 i = 0; i < 16; ++i)
      values[i] = F32(i);
   MatrixF t(values);
   k.matrixTranspose(&t);
   for (U32 r = 0; r < 4; ++r)
      for (U32 c = 0; c < 4; ++c)
         EXPECT_EQ(t(r, c), F32(c * 4 + r));
}

TEST(MathKernels, MatrixNormalizeRebuildsAnOrthonormalBasis)
{
   const MathKernelTable k = plainKernels();
   // By columns this is (2, 0.1, 0), (0.5, 3, 0), (9, 9, 9) and (5, 6, 7). Column 2 starts with a
   // dot product of 18.9 against column 0, so the check against z passes only if that column is
   // rebuilt.
   const F32 skewed[16] = {2, 0.5f, 9, 5, 0.1f, 3, 9, 6, 0, 0, 9, 7, 0, 0, 0, 1};
   MatrixF m(skewed);
   k.matrixNormalize(&m);
   const Point3F x = m.getColumn(0), y = m.getColumn(1), z = m.getColumn(2);
   EXPECT_NEAR(x.len(), 1.0f, 1e-6f);
   EXPECT_NEAR(y.len(), 1.0f, 1e-6f);
   EXPECT_NEAR(Math::dot(x, y), 0.0f, 1e-6f);
   EXPECT_NEAR(Math::dot(x, z), 0.0f, 1e-6f);
   // Column 0 keeps its direction; column 3 and row 3 are untouched.
   EXPECT_NEAR(x.y / x.x, 0.05f, 1e-6f);
   EXPECT_EQ(m.getColumn(3), Point3F(5, 6, 7));
   EXPECT_EQ(m.m[15], 1.0f);
}

TEST(MathKernels, MulPoint4F)
{
   const MathKernelTable k = plainKernels();
   MatrixF m;
   m.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   // The translation is multiplied by w: x = 1 + 1 * 2 = 3, y = 1 + 2 * 2 = 5, z = 1 + 3 * 2 = 7,
   // and w stays 2.
   const Point4F p(1.0f, 1.0f, 1.0f, 2.0f);
   Point4F out;
   k.matrixMulPoint4F(&m, &p, &out);
   EXPECT_EQ(out, Point4F(3.0f, 5.0f, 7.0f, 2.0f));
}

TEST(MathKernels, TransformPlaneScaled)
{
   const MathKernelTable k = plainKernels();
   // The plane z = 1 (normal +z, d = -1), scaled by 2 in z, rotated 90 degrees about x
   // (z goes to -y... through the rows of the matrix) and moved by (0, 0, 5).
   MatrixF m;
   m.set(EulerF(Pi / 2.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 5.0f));
   const Point3F scale(1.0f, 1.0f, 2.0f);
   // A point is on the plane when x * p.x + y * p.y + z * p.z + d is 0, so d is -1 for z = 1. The
   // scale applies before the rotation and translation and moves the plane to z = 2.
   const PlaneF in(0.0f, 0.0f, 1.0f, -1.0f);
   PlaneF out;
   k.transformPlaneScaled(&m, &scale, &in, &out);

   // A point of the original plane, scaled and transformed, lies on the new plane.
   const Point3F onPlane = m.mulPoint(Point3F(3.0f * scale.x, -2.0f * scale.y, 1.0f * scale.z));
   EXPECT_NEAR(out.distToPlane(onPlane), 0.0f, 1e-5f);
   EXPECT_NEAR(out.getNormal().len(), 1.0f, 1e-6f);
   // The scale acts along the normal here and so does not tilt it; the expected normal is just the
   // rotated z axis, without the translation.
   const Point3F expectedNormal = m.mulVector(Point3F(0.0f, 0.0f, 1.0f));
   EXPECT_NEAR(out.x, expectedNormal.x, 1e-6f);
   EXPECT_NEAR(out.y, expectedNormal.y, 1e-6f);
   EXPECT_NEAR(out.z, expectedNormal.z, 1e-6f);
}

TEST(MathKernels, TransformBox)
{
   const MathKernelTable k = plainKernels();
   MatrixF identity;
   Point3F min(-1.0f, -2.0f, -3.0f), max(1.0f, 2.0f, 3.0f);
   k.transformBox(&identity, &min, &max);
   EXPECT_EQ(min, Point3F(-1.0f, -2.0f, -3.0f));
   EXPECT_EQ(max, Point3F(1.0f, 2.0f, 3.0f));

   // 90 degrees about z swaps the x and y extents.
   MatrixF rotation;
   rotation.set(EulerF(0.0f, 0.0f, Pi / 2.0f), Point3F(10.0f, 0.0f, 0.0f));
   // With this rotation x' = y + 10 and y' = -x, so the box spans 10 to 11 in x and -4 to 0 in y.
   // The old minimum corner no longer holds the lowest y, so both corners have to be worked out
   // again.
   Box3F box(0.0f, 0.0f, 0.0f, 4.0f, 1.0f, 2.0f);
   rotation.mul(box);
   EXPECT_NEAR(box.maxCorner.x - box.minCorner.x, 1.0f, 1e-5f);
   EXPECT_NEAR(box.maxCorner.y - box.minCorner.y, 4.0f, 1e-5f);
   EXPECT_NEAR(box.maxCorner.z - box.minCorner.z, 2.0f, 1e-5f);
   EXPECT_NEAR(box.minCorner.x, 10.0f, 1e-5f);
}

// ---- Installation -----------------------------------------------------------------

class MathInit : public ::testing::Test
{
protected:
   // setInitOutput returns the function it replaces, which is kept so that TearDown can put it
   // back.
   void SetUp() override
   {
      mSavedProperties = Platform::processorInfo.properties;
      mSavedOutput = Math::setInitOutput(captureLine);
      sLines.clear();
   }
   // Properties and output are restored before Math::init(0), so the table is refilled for the
   // real processor and the lines go to the earlier output instead of sLines.
   void TearDown() override
   {
      Platform::processorInfo.properties = mSavedProperties;
      Math::setInitOutput(mSavedOutput);
      Math::init(0);
   }
   U32 mSavedProperties = 0;
   Math::LineOutput mSavedOutput = nullptr;
};

TEST_F(MathInit, InstallsByTheDetectedProperties)
{
   typedef void (*Product)(const MatrixF*, const MatrixF*, MatrixF*);
   const struct
   {
      U32 detected;
      // 0 means everything detected; another value is combined with the detected bits by AND. For
      // example 0x07 & 0x1D = 0x05 drops the FPU bit 0x02 and keeps the MMX bit 0x04.
      U32 mask;
      std::vector<std::string> extra;   // lines between "Assembly" and the final blank
      Product product;
   } cases[] = {
      {0x1, 0, {}, MathKernelsC::matrixMultiply},
      {0x3F, 0, {"   Installing FPU extensions", "   Installing MMX extensions", "   Installing 3DNow extensions",
                 "   Installing SSE extensions"},
       MathKernelsSSE::matrixMultiply},
      {0x0F, 0, {"   Installing FPU extensions", "   Installing MMX extensions", "   Installing 3DNow extensions"},
       MathKernels3DNow::matrixMultiply},
      // 3DNow without MMX is not considered.
      {0x0B, 0, {"   Installing FPU extensions"}, MathKernelsC::matrixMultiply},
      // A mask only removes: SSE asked for on a processor without it installs nothing.
      {0x07, 0x1D, {"   Installing MMX extensions"}, MathKernelsC::matrixMultiply},
      {0x3F, 0x03, {"   Installing FPU extensions"}, MathKernelsC::matrixMultiply},
   };
   for (const auto& c : cases)
   {
      Platform::processorInfo.properties = c.detected;
      // Cleared so that a pointer left by the previous case cannot pass the checks below.
      // catmullRom stands for the kernels that have to be filled in whichever extensions are
      // chosen.
      gMathKernels.matrixMultiply = nullptr;
      gMathKernels.catmullRom = nullptr;
      sLines.clear();
      Math::init(c.mask);
      std::vector<std::string> expected = {"Math Init:", "   Installing Standard C extensions",
                                           "   Installing Assembly extensions"};
      expected.insert(expected.end(), c.extra.begin(), c.extra.end());
      expected.push_back(" ");
      EXPECT_EQ(sLines, expected) << c.detected << " " << c.mask;
      // When both 3DNow and SSE are installed, the SSE product is the one that stays in the table.
      EXPECT_EQ(gMathKernels.matrixMultiply, c.product) << c.detected << " " << c.mask;
      EXPECT_NE(gMathKernels.catmullRom, nullptr);
   }
}

TEST_F(MathInit, ScriptWords)
{
   typedef void (*Product)(const MatrixF*, const MatrixF*, MatrixF*);
   const std::string detectLines = "Math Init:|   Installing Standard C extensions|   Installing Assembly extensions|"
                                   "   Installing FPU extensions|   Installing MMX extensions|"
                                   "   Installing SSE extensions| |";
   const struct
   {
      // Words are read from left to right, ignoring case. An empty list or DETECT selects all that
      // the processor offers, even after a narrower word: SSE followed by DETECT still installs
      // FPU and MMX.
      std::vector<const char*> words;
      // The expected output, with '|' after each line. A complaint about an unknown word comes
      // before "Math Init:" because the words are read before the installation starts.
      std::string lines;
      Product product;
   } cases[] = {
      {{}, detectLines, MathKernelsSSE::matrixMultiply},
      // The processor has no 3DNow, so asking for it installs no 3DNow product.
      {{"MMX", "3DNOW"},
       "Math Init:|   Installing Standard C extensions|   Installing Assembly extensions|"
       "   Installing MMX extensions| |",
       MathKernelsC::matrixMultiply},
      // DETECT ends the reading: the unknown word after it is never reported.
      {{"SSE", "DETECT", "bogus"}, detectLines, MathKernelsSSE::matrixMultiply},
      {{"sse", "bogus", "c"},
       "Error: MathInit(): ignoring unknown math extension 'bogus'|Math Init:|"
       "   Installing Standard C extensions|   Installing Assembly extensions|   Installing SSE extensions| |",
       MathKernelsSSE::matrixMultiply},
      {{"Fpu", "detect"}, detectLines, MathKernelsSSE::matrixMultiply},
   };
   for (const auto& c : cases)
   {
      // Sets the FPU, MMX and SSE bits but not the 3DNow bit 0x08, so a request for 3DNow has
      // nothing to install.
      Platform::processorInfo.properties = 0x17;
      sLines.clear();
      // For the empty list the count is 0 and data() may be null, so the count alone must decide
      // whether the words are read.
      Math::initFromWords(S32(c.words.size()), c.words.data());
      std::string joined;
      for (const std::string& line : sLines)
         joined += line + "|";
      EXPECT_EQ(joined, c.lines) << (c.words.empty() ? "(none)" : c.words[0]);
      EXPECT_EQ(gMathKernels.matrixMultiply, c.product);
   }
}

}  // namespace
