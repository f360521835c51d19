/*
 * Gives scripts the default scene graph, the point list field type, bit masks and 2D vector maths.
 * Console functions parse their text arguments with the string element readers, compute, and
 * return a number or text in the console's return buffer. The default scene graph is the one piece
 * of state kept here, set and cleared by script and read by the engine through its getter. Vector
 * functions share one argument check that warns and returns early when a vector has fewer than two
 * words.
 */
#include "ZYP/zypUtility.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/objects/simBase.h"
#include "host/hostProcess.h"
#include "platform/platformAssert.h"
#include "platform/platformString.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/zypStringElements.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// ---- Default scene graph ----

namespace {

// Created on the first call, so it does not depend on the order in which globals are initialised.
SimObjectPtr<SimObject>& defaultSceneGraph()
{
   // Never destroyed: nothing may touch the simulation after it has shut down.
   static SimObjectPtr<SimObject>* graph = new SimObjectPtr<SimObject>;
   return *graph;
}

}  // namespace

SimObject* zypGetDefaultSceneGraph()
{
   return defaultSceneGraph();
}

void zypSetDefaultSceneGraph(SimObject* graph)
{
   defaultSceneGraph() = graph;
}

// ---- Point lists ----

void zypReadPoint2FVector(Vector<Point2F>& points, S32 argc, const char** argv)
{
   // Cleared before anything is parsed, so malformed input leaves an empty or shorter list and
   // never old points.
   points.clear();
   if (argc == 1)
   {
      const char* text = argv[0] ? argv[0] : "";
      const char* p = text;
      for (;;)
      {
         Point2F point;
         const char* afterX = zypScanFloat(p, point.x);
         // A last x without a y ends the loop and is dropped: "1 2 3" gives the single point (1,
         // 2).
         if (!afterX || !zypScanFloat(afterX, point.y))
            break;
         points.push_back(point);
         // On past the second blank after the point's start.
         const char* blank = std::strchr(p, ' ');
         // For "1 2 3 4", the first blank follows the 1 and the second follows the 2, so the next
         // round starts at "3 4". The step counts blanks, not numbers, so values must be one blank
         // apart.
         blank = blank ? std::strchr(blank + 1, ' ') : nullptr;
         if (!blank)
            break;
         p = blank + 1;
      }
   }
   else if (argc > 1)
   {
      // An odd last argument has no partner and is left out.
      for (S32 i = 0; i + 1 < argc; i += 2)
         points.push_back(Point2F(zypReadFloat(argv[i]), zypReadFloat(argv[i + 1])));
   }
   else
      Con::printf("Vector<Point2F> must be set as { a, b, c, ... } or \"a b c ...\"");
}

const char* zypFormatPoint2FVector(const Point2F* points, U32 count)
{
   // First pass: measures the text so the buffer fits exactly, starting at 1 for the terminator.
   // The point (1, 2) prints as "1.000 2.000 ", 12 characters, so size is 13. Both passes must use
   // the same format.
   U32 size = 1;
   for (U32 i = 0; i < count; i++)
      size += U32(std::snprintf(nullptr, 0, "%.3f %.3f ", points[i].x, points[i].y));
   char* buffer = Con::getReturnBuffer(size);
   U32 used = 0;
   buffer[0] = 0;
   for (U32 i = 0; i < count; i++)
      used += U32(std::snprintf(buffer + used, size - used, "%.3f %.3f ", points[i].x, points[i].y));
   // Removes the blank after the last number. With no points, used is 0 and the text stays empty,
   // so there is nothing to cut.
   if (used > 0)
      buffer[used - 1] = 0;
   return buffer;
}

IMPLEMENT_CONSOLETYPE(TypePoint2FVector, "point2FList", sizeof(Vector<Point2F>))
CONSOLETYPE_SETDATA(TypePoint2FVector)
{
   zypReadPoint2FVector(*static_cast<Vector<Point2F>*>(dptr), argc, argv);
}
CONSOLETYPE_GETDATA(TypePoint2FVector)
{
   // Values are written with three decimals, so a list that is read out and set again may lose
   // precision.
   const Vector<Point2F>& points = *static_cast<Vector<Point2F>*>(dptr);
   return zypFormatPoint2FVector(points.address(), points.size());
}

// ---- Version, bits and numbers ----

namespace {

inline U32 bitOf(const char* text)
{
   // The cast to U32 comes before the modulo, so -1 becomes 4294967295 and selects bit 31, while
   // 33 selects bit 1. The shift stays below 32, beyond which it would be undefined.
   return 1u << (U32(zypReadInt(text)) % 32u);
}

const char* formatUnsigned(U32 value)
{
   // Masks go out as unsigned text, so bit 31 reads 2147483648 and not a negative number. Ten
   // digits and the terminator fit in 16 bytes.
   char* buffer = Con::getReturnBuffer(16);
   strFormat(buffer, 16, "%u", value);
   return buffer;
}

}  // namespace

ConsoleFunction(getZYPVersion, const char*, 1, 1, "() - Gets the 2D scene library version.")
{
   return "v1.1.3";
}

ConsoleFunction(bit, const char*, 2, 2, "(bit) - The mask with that bit (modulo 32) set.")
{
   return formatUnsigned(bitOf(argv[1]));
}

ConsoleFunction(bitInverse, const char*, 2, 2, "(bit) - The mask with every bit but that one set.")
{
   return formatUnsigned(~bitOf(argv[1]));
}

ConsoleFunction(addBitToMask, S32, 3, 3, "(mask, bit) - The mask with the bit set.")
{
   // As an S32 a mask with bit 31 set is negative, but zypReadMask reads such text back to the
   // same bits: "-1" is the full mask again.
   return S32(zypReadMask(argv[1]) | bitOf(argv[2]));
}

ConsoleFunction(removeBitFromMask, S32, 3, 3, "(mask, bit) - The mask with the bit cleared.")
{
   return S32(zypReadMask(argv[1]) & ~bitOf(argv[2]));
}

ConsoleFunction(bits, const char*, 2, 2, "(bits) - The mask with every listed bit set.")
{
   const U32 count = countWords(argv[1]);
   if (count == 0)
   {
      Con::printf("bits() - Invalid number of parameters!");
      return "0";
   }
   U32 mask = 0;
   char word[64];
   // Bits are combined with OR, so order and repeats do not matter: "0 2 2" gives 1 | 4 = 5.
   for (U32 i = 0; i < count; i++)
      mask |= bitOf(getStringElement(argv[1], i, word, sizeof(word)));
   return formatUnsigned(mask);
}

ConsoleFunction(zypGetMin, F32, 3, 3, "(a, b) - The smaller number.")
{
   const F32 a = zypReadFloat(argv[1]);
   const F32 b = zypReadFloat(argv[2]);
   return a < b ? a : b;
}

ConsoleFunction(zypGetMax, F32, 3, 3, "(a, b) - The larger number.")
{
   const F32 a = zypReadFloat(argv[1]);
   const F32 b = zypReadFloat(argv[2]);
   return a > b ? a : b;
}

// ---- Default scene ----

ConsoleFunction(zypBeginScene, void, 1, 2, "([sceneGraph]) - Sets the scene graph new objects join.")
{
   const char* name = argc > 1 ? argv[1] : "";
   // A missing argument, an unknown name and an object of another class all end as null, which
   // clears the default scene graph before the warning is printed.
   zypSceneGraph* graph = argc > 1 ? dynamic_cast<zypSceneGraph*>(Sim::findObject(name)) : nullptr;
   zypSetDefaultSceneGraph(graph);
   if (!graph)
      Con::warnf("zypBeginScene() - Couldn't find/Invalid Scene-Graph Object '%s'.", name);
}

ConsoleFunction(zypEndScene, void, 1, 1, "() - Clears the default scene graph.")
{
   zypSetDefaultSceneGraph(nullptr);
}

ConsoleFunction(zypAssertISV, void, 3, 3, "(condition, message) - Stops the engine when the condition is false.")
{
   if (zypReadBool(argv[1]))
      return;
   // The assert handler decides whether to stop; when it returns false, the script simply carries
   // on.
   if (PlatformAssert::processAssert("zypUtility", 184, argv[2]))
   {
      Host::debugBreakIfAttached();
      Host::fatalExit(1);
   }
}

// ---- Vectors ----

namespace {

// A vector argument needs at least two words.
bool readVector(const char* text, Point2F& out)
{
   // On failure out is left alone. Words after the second are ignored.
   if (countWords(text) < 2)
      return false;
   out = getStringElementVector(text, 0);
   return true;
}

Point2F normalised(const Point2F& v)
{
   const F32 length = v.len();
   // A zero vector has no direction and is returned unchanged, which avoids a division by zero.
   return length > 0.0f ? Point2F(v.x / length, v.y / length) : v;
}

}  // namespace

// Declares a and b in the calling function and returns fail from it, so it must stand directly in
// the function body, once. With count 1 the second argument is not read as a vector and b must not
// be used.
#define ZYP_VECTOR_ARGS(name, count, fail)                    \
   Point2F a, b;                                              \
   if (!readVector(argv[1], a) || (count > 1 && !readVector(argv[2], b))) \
   {                                                          \
      Con::warnf(#name "() - Invalid number of parameters!"); \
      return fail;                                            \
   }

ConsoleFunction(zypVectorAdd, const char*, 3, 3, "(a, b) - a + b.")
{
   ZYP_VECTOR_ARGS(zypVectorAdd, 2, "")
   return zypReturnPoint(a + b);
}

ConsoleFunction(zypVectorSub, const char*, 3, 3, "(a, b) - a - b.")
{
   ZYP_VECTOR_ARGS(zypVectorSub, 2, "")
   return zypReturnPoint(a - b);
}

ConsoleFunction(zypVectorMult, const char*, 3, 3, "(a, b) - a and b multiplied per component.")
{
   ZYP_VECTOR_ARGS(zypVectorMult, 2, "")
   return zypReturnPoint(Point2F(a.x * b.x, a.y * b.y));
}

ConsoleFunction(zypVectorScale, const char*, 3, 3, "(a, scale) - a times the scale.")
{
   // Count is 1 because the second argument is a plain number, which the vector check would
   // reject.
   ZYP_VECTOR_ARGS(zypVectorScale, 1, "")
   return zypReturnPoint(a * zypReadFloat(argv[2]));
}

ConsoleFunction(zypVectorNormalise, const char*, 2, 2, "(a) - a at unit length.")
{
   // The vector "3 4" has length 5 and gives 0.6 and 0.8.
   ZYP_VECTOR_ARGS(zypVectorNormalise, 1, "")
   return zypReturnPoint(normalised(a));
}

ConsoleFunction(zypVectorDot, F32, 3, 3, "(a, b) - The dot product.")
{
   ZYP_VECTOR_ARGS(zypVectorDot, 2, 0.0f)
   return a.x * b.x + a.y * b.y;
}

ConsoleFunction(zypVectorCompare, bool, 3, 4, "(a, b, [epsilon]) - True when the points lie within epsilon.")
{
   ZYP_VECTOR_ARGS(zypVectorCompare, 2, false)
   const F32 epsilon = argc > 3 ? zypReadFloat(argv[3]) : 0.0001f;
   // Compares the straight distance, not each axis, and a distance equal to epsilon still counts
   // as a match.
   return (a - b).len() <= epsilon;
}

ConsoleFunction(zypVectorDistance, F32, 3, 3, "(a, b) - The distance between the points.")
{
   ZYP_VECTOR_ARGS(zypVectorDistance, 2, 0.0f)
   return (a - b).len();
}

ConsoleFunction(zypAngleBetween, F32, 3, 3, "(a, b) - The angle between the vectors in degrees.")
{
   // A zero vector stays (0, 0) after normalising, so the dot product is 0 and the angle comes out
   // as 90 degrees.
   ZYP_VECTOR_ARGS(zypAngleBetween, 2, 0.0f)
   const Point2F na = normalised(a);
   const Point2F nb = normalised(b);
   F32 dot = na.x * nb.x + na.y * nb.y;
   // Rounding may leave the product of unit vectors just outside -1..1.
   dot = dot > 1.0f ? 1.0f : (dot < -1.0f ? -1.0f : dot);
   // The result has no sign and lies between 0 and 180: swapping a and b gives the same angle.
   return F32(std::acos(dot) * 180.0 / 3.14159265358979323846);
}

ConsoleFunction(zypVectorLength, F32, 2, 2, "(a) - The length.")
{
   ZYP_VECTOR_ARGS(zypVectorLength, 1, 0.0f)
   return a.len();
}

ConsoleFunction(zypRectNormalise, const char*, 3, 3, "(a, b) - The box of two corners as min x, min y, max x, max y.")
{
   ZYP_VECTOR_ARGS(zypRectNormalise, 2, "")
   char* buffer = Con::getReturnBuffer(256);
   // Each axis is sorted on its own, so any two opposite corners will do: "5 1" and "2 8" give 2,
   // 1, 5, 8.
   strFormat(buffer, 256, "%f %f %f %f", a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x < b.x ? b.x : a.x,
             a.y < b.y ? b.y : a.y);
   return buffer;
}
