#pragma once
// A slider: a thumb dragged along a track with evenly spaced tick marks picks a
// number within a range. Horizontal when at least as wide as high, vertical
// otherwise; drawn with lines and a raised thumb, or from five profile bitmap cells.
// Every value change updates the bound variable and runs "AltCommand"; releasing
// the button runs "Command".
#include "gui/core/guiControl.h"
#include "math/mathPoint.h"
#include "math/mathRect.h"

class GuiSliderCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// Profile bitmap cells: track left end, middle, right end, thumb, thumb under the mouse.
   enum BitmapCell : S32
   {
      CellTrackLeft = 0,
      CellTrackMiddle = 1,
      CellTrackRight = 2,
      CellThumb = 3,
      CellThumbOver = 4,
      CellCount = 5,
   };

   GuiSliderCtrl();
   static void initPersistFields();

   bool onWake() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   /// The leading decimal number of the text (0 without one), clamped; runs "AltCommand".
   void setScriptValue(const char* value) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   /// Places the thumb again (and decides again whether the value text fits).
   void layoutOnResize(const ResizeInfo& info) override;

   /// Stores the value clamped to the range, places the thumb, writes the bound
   /// variable ("%g"), asks for a redraw and, unless quiet, runs "AltCommand".
   /// False when "AltCommand" deleted the slider.
   bool updateThumb(F32 value, bool quiet);

   F32 getValue() const { return mValue; }
   const Point2F& getRange() const { return mRange; }
   S32 getTicks() const { return mTicks; }
   /// The thumb relative to the track origin (left edge plus the track inset, top edge).
   const RectI& getThumb() const { return mThumb; }
   bool isHorizontal() const { return mBounds.extent.x >= mBounds.extent.y; }
   bool isDepressed() const { return mDepressed; }
   bool isMouseOver() const { return mMouseOver; }
   bool isDisplayingValue() const { return mDisplayValue; }
   bool hasBitmap() const { return mHasBitmap; }

   DECLARE_CONOBJECT(GuiSliderCtrl);

private:
   Point2F mRange;
   S32 mTicks;
   F32 mValue;
   RectI mThumb;
   Point2I mThumbSize;
   S32 mTrackInset;      ///< track start from the left edge; half a tick mark's length
   S32 mTrackShortening; ///< drawn track and mouse mapping are this much shorter than the width
   bool mDisplayValue;
   bool mDepressed;
   bool mMouseOver;
   bool mHasBitmap;

   bool acceptsMouse() const { return mActive && mAwake && mVisible; }
   /// Places the thumb for the value and the extent.
   void placeThumb();
   /// True when the value text fits under the thumb: the font's height plus the
   /// thumb's, less 4, is at most the height.
   bool fitsValueText() const;
   /// The value under a canvas point (range.x when the mapping has no length).
   F32 valueAt(const Point2I& canvasPoint) const;
   /// The value snapped to the nearest tick mark.
   F32 snapToTick(F32 value) const;
   void renderBitmapTrack(Point2I offset);
   void renderLineTrack(Point2I offset);
   void renderValueText(Point2I offset, const RectI& thumb);
};
