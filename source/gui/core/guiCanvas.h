#pragma once
// The canvas: the root control that stands for the whole window. Its children are
// layers (the content first, then dialogs sorted by layer number). It turns the main
// loop's input events into control events, keeps the software cursor, counts clicks,
// holds the mouse lock and the accelerator table, and draws the layers, the tooltip
// and the cursor once per frame. There is one canvas, made by "createCanvas".
#include "core/engineServices.h"
#include "gui/core/guiControl.h"
#include "gui/core/guiProfiles.h"

#include <vector>

class GuiCanvas : public GuiControl, public CanvasService
{
   typedef GuiControl Parent;

public:
   GuiCanvas();
   ~GuiCanvas() override;

   // ---- Focus ----------------------------------------------------------------------------
   /// Takes the control as the canvas's focus when its profile allows key focus; the
   /// previous focus hears onLoseFirstResponder.
   void setFirstResponderChild(GuiControl* firstResponder) override;
   /// Drops the canvas's focus when it is control.
   void clearFocusOf(GuiControl* control);
   bool tabNext();
   bool tabPrev();

   // ---- Mouse routing -------------------------------------------------------------------
   /// Makes the control under the event's point the mouse control (leave, then enter).
   void findMouseControl(const GuiEvent& event);
   void refreshMouseControl();
   void checkLockMouseMove(const GuiEvent& event);
   void mouseLock(GuiControl* control);
   void mouseUnlock(GuiControl* control);
   GuiControl* getMouseControl() const { return mMouseControl; }
   GuiControl* getMouseLockedControl() const { return mMouseCapturedControl; }
   bool isLeftMouseDown() const { return mMouseButtonDown; }
   bool isRightMouseDown() const { return mMouseRightButtonDown; }
   bool isMiddleMouseDown() const { return mMouseMiddleButtonDown; }

   void rootMouseUp(const GuiEvent& event);
   void rootMouseDown(const GuiEvent& event);
   void rootMouseMove(const GuiEvent& event);
   void rootMouseDragged(const GuiEvent& event);
   void rootRightMouseDown(const GuiEvent& event);
   void rootRightMouseUp(const GuiEvent& event);
   void rootRightMouseDragged(const GuiEvent& event);
   void rootMiddleMouseDown(const GuiEvent& event);
   void rootMiddleMouseUp(const GuiEvent& event);
   void rootMiddleMouseDragged(const GuiEvent& event);
   void rootMouseWheelUp(const GuiEvent& event);
   void rootMouseWheelDown(const GuiEvent& event);

   // ---- CanvasService ---------------------------------------------------------------------
   /// Pre-render pass; unless preRenderOnly, the layers, tooltip and cursor; then the swap.
   /// A frame asked for while one is drawn (script the drawing runs calls repaint)
   /// is dropped: the frame being drawn is that repaint, and its walks stay valid.
   void renderFrame(bool preRenderOnly, bool bufferSwap) override;
   /// True when the canvas took the event (the remaining action maps do not see it).
   bool processInputEvent(const InputEvent& event) override;
   void processMouseMoveEvent(const MouseMoveEvent& event) override;
   void resetUpdateRegions() override;

   // ---- Drawing -----------------------------------------------------------------------------
   /// resetUpdateRegions, then a full frame when the window may be drawn.
   void paint();
   void addUpdateRegion(Point2I pos, Point2I ext);
   /// The union of the last two frames' regions and the current one; shifts the history.
   void buildUpdateUnion(RectI* updateUnion);
   void swapBuffers();
   /// Sizes the canvas and every layer to the display mode (when it has one).
   void maintainSizing();
   void setRenderFront(bool front) { mRenderFront = front; }

   // ---- Layers ------------------------------------------------------------------------------
   virtual void setContent(GuiControl* control);
   /// The bottom layer, or null.
   GuiControl* getContent() const;
   void pushDialog(GuiControl* control, S32 layer = 0);
   /// Pops control (which must be a layer), or the top layer when control is null.
   void popDialog(GuiControl* control = nullptr);
   /// Pops the topmost layer numbered layer, else the bottom one.
   void popLayer(S32 layer = 0);

   // ---- Cursor ------------------------------------------------------------------------------
   void setCursor(GuiCursor* cursor) { mDefaultCursor = cursor; }
   GuiCursor* getDefaultCursor() const { return mDefaultCursor; }
   bool isCursorOn() const { return mCursorEnabled; }
   void setCursorOn(bool on);
   /// Stores the position and moves the system cursor there.
   void setCursorPos(const Point2I& pt);
   /// The cursor position rounded to whole pixels.
   Point2I getCursorPos() const;
   void showCursor(bool state) { mShowCursor = state; }
   bool isCursorShown() const { return mShowCursor; }

   // ---- Accelerators ------------------------------------------------------------------------
   /// Adds an entry unless keyCode is 0 or control is null.
   void addAcceleratorKey(GuiControl* control, U32 index, U32 keyCode, U32 modifier);
   U32 getAcceleratorCount() const { return U32(mAcceleratorMap.size()); }

   DECLARE_CONOBJECT(GuiCanvas);

protected:
   struct AccKeyMap
   {
      SimObjectPtr<GuiControl> ctrl;
      U32 index;
      U32 keyCode;
      U32 modifier;
   };

   RectI mOldUpdateRects[2];
   RectI mCurUpdateRect;
   F32 mPixelsPerMickey;
   bool mCursorEnabled;
   bool mShowCursor;
   bool mRenderFront;
   Point2F mCursorPt;
   Point2I mLastCursorPt;
   SimObjectPtr<GuiCursor> mDefaultCursor;
   SimObjectPtr<GuiCursor> mLastCursor;
   bool mLastCursorEnabled;

   SimObjectPtr<GuiControl> mMouseCapturedControl;
   SimObjectPtr<GuiControl> mMouseControl;
   bool mMouseControlClicked;
   bool mMouseButtonDown;
   bool mMouseRightButtonDown;
   bool mMouseMiddleButtonDown;

   GuiEvent mLastEvent;
   U8 mLastMouseClickCount;
   U32 mLastMouseDownTime;
   bool mLeftMouseLast;

   std::vector<AccKeyMap> mAcceleratorMap;

   U32 mHoverControlStart;
   SimObjectPtr<GuiControl> mHoverControl;
   Point2I mHoverPosition;
   bool mHoverPositionSet;
   U32 mHoverLeftControlTime;

private:
   /// Empties the accelerator table and lets the layers from the top down register theirs,
   /// down to the first modal one (allModal false: the top layer alone).
   void rebuildAccelerators(bool downToModal);
   /// Index of the accelerator matching the key and modifier, or -1.
   S32 findAccelerator(U32 keyCode, U32 modifier) const;
   bool processKeyEvent(const InputEvent& event);
   bool processMouseEvent(const InputEvent& event);
   /// Counts a press of button (0 left, 1 right, 2 middle) into the last event.
   void countClick(U32 button);
   /// Sends a move to the locked control or the control under the cursor.
   void dispatchMove();
   void renderCursorAndTooltip(const RectI& updateUnion);

   bool mDrawing = false;
};

/// The one canvas; null until "createCanvas" made it.
extern GuiCanvas* gCanvas;

/// Registers a new canvas as "Canvas" and makes it the one canvas; when it cannot be
/// registered it is deleted and the answer is false.
bool installCanvas(GuiCanvas* canvas);

