// Script math functions: vectors, boxes and transforms read from text and written back as
// text, scalar helpers, the polynomial solvers and the scripts' random generator.
//
// Text forms (numbers scanned with "%g"; values missing at the end read as 0):
//   vector     "x y z"
//   box        "minX minY minZ maxX maxY maxZ"
//   transform  "px py pz ax ay az angle": a position and a rotation of angle radians about
//              the (not normalised) axis.
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "math/mathKernels.h"
#include "math/mathQuat.h"
#include "math/mathRandom.h"
#include "math/mathSolvers.h"
#include "platform/platform.h"
#include "platform/platformString.h"
#include "platform/wholeNumber.h"

#include <cmath>
#include <cstdlib>

namespace {

const F32 Pi = 3.14159265358979323846f;
// Ample for each text built here: a float printed with "%g" takes at most 12 characters, as in
// -3.40282e+38, so the nine numbers of VectorOrthoBasis need fewer than 120.
const U32 ResultSize = 256;

// Null or non-numeric text gives 0, and parsing stops at the first character that does not fit, so
// "12abc" gives 12. Narrowing to F32 rounds whole numbers beyond 2^24: "16777217" becomes
// 16777216.
inline F32 readFloat(const char* text)
{
   return F32(std::strtod(text ? text : "", nullptr));
}

// Parses in 64 bits and keeps the low 32, so "4294967295" gives -1. A decimal point ends the
// number: "3.7" gives 3.
inline S32 readInt(const char* text)
{
   return S32(U32(std::strtoll(text ? text : "", nullptr, 10)));
}

Point3F readVector(const char* text)
{
   // These zeros are what missing numbers read as: "1 2" gives (1, 2, 0).
   Point3F v(0.0f, 0.0f, 0.0f);
   strScan(text ? text : "", "%g %g %g", &v.x, &v.y, &v.z);
   return v;
}

// A parsed transform text, held until transformMatrix turns it into a matrix; the angle is in
// radians.
struct Transform
{
   Point3F position;
   AngAxisF rotation;
};

Transform readTransform(const char* text)
{
   Transform t;
   t.position.set(0.0f, 0.0f, 0.0f);
   // A text with only a position keeps this zero rotation, whose quaternion has no vector part, so
   // setMatrix gives the identity.
   t.rotation.set(Point3F(0.0f, 0.0f, 0.0f), 0.0f);
   strScan(text ? text : "", "%g %g %g %g %g %g %g", &t.position.x, &t.position.y, &t.position.z,
           &t.rotation.axis.x, &t.rotation.axis.y, &t.rotation.axis.z, &t.rotation.angle);
   return t;
}

MatrixF transformMatrix(const Transform& t)
{
   MatrixF m;
   // The rotation goes first: setMatrix produces a matrix without translation, so a position
   // stored earlier would be lost.
   QuatF(t.rotation).setMatrix(&m);
   m.setPosition(t.position);
   return m;
}

const char* vectorResult(const Point3F& v)
{
   // The text is returned by pointer, so it is written to a console return buffer; a local array
   // would be gone before the caller read it.
   char* ret = Con::getReturnBuffer(ResultSize);
   strFormat(ret, ResultSize, "%g %g %g", v.x, v.y, v.z);
   return ret;
}

const char* transformResult(const Point3F& p, const AngAxisF& aa)
{
   char* ret = Con::getReturnBuffer(ResultSize);
   strFormat(ret, ResultSize, "%g %g %g %g %g %g %g", p.x, p.y, p.z, aa.axis.x, aa.axis.y, aa.axis.z, aa.angle);
   return ret;
}

// The result transform of a matrix: its translation and the axis and angle of its rotation,
// the axis normalised.
const char* matrixResult(const MatrixF& m)
{
   // Goes back through the quaternion, so the upper 3 x 3 of m must be a pure rotation; scale does
   // not survive. The identity gives w = 1 and with it the axis (1, 0, 0) and the angle 0.
   QuatF q;
   q.setFromMatrix(m);
   AngAxisF aa(q);
   gMathKernels.normalizePoint3F(&aa.axis);
   return transformResult(m.getPosition(), aa);
}

}  // namespace

// ---- Kernel installation --------------------------------------------------------------

ConsoleFunction(mathInit, void, 1, 10, Math::mathInitUsage)
{
   // argv[0] is the function's own name, so the words start at argv + 1; a call without arguments
   // passes a count of 0.
   Math::initFromWords(argc - 1, argv + 1);
}

// ---- Vectors ------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(VectorMath, "Vector manipulation functions.");

// The two counts in a registration are the smallest and largest argc and include the name, so 3, 3
// means exactly two arguments, argv[1] and argv[2].
ConsoleFunction(VectorAdd, const char*, 3, 3, "(Vector3F a, Vector3F b) Returns a+b.")
{
   return vectorResult(readVector(argv[1]) + readVector(argv[2]));
}

ConsoleFunction(VectorSub, const char*, 3, 3, "(Vector3F a, Vector3F b) Returns a-b.")
{
   return vectorResult(readVector(argv[1]) - readVector(argv[2]));
}

ConsoleFunction(VectorScale, const char*, 3, 3, "(Vector3F a, float scalar) Returns a scaled by scalar (ie, a*scalar).")
{
   return vectorResult(readVector(argv[1]) * readFloat(argv[2]));
}

ConsoleFunction(VectorNormalize, const char*, 2, 2, "(Vector3F a) Returns a scaled such that length(a) = 1.")
{
   Point3F v = readVector(argv[1]);
   // Keeps a zero vector at "0 0 0", where the kernel would give (0, 0, 1). Components below about
   // 1e-23 square to 0, so vectors that small also come back unscaled.
   if (v.len() != 0.0f)
      gMathKernels.normalizePoint3F(&v);
   return vectorResult(v);
}

ConsoleFunction(VectorDot, F32, 3, 3, "(Vector3F a, Vector3F b) Calculate the dot product of a and b.")
{
   return Math::dot(readVector(argv[1]), readVector(argv[2]));
}

ConsoleFunction(VectorCross, const char*, 3, 3, "(Vector3F a, Vector3F b) Calculate the cross product of a and b.")
{
   return vectorResult(Math::cross(readVector(argv[1]), readVector(argv[2])));
}

ConsoleFunction(VectorDist, F32, 3, 3, "(Vector3F a, Vector3F b) Calculate the distance between a and b.")
{
   return (readVector(argv[1]) - readVector(argv[2])).len();
}

ConsoleFunction(VectorLen, F32, 2, 2, "(Vector3F v) Calculate the length of a vector.")
{
   return readVector(argv[1]).len();
}

ConsoleFunction(VectorOrthoBasis, const char*, 2, 2,
                "(AngAxisF aaf) Create an orthogonal basis from the given vector. Return a matrix.")
{
   // Reads an axis and an angle in radians. Three numbers alone leave the angle 0, and the result
   // is then the identity basis "1 0 0 0 1 0 0 0 1".
   AngAxisF aa(Point3F(0.0f, 0.0f, 0.0f), 0.0f);
   strScan(argv[1] ? argv[1] : "", "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   MatrixF m;
   QuatF(aa).setMatrix(&m);
   char* ret = Con::getReturnBuffer(ResultSize);
   // Written column by column: indices 0, 4 and 8 are column 0, the rotated x axis, followed by
   // the rotated y and z axes.
   strFormat(ret, ResultSize, "%g %g %g %g %g %g %g %g %g", m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10]);
   return ret;
}

ConsoleFunctionGroupEnd(VectorMath);

// ---- Matrices -------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(MatrixMath, "Matrix manipulation functions.");

ConsoleFunction(MatrixCreate, const char*, 3, 3,
                "(Vector3F pos, Vector3F rot) Create a matrix representing the given translation and rotation.")
{
   const Point3F pos = readVector(argv[1]);
   // The second argument holds an axis and an angle; with three numbers the angle stays 0 and
   // there is no rotation.
   AngAxisF aa(Point3F(0.0f, 0.0f, 0.0f), 0.0f);
   strScan(argv[2] ? argv[2] : "", "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   // The angle comes in as degrees and leaves as radians: "0 0 1 90" returns the angle 1.5708. The
   // axis is passed on at the length given, since no matrix is built.
   aa.angle = aa.angle * Pi / 180.0f;
   return transformResult(pos, aa);
}

ConsoleFunction(MatrixCreateFromEuler, const char*, 2, 2, "(Vector3F e) Create a matrix from the given rotations.")
{
   // These angles are in radians, unlike the angle MatrixCreate takes.
   QuatF q;
   q.setFromEuler(readVector(argv[1]));
   const AngAxisF aa(q);
   char* ret = Con::getReturnBuffer(ResultSize);
   // Euler angles carry no translation, so the position is written as literal zeros. Three zero
   // angles give "0 0 0 1 0 0 0".
   strFormat(ret, ResultSize, "0 0 0 %g %g %g %g", aa.axis.x, aa.axis.y, aa.axis.z, aa.angle);
   return ret;
}

ConsoleFunction(MatrixMultiply, const char*, 3, 3, "(Matrix4F left, Matrix4F right) Multiply the two matrices.")
{
   const MatrixF left = transformMatrix(readTransform(argv[1]));
   const MatrixF right = transformMatrix(readTransform(argv[2]));
   MatrixF product;
   // The kernel needs an output separate from both inputs. Points are column vectors, so the
   // product applies right first and left second; its position is right's position rotated by
   // left, plus left's position.
   gMathKernels.matrixMultiply(&left, &right, &product);
   return matrixResult(product);
}

ConsoleFunction(MatrixMulVector, const char*, 3, 3, "(MatrixF xfrm, Point3F vector) Multiply the vector by the transform.")
{
   const MatrixF m = transformMatrix(readTransform(argv[1]));
   // Only the rotation acts here, so the position in the transform text has no effect.
   return vectorResult(m.mulVector(readVector(argv[2])));
}

ConsoleFunction(MatrixMulPoint, const char*, 3, 3, "(MatrixF xfrm, Point3F pnt) Multiply pnt by xfrm.")
{
   const MatrixF m = transformMatrix(readTransform(argv[1]));
   // Rotates and then translates: the transform "10 0 0" takes the point "1 2 3" to "11 2 3".
   return vectorResult(m.mulPoint(readVector(argv[2])));
}

ConsoleFunctionGroupEnd(MatrixMath);

ConsoleFunction(getBoxCenter, const char*, 2, 2, "(Box b) Get the center point of a box.")
{
   Box3F box(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
   strScan(argv[1] ? argv[1] : "", "%g %g %g %g %g %g", &box.minCorner.x, &box.minCorner.y, &box.minCorner.z,
           &box.maxCorner.x, &box.maxCorner.y, &box.maxCorner.z);
   // "0 0 0 2 4 6" gives "1 2 3". Averaging does not depend on which corner is the larger.
   return vectorResult(Point3F((box.minCorner.x + box.maxCorner.x) / 2.0f, (box.minCorner.y + box.maxCorner.y) / 2.0f,
                               (box.minCorner.z + box.maxCorner.z) / 2.0f));
}

// ---- Random numbers -------------------------------------------------------------------------

ConsoleFunctionGroupBegin(RandomNumbers, "Functions relating to the generation of random numbers.");

ConsoleFunction(setRandomSeed, void, 1, 2,
                "(int seed=-1) Set the current random seed. If no seed is provided, then the current time in ms is used.")
{
   // Any S32 will do as a seed, because the generator brings it into range on its next step: an
   // explicit -1 is stepped from 2147483646, and 0 from ZeroSeedState.
   const S32 seed = argc > 1 ? readInt(argv[1]) : S32(Platform::getRealMilliseconds());
   Math::setRandomSeed(seed);
}

ConsoleFunction(getRandomSeed, S32, 1, 1, "Return the current random seed.")
{
   // After a draw this is the last value drawn, not the seed that was set. Seeding the generator
   // with it continues the sequence from that point.
   return Math::getRandomSeed();
}

ConsoleFunction(getRandom, F64, 1, 3, "(int a=1, int b=0)Get a random number between a and b.")
{
   // Drawn before the arguments are looked at, so each call advances the generator by one step,
   // even one that returns a fixed 0.
   const U32 r = Math::scriptRandom.randI();
   if (argc == 1)
   {
      // Below 1 even where the float of r rounds up to 2^31.
      const F32 f = F32(r) * (1.0f / 2147483648.0f);
      return f < 1.0f ? f : 0x1.fffffep-1f;
   }
   if (argc == 2)
   {
      const S32 n = readInt(argv[1]);
      // Zero and negative limits end here, so the modulus below is at least 2.
      if (n <= 0)
         return 0.0;
      // Both ends are included: n = 5 takes r % 6 and gives 0 to 5. Adding in U32 lets n =
      // 2147483647 make 2^31 without overflow.
      return F64(r % (U32(n) + 1u));
   }
   S64 a = readInt(argv[1]);
   S64 b = readInt(argv[2]);
   // The limits may come in either order; after the swap a is the lower one and b - a cannot be
   // negative.
   if (b < a)
   {
      const S64 t = a;
      a = b;
      b = t;
   }
   // The span is taken in 64 bits: the whole S32 range has 2^32 values, which no 32-bit
   // modulus can hold.
   const U64 span = U64(b - a) + 1u;
   if (span > U32_MAX)
      return F64(a + S64(r));
   // For the limits -2 and 3 the span is 6, so r = 10 leaves 4 and the result is 2.
   return F64(a + S64(r % U32(span)));
}

ConsoleFunctionGroupEnd(RandomNumbers);

// ---- General ----------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(GeneralMath,
                          "General math functions. Use these whenever possible, as they'll run much faster than script equivalents.");

ConsoleFunction(mSolveQuadratic, const char*, 4, 4,
                "(float a, float b, float c)Solve a quadratic equation of form a*x^2 + b*x + c = 0.\n\n"
                "@returns A triple, contanining: sol x0 x1. sol is the number of solutions (being 0, 1, or 2), "
                "and x0 and x1 are the solutions, if any. Unused x's are undefined.")
{
   // Both places are printed whatever the count is, so they start at 0. A script should read only
   // as many roots as the first number says.
   F32 roots[2] = {0.0f, 0.0f};
   const U32 count = Math::solveQuadratic(readFloat(argv[1]), readFloat(argv[2]), readFloat(argv[3]), roots);
   char* ret = Con::getReturnBuffer(ResultSize);
   // "%d" expects a signed int, hence the cast of the unsigned count.
   strFormat(ret, ResultSize, "%d %g %g", S32(count), roots[0], roots[1]);
   return ret;
}

ConsoleFunction(mSolveCubic, const char*, 5, 5,
                "(float a, float b, float c, float d)Solve a cubic equation of form a*x^3 + b*x^2 + c*x + d = 0.\n\n"
                "@returns A 4-tuple, contanining: sol x0 x1 x2. sol is the number of solutions (being 0, 1, 2, or 3), "
                "and x0, x1, x2 are the solutions, if any. Unused x's are undefined.")
{
   // Room for one root per degree, preset to 0 because the text holds all three. The coefficients
   // are passed highest power first.
   F32 roots[3] = {0.0f, 0.0f, 0.0f};
   const U32 count =
      Math::solveCubic(readFloat(argv[1]), readFloat(argv[2]), readFloat(argv[3]), readFloat(argv[4]), roots);
   char* ret = Con::getReturnBuffer(ResultSize);
   strFormat(ret, ResultSize, "%d %g %g %g", S32(count), roots[0], roots[1], roots[2]);
   return ret;
}

ConsoleFunction(mSolveQuartic, const char*, 6, 6,
                "(float a, float b, float c, float d, float e)Solve a quartic equation of form a*x^4 + b*x^3 + c*x^2 + d*x + e = 0.\n\n"
                "@returns A 5-tuple, contanining: sol x0 x1 x2 x3. sol is the number of solutions (ranging from 0-4), "
                "and x0, x1, x2 and x3 are the solutions, if any. Unused x's are undefined.")
{
   // A quartic has up to four real roots, and the solver gets only a pointer, so the array must
   // have all four places.
   F32 roots[4] = {0.0f, 0.0f, 0.0f, 0.0f};
   const U32 count = Math::solveQuartic(readFloat(argv[1]), readFloat(argv[2]), readFloat(argv[3]),
                                        readFloat(argv[4]), readFloat(argv[5]), roots);
   char* ret = Con::getReturnBuffer(ResultSize);
   strFormat(ret, ResultSize, "%d %g %g %g %g", S32(count), roots[0], roots[1], roots[2], roots[3]);
   return ret;
}

ConsoleFunction(mFloor, S32, 2, 2, "(float v) Round v down to the nearest whole number.")
{
   // floor takes -1.5 to -2, where a plain cast would give -1. The limits matter because
   // converting an out-of-range float to an integer is undefined; 1e10 gives 2147483647.
   return wholeNumberIn(std::floor(readFloat(argv[1])), S32_MIN, S32_MAX);
}

ConsoleFunction(mCeil, S32, 2, 2, "(float v) Round v up to the nearest whole number.")
{
   // Rounds toward positive infinity, so 1.2 gives 2 and -1.5 gives -1, with the same limits as
   // mFloor.
   return wholeNumberIn(std::ceil(readFloat(argv[1])), S32_MIN, S32_MAX);
}

ConsoleFunction(mFloatLength, const char*, 3, 3,
                "(float v, int numDecimals)Return a string containing v formatted with the specified number of decimal places.")
{
   // "%.Nf" with N the decimal count when it lies in 0 to 9, else 9.
   S32 decimals = readInt(argv[2]);
   if (decimals < 0 || decimals > 9)
      decimals = 9;
   char* ret = Con::getReturnBuffer(ResultSize);
   // The ".*" precision is read as an int, hence the cast. The value has been through F32, so
   // "0.1" with 9 decimals prints 0.100000001.
   strFormat(ret, ResultSize, "%.*f", int(decimals), F64(readFloat(argv[1])));
   return ret;
}

ConsoleFunction(mAbs, F32, 2, 2, "(float v) Returns the absolute value of the argument.")
{
   return std::fabs(readFloat(argv[1]));
}

ConsoleFunction(mSqrt, F32, 2, 2, "(float v) Returns the square root of the argument.")
{
   // A negative argument gives NaN.
   return std::sqrt(readFloat(argv[1]));
}

ConsoleFunction(mPow, F32, 3, 3, "(float b, float p) Returns the b raised to the pth power.")
{
   // A negative base with a fractional power gives NaN, even where a real root exists, as for -8
   // and 0.3333.
   return std::pow(readFloat(argv[1]), readFloat(argv[2]));
}

ConsoleFunction(mLog, F32, 2, 2, "(float v) Returns the natural logarithm of the argument.")
{
   // Zero gives negative infinity and a negative argument NaN.
   return std::log(readFloat(argv[1]));
}

ConsoleFunction(mSin, F32, 2, 2, "(float th) Returns the sine of th, which is in radians.")
{
   return std::sin(readFloat(argv[1]));
}

ConsoleFunction(mCos, F32, 2, 2, "(float th) Returns the cosine of th, which is in radians.")
{
   return std::cos(readFloat(argv[1]));
}

ConsoleFunction(mTan, F32, 2, 2, "(float th) Returns the tangent of th, which is in radians.")
{
   return std::tan(readFloat(argv[1]));
}

ConsoleFunction(mAsin, F32, 2, 2, "(float th) Returns the arc-sine of th, which is in radians.")
{
   // The argument is a ratio from -1 to 1, and the result is the angle in radians, -Pi / 2 to Pi /
   // 2. Outside that range the result is NaN.
   return std::asin(readFloat(argv[1]));
}

ConsoleFunction(mAcos, F32, 2, 2, "(float th) Returns the arc-cosine of th, which is in radians.")
{
   // As with mAsin, the result is the angle in radians, here 0 to Pi, and an argument beyond -1 to
   // 1 gives NaN.
   return std::acos(readFloat(argv[1]));
}

ConsoleFunction(mAtan, F32, 3, 3,
                "(float rise, float run) Returns the slope in radians (the arc-tangent) of a line with the given rise and run.")
{
   // atan2 uses both signs to find the quadrant and needs no division by run: rise 1 and run 0
   // give about 1.5708, and rise 1 with run -1 about 2.356.
   return std::atan2(readFloat(argv[1]), readFloat(argv[2]));
}

ConsoleFunction(mRadToDeg, F32, 2, 2, "(float radians) Converts a measure in radians to degrees.")
{
   return readFloat(argv[1]) * 180.0f / Pi;
}

ConsoleFunction(mDegToRad, F32, 2, 2, "(float degrees) Convert a measure in degrees to radians.")
{
   return readFloat(argv[1]) * Pi / 180.0f;
}

ConsoleFunction(mClamp, F32, 4, 4,
                "(float number, float min, float max) Clamp a value between two other values.")
{
   F32 v = readFloat(argv[1]);
   const F32 lo = readFloat(argv[2]);
   const F32 hi = readFloat(argv[3]);
   // The upper limit is applied first, so min wins when the limits are crossed: 5 with min 10 and
   // max 0 becomes 0 and then 10. A NaN number fails both tests and is returned as it is.
   if (v > hi)
      v = hi;
   if (v < lo)
      v = lo;
   return v;
}

ConsoleFunctionGroupEnd(GeneralMath);
