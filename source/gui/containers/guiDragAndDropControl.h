#pragma once
// A carrier that moves its first child (the payload) under the mouse while the
// button is held and, on release, offers the payload to the control under the
// drop point through that control's "onControlDropped" callback.
#include "gui/core/guiControl.h"

class GuiDragAndDropControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiDragAndDropControl();
   static void initPersistFields();

   /// Takes the canvas's mouse lock (from whoever holds it) and the focus; the
   /// carrier then keeps (x, y) between its top-left corner and the pointer.
   /// Warns and does nothing when the carrier is not under a canvas.
   void startDragging(S32 x, S32 y);

   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   /// Releases the lock, calls "onControlDropped" on the control under the
   /// point and, when asked to, deletes the carrier.
   void onMouseUp(const GuiEvent& event) override;

   const Point2I& getGrabOffset() const { return mOffset; }
   bool getDeleteOnMouseUp() const { return mDeleteOnMouseUp; }

   DECLARE_CONOBJECT(GuiDragAndDropControl);

protected:
   Point2I mOffset;
   bool mDeleteOnMouseUp;

private:
   /// The control under the canvas point, with the carrier's own profile not
   /// modal for the search; null without a parent control.
   GuiControl* findDropTarget(const Point2I& canvasPoint);
};
