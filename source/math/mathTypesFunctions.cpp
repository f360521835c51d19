#include "math/mathTypes.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "math/mathColor.h"
#include "math/mathTypeText.h"
#include <cstddef>

// The console's colour types store red, green, blue and alpha in this order:
// four F32 for TypeColorF, four bytes for TypeColorI.
static_assert(sizeof(ColorF) == 16 && offsetof(ColorF, red) == 0 && offsetof(ColorF, alpha) == 12);
static_assert(sizeof(ColorI) == 4 && offsetof(ColorI, red) == 0 && offsetof(ColorI, alpha) == 3);

namespace {
// Every math text fits the return buffer.
const U32 ReturnSize = 256;
}  // namespace

// One console type over the text form functions of a value type.
#define MATH_CONSOLETYPE(TypeName, ValueType, className, setFn, formatFn)                   \
   IMPLEMENT_CONSOLETYPE(TypeName, className, sizeof(ValueType))                            \
   CONSOLETYPE_GETDATA(TypeName)                                                            \
   {                                                                                        \
      char* ret = Con::getReturnBuffer(ReturnSize);                                         \
      MathTypes::formatFn(*static_cast<const ValueType*>(dptr), ret, ReturnSize);           \
      return ret;                                                                           \
   }                                                                                        \
   CONSOLETYPE_SETDATA(TypeName)                                                            \
   {                                                                                        \
      MathTypes::setFn(static_cast<ValueType*>(dptr), argc, argv);                          \
   }

MATH_CONSOLETYPE(TypePoint2I, Point2I, "Point2I", setPoint2I, formatPoint2I)
MATH_CONSOLETYPE(TypePoint2F, Point2F, "Point2F", setPoint2F, formatPoint2F)
MATH_CONSOLETYPE(TypePoint3F, Point3F, "Point3F", setPoint3F, formatPoint3F)
MATH_CONSOLETYPE(TypePoint4F, Point4F, "Point4F", setPoint4F, formatPoint4F)
MATH_CONSOLETYPE(TypeRectI, RectI, "RectI", setRectI, formatRectI)
MATH_CONSOLETYPE(TypeRectF, RectF, "RectF", setRectF, formatRectF)
// Array fields of either matrix type step by a whole matrix.
MATH_CONSOLETYPE(TypeMatrixPosition, MatrixF, "MatrixPosition", setMatrixPosition, formatMatrixPosition)
MATH_CONSOLETYPE(TypeMatrixRotation, MatrixF, "MatrixRotation", setMatrixRotation, formatMatrixRotation)
MATH_CONSOLETYPE(TypeBox3F, Box3F, "Box3F", setBox3F, formatBox3F)
