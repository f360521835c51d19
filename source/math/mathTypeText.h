#pragma once
// Text forms of the math value types: what persistent fields of these types read and
// write. Each console type formats a value into the console's return buffer (getData)
// and parses one text, or separate texts, into a value (setData). Values missing at the
// end of a single text leave their members unchanged.
#include "math/mathBox.h"
#include "math/mathMatrix.h"
#include "math/mathPoint.h"
#include "math/mathRect.h"

/// One console type of the math library.
struct MathConsoleType
{
   const char* typeName;    // "TypePoint2I", ...
   const char* className;   // "Point2I", ...
   U32 valueSize;           // bytes per element of an array field
   /// Reads argc texts into the value at target. False (after printing the type's message)
   /// when the count is not accepted.
   bool (*setData)(void* target, S32 argc, const char* const* argv);
   /// Writes the value's text into buffer (cut to size, always terminated).
   void (*getData)(const void* source, char* buffer, dsize_t size);
};

namespace MathTypes {

enum
{
   Point2ITypeIndex,
   Point2FTypeIndex,
   Point3FTypeIndex,
   Point4FTypeIndex,
   RectITypeIndex,
   RectFTypeIndex,
   MatrixPositionTypeIndex,
   MatrixRotationTypeIndex,
   Box3FTypeIndex,
   ConsoleTypeCount
};

/// The nine types in the order above, for registration with the console.
extern const MathConsoleType consoleTypes[ConsoleTypeCount];

bool setPoint2I(Point2I* value, S32 argc, const char* const* argv);
bool setPoint2F(Point2F* value, S32 argc, const char* const* argv);
bool setPoint3F(Point3F* value, S32 argc, const char* const* argv);
bool setPoint4F(Point4F* value, S32 argc, const char* const* argv);
bool setRectI(RectI* value, S32 argc, const char* const* argv);
bool setRectF(RectF* value, S32 argc, const char* const* argv);
/// The translation (elements 3, 7, 11) and element 15.
bool setMatrixPosition(MatrixF* value, S32 argc, const char* const* argv);
/// The upper-left 3 x 3 from "x y z angle" (angle in degrees); a wrong count sets identity.
bool setMatrixRotation(MatrixF* value, S32 argc, const char* const* argv);
bool setBox3F(Box3F* value, S32 argc, const char* const* argv);

void formatPoint2I(const Point2I& value, char* buffer, dsize_t size);
void formatPoint2F(const Point2F& value, char* buffer, dsize_t size);
void formatPoint3F(const Point3F& value, char* buffer, dsize_t size);
void formatPoint4F(const Point4F& value, char* buffer, dsize_t size);
void formatRectI(const RectI& value, char* buffer, dsize_t size);
void formatRectF(const RectF& value, char* buffer, dsize_t size);
void formatMatrixPosition(const MatrixF& value, char* buffer, dsize_t size);
void formatMatrixRotation(const MatrixF& value, char* buffer, dsize_t size);
void formatBox3F(const Box3F& value, char* buffer, dsize_t size);

}  // namespace MathTypes
