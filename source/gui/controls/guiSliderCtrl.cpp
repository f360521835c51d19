// GuiSliderCtrl: value and thumb, mouse handling and drawing.
//
// Script callbacks and commands may delete the slider: nothing touches it after
// one once a hold says it was removed.
#include "gui/controls/guiSliderCtrl.h"
#include "audio/audio.h"
#include "console/numberText.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "math/mathTypes.h"
#include "platform/platformInput.h"
#include "ygl/dgl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Keeps a number within a range and shows it as a thumb on a track. Mouse presses, drags, script
// values and waking all end in updateThumb, which clamps and stores the value, has placeThumb turn
// it into pixels, writes the bound variable and, unless quiet, runs "AltCommand". valueAt goes the
// other way, from a mouse point to a value. A press locks the mouse to the slider, so drags keep
// arriving until the release unlocks it and runs "Command". Drawing chooses between bitmap cells
// and lines from what waking found in the profile.
IMPLEMENT_CONOBJECT(GuiSliderCtrl);

namespace {

const ColorI LineColor(0, 0, 0, 255);

/// Truncates toward zero; a value that is not finite gives 0, and the result is
/// kept well inside the integer range.
S32 truncToInt(F32 value)
{
   // Converting a NaN or an out-of-range float to an integer is undefined in C++, so both are
   // dealt with before the cast; 5e9 comes back as 1000000000.
   if (!std::isfinite(value))
      return 0;
   const F32 limit = 1.0e9f;
   return S32(value < -limit ? -limit : (value > limit ? limit : value));
}

/// The tick count the drawing and snapping use: below 0 counts as 0.
S32 usableTicks(S32 ticks)
{
   // A count of -1 would otherwise give drawTickMarks zero divisions and a division by zero.
   return ticks < 0 ? 0 : ticks;
}

/// Draws the marks of one axis: mark i at start + trunc(i * length / (ticks + 1)) for
/// i = 0 to ticks + 1. When there are more marks than pixels every pixel gets one,
/// which is what the formula yields there.
template <class DrawMark>
void drawTickMarks(S32 ticks, S32 start, S32 length, DrawMark drawMark)
{
   // 64 bits keep the + 1 from overflowing at the largest tick count. With 3 ticks and a length of
   // 100 there are 4 divisions and marks at 0, 25, 50, 75 and 100.
   const S64 divisions = S64(usableTicks(ticks)) + 1;
   // With 10 ticks on a length of 5, this draws 6 marks, one per pixel, where the formula would
   // draw 12 with repeats. It also bounds the loop for huge tick counts.
   if (length >= 0 && divisions > length)
   {
      for (S32 i = 0; i <= length; i++)
         drawMark(start + i);
      return;
   }
   // i is 64 bits wide so that i * length is computed without overflow.
   for (S64 i = 0; i <= divisions; i++)
      drawMark(start + S32(i * length / divisions));
}

}  // namespace

// The track defaults belong together: a shortening of 10 is twice the inset of 5, so a slider 100
// wide draws its track from 5 to 95.
GuiSliderCtrl::GuiSliderCtrl()
   : mRange(0.0f, 1.0f),
     mTicks(10),
     mValue(0.5f),
     mThumb(0, 0, 0, 0),
     mThumbSize(8, 20),
     mTrackInset(5),
     mTrackShortening(10),
     mDisplayValue(false),
     mDepressed(false),
     mMouseOver(false),
     mHasBitmap(false)
{
   mActive = true;
}

void GuiSliderCtrl::initPersistFields()
{
   Parent::initPersistFields();
   // These fields map straight onto the members, so a value set outside the range stays there
   // until the next updateThumb, such as the one on waking.
   addGroup("Slider");
   addField("range", TypePoint2F, FIELD_OFFSET(GuiSliderCtrl, mRange));
   addField("ticks", TypeS32, FIELD_OFFSET(GuiSliderCtrl, mTicks));
   addField("value", TypeF32, FIELD_OFFSET(GuiSliderCtrl, mValue));
   endGroup("Slider");
}

// ---- Value and thumb ----

bool GuiSliderCtrl::updateThumb(F32 value, bool quiet)
{
   const F32 span = mRange.y - mRange.x;
   mValue = value;
   if (!(mValue >= mRange.x))  // also a value that is no number
      mValue = mRange.x;
   if (mValue > mRange.y)
      mValue = mRange.y;
   // An empty range has no place along the track: the value is its start.
   if (span == 0.0f)
      mValue = mRange.x;
   placeThumb();

   // Thumb and variable are brought up to date before "AltCommand" runs, so its script finds the
   // new value in both. "%g" keeps six significant digits: 0.12345678 is written as 0.123457.
   if (mConsoleVariable && mConsoleVariable[0])
   {
      char text[64];
      std::snprintf(text, sizeof(text), "%g", F64(mValue));
      Con::setVariable(mConsoleVariable, text);
   }
   setUpdate();

   // quiet holds back only the command; the variable has been written by now either way.
   if (quiet || !mAltConsoleCommand || !mAltConsoleCommand[0])
      return true;
   Hold self(this);
   Con::evaluateInOwnFrame(mAltConsoleCommand);
   return !self.removed();
}

void GuiSliderCtrl::placeThumb()
{
   const F32 span = mRange.y - mRange.x;
   const S32 width = mBounds.extent.x;
   const S32 height = mBounds.extent.y;
   // With the default sizes this is the width less (8 + 10) / 2 = 9. A width of 109 gives 100, and
   // the middle of the range then lands at p = 50, with the thumb's left edge at 50 - 4 = 46.
   const S32 trackLength = width - (mThumbSize.x + mTrackShortening) / 2;
   if (isHorizontal())
   {
      const S32 p = span == 0.0f ? 0 : truncToInt((mValue - mRange.x) * F32(trackLength) / span);
      // With the value shown, the thumb moves up against the top edge, which leaves the space
      // below it for the text.
      const S32 centre = mDisplayValue ? mThumbSize.y / 2 : height / 2;
      mThumb.set(p - mThumbSize.x / 2, centre - mThumbSize.y / 2, mThumbSize.x, mThumbSize.y);
   }
   else
   {
      const S32 p = span == 0.0f ? 0 : truncToInt((mValue - mRange.x) * F32(height) / span);
      // Upright, the thumb's two sizes swap (20 wide, 8 high by default), and greater values lie
      // further down.
      mThumb.set(trackLength / 2 - mThumbSize.y / 2, p - mThumbSize.x / 2, mThumbSize.y, mThumbSize.x);
   }
}

void GuiSliderCtrl::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   // The thumb's pixels follow from the value and the extent, which just changed.
   if (mAwake)
      mDisplayValue = fitsValueText();
   // Only the thumb is placed again, not the value updated, so a resize neither writes the
   // variable nor runs "AltCommand".
   placeThumb();
}

void GuiSliderCtrl::setScriptValue(const char* value)
{
   updateThumb(F32(scriptAtof(value ? value : "")), false);
}

// ---- Wake ----

bool GuiSliderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Must come before updateThumb, because placeThumb picks the thumb's height from mDisplayValue.
   mDisplayValue = fitsValueText();
   Hold self(this);
   // Passing the stored value back in clamps whatever the fields were set to; being quiet, it does
   // not run "AltCommand" just because the slider woke.
   updateThumb(mValue, true);
   if (self.removed())
      return false;
   GuiControlProfile* profile = mProfile;
   // Fewer than five cells count as no bitmap, since the drawing indexes all of them.
   mHasBitmap = profile && profile->constructBitmapArray() >= CellCount;
   return true;
}

bool GuiSliderCtrl::fitsValueText() const
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->mFont.getPointer() : nullptr;
   // With a font 14 high and a thumb 20 high, the slider must be at least 14 + 20 - 4 = 30 high.
   // No profile or no font means no text.
   return font && S32(font->getHeight()) + mThumbSize.y - 4 <= mBounds.extent.y;
}

// ---- Mouse ----

F32 GuiSliderCtrl::valueAt(const Point2I& canvasPoint) const
{
   const Point2I local = globalToLocalCoord(canvasPoint);
   const F32 span = mRange.y - mRange.x;
   if (isHorizontal())
   {
      // For a width of 110 the divisor is 100, so local x 55 gives (55 - 5) / 100, the middle of
      // the range. The result is not clamped: points beyond the track give values outside the
      // range, and callers must cope with them.
      const S32 divisor = mBounds.extent.x - mTrackShortening;
      if (divisor <= 0)
         return mRange.x;
      return mRange.x + F32(local.x - mTrackInset) / F32(divisor) * span;
   }
   // Upright, the whole height counts, with neither inset nor shortening.
   if (mBounds.extent.y <= 0)
      return mRange.x;
   return mRange.x + F32(local.y) / F32(mBounds.extent.y) * span;
}

F32 GuiSliderCtrl::snapToTick(F32 value) const
{
   // With 3 ticks on a range of 0 to 1 the step is 0.25, and 0.6 becomes trunc(2.4 + 0.5) * 0.25 =
   // 0.5.
   const F32 step = (mRange.y - mRange.x) / (F32(mTicks) + 1.0f);
   // An empty range gives a step of 0 and -1 ticks an infinite one; the value is then returned as
   // it came.
   if (!(step != 0.0f) || !std::isfinite(step))
      return value;
   return std::trunc((value - mRange.x) / step + 0.5f) * step + mRange.x;
}

void GuiSliderCtrl::onMouseDown(const GuiEvent& event)
{
   if (!acceptsMouse())
      return;
   Hold self(this);
   if (GuiCanvas* root = getRoot())
      root->mouseLock(this);
   setFirstResponder();
   // The previous mouse control and focus hear of it, and their scripts may delete us.
   if (self.removed())
      return;
   mDepressed = true;
   // "AltCommand" may delete the slider here, so this has to stay the last step.
   updateThumb(valueAt(event.mousePoint), false);
}

void GuiSliderCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!acceptsMouse())
      return;
   F32 value = valueAt(event.mousePoint);
   // Clamped before snapping, because adding 0.5 and truncating rounds to the nearest mark only
   // for values from the range's start upwards.
   if (value > mRange.y)
      value = mRange.y;
   else if (value < mRange.x)
      value = mRange.x;
   // Either Shift key snaps, provided there are at least 3 ticks.
   if ((event.modifier & (InputModLeftShift | InputModRightShift)) && mTicks >= 3)
      value = snapToTick(value);

   Hold self(this);
   // Runs before the new value is stored, so a script that asks for the value here still gets the
   // previous one.
   Con::executef(this, 1, "onMouseDragged");
   if (self.removed())
      return;
   updateThumb(value, false);
}

void GuiSliderCtrl::onMouseUp(const GuiEvent&)
{
   if (!acceptsMouse())
      return;
   // Cleared before the unlock, so whatever runs from there already sees the slider released.
   mDepressed = false;
   Hold self(this);
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
   if (self.removed())
      return;
   if (mConsoleCommand && mConsoleCommand[0])
      evalCommand(mConsoleCommand);
}

void GuiSliderCtrl::onMouseEnter(const GuiEvent&)
{
   setUpdate();
   GuiCanvas* root = getRoot();
   // The pointer is coming back during a drag: the pressed state returns and the hover sound is
   // skipped.
   if (root && root->getMouseLockedControl() == this)
   {
      mDepressed = true;
      mMouseOver = true;
      return;
   }
   GuiControlProfile* profile = mProfile;
   if (mActive && profile && profile->mSoundButtonOver)
   {
      // A zero handle means no source was made, so nothing is played.
      if (AudioHandle handle = alxCreateSourceForProfile(profile->mSoundButtonOver))
         alxPlay(handle);
   }
   mMouseOver = true;
}

void GuiSliderCtrl::onMouseLeave(const GuiEvent&)
{
   setUpdate();
   mMouseOver = false;
   GuiCanvas* root = getRoot();
   // The lock itself stays, and onMouseDragged does not look at mDepressed, so a drag goes on
   // outside the slider.
   if (root && root->getMouseLockedControl() == this)
      mDepressed = false;
}

// ---- Drawing ----

void GuiSliderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   // The cells belong to the profile: one deleted or re-cut since the wake draws lines.
   const bool bitmap = mHasBitmap && profile && profile->mBitmapArrayRects.size() >= U32(CellCount);
   // mThumb is relative to the track origin, which is why the inset is added to x and not to y.
   const RectI thumb(offset.x + mTrackInset + mThumb.point.x, offset.y + mThumb.point.y, mThumb.extent.x,
                     mThumb.extent.y);
   if (bitmap)
      renderBitmapTrack(offset);
   else
   {
      renderLineTrack(offset);
      if (profile)
         renderRaisedBox(thumb, profile);
   }
   // Must follow the track drawing: renderLineTrack clears mDisplayValue for an upright slider.
   if (mDisplayValue && profile)
      renderValueText(offset, thumb);
   renderChildControls(offset, updateRect);
}

void GuiSliderCtrl::renderBitmapTrack(Point2I offset)
{
   // Needs a profile with at least CellCount cells; onRender checks both before calling.
   GuiControlProfile* profile = mProfile;
   const RectI* cells = profile->mBitmapArrayRects.address();
   const TextureHandle& texture = profile->mTextureHandle;
   const S32 width = mBounds.extent.x;
   setBitmapModulation(ColorI(255, 255, 255, 255));

   const S32 top = offset.y + mBounds.extent.y / 4;
   const RectI& left = cells[CellTrackLeft];
   const RectI& right = cells[CellTrackRight];
   const RectI& middle = cells[CellTrackMiddle];
   drawBitmapRegionScaled(texture, RectI(offset.x, top, left.extent.x, left.extent.y), left);
   drawBitmapRegionScaled(texture, RectI(offset.x + width - right.extent.x, top, right.extent.x, right.extent.y),
                          right);
   // The source leaves out one pixel column on each side of the middle cell, then is stretched
   // over the gap between the two end pieces.
   const RectI middleSource(middle.point.x + 1, middle.point.y, middle.extent.x - 2, middle.extent.y);
   drawBitmapRegionScaled(texture,
                          RectI(offset.x + left.extent.x, top, width - left.extent.x - right.extent.x, middle.extent.y),
                          middleSource);

   // The drawn thumb takes its size from the cell; mThumb supplies only its x.
   const RectI& thumb = cells[mMouseOver ? CellThumbOver : CellThumb];
   drawBitmapRegionScaled(
      texture, RectI(offset.x + mTrackInset + mThumb.point.x, offset.y, thumb.extent.x, thumb.extent.y), thumb);
}

void GuiSliderCtrl::renderLineTrack(Point2I offset)
{
   const S32 width = mBounds.extent.x;
   const S32 height = mBounds.extent.y;
   const S32 inset = mTrackInset;
   if (isHorizontal())
   {
      // The same centre line as in placeThumb, so the track runs through the middle of the thumb.
      const S32 y = offset.y + (mDisplayValue ? mThumbSize.y / 2 : height / 2);
      const S32 start = offset.x + inset;
      drawLine2D(start, y, start + width - mTrackShortening, y, LineColor);
      // One less than the track's length, so the last mark falls on its last pixel: a width of 110
      // with 10 ticks puts marks every 9 pixels from 5 to 104.
      drawTickMarks(mTicks, start, width - mTrackShortening - 1,
                    [&](S32 x) { drawLine2D(x, y - inset, x, y + inset, LineColor); });
      return;
   }
   const S32 x = offset.x + inset + (width - mTrackShortening) / 2;
   drawLine2D(x, offset.y, x, offset.y + height, LineColor);
   drawTickMarks(mTicks, offset.y, height - 1, [&](S32 y) { drawLine2D(x - inset, y, x + inset, y, LineColor); });
   // A vertical slider never shows its value.
   mDisplayValue = false;
}

void GuiSliderCtrl::renderValueText(Point2I offset, const RectI& thumb)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile->mFont.getPointer();
   if (!font)
      return;
   char text[64];
   const S32 length = std::snprintf(text, sizeof(text), "%0.3f", F64(mValue));
   // snprintf returns the length it wanted, or a negative number on failure; count is kept to what
   // the buffer really holds.
   const U32 count = length < 0 ? 0 : (U32(length) < sizeof(text) ? U32(length) : U32(sizeof(text) - 1));
   const UTF8* utf8 = reinterpret_cast<const UTF8*>(text);
   const S32 textWidth = S32(font->getStrNWidth(utf8, count));

   // Centred under the thumb, then pushed back inside the slider. In a slider 100 wide, a text 30
   // wide under a thumb at 96 would start at 85 and is moved to 70.
   Point2I pos(thumb.point.x + thumb.extent.x / 2 - textWidth / 2, thumb.point.y + thumb.extent.y - 2);
   if (pos.x < offset.x)
      pos.x = offset.x;
   else if (pos.x + textWidth > offset.x + mBounds.extent.x)
      pos.x = offset.x + mBounds.extent.x - textWidth;
   setBitmapTint(profile->getFontColor(GuiControlProfile::ColorNormal));
   drawTextChars(font, pos, utf8, count, profile->mFontColors, 9);
}

// ---- Script ----

ConsoleMethod(GuiSliderCtrl, getValue, F32, 2, 2, "Get the position of the slider.")
{
   return object->getValue();
}
