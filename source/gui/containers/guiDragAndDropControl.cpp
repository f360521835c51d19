// GuiDragAndDropControl: carries a payload under the mouse and drops it on a control.
#include "gui/containers/guiDragAndDropControl.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "gui/core/guiCoordinates.h"

#include <cstdio>
#include <cstdlib>

IMPLEMENT_CONOBJECT(GuiDragAndDropControl);

GuiDragAndDropControl::GuiDragAndDropControl() : mOffset(0, 0), mDeleteOnMouseUp(false) {}

void GuiDragAndDropControl::initPersistFields()
{
   Parent::initPersistFields();
   addField("deleteOnMouseUp", TypeBool, FIELD_OFFSET(GuiDragAndDropControl, mDeleteOnMouseUp));
}

void GuiDragAndDropControl::startDragging(S32 x, S32 y)
{
   GuiCanvas* canvas = getRoot();
   if (!canvas)
   {
      Con::warnf("GuiDragAndDropControl::startDragging() - The control is not on a canvas!");
      return;
   }
   // The calls below can run code that removes the carrier or the canvas, so both are watched and
   // tested before further use.
   Hold self(this), root(canvas);
   if (GuiControl* locked = canvas->getMouseLockedControl(); locked && locked != this)
   {
      Hold holder(locked);
      const GuiEvent empty{};
      // The previous holder is told that the mouse has left before it loses the lock. It may be
      // removed in that call, and then there is nothing to unlock.
      locked->onMouseLeave(empty);
      if (self.removed() || root.removed())
         return;
      if (!holder.removed())
         canvas->mouseUnlock(locked);
      if (self.removed() || root.removed())
         return;
   }
   canvas->mouseLock(this);
   if (self.removed() || root.removed())
      return;
   canvas->setFirstResponderChild(this);
   if (self.removed())
      return;
   // The offset is stored last, once the carrier is known to have survived the lock and focus
   // changes.
   mOffset.set(x, y);
}

void GuiDragAndDropControl::onMouseDown(const GuiEvent& event)
{
   // A press at (130, 90) on a carrier at (100, 80) gives the offset (30, 10); a drag to (150, 95)
   // then puts the carrier at (120, 85).
   startDragging(event.mousePoint.x - mBounds.point.x, event.mousePoint.y - mBounds.point.y);
}

void GuiDragAndDropControl::onMouseDragged(const GuiEvent& event)
{
   setPositionDirect(event.mousePoint - mOffset);
}

GuiControl* GuiDragAndDropControl::findDropTarget(const Point2I& canvasPoint)
{
   GuiControl* parent = getParent();
   if (!parent)
      return nullptr;
   // The carrier's profile may be shared: its modal flag is restored as it was.
   GuiControlProfile* profile = getControlProfile();
   // The carrier lies under the pointer and would otherwise be found itself. Other controls
   // sharing the profile are affected too while the search runs, so the flag must be restored
   // before any return.
   const bool wasModal = profile && profile->mModal;
   if (profile)
      profile->mModal = false;
   GuiControl* hit = parent->findHitControl(parent->globalToLocalCoord(canvasPoint), -1);
   if (profile)
      profile->mModal = wasModal;
   return hit;
}

void GuiDragAndDropControl::onMouseUp(const GuiEvent& event)
{
   Hold self(this);
   // The lock is released first, so it is given up even when there is no payload or no willing
   // target.
   if (GuiCanvas* canvas = getRoot())
      canvas->mouseUnlock(this);
   if (self.removed())
      return;

   // Without a payload no target is searched for, and a target lacking the callback is passed over
   // silently.
   if (size() > 0)
      if (GuiControl* target = findDropTarget(event.mousePoint); target && target->isMethod("onControlDropped"))
      {
         char payload[16];
         // The target receives the payload's object id as text; a 32-bit number needs at most 11
         // characters and the terminator.
         std::snprintf(payload, sizeof(payload), "%d", S32(at(0)->getId()));
         char position[32];
         // The position sent is the carrier's centre, not the pointer: a carrier at (100, 80)
         // sized 50 by 20 sends "125 90".
         std::snprintf(position, sizeof(position), "%d %d", mBounds.point.x + mBounds.extent.x / 2,
                       mBounds.point.y + mBounds.extent.y / 2);
         Con::executef(target, 3, "onControlDropped", payload, position);
         if (self.removed())
            return;
      }

   // Deletion comes last because no member may be used after it, and it does not depend on whether
   // a target was found.
   if (mDeleteOnMouseUp)
      deleteObject();
}

ConsoleMethod(GuiDragAndDropControl, startDragging, void, 2, 4, "startDragging(%offset)")
{
   // Both coordinates are needed: a call with only one is treated like a call with none and uses
   // (0, 0).
   if (argc < 4)
      object->startDragging(0, 0);
   else
      object->startDragging(readPixel(argv[2]), readPixel(argv[3]));
}
