// Script methods of zypSceneGraph for picking: each answers the ids of the hits,
// "%d " each, in pick order, or "" when nothing was hit or the arguments were
// refused. Coordinates come first in one of the forms each method allows, then
// the optional [groupMask], [layerMask], [showInvisible?], [excludeObject].
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"

#include <cstdio>

namespace {

/// Room of the answer text; it stops once longer than AnswerLimit characters.
constexpr U32 AnswerSize = 6144;
constexpr U32 AnswerLimit = 4095;

/// The optional arguments after the coordinates.
struct PickOptions
{
   U32 groupMask = ~0u;
   U32 layerMask = ~0u;
   bool showInvisible = false;
   zypSceneObject* excluded = nullptr;
};

/// Reads the options from argv[first] on; false (warned) for an unknown excluded object.
bool readOptions(const char* who, S32 argc, const char** argv, S32 first, PickOptions& options)
{
   if (argc > first)
      options.groupMask = U32(zypReadInt(argv[first]));
   if (argc > first + 1)
      options.layerMask = U32(zypReadInt(argv[first + 1]));
   if (argc > first + 2)
      options.showInvisible = zypReadBool(argv[first + 2]);
   if (argc > first + 3)
   {
      options.excluded = dynamic_cast<zypSceneObject*>(Sim::findObject(argv[first + 3]));
      if (!options.excluded)
      {
         Con::warnf("zypSceneGraph::%s() - Couldn't find/Invalid object '%s'.", who, argv[first + 3]);
         return false;
      }
   }
   return true;
}

void warnParameters(const char* who)
{
   Con::warnf("zypSceneGraph::%s() - Invalid number of parameters!", who);
}

/// One point from one argument "x y" (at most pairLimit arguments in all after the
/// object) or from two arguments (at most splitLimit); first receives the index
/// of the argument after the point.
bool readPoint(S32 argc, const char** argv, S32 at, S32 pairLimit, S32 splitLimit, Point2F& point, S32& next)
{
   const S32 given = argc - 2;
   const U32 words = countWords(argv[at]);
   if (words == 2 && given <= pairLimit)
   {
      point = getStringElementVector(argv[at]);
      next = at + 1;
      return true;
   }
   if (words == 1 && argc > at + 1 && given <= splitLimit)
   {
      point.set(zypReadFloat(argv[at]), zypReadFloat(argv[at + 1]));
      next = at + 2;
      return true;
   }
   return false;
}

/// Two corners: one argument of four numbers, two of two numbers each, or four single numbers.
bool readCorners(S32 argc, const char** argv, Point2F& a, Point2F& b, S32& next)
{
   const S32 given = argc - 2;
   const U32 words = countWords(argv[2]);
   if (words == 4 && given < 7)
   {
      a = getStringElementVector(argv[2], 0);
      b = getStringElementVector(argv[2], 2);
      next = 3;
      return true;
   }
   if (words == 2 && argc > 3 && countWords(argv[3]) == 2 && given <= 7)
   {
      a = getStringElementVector(argv[2]);
      b = getStringElementVector(argv[3]);
      next = 4;
      return true;
   }
   if (words == 1 && argc > 5 && given <= 8)
   {
      a.set(zypReadFloat(argv[2]), zypReadFloat(argv[3]));
      b.set(zypReadFloat(argv[4]), zypReadFloat(argv[5]));
      next = 6;
      return true;
   }
   return false;
}

/// The ids of the pick result as the answer text; the pick storage is emptied.
const char* answerPicks(zypSceneGraph* graph, const char* who)
{
   typeSceneObjectVector& hits = graph->getPickList();
   char* buffer = Con::getReturnBuffer(AnswerSize);
   U32 length = 0;
   buffer[0] = 0;
   for (zypSceneObject* hit : hits)
   {
      const int written = std::snprintf(buffer + length, AnswerSize - length, "%d ", S32(hit->getId()));
      if (written > 0)
         length += U32(written);
      if (length > AnswerLimit)
      {
         Con::warnf("zypSceneGraph::%s() - Too many collisions to return to scripts!", who);
         break;
      }
   }
   graph->clearPickList();
   return buffer;
}

}  // namespace

ConsoleMethod(zypSceneGraph, pickPoint, const char*, 3, 8,
              "(x / y, [groupMask], [layerMask], [showInvisible?], [excludeObject]) - The objects at a point.")
{
   Point2F point;
   S32 next = 0;
   if (!readPoint(argc, argv, 2, 5, 6, point, next))
   {
      warnParameters("pickPoint");
      return "";
   }
   PickOptions options;
   if (!readOptions("pickPoint", argc, argv, next, options))
      return "";
   object->pickPointQuery(point, options.groupMask, options.layerMask, options.showInvisible, options.excluded, false);
   return answerPicks(object, "pickPoint");
}

ConsoleMethod(zypSceneGraph, pickLine, const char*, 3, 10,
              "(start x / y, end x / y, [groupMask], [layerMask], [showInvisible?], [excludeObject]) - The objects "
              "a segment crosses, nearest first.")
{
   Point2F start, end;
   S32 next = 0;
   if (!readCorners(argc, argv, start, end, next))
   {
      warnParameters("pickLine");
      return "";
   }
   PickOptions options;
   if (!readOptions("pickLine", argc, argv, next, options))
      return "";
   object->pickLineQuery(start, end, options.groupMask, options.layerMask, options.showInvisible, options.excluded);
   return answerPicks(object, "pickLine");
}

ConsoleMethod(zypSceneGraph, pickRect, const char*, 3, 10,
              "(start x / y, end x / y, [groupMask], [layerMask], [showInvisible?], [excludeObject]) - The objects "
              "inside a rectangle.")
{
   Point2F a, b;
   S32 next = 0;
   if (!readCorners(argc, argv, a, b, next))
   {
      warnParameters("pickRect");
      return "";
   }
   PickOptions options;
   if (!readOptions("pickRect", argc, argv, next, options))
      return "";
   object->pickRectQuery(a, b, options.groupMask, options.layerMask, options.showInvisible, options.excluded, false);
   return answerPicks(object, "pickRect");
}

ConsoleMethod(zypSceneGraph, pickRadius, const char*, 4, 9,
              "(x / y, radius, [groupMask], [layerMask], [showInvisible?], [excludeObject]) - The objects inside "
              "a circle.")
{
   Point2F centre;
   S32 next = 0;
   if (!readPoint(argc, argv, 2, 6, 7, centre, next) || argc <= next)
   {
      warnParameters("pickRadius");
      return "";
   }
   const F32 radius = zypReadFloat(argv[next]);
   PickOptions options;
   if (!readOptions("pickRadius", argc, argv, next + 1, options))
      return "";
   object->pickRadiusQuery(centre, radius, options.groupMask, options.layerMask, options.showInvisible,
                           options.excluded);
   return answerPicks(object, "pickRadius");
}
