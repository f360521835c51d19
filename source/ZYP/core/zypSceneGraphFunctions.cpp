// Script methods of zypSceneGraph.
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObjectGroup.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

/// Sets (on) or clears the debug bits named by the arguments after the object.
void changeDebugModes(zypSceneGraph* graph, S32 argc, const char** argv, bool on, const char* who)
{
   // argv[0] and argv[1] hold the method name and the object, so the first mode is argv[2]. A
   // missing or empty one leaves the mask as it was.
   if (argc < 3 || !argv[2] || !argv[2][0])
   {
      Con::warnf("zypSceneGraph::%s() - Invalid number of parameters!", who);
      return;
   }
   // One argument: its words are the modes; more: one mode per argument.
   const bool words = argc == 3;
   // Both call styles give the same count: setDebugOn("0 3") arrives with argc 3 and two words,
   // setDebugOn(0, 3) with argc 4 and 4 - 2 = 2 arguments.
   const U32 count = words ? countWords(argv[2]) : U32(argc - 2);
   U32 mask = graph->getDebugMask();
   for (U32 i = 0; i < count; i++)
   {
      const S32 mode = words ? getStringElementWhole(argv[2], i) : zypReadInt(argv[2 + i]);
      // The range test has to come before the shift, which is undefined for negative counts or
      // counts of 32 and up. A bad mode is skipped and the others still apply.
      if (mode < 0 || mode > 7)
      {
         Con::warnf("zypSceneGraph::%s() - Invalid debug mode specified (%d); skipped!", who, mode);
         continue;
      }
      // Bits outside the named modes are kept. From mask 0, turning on 0 and 3 gives 1 + 8 = 9;
      // turning 3 off again leaves 1.
      if (on)
         mask |= 1u << U32(mode);
      else
         mask &= ~(1u << U32(mode));
   }
   graph->setDebugMask(mask);
}

}  // namespace

ConsoleMethod(zypSceneGraph, getGlobalTileMap, S32, 2, 2, "() - The id of the scene's own tile map, 0 when none.")
{
   SimObject* tileMap = object->getGlobalTileMap();
   return tileMap ? S32(tileMap->getId()) : 0;
}

ConsoleMethod(zypSceneGraph, initialise, void, 4, 6,
              "(containerBinSize, containerBinCount, [useLayerSorting?], [lastInFrontSorting?]) - Empties the "
              "scene and builds its container.")
{
   const bool useLayerSorting = argc >= 5 ? zypReadBool(argv[4]) : true;
   const bool lastInFront = argc >= 6 ? zypReadBool(argv[5]) : true;
   // A negative count wraps in the cast (-1 becomes 4294967295), lands above the 4096 limit and is
   // refused like any other bad count. initialise warns by itself, so its result is not needed
   // here.
   object->initialise(zypReadFloat(argv[2]), U32(zypReadInt(argv[3])), useLayerSorting, lastInFront);
}

ConsoleMethod(zypSceneGraph, addToScene, void, 3, 3, "(object) - Adds a scene object to the scene.")
{
   SimObject* found = Sim::findObject(argv[2]);
   // Groups are tried first because they take the overload that brings in their members. A name
   // that finds nothing gives null, both casts then give null, and the warning below is reached.
   if (zypSceneObjectGroup* group = dynamic_cast<zypSceneObjectGroup*>(found))
   {
      object->addToScene(group);
      return;
   }
   zypSceneObject* sceneObject = dynamic_cast<zypSceneObject*>(found);
   if (!sceneObject)
   {
      Con::warnf("zypSceneGraph::addToScene - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   object->addToScene(sceneObject);
}

ConsoleMethod(zypSceneGraph, removeFromScene, void, 3, 3, "(object) - Removes a scene object from the scene.")
{
   SimObject* found = Sim::findObject(argv[2]);
   if (zypSceneObjectGroup* group = dynamic_cast<zypSceneObjectGroup*>(found))
   {
      object->removeFromScene(group);
      return;
   }
   zypSceneObject* sceneObject = dynamic_cast<zypSceneObject*>(found);
   // Unlike addToScene, a failed lookup is silent here unless the preference is switched on.
   if (!sceneObject)
   {
      if (Con::getBoolVariable("$pref::ZYP::warnSceneOccupancy", false))
         Con::warnf("zypSceneGraph::removeFromScene() - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   object->removeFromScene(sceneObject);
}

ConsoleMethod(zypSceneGraph, clearScene, void, 2, 3, "([deleteObjects?]) - Removes every object (and deletes them).")
{
   object->clearScene(argc >= 3 ? zypReadBool(argv[2]) : true);
}

namespace {

// Shared body of the two draw-order methods; scene picks both the name used in warnings and the
// setter called. The object is checked before the command, so when both are bad only the object is
// reported.
bool drawOrderMethod(zypSceneGraph* graph, const char* objectText, const char* commandText, bool scene)
{
   const char* name = scene ? "setSceneDrawOrder" : "setLayerDrawOrder";
   zypSceneObject* sceneObject = dynamic_cast<zypSceneObject*>(Sim::findObject(objectText));
   if (!sceneObject)
   {
      Con::warnf("zypSceneGraph::%s - Couldn't find/Invalid object '%s'.", name, objectText);
      return false;
   }
   const zypSceneGraph::DrawOrderCommand command = zypSceneGraph::getDrawOrderCommand(commandText);
   if (command == zypSceneGraph::DrawOrderInvalid)
   {
      Con::warnf("zypSceneGraph::%s - Invalid Draw-Order Command! '%s'.", name, commandText);
      return false;
   }
   return scene ? graph->setSceneDrawOrder(sceneObject, command) : graph->setLayerDrawOrder(sceneObject, command);
}

}  // namespace

ConsoleMethod(zypSceneGraph, setLayerDrawOrder, bool, 4, 4,
              "(object, orderCommand) - FRONT, BACK, FORWARD or BACKWARD within the object's layer.")
{
   return drawOrderMethod(object, argv[2], argv[3], false);
}

ConsoleMethod(zypSceneGraph, setSceneDrawOrder, bool, 4, 4,
              "(object, orderCommand) - FRONT, BACK, FORWARD or BACKWARD across the layers.")
{
   return drawOrderMethod(object, argv[2], argv[3], true);
}

ConsoleMethod(zypSceneGraph, setConstantForce, void, 3, 0,
              "(forceX / forceY, [gravitic?]) - A force applied to every object each step.")
{
   Point2F force;
   // Index of the optional gravitic flag, which depends on how the force was written. Both
   // accepted branches set it and the third returns.
   S32 flagIndex;
   const U32 elements = countWords(argv[2]);
   // The vector form: ("10 5", true) has argc 4 and its flag at argv[3]. The upper limit on argc
   // is tested here because the registration's maximum of 0 sets none.
   if (elements == 2 && argc <= 4)
   {
      force = getStringElementVector(argv[2]);
      flagIndex = 3;
   }
   else if (elements == 1 && argc >= 4 && argc <= 5)
   {
      // The two-number form: (10, 5, true) has argc 5 and its flag at argv[4].
      force = Point2F(zypReadFloat(argv[2]), zypReadFloat(argv[3]));
      flagIndex = 4;
   }
   else
   {
      Con::warnf("zypSceneGraph::setConstantForce() - Invalid number of parameters!");
      return;
   }
   // NaN and infinity are stopped before they reach the scene, and the previous force stays in
   // place.
   if (!std::isfinite(force.x) || !std::isfinite(force.y))
   {
      Con::warnf("zypSceneGraph::setConstantForce() - Invalid value '%s'!", argv[2]);
      return;
   }
   object->setConstantForce(force, argc > flagIndex ? zypReadBool(argv[flagIndex]) : false);
}

ConsoleMethod(zypSceneGraph, setConstantForcePolar, void, 4, 5,
              "(angle, force, [gravitic?]) - The constant force by direction (0 points up) and size.")
{
   // Whole turns are removed while still in degrees, so 450 becomes 90 and large angles don't lose
   // precision in the conversion. An infinite angle turns into NaN in fmod, which the check below
   // catches.
   const F32 angle = std::fmod(zypReadFloat(argv[2]), 360.0f) * (3.14159265358979323846f / 180.0f);
   const F32 force = zypReadFloat(argv[3]);
   if (!std::isfinite(angle) || !std::isfinite(force))
   {
      // Prints the argument at fault: the angle when the force is finite, otherwise the force,
      // also when both are bad.
      Con::warnf("zypSceneGraph::setConstantForcePolar() - Invalid value '%s'!",
                 std::isfinite(force) ? argv[2] : argv[3]);
      return;
   }
   // Up is negative y, hence the minus on the cosine. Angle 0 with force 10 gives (0, -10), and
   // angle 90 gives (10, 0) apart from rounding.
   object->setConstantForce(Point2F(std::sin(angle) * force, -std::cos(angle) * force),
                            argc >= 5 ? zypReadBool(argv[4]) : false);
}

ConsoleMethod(zypSceneGraph, getConstantForce, const char*, 2, 2, "() - The constant force as \"x y\".")
{
   return zypReturnPair(object->getConstantForce().x, object->getConstantForce().y);
}

ConsoleMethod(zypSceneGraph, stopConstantForce, void, 2, 2, "() - Removes the constant force.")
{
   object->setConstantForce(Point2F(0.0f, 0.0f), false);
}

ConsoleMethod(zypSceneGraph, setScenePause, void, 3, 3, "(status) - Pauses or resumes the scene.")
{
   object->setScenePause(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneGraph, getScenePause, bool, 2, 2, "() - Whether the scene is paused.")
{
   return object->getScenePause();
}

ConsoleMethod(zypSceneGraph, setScenePhysicsLimitFPS, void, 3, 3,
              "(fps) - Frames slower than this are stepped in fixed steps.")
{
   // The setter reports a refusal only through its result, so the warning has to be given here.
   // The old rate stays in force.
   if (!object->setScenePhysicsLimitFPS(zypReadFloat(argv[2])))
      Con::warnf("zypSceneGraph::setScenePhysicsLimitFPS() - Invalid value '%s'!", argv[2]);
}

ConsoleMethod(zypSceneGraph, getScenePhysicsLimitFPS, F32, 2, 2, "() - The limit FPS.")
{
   return object->getScenePhysicsLimitFPS();
}

ConsoleMethod(zypSceneGraph, setScenePhysicsTargetFPS, void, 3, 3, "(fps) - The rate of fixed steps.")
{
   if (!object->setScenePhysicsTargetFPS(zypReadFloat(argv[2])))
      Con::warnf("zypSceneGraph::setScenePhysicsTargetFPS() - Invalid value '%s'!", argv[2]);
}

ConsoleMethod(zypSceneGraph, getScenePhysicsTargetFPS, F32, 2, 2, "() - The target FPS.")
{
   return object->getScenePhysicsTargetFPS();
}

ConsoleMethod(zypSceneGraph, setScenePhysicsMaxIterations, void, 3, 3,
              "(maxIterations) - Most fixed steps per update.")
{
   // Zero is accepted; only negative counts are refused.
   if (!object->setScenePhysicsMaxIterations(zypReadInt(argv[2])))
      Con::warnf("zypSceneGraph::setScenePhysicsMaxIterations() - Invalid value '%s'!", argv[2]);
}

ConsoleMethod(zypSceneGraph, getScenePhysicsMaxIterations, S32, 2, 2, "() - Most fixed steps per update.")
{
   return S32(object->getScenePhysicsMaxIterations());
}

ConsoleMethod(zypSceneGraph, setScenePhysicsFPSActive, void, 3, 3, "(status?) - Fixed-rate stepping on or off.")
{
   object->setScenePhysicsFPSActive(zypReadBool(argv[2]));
}

ConsoleMethod(zypSceneGraph, getScenePhysicsFPSActive, bool, 2, 2, "() - Whether fixed-rate stepping is on.")
{
   return object->getScenePhysicsFPSActive();
}

ConsoleMethod(zypSceneGraph, getSceneTime, F32, 2, 2, "() - Seconds stepped so far.")
{
   return object->getSceneTime();
}

ConsoleMethod(zypSceneGraph, getSceneObjectCount, S32, 2, 2, "() - Number of scene objects.")
{
   return S32(object->getSceneObjectCount());
}

ConsoleMethod(zypSceneGraph, getSceneObject, S32, 3, 3, "(index) - The object at that place of the adding order.")
{
   const S32 index = zypReadInt(argv[2]);
   // Negatives are filtered before the cast, which would turn them into huge positions. They share
   // the null path with indexes past the end: a warning and 0.
   zypSceneObject* sceneObject = index >= 0 ? object->getSceneObject(U32(index)) : nullptr;
   if (!sceneObject)
   {
      Con::warnf("zypSceneGraph::getSceneObject() - Cannot retrieve specified object index (%d)!", index);
      return 0;
   }
   return S32(sceneObject->getId());
}

ConsoleMethod(zypSceneGraph, getSceneObjectList, const char*, 2, 2, "() - The ids of the objects in adding order.")
{
   const U32 count = object->getSceneObjectCount();
   // An empty scene must leave here, as the buffer would otherwise have size 0 and the terminator
   // written below would fall outside it.
   if (count == 0)
      return "";
   // Twelve bytes per object hold a positive id of up to ten digits and its space, with at least
   // one byte to spare for the terminator.
   const U32 size = count * 12;
   char* buffer = Con::getReturnBuffer(size);
   U32 length = 0;
   buffer[0] = 0;
   zypSceneObject* head = object->getRingHead();
   // The walk starts after the head and stops on coming back to it, so the head, which is never
   // registered and has no id to report, is left out.
   for (zypSceneObject* walk = head->getRingNext(); walk != head; walk = walk->getRingNext())
   {
      // snprintf returns the length it needed, not what it wrote, so a result that reaches the
      // remaining space means the id was cut. The terminator is then put back at length, dropping
      // the partial id and keeping the whole ones. Ids 12 and 57 give "12 57 ", trailing space
      // included.
      const int written = std::snprintf(buffer + length, size - length, "%d ", S32(walk->getId()));
      if (written < 0 || length + U32(written) >= size)
      {
         buffer[length] = 0;
         Con::warnf("zypSceneGraph::getSceneObjectList() - Not enough space to return all %d objects!", S32(count));
         break;
      }
      length += U32(written);
   }
   return buffer;
}

ConsoleMethod(zypSceneGraph, setDebugOn, void, 3, 10, "(debugMask...) - Turns debug modes 0 to 7 on.")
{
   changeDebugModes(object, argc, argv, true, "setDebugOn");
}

ConsoleMethod(zypSceneGraph, setDebugOff, void, 3, 10, "(debugMask...) - Turns debug modes 0 to 7 off.")
{
   changeDebugModes(object, argc, argv, false, "setDebugOff");
}

ConsoleMethod(zypSceneGraph, getDebugOn, bool, 3, 3, "(debugMode) - Whether a debug mode is on.")
{
   const S32 mode = zypReadInt(argv[2]);
   // The range tests come first so that the shift is never evaluated with an invalid count. With
   // mask 9, mode 3 tests 9 & 8 and is on, while mode 1 tests 9 & 2 and is off.
   return mode >= 0 && mode < 32 && (object->getDebugMask() & (1u << U32(mode))) != 0;
}
