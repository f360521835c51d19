#pragma once
// A colour picker: draws one of nine colour fields (a swatch, hue or brightness
// ranges, a blend from the base colour, alpha ramps, or nothing for a screen
// dropper) with a selector on it. The picked colour is read back from the frame:
// the render after a selector change copies the pixel under the selector.
#include "gui/core/guiControl.h"
#include "math/mathColor.h"

class GuiColorPickerCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum DisplayMode : S32
   {
      Pallet = 0,
      HorizColor = 1,
      VertColor = 2,
      HorizBrightnessColor = 3,
      VertBrightnessColor = 4,
      BlendColor = 5,
      HorizAlpha = 6,
      VertAlpha = 7,
      Dropper = 8,
   };
   enum SelectorDirection : S32
   {
      SelectorHorizontal = 0,
      SelectorVertical = 1,
   };

   GuiColorPickerCtrl();
   static void initPersistFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   /// "%f %f %f %f" of the base colour in "Pallet" mode, of the pick colour otherwise.
   const char* getScriptValue() override;
   /// Reads up to four numbers into the base colour, in every mode.
   void setScriptValue(const char* value) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   /// Clamps the point (control coordinates) to the field, stores it and asks for
   /// a read-back at the next render.
   void setSelectorPos(const Point2I& point);
   const Point2I& getSelectorPos() const { return mSelectorPos; }
   /// A read-back is due at the next render.
   void updateColor() { mUpdateColor = true; }

   void renderColorBox(const RectI& bounds);
   /// Corner colours top-left, top-right, bottom-right, bottom-left.
   void drawBlendBox(const RectI& bounds, const ColorF& c1, const ColorF& c2, const ColorF& c3, const ColorF& c4);
   void drawBlendRangeBox(const RectI& bounds, bool vertical, U8 numColors, const ColorI* colors);
   void drawSelector(const RectI& bounds, const Point2I& selectorPos, SelectorDirection direction);

   const ColorF& getPickColor() const { return mPickColor; }
   const ColorF& getBaseColor() const { return mBaseColor; }
   S32 getDisplayMode() const { return mDisplayMode; }
   bool isMouseOver() const { return mMouseOver; }
   bool isMouseDown() const { return mMouseDown; }
   bool isUpdatePending() const { return mUpdateColor; }

   /// Runs the action a read-back deferred; nothing when none is due.
   void runPendingAction();

   DECLARE_CONOBJECT(GuiColorPickerCtrl);

private:
   ColorF mPickColor;
   ColorF mBaseColor;
   S32 mDisplayMode;
   Point2I mSelectorPos;
   bool mUpdateColor;
   bool mMouseOver;
   bool mMouseDown;
   bool mActionOnMove;
   S32 mSelectorGap;
   bool mActionPending;

   /// Copies the frame pixel under the selector into the pick colour; false when it
   /// lies outside the frame.
   bool readPickColor(Point2I offset);
   /// Runs "AltCommand" when it is not empty.
   void evalAltCommand();
};
