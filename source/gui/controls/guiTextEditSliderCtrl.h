#pragma once
// A numeric text edit with a 14-pixel strip of up and down arrows at its right edge.
// A click on an arrow steps the value by the increment, holding it repeats faster every
// 750 ms of simulation time, and dragging above or below the control changes the value
// at a speed set by the distance. The value stays inside the range and is shown through
// a printf-style format of one floating conversion.
#include "gui/controls/guiTextEditCtrl.h"
#include "math/mathPoint.h"

class GuiTextEditSliderCtrl : public GuiTextEditCtrl
{
   typedef GuiTextEditCtrl Parent;

public:
   /// Width of the arrow strip.
   static constexpr S32 ArrowWidth = 14;
   /// Characters the formatted value keeps.
   static constexpr U32 MaxValueChars = 19;

   enum Hit
   {
      HitNone = 0,
      HitDrag = 1,
      HitUp = 2,
      HitDown = 3,
   };

   GuiTextEditSliderCtrl();
   static void initPersistFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   /// The number in text, clamped to the range and shown formatted.
   void setText(const char* text) override;
   void setScriptValue(const char* value) override;

   F32 getValue() const { return mValue; }
   S32 getTextAreaHit() const { return mTextAreaHit; }
   F32 getIncAmount() const { return mIncAmount; }

   /// The value formatted with format (one floating conversion with literal text around
   /// it, else "%3.2f"), cut at MaxValueChars characters.
   static std::string formatValue(const char* format, F32 value);

   DECLARE_CONOBJECT(GuiTextEditSliderCtrl);

protected:
   S32 dragScrollLimit() const override;

private:
   Point2F mRange;
   F32 mIncrement;
   F32 mValue;
   F32 mIncCounter;
   F32 mIncAmount;
   StringTableEntry mFormat;
   U32 mMouseDownTime;
   S32 mTextAreaHit;

   void clampValue();
   void updateText();
   /// The repeat of a held arrow and the stepping of a drag, once per frame.
   void stepValue();
};
