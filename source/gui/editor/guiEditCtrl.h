#pragma once
// The in-game GUI editor: an overlay on a tree of controls (its root) that selects,
// moves, sizes by eight knobs, aligns, spaces, reorders, deletes and copies controls,
// reporting every change of its selection to script through callbacks on itself.
#include "console/objects/simBase.h"
#include "gui/core/guiControl.h"
#include "gui/editor/guiEditorState.h"

#include <vector>

class GuiEditCtrl : public GuiControl, public GuiEditorHooks
{
   typedef GuiControl Parent;

public:
   /// Knob edge codes; a corner is the sum of its two edges.
   enum Edge : S32
   {
      EdgeNone = 0,
      EdgeLeft = 1,
      EdgeRight = 2,
      EdgeTop = 4,
      EdgeBottom = 8,
   };
   enum MouseMode : S32
   {
      Selecting = 0,
      MovingSelection = 1,
      SizingSelection = 2,
      DragSelecting = 3,
   };

   GuiEditCtrl();
   ~GuiEditCtrl() override;

   // ---- Control hooks --------------------------------------------------------------------
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   // ---- Editing ------------------------------------------------------------------------------
   void setRoot(GuiControl* root);
   GuiControl* getRootControl() const { return mRoot; }
   GuiControl* getCurrentAddSet() override { return mCurrentAddSet; }
   void setCurrentAddSet(GuiControl* control);
   void setEditing(bool value);
   void addNewControl(GuiControl* control);
   void selectWithParent(GuiControl* control);
   void selectSingle(GuiControl* control) override;
   void selectAll();
   /// Appends without a duplicate test or callback.
   void addSelection(GuiControl* control);
   /// Removes the first occurrence, no callback.
   void removeSelection(GuiControl* control);
   void clearSelection() { mSelection.clear(); }
   void moveSelection(const Point2I& delta);
   bool isSelected(GuiControl* control);
   /// Modes 0-6: align left, centre, right, top, bottom, space vertically, horizontally.
   void alignSelection(S32 mode);
   void bringToFront();
   void pushToBack();
   /// Deletes the selected controls after the current event; never the editor, its
   /// root or their ancestors.
   void deleteSelection();
   /// The selected controls still alive, in selection order.
   std::vector<GuiControl*> getSelection();
   void saveSelection(const char* fileName);
   void loadSelection(const char* fileName);

   S32 getMouseMode() const { return mMouseMode; }
   /// The knob of box hit by point (both in one coordinate space), or EdgeNone.
   static S32 hitKnob(const RectI& box, const Point2I& point);
   RectI getRubberBandRect() const;

   DECLARE_CONOBJECT(GuiEditCtrl);

private:
   std::vector<SimObjectPtr<GuiControl>> mSelection;
   SimObjectPtr<GuiControl> mCurrentAddSet;
   SimObjectPtr<GuiControl> mRoot;
   Point2I mLastMousePos;
   Point2I mSelectionAnchor;
   Point2I mDragBeginPoint;
   std::vector<Point2I> mDragBeginPoints;
   SimObjectPtr<GuiCursor> mDefaultCursor;
   SimObjectPtr<GuiCursor> mLeftRightCursor;
   SimObjectPtr<GuiCursor> mUpDownCursor;
   SimObjectPtr<GuiCursor> mNWSECursor;
   SimObjectPtr<GuiCursor> mNESWCursor;
   SimObjectPtr<GuiCursor> mMoveCursor;
   S32 mMouseMode;
   S32 mSizingMode;

   /// Drops the references of deleted controls.
   void pruneSelection();
   bool isInSelection(const GuiControl* control) const;
   /// "onClearSelected", then the selection is emptied.
   void clearSelectionNotify();
   /// Appends and fires "onAddSelected".
   void appendNotify(GuiControl* control);
   void callWithId(const char* callback, GuiControl* control);
   bool initCursors();
   /// The current add set, the root when there is none.
   GuiControl* ensureAddSet();
   /// A control's box with its top-left in this editor's coordinates.
   RectI editorBox(GuiControl* control) const;
   void sizeSelected(const GuiEvent& event);
   void dragSelection(const GuiEvent& event, const Point2I& mousePoint);
   /// Puts every selected control back to its coordinate on one axis from when the move began.
   void restoreBeginAxis(bool vertical);
   void selectRubberBand();
   void renderAddSetFrame();
   void renderSelected(GuiControl* control, bool several, bool focused);
};
