// GuiTextEditSliderCtrl: value, format, arrows, repeat and drag stepping, drawing.
#include "gui/controls/guiTextEditSliderCtrl.h"

#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "console/objects/simManager.h"
#include "platform/stringTable.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "math/mathTypes.h"
#include "platform/glEntryPoints.h"
#include "ygl/dgl.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

// Keeps a number and the edit's text in step while the mouse changes the number. onMouseDown
// decides between text and arrows and takes the first step, onMouseDragged turns distance into
// speed, and stepValue, run from onRender, repeats until onMouseUp resets mTextAreaHit. These
// handlers share mTextAreaHit and mIncAmount, while mIncCounter gathers fractions of a step
// between frames. A step clamps the value first and then writes the text, so the text shows what
// is stored.
IMPLEMENT_CONOBJECT(GuiTextEditSliderCtrl);

namespace {

const char* const DefaultFormat = "%3.2f";
constexpr U32 RepeatDelay = 750;
constexpr F32 RepeatStep = 0.15f;

/// Skips up to two digits; false when a third follows.
bool skipNumber(const char*& p)
{
   // The cast matters for bytes above 127: isdigit is undefined for negative values other than
   // EOF.
   for (U32 n = 0; std::isdigit(static_cast<unsigned char>(*p)); n++, p++)
      if (n == 2)
         return false;
   return true;
}

/// True when format holds exactly one floating conversion (flags, width and precision of
/// at most two digits, one of f e g E G) and otherwise only literal text and "%%".
bool isValueFormat(const char* format)
{
   U32 conversions = 0;
   for (const char* p = format; *p; p++)
   {
      if (*p != '%')
         continue;
      // A lone '%' at the end puts p on the terminator, which the checks below refuse, so the loop
      // never steps past it.
      p++;
      if (*p == '%')
         continue;
      while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
         p++;
      if (!skipNumber(p))
         return false;
      if (*p == '.')
      {
         p++;
         if (!skipNumber(p))
            return false;
      }
      // This also refuses '*' and length modifiers, which would make snprintf read arguments other
      // than the one double. "%5.1f%%" passes, "%d" does not.
      if (*p != 'f' && *p != 'e' && *p != 'g' && *p != 'E' && *p != 'G')
         return false;
      conversions++;
   }
   return conversions == 1;
}

}  // namespace

GuiTextEditSliderCtrl::GuiTextEditSliderCtrl()
   : mRange(0.0f, 1.0f),
     mIncrement(1.0f),
     mValue(0.0f),
     mIncCounter(0.0f),
     mIncAmount(0.0f),
     mFormat(StringTable->insert(DefaultFormat)),
     mMouseDownTime(0),
     mTextAreaHit(HitNone)
{
}

void GuiTextEditSliderCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("format", TypeString, FIELD_OFFSET(GuiTextEditSliderCtrl, mFormat));
   addField("range", TypePoint2F, FIELD_OFFSET(GuiTextEditSliderCtrl, mRange));
   addField("increment", TypeF32, FIELD_OFFSET(GuiTextEditSliderCtrl, mIncrement));
}

// ---- Value ----

std::string GuiTextEditSliderCtrl::formatValue(const char* format, F32 value)
{
   // Output beyond 19 characters is cut: with "%30.2f" and the value 1, only leading blanks
   // remain.
   char text[MaxValueChars + 1];
   const char* used = format && isValueFormat(format) ? format : DefaultFormat;
   // The format was checked to take exactly one double.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
   std::snprintf(text, sizeof(text), used, F64(value));
#pragma GCC diagnostic pop
   return text;
}

void GuiTextEditSliderCtrl::clampValue()
{
   if (mValue < mRange.x)
      mValue = mRange.x;
   else if (mValue > mRange.y)
      mValue = mRange.y;
}

void GuiTextEditSliderCtrl::updateText()
{
   // Goes to the parent's setText because the one in this class ends in updateText and would
   // recurse without end.
   Parent::setText(formatValue(mFormat, mValue).c_str());
}

void GuiTextEditSliderCtrl::setText(const char* text)
{
   // Null or text without a number reads as 0 and is then clamped, so a range of 5 to 10 gives 5.
   mValue = F32(std::atof(text ? text : ""));
   clampValue();
   updateText();
}

void GuiTextEditSliderCtrl::setScriptValue(const char* value)
{
   setText(value);
}

S32 GuiTextEditSliderCtrl::dragScrollLimit() const
{
   // Counts UTF-16 units, not bytes: an accented letter of two UTF-8 bytes can be one unit.
   UTF16Buffer label;
   label.setFromUTF8(reinterpret_cast<const UTF8*>(getText()));
   return S32(label.length());
}

// ---- Mouse ----

void GuiTextEditSliderCtrl::onMouseDown(const GuiEvent& event)
{
   // Reading the text back picks up what was typed, and also drops digits the format hides: 1.236
   // shown as 1.24 steps on from 1.24.
   mValue = F32(std::atof(getTextUTF8().c_str()));
   mMouseDownTime = Sim::getCurrentTime();
   if (!getParent())
      return;
   const Point2I origin = localToGlobalCoord(Point2I(0, 0));
   // In a control 100 pixels wide at x 0, x 86 still belongs to the text and 87 to the arrows.
   if (event.mousePoint.x <= origin.x + mBounds.extent.x - ArrowWidth)
   {
      Parent::onMouseDown(event);
      return;
   }
   if (event.mousePoint.y > origin.y + mBounds.extent.y / 2)
   {
      mTextAreaHit = HitDown;
      mValue -= mIncrement;
      mIncAmount = -RepeatStep;
   }
   else
   {
      mTextAreaHit = HitUp;
      mValue += mIncrement;
      mIncAmount = RepeatStep;
   }
   clampValue();
   updateText();
   // The lock taken here is released in onMouseUp.
   lockMouse();
}

void GuiTextEditSliderCtrl::onMouseDragged(const GuiEvent& event)
{
   // A press that began on an arrow stays an arrow press, wherever the mouse moves.
   if (mTextAreaHit != HitNone && mTextAreaHit != HitDrag)
      return;
   mTextAreaHit = HitDrag;
   GuiCanvas* root = getRoot();
   if (!getParent() || !root)
      return;
   const S32 top = localToGlobalCoord(Point2I(0, 0)).y;
   const S32 bottom = top + mBounds.extent.y;
   const S32 y = event.mousePoint.y;
   if (y < top)
   {
      // Speed is the distance over the room above, counted as at most 100 pixels. With top 60 and
      // y 30 it is 0.5, a step every second frame; with no room it is full speed.
      mIncAmount = top <= 0 ? 1.0f : F32(top - y) / F32(std::min(top, 100));
      mIncAmount = std::clamp(mIncAmount, -1.0f, 1.0f);
   }
   else if (y > bottom)
   {
      const S32 room = root->getExtent().y - bottom;
      mIncAmount = room <= 0 ? -1.0f : -F32(y - bottom) / F32(std::min(room, 100));
      mIncAmount = std::clamp(mIncAmount, -1.0f, 1.0f);
   }
   else
   {
      mTextAreaHit = HitNone;
      Parent::onMouseDragged(event);
   }
}

void GuiTextEditSliderCtrl::onMouseUp(const GuiEvent& event)
{
   mIncAmount = 0.0f;
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
   // The parent's onMouseUp is not called, so its drag state is reset here.
   mDragHit = false;
   mScrollDir = 0;
   mTextAreaHit = HitNone;
   const RectI global(localToGlobalCoord(Point2I(0, 0)), mBounds.extent);
   // Last: the command may delete this control.
   if (!global.pointInRect(event.mousePoint) && mConsoleCommand && mConsoleCommand[0])
      evalCommand(mConsoleCommand);
}

// ---- Frame ----

void GuiTextEditSliderCtrl::stepValue()
{
   if (mTextAreaHit == HitNone)
      return;
   const U32 elapsed = Sim::getCurrentTime() - mMouseDownTime;
   // A held arrow waits out the delay after its first step, while a drag steps at once.
   if (elapsed <= RepeatDelay && mTextAreaHit != HitDrag)
      return;
   if (mTextAreaHit == HitUp || mTextAreaHit == HitDown)
   {
      // After 1600 ms n is 2 and the amount 0.3, so the counter passes 1 on the fourth frame. From
      // n = 7 on it is clamped to a step per frame.
      const U32 n = elapsed / RepeatDelay;
      if (n > 0)
      {
         const F32 step = mTextAreaHit == HitUp ? RepeatStep : -RepeatStep;
         mIncAmount = std::clamp(F32(n) * step, -1.0f, 1.0f);
      }
   }
   mIncCounter += mIncAmount;
   if (mIncCounter >= 1.0f || mIncCounter <= -1.0f)
   {
      mValue = mIncAmount > 0.0f ? mValue + mIncrement : mValue - mIncrement;
      // Keeps the fraction beyond the whole step, so the average rate stays true to mIncAmount.
      mIncCounter = mIncCounter > 0.0f ? mIncCounter - 1.0f : mIncCounter + 1.0f;
      clampValue();
      updateText();
   }
}

void GuiTextEditSliderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // Runs before the parent draws, so a new value shows in the same frame. Repeat speed follows
   // the frame rate.
   stepValue();
   Parent::onRender(offset, updateRect);
   if (!mProfile)
      return;

   const S32 x0 = offset.x + mBounds.extent.x - ArrowWidth;
   const S32 y0 = offset.y;
   const S32 h = mBounds.extent.y;
   const S32 mid = y0 + h / 2;
   drawFilledRectFromCorners(Point2I(x0 + 1, y0 + 1), mProfile->mFillColor, Point2I(x0 + 13, y0 + h - 1));
   const ColorI& line = mProfile->getFontColor(GuiControlProfile::ColorNormal);
   drawLine2D(x0, y0, x0, y0 + h, line);
   drawLine2D(x0, mid, x0 + ArrowWidth, mid, line);

   const S32 up = mTextAreaHit == HitUp ? 1 : 0;
   const S32 down = mTextAreaHit == HitDown ? 1 : 0;
   // With texturing left on, the arrows would be coloured by the bound texture.
   glDisable(GL_TEXTURE_2D);
   glColor4ub(0, 0, 0, 255);
   glBegin(GL_TRIANGLES);
   glVertex2i(x0 + 7, y0 + 2 - up);
   glVertex2i(x0 + 11, mid - 1 - up);
   glVertex2i(x0 + 3, mid - 1 - up);
   glVertex2i(x0 + 7, y0 + h - 2 + down);
   glVertex2i(x0 + 11, mid + 2 + down);
   glVertex2i(x0 + 3, mid + 2 + down);
   glEnd();
}
