#pragma once
// A titled panel for editor layouts: a title bar drawn from the profile's bitmap
// array with a caption shortened by "..." when it does not fit, an optional menu
// bar of its own, and one content child below the title. It can be dragged by its
// title bar. The content is saved with the GUI only when it is itself a form.
#include "core/resManager.h"
#include "gui/core/guiControl.h"
#include "ygl/gFont.h"

class GuiMenuBar;

class GuiFormCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiFormCtrl();
   ~GuiFormCtrl() override;
   static void initPersistFields();

   /// With "HasMenu", makes the form's menu bar as its first child.
   bool onAdd() override;
   bool onWake() override;
   void onSleep() override;
   /// One direct child (two with a menu bar); a further one goes to the parent control.
   void addObject(SimObject* object) override;
   /// Re-fits the caption to the title bar.
   void layoutOnResize(const ResizeInfo& info) override;
   /// "onResize".
   void onResized(const ResizeInfo& info) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   /// Stored as given; the shortened caption follows at the next resize.
   void setCaption(const char* caption);
   StringTableEntry getCaption() const { return mCaption; }
   /// The caption as drawn: the shortened one when the whole does not fit.
   StringTableEntry getShownCaption() const { return mUseSmallCaption ? mSmallCaption : mCaption; }
   GuiMenuBar* getMenuBar() const;
   const Point2I& getThumbSize() const { return mThumbSize; }
   bool isMoving() const { return mMouseMovingWin; }

   DECLARE_CONOBJECT(GuiFormCtrl);

private:
   Resource<GFont> mFont;
   StringTableEntry mCaption;
   bool mCanMove;
   bool mUseSmallCaption;
   StringTableEntry mSmallCaption;
   StringTableEntry mContentLibrary;
   StringTableEntry mContent;
   Point2I mThumbSize;
   bool mHasMenu;
   SimObjectPtr<GuiMenuBar> mMenuBar;
   bool mMouseMovingWin;
   Point2I mMouseDownPosition;
   RectI mOrigBounds;
   bool mMouseOver;
   bool mDepressed;

   bool holdsMouseLock();
   /// The width of cell index of the profile's bitmap array, 0 when it has none.
   S32 cellWidth(S32 index) const;
   /// The longest character-whole prefix of the caption that fits with "..." into width.
   void fitCaption(S32 width);
   bool hasContent() const;
};
