#pragma once
// A movable, resizable window inside another control: a title bar with close, minimise
// and maximise buttons, a nine-piece frame from the profile's bitmap array, resize
// strips at the right and bottom edges, keyboard focus kept per window, Tab cycling
// inside the window and control-Tab between sibling windows. Minimised windows line up
// in slots along the bottom of the parent.
#include "gui/controls/guiTextCtrl.h"
#include "ygl/gTexManager.h"

#include <vector>

class GuiCursor;

class GuiWindowCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   /// Cells the profile's bitmap array needs for the window to wake.
   static constexpr U32 RequiredCells = 23;
   /// Siblings searched for a free minimise slot, and the slots there are.
   static constexpr S32 MinimizeSlots = 32;

   GuiWindowCtrl();
   ~GuiWindowCtrl() override;
   static void initPersistFields();

   bool onWake() override;
   void onSleep() override;
   /// The buttons are placed again; a window leaving the minimised state lays its
   /// children out from the extent they kept while it was minimised.
   void layoutOnResize(const ResizeInfo& info) override;
   /// A minimised window is hit as a whole.
   GuiControl* findHitControl(const Point2I& point, S32 initialLayer = -1) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent) override;
   GuiControl* findNextTabStop(GuiControl* curResponder, bool firstCall = true) override;
   GuiControl* findPrevTabStop(GuiControl* curResponder, bool firstCall = true) override;
   bool onKeyDown(const GuiEvent& event) override;

   /// Places the close, minimise and maximise buttons from cell 0 and the profile.
   void positionButtons();
   /// Finds the five edge cursors; false when any of them does not exist.
   bool initCursors();
   /// Brings window to the front of its parent and gives it the keyboard focus.
   void selectWindow(GuiWindowCtrl* window);

   bool isMinimized() const { return mMinimized; }
   bool isMaximized() const { return mMaximized; }
   S32 getMinimizeIndex() const { return mMinimizeIndex; }
   S32 getTabIndex() const { return mTabIndex; }
   S32 getTitleHeight() const { return mTitleHeight; }
   const RectI& getCloseButton() const { return mCloseButton; }
   const RectI& getMinimizeButton() const { return mMinimizeButton; }
   const RectI& getMaximizeButton() const { return mMaximizeButton; }

   DECLARE_CONOBJECT(GuiWindowCtrl);

protected:
   bool mResizeWidth;
   bool mResizeHeight;
   bool mCanMove;
   bool mCanClose;
   bool mCanMinimize;
   bool mCanMaximize;
   bool mPressClose;
   bool mPressMinimize;
   bool mPressMaximize;
   Point2I mMinSize;
   SimObjectPtr<GuiCursor> mDefaultCursor;
   SimObjectPtr<GuiCursor> mLeftRightCursor;
   SimObjectPtr<GuiCursor> mUpDownCursor;
   SimObjectPtr<GuiCursor> mNWSECursor;
   SimObjectPtr<GuiCursor> mNESWCursor;
   StringTableEntry mCloseCommand;
   S32 mTitleHeight;
   S32 mResizeRightWidth;
   S32 mResizeBottomHeight;
   bool mMouseMovingWin;
   bool mMouseResizeWidth;
   bool mMouseResizeHeight;
   bool mMinimized;
   bool mMaximized;
   Point2I mMouseDownPosition;
   RectI mOrigBounds;
   RectI mStandardBounds;
   RectI mCloseButton;
   RectI mMinimizeButton;
   RectI mMaximizeButton;
   S32 mMinimizeIndex;
   S32 mTabIndex;
   /// The profile's cells, copied at wake (the profile may go away meanwhile).
   std::vector<RectI> mCells;
   TextureHandle mTextureHandle;
   /// Set from minimising until the window has left the minimised state: the children
   /// keep the layout of mChildrenExtent, the extent the window had when minimised.
   bool mChildrenHeld;
   Point2I mChildrenExtent;

   bool placesOwnChildren() const override { return mChildrenHeld; }

private:
   /// The bounds to return to from maximised or minimised, kept inside the parent.
   RectI restoredBounds(const GuiControl* parent) const;
   void toggleMaximize(GuiControl* parent);
   void toggleMinimize(GuiControl* parent);
   /// The lowest minimise slot no minimised, visible sibling window holds.
   S32 freeMinimizeSlot(GuiControl* parent) const;
   void renderFrame(Point2I offset, bool focused);
   void renderTitle(Point2I offset);
   void renderButtons(Point2I offset);
};
