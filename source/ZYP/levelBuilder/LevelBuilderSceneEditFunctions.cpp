// Script methods of LevelBuilderSceneEdit.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectGroup.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "platform/platformString.h"

#include <cmath>

namespace {

/// A finite number, or a warning naming the method and false.
bool readFinite(const char* method, const char* text, F32& value)
{
   // The parsed number is stored before it is tested, so on false the caller's variable holds the
   // bad number and must not be used.
   value = zypReadFloat(text);
   // NaN and both infinities stop here. A NaN guide, for example, could not be removed again,
   // because removeGuide compares by distance and every comparison with NaN is false.
   if (std::isfinite(value))
      return true;
   Con::warnf("LevelBuilderSceneEdit::%s() - Invalid value '%s'!", method, text);
   return false;
}

/// Bytes r g b [a] (low bytes of integers, alpha 255 when absent) as a colour.
ColorF readColor(S32 argc, const char** argv)
{
   // The cast to U8 keeps the low eight bits and does not clamp: 255 gives 1.0, 256 wraps to 0 and
   // gives 0.0, -1 wraps to 255 and gives 1.0.
   auto channel = [](const char* text) { return F32(U8(zypReadInt(text))) / 255.0f; };
   // The script arguments start at argv[2], so alpha would be argv[5] and exists only when argc is
   // 6. Callers must be registered with at least 5 arguments, because red, green and blue are read
   // without a check.
   return ColorF(channel(argv[2]), channel(argv[3]), channel(argv[4]), argc > 5 ? channel(argv[5]) : 1.0f);
}

// Turns a colour back into the byte text that readColor takes, with alpha written even when it was
// left out on input. A stored colour of 1 0 0 1 gives "255 0 0 255".
const char* formatColor(const ColorF& color)
{
   ColorI bytes;
   bytes.setFromColorF(color);
   // The text outlives this function because it sits in the console's return buffer. Four byte
   // values of up to three digits, three spaces and the terminator need 16 characters, well inside
   // 64.
   char* buffer = Con::getReturnBuffer(64);
   strFormat(buffer, 64, "%d %d %d %d", bytes.red, bytes.green, bytes.blue, bytes.alpha);
   return buffer;
}

// Null covers two cases, a name that finds no object and an object that is not a tool, since
// dynamic_cast passes null through. The callers therefore need one test and one warning for both.
LevelBuilderBaseTool* findTool(const char* text)
{
   return dynamic_cast<LevelBuilderBaseTool*>(Sim::findObject(text));
}

// Script receives objects as ids, and 0 stands for no object, so getters can pass a possibly null
// pointer straight in.
S32 idOf(SimObject* object)
{
   return object ? S32(object->getId()) : 0;
}

}  // namespace

// ---- Acquisition ----

ConsoleMethod(LevelBuilderSceneEdit, acquireObject, void, 3, 3, "Acquires an object.")
{
   // A name that finds nothing gives null, which fails both casts below, so the call ends without
   // a warning.
   SimObject* target = Sim::findObject(argv[2]);
   // Acquisition needs an active tool; without one the call does nothing, even for a valid object.
   if (!object->getActiveTool())
      return;
   // Single objects and groups take different paths in the scene edit, so the type is settled
   // here. An object that is neither is ignored.
   if (zypSceneObject* sceneObject = dynamic_cast<zypSceneObject*>(target))
      object->acquireObject(sceneObject);
   else if (zypSceneObjectGroup* group = dynamic_cast<zypSceneObjectGroup*>(target))
      object->acquireGroup(group);
}

ConsoleMethod(LevelBuilderSceneEdit, clearAcquisition, void, 2, 3, "Relinquishes acquisition of an object.")
{
   // The argument is optional: without it every acquisition is dropped, with it only that
   // object's. A bad name must not fall through to the first case, so it warns and returns
   // instead.
   if (argc < 3)
   {
      object->clearAcquisition();
      return;
   }
   zypSceneObject* target = dynamic_cast<zypSceneObject*>(Sim::findObject(argv[2]));
   if (!target)
   {
      Con::warnf("LevelBuilderSceneEdit::clearAcquisition - Invalid object specified.");
      return;
   }
   object->clearAcquisition(target);
}

ConsoleMethod(LevelBuilderSceneEdit, deleteAcquiredObjects, void, 2, 2, "Deletes all acquired objects.")
{
   object->deleteAcquiredObjects();
}

ConsoleMethod(LevelBuilderSceneEdit, getAcquiredObjects, S32, 2, 2, "Returns the acquired object set.")
{
   // The address is taken of a set returned by reference, so the null case of idOf does not arise
   // here.
   return idOf(&object->getAcquiredObjects());
}

ConsoleMethod(LevelBuilderSceneEdit, getAcquiredObjectCount, S32, 2, 2, "Returns the acquired object count.")
{
   return S32(object->getAcquiredObjectCount());
}

ConsoleMethod(LevelBuilderSceneEdit, getAcquiredGroup, S32, 2, 2, "Returns the acquired object group.")
{
   return idOf(object->getAcquiredGroup());
}

ConsoleMethod(LevelBuilderSceneEdit, isAcquired, bool, 3, 3, "Returns whether or not an object is acquired.")
{
   zypSceneObject* target = dynamic_cast<zypSceneObject*>(Sim::findObject(argv[2]));
   // The null test comes first, so an unknown name or an object of another type answers false
   // without a warning.
   return target && object->isAcquired(target);
}

ConsoleMethod(LevelBuilderSceneEdit, groupAcquiredObjects, void, 2, 2,
              "Puts all acquired objects in a zypSceneObjectGroup.")
{
   object->groupAcquiredObjects();
}

ConsoleMethod(LevelBuilderSceneEdit, breakApartAcquiredObjects, void, 2, 2,
              "Removes all acquired objects from there group.")
{
   object->breakApartAcquiredObjects();
}

ConsoleMethod(LevelBuilderSceneEdit, updateAcquiredObjectSet, void, 2, 2,
              "Updates the zypSceneObjectSet of acquired objects.")
{
   object->updateAcquiredObjectSet();
}

// ---- Recycle bin and undo ----

ConsoleMethod(LevelBuilderSceneEdit, getRecycledObjectCount, S32, 2, 2,
              "() - Returns the number of objects in the recycle bin.")
{
   return S32(object->getRecycledObjectCount());
}

ConsoleMethod(LevelBuilderSceneEdit, getRecycledObject, S32, 3, 3,
              "(int index) - Returns the recycled object at the given index.")
{
   // A null result reaches script as 0.
   return idOf(object->getRecycledObject(zypReadInt(argv[2])));
}

ConsoleMethod(LevelBuilderSceneEdit, moveFromRecycleBin, void, 3, 3,
              "Move an object from the recycle bin back to the scene.")
{
   // The target stays a plain SimObject because the bin also holds groups:
   // breakApartAcquiredObjects puts emptied ones there. An unknown name is ignored silently.
   if (SimObject* target = Sim::findObject(argv[2]))
      object->moveFromRecycleBin(target);
}

ConsoleMethod(LevelBuilderSceneEdit, moveToRecycleBin, void, 3, 3, "Move an object from scene to the recycle bin.")
{
   if (SimObject* target = Sim::findObject(argv[2]))
      object->moveToRecycleBin(target);
}

ConsoleMethod(LevelBuilderSceneEdit, undo, void, 2, 2, "Undoes the last action")
{
   // The active tool gets the first chance to undo; the scene edit's own history is used only when
   // there is no tool or the tool reports that it undid nothing.
   object->undo();
}

ConsoleMethod(LevelBuilderSceneEdit, redo, void, 2, 2, "Redoes the last action")
{
   object->redo();
}

// ---- Tools ----

ConsoleMethod(LevelBuilderSceneEdit, getActiveTool, S32, 2, 2, "Returns the active tool.")
{
   return idOf(object->getActiveTool());
}

ConsoleMethod(LevelBuilderSceneEdit, setActiveTool, bool, 3, 3, "Sets the active tool.")
{
   LevelBuilderBaseTool* tool = findTool(argv[2]);
   if (!tool)
   {
      Con::warnf("LevelBuilderSceneEdit::setActiveTool - Unable to find tool %s.", argv[2]);
      return false;
   }
   // Finding the tool is not enough for true: the scene edit also answers false when the tool is
   // not in its tool set, when the tool refuses activation, or when a callback deletes the scene
   // edit or the tool.
   return object->setActiveTool(tool);
}

ConsoleMethod(LevelBuilderSceneEdit, addTool, bool, 3, 4, "addTool(ToolObject, default)")
{
   LevelBuilderBaseTool* tool = findTool(argv[2]);
   if (!tool)
   {
      Con::warnf("LevelBuilderSceneEdit::addTool - Unable to find tool %s.", argv[2]);
      return false;
   }
   // The scene edit's addTool refuses duplicates too, but silently; testing here first lets script
   // see why the call failed.
   if (object->hasTool(tool))
   {
      Con::warnf("LevelBuilderSceneEdit::addTool - The tool %s already exists in this tool manager.", argv[2]);
      return false;
   }
   // argv[3] exists only when four arguments came in, so argc is tested before it is read. Left
   // out, the tool is added without becoming the default.
   return object->addTool(tool, argc > 3 && zypReadBool(argv[3]));
}

ConsoleMethod(LevelBuilderSceneEdit, removeTool, bool, 3, 3, "removeTool(ToolObject)")
{
   LevelBuilderBaseTool* tool = findTool(argv[2]);
   if (!tool)
   {
      Con::warnf("LevelBuilderSceneEdit::removeTool - Unable to find tool %s.", argv[2]);
      return false;
   }
   // As in addTool, the test is repeated here only for its warning; the scene edit's removeTool
   // would return false by itself.
   if (!object->hasTool(tool))
   {
      Con::warnf("LevelBuilderSceneEdit::removeTool - The tool %s does not exist in this tool manager.", argv[2]);
      return false;
   }
   // Removing the tool that is active also deactivates it.
   return object->removeTool(tool);
}

// ---- Design resolution and guides ----

ConsoleMethod(LevelBuilderSceneEdit, setDesignResolution, void, 4, 4, "Set the design resolution.")
{
   S32 x = zypReadInt(argv[2]);
   S32 y = zypReadInt(argv[3]);
   // Both sides must be at least 1, and the pair is taken or refused as a whole, so one bad side
   // leaves the old resolution in place.
   if (x <= 0 || y <= 0)
   {
      // One value is reported, with x first: "0 -5" warns about '0', while "800 -5" warns about
      // '-5'.
      Con::warnf("LevelBuilderSceneEdit::setDesignResolution() - Invalid value '%s'!", x <= 0 ? argv[2] : argv[3]);
      return;
   }
   object->setDesignResolution(x, y);
}

ConsoleMethod(LevelBuilderSceneEdit, getDesignResolution, const char*, 2, 2, "Returns the design resolution.")
{
   // Two 32-bit integers take at most 11 characters each, so with the space and the terminator 24
   // of the 32 are used at most.
   char* buffer = Con::getReturnBuffer(32);
   strFormat(buffer, 32, "%d %d", object->getDesignResolution().x, object->getDesignResolution().y);
   return buffer;
}

ConsoleMethod(LevelBuilderSceneEdit, addXGuide, void, 3, 3,
              "(float x) - Adds a snap guide at the specified x position.")
{
   // Left uninitialised on purpose of the contract with readFinite, which writes it before
   // answering; it is read only after a true result.
   F32 value;
   if (readFinite("addXGuide", argv[2], value))
      object->addXGuide(value);
}

ConsoleMethod(LevelBuilderSceneEdit, addYGuide, void, 3, 3,
              "(float y) - Adds a snap guide at the specified y position.")
{
   F32 value;
   if (readFinite("addYGuide", argv[2], value))
      object->addYGuide(value);
}

ConsoleMethod(LevelBuilderSceneEdit, removeXGuide, void, 3, 3,
              "(float x) - Removes the snap guide at the specified x position.")
{
   F32 value;
   // The match has a tolerance of 0.0001, so a guide at 1.5 is also removed by "1.50005". A
   // position with no guide near it changes nothing.
   if (readFinite("removeXGuide", argv[2], value))
      object->removeXGuide(value);
}

ConsoleMethod(LevelBuilderSceneEdit, removeYGuide, void, 3, 3,
              "(float y) - Removes the snap guide at the specified y position.")
{
   F32 value;
   if (readFinite("removeYGuide", argv[2], value))
      object->removeYGuide(value);
}

// ---- Grid and snapping ----

ConsoleMethod(LevelBuilderSceneEdit, setGridSizeX, void, 3, 3,
              " sets the X snap unit for our tool, in world units, set to 0 to turn of snapping")
{
   F32 value;
   // Only finiteness is tested here, so 0, which the usage text gives as the way to turn snapping
   // off, passes through.
   if (readFinite("setGridSizeX", argv[2], value))
      object->setGridSizeX(value);
}

ConsoleMethod(LevelBuilderSceneEdit, setGridSizeY, void, 3, 3,
              " sets the Y snap unit for our tool, in world units, set to 0 to turn of snapping")
{
   F32 value;
   if (readFinite("setGridSizeY", argv[2], value))
      object->setGridSizeY(value);
}

ConsoleMethod(LevelBuilderSceneEdit, getGridSnapX, F32, 2, 2, " returns current X snap  grid. 0 = off")
{
   // The renderer takes its horizontal grid size from this same getter, so snapping and the drawn
   // grid share one value.
   return object->getGridSnapX();
}

ConsoleMethod(LevelBuilderSceneEdit, getGridSnapY, F32, 2, 2, " returns current Y snap  grid. 0 = off")
{
   return object->getGridSnapY();
}

ConsoleMethod(LevelBuilderSceneEdit, setSnapToGrid, void, 3, 3, "Toggles Snapping.")
{
   object->setSnapToGrid(zypReadBool(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, getSnapToGrid, bool, 2, 2, "Gets the snap status.")
{
   return object->getSnapToGrid();
}

ConsoleMethod(LevelBuilderSceneEdit, setSnapToGridX, void, 3, 3, " sets whether we'll snap to X axis")
{
   object->setSnapToGridX(zypReadBool(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, setSnapToGridY, void, 3, 3, " sets whether we'll snap to Y axis")
{
   object->setSnapToGridY(zypReadBool(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, getSnapToGridX, bool, 2, 2, " returns current X snap")
{
   return object->getSnapToGridX();
}

ConsoleMethod(LevelBuilderSceneEdit, getSnapToGridY, bool, 2, 2, " returns current Y snap")
{
   return object->getSnapToGridY();
}

ConsoleMethod(LevelBuilderSceneEdit, setGridVisibility, void, 3, 3, " turns grid drawing on/off")
{
   // The flag is copied into the render settings anew before and after each scene render, so a
   // change shows without any further call.
   object->setGridVisibility(zypReadBool(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, setCameraVisibility, void, 3, 3, " turns camera drawing on/off")
{
   object->setCameraVisibility(zypReadBool(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, setGuidesVisibility, void, 3, 3, " turns guides drawing on/off")
{
   object->setGuidesVisibility(zypReadBool(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, getGridVisibility, bool, 2, 2, " turns grid drawing on/off")
{
   return object->getGridVisibility();
}

ConsoleMethod(LevelBuilderSceneEdit, getCameraVisibility, bool, 2, 2, " turns grid drawing on/off")
{
   return object->getCameraVisibility();
}

ConsoleMethod(LevelBuilderSceneEdit, getGuidesVisibility, bool, 2, 2, " turns grid drawing on/off")
{
   return object->getGuidesVisibility();
}

ConsoleMethod(LevelBuilderSceneEdit, setGridColor, void, 5, 6, "sets the grid color for the control")
{
   // The registration demands 5 or 6 arguments, which is what lets readColor read three channels
   // unchecked and treat the fourth as optional.
   object->setGridColor(readColor(argc, argv));
}

ConsoleMethod(LevelBuilderSceneEdit, getGridColor, const char*, 2, 2, " returns current grid color")
{
   return formatColor(object->getGridColor());
}

ConsoleMethod(LevelBuilderSceneEdit, setFillColor, void, 5, 6, "sets the fill color for the control")
{
   // Uses the same byte format as the grid colour; the result goes to the renderer with the next
   // settings copy.
   object->setFillColor(readColor(argc, argv));
}

ConsoleMethod(LevelBuilderSceneEdit, getFillColor, const char*, 2, 2, " returns current fill color")
{
   return formatColor(object->getFillColor());
}

ConsoleMethod(LevelBuilderSceneEdit, setSnapThreshold, void, 3, 3, "Sets the snap threshold for snap to grid.")
{
   F32 value;
   // A refused value leaves the earlier threshold in place, since the setter is not reached.
   if (readFinite("setSnapThreshold", argv[2], value))
      object->setSnapThreshold(value);
}

ConsoleMethod(LevelBuilderSceneEdit, getSnapThreshold, F32, 2, 2, "Gets the snap threshold for snap to grid.")
{
   return object->getSnapThreshold();
}

ConsoleMethod(LevelBuilderSceneEdit, setRotationSnap, void, 3, 3, "Sets the snap rotation flag.")
{
   object->setRotationSnap(zypReadBool(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, getRotationSnap, bool, 2, 2, "Gets the snap rotation flag.")
{
   return object->getRotationSnap();
}

ConsoleMethod(LevelBuilderSceneEdit, setRotationSnapAngle, void, 3, 3, "Sets the rotation snap angle.")
{
   F32 value;
   // The angle is passed on as given; no range is applied at this level.
   if (readFinite("setRotationSnapAngle", argv[2], value))
      object->setRotationSnapAngle(value);
}

ConsoleMethod(LevelBuilderSceneEdit, getRotationSnapAngle, F32, 2, 2, "Gets the rotation snap angle.")
{
   return object->getRotationSnapAngle();
}

ConsoleMethod(LevelBuilderSceneEdit, setRotationSnapThreshold, void, 3, 3,
              "Sets the rotation snap threshold for snap to grid.")
{
   F32 value;
   if (readFinite("setRotationSnapThreshold", argv[2], value))
      object->setRotationSnapThreshold(value);
}

ConsoleMethod(LevelBuilderSceneEdit, getRotationSnapThreshold, F32, 2, 2,
              "Gets the rotation snap threshold for snap to grid.")
{
   return object->getRotationSnapThreshold();
}

// ---- What the windows last showed ----

ConsoleMethod(LevelBuilderSceneEdit, getMousePosition, const char*, 2, 2, "")
{
   return zypReturnPoint(object->getMousePosition());
}

ConsoleMethod(LevelBuilderSceneEdit, getCameraPosition, const char*, 2, 2, "")
{
   return zypReturnPoint(object->getCameraPosition());
}

ConsoleMethod(LevelBuilderSceneEdit, getCameraZoom, F32, 2, 2, "")
{
   return object->getCameraZoom();
}

ConsoleMethod(LevelBuilderSceneEdit, setLastWindow, void, 3, 3, "")
{
   // The cast rejects ordinary scene windows as well as unknown names, because the scene edit
   // needs the editor's window type.
   LevelBuilderSceneWindow* window = dynamic_cast<LevelBuilderSceneWindow*>(Sim::findObject(argv[2]));
   if (!window)
   {
      Con::printf("LevelBuilderSceneEdit::setLastWindow - Invalid Scene Window!");
      return;
   }
   // The last window matters beyond these getters: it is handed to a tool on activation, and its
   // scene receives objects broken out of a group that has no parent group.
   object->setLastWindow(window);
}

ConsoleMethod(LevelBuilderSceneEdit, getLastWindow, S32, 2, 2, "")
{
   // Gives 0 while no window is set.
   return idOf(object->getLastWindow());
}
