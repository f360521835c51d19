/*
 * Puts new scene objects into the edited scene, either in one call through createObject or over a
 * press, drag and release of the mouse. Both paths build the object in makeInstance, which leaves
 * it hidden in the scene graph with mObject pointing at it, and both end in recordCreation, which
 * gives it to an undo action and forgets it. In between, a set mObject means a creation is in
 * progress, and mHidden means it has not been shown yet. Script callbacks on the way may delete
 * the tool, the scene edit or the object, hence the Hold guards and repeated null tests.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderCreateTool.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectDatablock.h"
#include "ZYP/levelBuilder/LevelBuilderEditRender.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/undo/UndoCreateAction.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "platform/glEntryPoints.h"
#include "ygl/dgl.h"

#include <cmath>
#include <cstdio>

IMPLEMENT_CONOBJECT(LevelBuilderCreateTool);

namespace {

bool ctrlHeld(const MouseStatus& status)
{
   return (status.modifier & (4 | 8)) != 0;
}

bool shiftHeld(const MouseStatus& status)
{
   return (status.modifier & (1 | 2)) != 0;
}

template <class Rect>
F32 diagonal(const Rect& r)
{
   // The casts let one template take integer and float rectangles, and keep the squares of large
   // integer extents from overflowing.
   return std::sqrt(F32(r.extent.x) * F32(r.extent.x) + F32(r.extent.y) * F32(r.extent.y));
}

/// A "w h" text of exactly two numbers.
bool readTwoWords(const char* text, Point2F& out)
{
   if (!text)
      return false;
   F32 a = 0.0f, b = 0.0f;
   char rest = 0;
   // The %c catches whatever follows the second number: "10 20" converts 2 values and passes, "10
   // 20 5" converts 3 and "10" only 1, so both fail. The blank before it skips trailing spaces.
   if (std::sscanf(text, "%f %f %c", &a, &b, &rest) != 2)
      return false;
   out.set(a, b);
   return true;
}

}  // namespace

LevelBuilderCreateTool::LevelBuilderCreateTool()
   : mClassName(StringTable->insert("")), mSuperClassName(StringTable->insert("")),
     mConfigDatablock(StringTable->insert(""))
{
   mToolName = StringTable->insert("Create Tool");
}

LevelBuilderCreateTool::~LevelBuilderCreateTool()
{
   discardInstance();
}

void LevelBuilderCreateTool::onRemove()
{
   discardInstance();
   Parent::onRemove();
}

void LevelBuilderCreateTool::onDeactivate()
{
   discardInstance();
   Parent::onDeactivate();
}

// ---- Settings ----

void LevelBuilderCreateTool::setClassName(const char* name)
{
   // Null is stored as the empty string, so makeInstance can test the first character without a
   // null check.
   mClassName = StringTable->insert(name ? name : "");
}

void LevelBuilderCreateTool::setSuperClassName(const char* name)
{
   mSuperClassName = StringTable->insert(name ? name : "");
}

void LevelBuilderCreateTool::setConfigDatablock(const char* name)
{
   mConfigDatablock = StringTable->insert(name ? name : "");
}

// ---- Kind of object ----

void LevelBuilderCreateTool::showObject()
{
   if (!mObject.isNull())
      mObject->setVisible(true);
}

Point2F LevelBuilderCreateTool::getDefaultSize(LevelBuilderSceneWindow* window)
{
   Point2F size;
   if (!mObject.isNull() && mObject->getConfigDatablock() &&
       readTwoWords(mObject->getConfigDatablock()->getDataField(StringTable->insert("size"), nullptr), size))
      return size;

   // Without a window these defaults stand: 100 / 800 * 128 and 75 / 600 * 128 make the base's 128
   // by 128 pixels 16 by 16 world units.
   Point2F cameraPosition, cameraSize(100.0f, 75.0f);
   if (window)
      LevelBuilderEditRender::designCamera(window, cameraPosition, cameraSize);
   Point2I design(800, 600);
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   if (sceneEdit)
      design = sceneEdit->getDesignResolution();
   // A design resolution of zero would give infinite sizes.
   if (design.x <= 0 || design.y <= 0)
      design.set(800, 600);
   const Point2I pixels = getPixelSize();
   return Point2F(cameraSize.x / F32(design.x) * F32(pixels.x), cameraSize.y / F32(design.y) * F32(pixels.y));
}

void LevelBuilderCreateTool::onObjectCreated()
{
   if (!mObject.isNull())
      Con::executef(this, 3, "onObjectCreated", mObject->getIdString(), mObject->getClassName());
}

// ---- Instances ----

bool LevelBuilderCreateTool::makeInstance(LevelBuilderSceneWindow* window)
{
   // An unfinished creation (a press without its release) is not left hidden in the scene.
   discardInstance();
   zypSceneGraph* graph = window ? window->getSceneGraph() : nullptr;
   if (!graph)
      return false;
   zypSceneObject* object = constructObject();
   if (!object)
      return false;
   // The namespaces and the datablock are set before registerObject, so they are in place when the
   // object's "onAdd" runs.
   if (mClassName[0])
      object->setClassNamespace(mClassName);
   if (mSuperClassName[0])
      object->setSuperClassNamespace(mSuperClassName);
   if (mConfigDatablock[0])
      zypSceneObjectDatablock::configure(object, mConfigDatablock);
   // The object's "onAdd" may delete this tool, the graph or the object.
   Hold self(this), heldGraph(graph);
   // An object that is already registered is not registered twice. One that fails to register is
   // freed with plain delete; once registered, an object goes through deleteObject.
   if (!object->isProperlyAdded() && !object->registerObject())
   {
      Con::errorf("LevelBuilderCreateTool: the new %s could not be registered.", object->getClassName());
      delete object;
      return false;
   }
   Hold heldObject(object);
   if (self.removed() || heldGraph.removed())
   {
      // Nothing would record or show the new object.
      object->deleteObject();
      return false;
   }
   object->setModStaticFields(true);
   object->setModDynamicFields(true);
   graph->addToScene(object);
   if (heldObject.removed())
      return false;
   // Hidden until a drag or the release shows it. mObject is set only here, after every check, so
   // a failed call leaves it null.
   object->setVisible(false);
   mObject = object;
   mHidden = true;
   return true;
}

void LevelBuilderCreateTool::discardInstance()
{
   if (mObject.isNull())
      return;
   // mObject is cleared before the delete, so a callback of deleteObject that leads back here
   // finds nothing to delete a second time.
   zypSceneObject* object = mObject;
   mObject = nullptr;
   mHidden = false;
   object->deleteObject();
}

void LevelBuilderCreateTool::acquireCreated(LevelBuilderSceneEdit* sceneEdit)
{
   if (!mAcquireCreatedObjects || !sceneEdit)
      return;
   // Relinquishing can run script, so the tool, the scene edit and the object are each tested
   // again before the object is acquired.
   Hold self(this), heldEdit(sceneEdit);
   sceneEdit->clearAcquisition();
   if (!self.removed() && !heldEdit.removed() && sceneEdit->getActiveTool() && !mObject.isNull())
      sceneEdit->acquireObject(mObject);
}

void LevelBuilderCreateTool::recordCreation(LevelBuilderSceneEdit* sceneEdit)
{
   if (!mObject.isNull())
      mObject->updateSpatialConfig(true);
   sceneEdit->updateAcquiredObjectSet();
   // Scripts may have deleted the object in the callbacks.
   if (!mObject.isNull())
   {
      UndoCreateAction* action = new UndoCreateAction(sceneEdit, mObject);
      action->addToManager(&sceneEdit->getUndoManager());
   }
   // Forgetting the object here keeps a later discardInstance, on deactivation for example, from
   // deleting a finished creation.
   mObject = nullptr;
   mHidden = false;
}

zypSceneObject* LevelBuilderCreateTool::createObject(LevelBuilderSceneWindow* window, const Point2F& position)
{
   Hold heldWindow(window);
   if (!makeInstance(window) || heldWindow.removed())
      return nullptr;
   LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit();
   if (!sceneEdit)
   {
      // Without a scene edit nothing records the object: it is not left hidden.
      discardInstance();
      return nullptr;
   }
   // Callbacks may delete this tool, the scene edit or the object: each step re-checks.
   Hold self(this), heldEdit(sceneEdit);
   auto stopped = [&self, &heldEdit]() { return self.removed() || heldEdit.removed(); };
   showObject();
   mHidden = false;
   // Asked for only once the instance exists, because the size may come from the new object's
   // config datablock.
   const Point2F size = getDefaultSize(window);
   if (!mObject.isNull())
      mObject->setPosition(position);
   if (!mObject.isNull())
      mObject->setSize(size);
   // Stopped by a deletion, the object stays in its scene unrecorded.
   auto stop = [this]() -> zypSceneObject* {
      mObject = nullptr;
      return nullptr;
   };
   acquireCreated(sceneEdit);
   if (stopped())
      return stop();
   onObjectCreated();
   if (stopped())
      return stop();
   sceneEdit->onObjectChanged(mObject);
   if (stopped())
      return stop();
   // Kept in a local because recordCreation clears mObject. The Hold tells whether script deleted
   // the object meanwhile, so the caller gets null rather than a dangling pointer.
   zypSceneObject* created = mObject;
   Hold heldCreated(created);
   recordCreation(sceneEdit);
   return heldCreated.removed() ? nullptr : created;
}

void LevelBuilderCreateTool::startCreate(LevelBuilderSceneWindow* window, const Point2F& position)
{
   if (!window)
      return;
   // The base onMouseDown reads only worldPoint and modifier from this; the modifier keeps the
   // default of MouseStatus. The drags and the release that follow then finish the creation.
   MouseStatus status;
   status.type = MouseStatus::LeftMouseDown;
   status.worldPoint = position;
   status.lastWorldPoint = position;
   onMouseDown(window, status);
}

// ---- Mouse ----

bool LevelBuilderCreateTool::onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   // Making the instance runs callbacks that may delete the window or the scene edit.
   Hold heldWindow(window), heldEdit(sceneEdit);
   if (!sceneEdit || !makeInstance(window) || heldWindow.removed() || heldEdit.removed())
      return false;
   const Point2F mouse = status.worldPoint;
   // The object grows from the snapped point towards the mouse. If x 9.7 snaps to 10, the start
   // lies right of the mouse, so the object is flipped and sized by its left side; if 10.2 snaps
   // to 10, it is sized by its right side.
   mDragStart = snapPosition(sceneEdit, Point2F(0.0f, 0.0f), mouse);
   const bool flipX = mDragStart.x > mouse.x;
   const bool flipY = mDragStart.y > mouse.y;
   mSizingState = (flipX ? SizingLeft : SizingRight) | (flipY ? SizingTop : SizingBottom);
   // The ratio is fixed at the press and reused by each drag step: a default size of 100 by 50
   // gives 2.
   const Point2F defaultSize = getDefaultSize(window);
   // A flat default size has no aspect to keep.
   mAspectRatio = defaultSize.y != 0.0f ? defaultSize.x / defaultSize.y : 1.0f;
   // A zero size at the snapped start stands for an object with no extent yet, which the resize
   // stretches to the mouse.
   const LevelBuilderResizeResult result =
      resizeBySizingState(sceneEdit, Point2F(0.0f, 0.0f), mDragStart, mouse, ctrlHeld(status), shiftHeld(status),
                          mAspectRatio);
   mObject->setSize(result.size);
   mObject->setPosition(result.position);
   mObject->setFlip(flipX, flipY);
   acquireCreated(sceneEdit);
   return true;
}

bool LevelBuilderCreateTool::onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   // Both diagonals must reach their limit before the drag counts. A dragRectNormal of 3 by 2
   // measures about 3.6 and is ignored, while 3 by 3 measures about 4.2 and passes. onMouseUp uses
   // the same limits to tell a click from a drag, so the two must stay equal.
   if (diagonal(status.dragRectNormalWorld) < 1.0f || diagonal(status.dragRectNormal) < 4.0f)
      return false;
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   if (mObject.isNull() || !sceneEdit)
      return false;
   if (mHidden)
   {
      mHidden = false;
      showObject();
      if (mObject.isNull())
         return false;
   }
   const LevelBuilderResizeResult result =
      resizeBySizingState(sceneEdit, mObject->getSize(), mObject->getPosition(), status.worldPoint,
                          ctrlHeld(status), shiftHeld(status), mAspectRatio);
   // result.flipX reports a change against the present state, so it toggles: an object already
   // flipped in x becomes unflipped when it is set, and keeps its flip otherwise.
   const bool flipX = result.flipX ? !mObject->getFlipX() : mObject->getFlipX();
   const bool flipY = result.flipY ? !mObject->getFlipY() : mObject->getFlipY();
   mObject->setFlip(flipX, flipY);
   mObject->setPosition(result.position);
   mObject->setSize(result.size);
   sceneEdit->onAcquisitionSpatialChanged();
   return true;
}

bool LevelBuilderCreateTool::onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   if (mObject.isNull() || !sceneEdit)
      return false;
   Hold self(this), heldEdit(sceneEdit);
   // A click without a counting drag arrives here still hidden, so the release has to show the
   // object.
   if (mHidden)
   {
      mHidden = false;
      showObject();
   }
   if (mObject.isNull())
      return false;
   if (diagonal(status.dragRectNormalWorld) < 1.0f || diagonal(status.dragRectNormal) < 4.0f)
   {
      // A click gets the default size at the release point as it is, without snapping, and loses
      // any flip the press gave it.
      mObject->setSize(getDefaultSize(window));
      mObject->setPosition(status.worldPoint);
      mObject->setFlip(false, false);
   }
   onObjectCreated();
   // The release counts as handled even when the callback deleted the tool or the scene edit, and
   // no member may be touched after that.
   if (self.removed() || heldEdit.removed())
      return true;
   sceneEdit->onAcquisitionChanged();
   if (self.removed() || heldEdit.removed())
      return true;
   recordCreation(sceneEdit);
   return true;
}

// ---- Drawing ----

void LevelBuilderCreateTool::onRenderGraph(LevelBuilderSceneWindow* window)
{
   if (!window || mObject.isNull() || mHidden)
      return;
   // The rectangle is relative to the window while drawing uses global coordinates, so its corner
   // is shifted and its extent kept.
   RectI rect = window->getObjectWindowRect(mObject);
   rect.point = window->localToGlobalCoord(rect.point);
   // Blending makes the alpha of mOutlineColor count, and with texturing off the lines take the
   // plain colour.
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   drawRectOutline(rect, mOutlineColor);
}
