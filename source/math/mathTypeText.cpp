/*
 * Converts the math value types to and from the text that console fields hold. A setter takes
 * either one text with the numbers separated by spaces, scanned straight into the members, or,
 * except for the box, one text per number; other counts print a message and return false. The
 * formatters write the single-text form that the setters read back. At the end, typed functions
 * are wrapped in void-pointer thunks and gathered in a table whose rows must stay in the order of
 * the type index enum. Matrix position and matrix rotation each touch their own elements of the
 * same matrix, so setting one keeps the other.
 */
#include "math/mathTypeText.h"

#include "host/hostLog.h"
#include "math/mathKernels.h"
#include "math/mathQuat.h"
#include "platform/platformString.h"

#include <cstdlib>

namespace {

const F32 Pi = 3.14159265358979323846f;

inline const char* textAt(const char* const* argv, S32 i)
{
   // A null entry is read as empty text, which strtoll and strtod turn into 0.
   return argv[i] ? argv[i] : "";
}

// Decimal reading of one separate text, as the console reads integers.
inline S32 readInt(const char* text)
{
   // Reads 64 bits and keeps the low 32, so unsigned spellings wrap instead of saturating:
   // "4294967295" becomes -1.
   return S32(U32(std::strtoll(text, nullptr, 10)));
}

inline F32 readFloat(const char* text)
{
   return F32(std::strtod(text, nullptr));
}

bool wrongCount(const char* message)
{
   // The message goes through "%s" so that a percent sign in it would not be taken as a format.
   // The constant false lets setters return this call directly.
   LogSink::printf("%s", message);
   return false;
}

}  // namespace

// ---- Points and rectangles --------------------------------------------------------

bool MathTypes::setPoint2I(Point2I* value, S32 argc, const char* const* argv)
{
   // The two forms treat missing numbers differently. The single text "5" sets x and leaves y as
   // it was, while the separate texts "5" and "" set y to 0. The single form returns true however
   // few numbers were found.
   if (argc == 1)
      strScan(textAt(argv, 0), "%d %d", &value->x, &value->y);
   else if (argc == 2)
      value->set(readInt(textAt(argv, 0)), readInt(textAt(argv, 1)));
   else
      return wrongCount("Point2I must be set as { x, y } or \"x y\"");
   return true;
}

void MathTypes::formatPoint2I(const Point2I& value, char* buffer, dsize_t size)
{
   strFormat(buffer, size, "%d %d", value.x, value.y);
}

bool MathTypes::setPoint2F(Point2F* value, S32 argc, const char* const* argv)
{
   if (argc == 1)
      strScan(textAt(argv, 0), "%g %g", &value->x, &value->y);
   else if (argc == 2)
      value->set(readFloat(textAt(argv, 0)), readFloat(textAt(argv, 1)));
   else
      return wrongCount("Point2F must be set as { x, y } or \"x y\"");
   return true;
}

void MathTypes::formatPoint2F(const Point2F& value, char* buffer, dsize_t size)
{
   // Fixed at three decimals, unlike the %g of the other float types, so 0.12345 is written as
   // 0.123 and reads back as that.
   strFormat(buffer, size, "%.3f %.3f", value.x, value.y);
}

bool MathTypes::setPoint3F(Point3F* value, S32 argc, const char* const* argv)
{
   if (argc == 1)
      strScan(textAt(argv, 0), "%g %g %g", &value->x, &value->y, &value->z);
   else if (argc == 3)
      value->set(readFloat(textAt(argv, 0)), readFloat(textAt(argv, 1)), readFloat(textAt(argv, 2)));
   else
      return wrongCount("Point3F must be set as { x, y, z } or \"x y z\"");
   return true;
}

void MathTypes::formatPoint3F(const Point3F& value, char* buffer, dsize_t size)
{
   // %g keeps six significant digits, so 1234.5678 is written as 1234.57 and a round trip through
   // text is not exact.
   strFormat(buffer, size, "%g %g %g", value.x, value.y, value.z);
}

bool MathTypes::setPoint4F(Point4F* value, S32 argc, const char* const* argv)
{
   if (argc == 1)
      strScan(textAt(argv, 0), "%g %g %g %g", &value->x, &value->y, &value->z, &value->w);
   else if (argc == 4)
      value->set(readFloat(textAt(argv, 0)), readFloat(textAt(argv, 1)), readFloat(textAt(argv, 2)),
                 readFloat(textAt(argv, 3)));
   else
      return wrongCount("Point4F must be set as { x, y, z, w } or \"x y z w\"");
   return true;
}

void MathTypes::formatPoint4F(const Point4F& value, char* buffer, dsize_t size)
{
   strFormat(buffer, size, "%g %g %g %g", value.x, value.y, value.z, value.w);
}

bool MathTypes::setRectI(RectI* value, S32 argc, const char* const* argv)
{
   // The last two numbers are the extent, that is width and height, not the opposite corner.
   if (argc == 1)
      strScan(textAt(argv, 0), "%d %d %d %d", &value->point.x, &value->point.y, &value->extent.x, &value->extent.y);
   else if (argc == 4)
      value->set(readInt(textAt(argv, 0)), readInt(textAt(argv, 1)), readInt(textAt(argv, 2)),
                 readInt(textAt(argv, 3)));
   else
      return wrongCount("RectI must be set as { x, y, w, h } or \"x y w h\"");
   return true;
}

void MathTypes::formatRectI(const RectI& value, char* buffer, dsize_t size)
{
   strFormat(buffer, size, "%d %d %d %d", value.point.x, value.point.y, value.extent.x, value.extent.y);
}

bool MathTypes::setRectF(RectF* value, S32 argc, const char* const* argv)
{
   if (argc == 1)
      strScan(textAt(argv, 0), "%g %g %g %g", &value->point.x, &value->point.y, &value->extent.x, &value->extent.y);
   else if (argc == 4)
      value->set(readFloat(textAt(argv, 0)), readFloat(textAt(argv, 1)), readFloat(textAt(argv, 2)),
                 readFloat(textAt(argv, 3)));
   else
      return wrongCount("RectF must be set as { x, y, w, h } or \"x y w h\"");
   return true;
}

void MathTypes::formatRectF(const RectF& value, char* buffer, dsize_t size)
{
   strFormat(buffer, size, "%g %g %g %g", value.point.x, value.point.y, value.extent.x, value.extent.y);
}

// ---- Matrix position and rotation --------------------------------------------------

bool MathTypes::setMatrixPosition(MatrixF* value, S32 argc, const char* const* argv)
{
   F32* m = value->m;
   if (argc == 1)
   {
      // Unlike the other single-text setters, this one resets its targets first, so missing
      // numbers become 0 and a missing fourth becomes 1: "1 2" gives 1, 2, 0, 1 whatever the
      // matrix held.
      m[3] = m[7] = m[11] = 0.0f;
      m[15] = 1.0f;
      strScan(textAt(argv, 0), "%g %g %g %g", &m[3], &m[7], &m[11], &m[15]);
   }
   else if (argc >= 2 && argc <= 4)
   {
      // Text i goes to the last element of row i: 3, 7, 11, 15. With two or three texts the
      // remaining elements keep their old values, since this form has no reset.
      for (S32 i = 0; i < argc; ++i)
         m[4 * i + 3] = readFloat(textAt(argv, i));
   }
   else
      return wrongCount("Matrix position must be set as { x, y, z, w } or \"x y z w\"");
   return true;
}

void MathTypes::formatMatrixPosition(const MatrixF& value, char* buffer, dsize_t size)
{
   const F32* m = value.m;
   // The fourth number is left out when it is exactly 1, which is what setMatrixPosition assumes
   // for a text of three numbers.
   if (m[15] == 1.0f)
      strFormat(buffer, size, "%g %g %g", m[3], m[7], m[11]);
   else
      strFormat(buffer, size, "%g %g %g %g", m[3], m[7], m[11], m[15]);
}

bool MathTypes::setMatrixRotation(MatrixF* value, S32 argc, const char* const* argv)
{
   // Starting from zeros matters: a short text leaves the missing parts at 0, and a wrong count
   // runs on with the zero axis instead of returning early. The matrix is therefore written even
   // when the result is false.
   AngAxisF aa(Point3F(0.0f, 0.0f, 0.0f), 0.0f);
   bool accepted = true;
   if (argc == 1)
      strScan(textAt(argv, 0), "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   else if (argc == 4)
      aa.set(Point3F(readFloat(textAt(argv, 0)), readFloat(textAt(argv, 1)), readFloat(textAt(argv, 2))),
             readFloat(textAt(argv, 3)));
   else
      accepted = wrongCount("Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\"");

   // The axis is used as given; a zero axis (the wrong-count case) gives the identity.
   aa.angle = aa.angle * Pi / 180.0f;
   MatrixF rotation;
   QuatF(aa).setMatrix(&rotation);
   // Copies just the upper-left 3 x 3. Elements 3, 7 and 11 hold the translation and 12 to 15 the
   // bottom row, and both must survive a change of rotation.
   static const U8 rotationElements[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
   for (U8 i : rotationElements)
      value->m[i] = rotation.m[i];
   return accepted;
}

void MathTypes::formatMatrixRotation(const MatrixF& value, char* buffer, dsize_t size)
{
   // Goes from matrix to quaternion to axis and angle. The axis is scaled to unit length before
   // printing because the setter uses the axis it reads without normalizing it, and the angle is
   // turned back into degrees.
   QuatF q;
   q.setFromMatrix(value);
   AngAxisF aa(q);
   gMathKernels.normalizePoint3F(&aa.axis);
   strFormat(buffer, size, "%g %g %g %g", aa.axis.x, aa.axis.y, aa.axis.z, aa.angle * 180.0f / Pi);
}

// ---- Box ------------------------------------------------------------------------------

bool MathTypes::setBox3F(Box3F* value, S32 argc, const char* const* argv)
{
   // There is no form with separate texts, so six arguments are refused. The corners are stored as
   // read, without sorting minimum against maximum.
   if (argc != 1)
      return wrongCount("Box3F must be set as \"xMin yMin zMin xMax yMax zMax\"");
   strScan(textAt(argv, 0), "%g %g %g %g %g %g", &value->minCorner.x, &value->minCorner.y, &value->minCorner.z,
           &value->maxCorner.x, &value->maxCorner.y, &value->maxCorner.z);
   return true;
}

void MathTypes::formatBox3F(const Box3F& value, char* buffer, dsize_t size)
{
   strFormat(buffer, size, "%g %g %g %g %g %g", value.minCorner.x, value.minCorner.y, value.minCorner.z,
             value.maxCorner.x, value.maxCorner.y, value.maxCorner.z);
}

// ---- Registration records -------------------------------------------------------------

namespace {

template <class T, bool (*Set)(T*, S32, const char* const*)>
bool setThunk(void* target, S32 argc, const char* const* argv)
{
   // The cast relies on target pointing to a T. In a table row, the size and both thunks must
   // therefore name the same value type.
   return Set(static_cast<T*>(target), argc, argv);
}

template <class T, void (*Format)(const T&, char*, dsize_t)>
void getThunk(const void* source, char* buffer, dsize_t size)
{
   Format(*static_cast<const T*>(source), buffer, size);
}

}  // namespace

// An array field steps by the value size, so the matrix position type steps by a whole
// matrix like the rotation type does.
const MathConsoleType MathTypes::consoleTypes[MathTypes::ConsoleTypeCount] = {
   {"TypePoint2I", "Point2I", sizeof(Point2I), setThunk<Point2I, setPoint2I>, getThunk<Point2I, formatPoint2I>},
   {"TypePoint2F", "Point2F", sizeof(Point2F), setThunk<Point2F, setPoint2F>, getThunk<Point2F, formatPoint2F>},
   {"TypePoint3F", "Point3F", sizeof(Point3F), setThunk<Point3F, setPoint3F>, getThunk<Point3F, formatPoint3F>},
   {"TypePoint4F", "Point4F", sizeof(Point4F), setThunk<Point4F, setPoint4F>, getThunk<Point4F, formatPoint4F>},
   {"TypeRectI", "RectI", sizeof(RectI), setThunk<RectI, setRectI>, getThunk<RectI, formatRectI>},
   {"TypeRectF", "RectF", sizeof(RectF), setThunk<RectF, setRectF>, getThunk<RectF, formatRectF>},
   {"TypeMatrixPosition", "MatrixPosition", sizeof(MatrixF), setThunk<MatrixF, setMatrixPosition>,
    getThunk<MatrixF, formatMatrixPosition>},
   {"TypeMatrixRotation", "MatrixRotation", sizeof(MatrixF), setThunk<MatrixF, setMatrixRotation>,
    getThunk<MatrixF, formatMatrixRotation>},
   {"TypeBox3F", "Box3F", sizeof(Box3F), setThunk<Box3F, setBox3F>, getThunk<Box3F, formatBox3F>},
};
