// GuiColorPickerCtrl: colour fields, the selector, the read-back and the mouse.
//
// The read-back happens while the frame is drawn; the action it fires is posted
// and runs after the frame, so no script runs inside the render walk.
#include "gui/controls/guiColorPickerCtrl.h"
#include "console/numberText.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "console/objects/simManager.h"
#include "core/stringWords.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiCoordinates.h"
#include "gui/core/guiProfiles.h"
#include "platform/glEntryPoints.h"
#include "platform/videoManager.h"
#include "ygl/dgl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Lets the user pick a colour by position: the mouse moves a selector over a drawn field, and the
// colour is whatever pixel the frame then holds there. setSelectorPos clamps the point and raises
// mUpdateColor; the next onRender draws the field first and only then copies the pixel into
// mPickColor. With ActionOnMove that render also posts an event that runs the action later,
// guarded by mActionPending, while a mouse release runs the action directly. Pallet mode skips the
// read-back and works with mBaseColor alone.
IMPLEMENT_CONOBJECT(GuiColorPickerCtrl);

namespace {

const EnumTable::Entry gDisplayModeEntries[] = {
   {GuiColorPickerCtrl::Pallet, "Pallet"},
   {GuiColorPickerCtrl::HorizColor, "HorizColor"},
   {GuiColorPickerCtrl::VertColor, "VertColor"},
   {GuiColorPickerCtrl::HorizBrightnessColor, "HorizBrightnessColor"},
   {GuiColorPickerCtrl::VertBrightnessColor, "VertBrightnessColor"},
   {GuiColorPickerCtrl::BlendColor, "BlendColor"},
   {GuiColorPickerCtrl::HorizAlpha, "HorizAlpha"},
   {GuiColorPickerCtrl::VertAlpha, "VertAlpha"},
   {GuiColorPickerCtrl::Dropper, "Dropper"},
};
// The count has to match the entries above, and a new mode also needs its case in renderColorBox.
const EnumTable gDisplayModeTable(9, gDisplayModeEntries);

// Seven colours make six bands, from magenta round to red and then a fade towards black.
const ColorI HueRange[7] = {
   ColorI(255, 0, 255, 255), ColorI(0, 0, 255, 255),   ColorI(0, 255, 255, 255), ColorI(0, 255, 0, 255),
   ColorI(255, 255, 0, 255), ColorI(255, 0, 0, 255),   ColorI(0, 0, 0, 255),
};
// White appears twice, so the first of the eight bands is solid white and the fade into magenta
// starts with the second.
const ColorI BrightnessRange[9] = {
   ColorI(255, 255, 255, 255), ColorI(255, 255, 255, 255), ColorI(255, 0, 255, 255),
   ColorI(0, 0, 255, 255),     ColorI(0, 255, 255, 255),   ColorI(0, 255, 0, 255),
   ColorI(255, 255, 0, 255),   ColorI(255, 0, 0, 255),     ColorI(0, 0, 0, 255),
};

const ColorF White(1.0f, 1.0f, 1.0f, 1.0f);
const ColorF Black(0.0f, 0.0f, 0.0f, 1.0f);
// Black with zero alpha: blended over a field it changes nothing, so a ramp from Clear to Black
// darkens the field gradually.
const ColorF Clear(0.0f, 0.0f, 0.0f, 0.0f);
const ColorI SelectorWhite(255, 255, 255, 191);  // 1 1 1 0.75

/// Runs the action a read-back left for after the frame.
class PickerActionEvent : public SimEvent
{
public:
   // The cast yields null for a null object or one of another class, and the event then does
   // nothing.
   void process(SimObject* object) override
   {
      if (GuiColorPickerCtrl* picker = dynamic_cast<GuiColorPickerCtrl*>(object))
         picker->runPendingAction();
   }
};

// The colour has to be set before the position, since OpenGL gives a vertex the colour current
// when it is issued.
void vertex(S32 x, S32 y, const ColorF& color)
{
   glColor4f(color.red, color.green, color.blue, color.alpha);
   glVertex2i(x, y);
}

void vertex(S32 x, S32 y, const ColorI& color)
{
   glColor4ub(color.red, color.green, color.blue, color.alpha);
   glVertex2i(x, y);
}

}  // namespace

GuiColorPickerCtrl::GuiColorPickerCtrl()
   : mPickColor(0.0f, 0.0f, 0.0f, 1.0f),
     mBaseColor(1.0f, 0.0f, 1.0f, 1.0f),
     mDisplayMode(Pallet),
     mSelectorPos(0, 0),
     mUpdateColor(false),
     mMouseOver(false),
     mMouseDown(false),
     mActionOnMove(false),
     mSelectorGap(1),
     mActionPending(false)
{
   mBounds.extent.set(140, 30);
   mActive = true;
}

void GuiColorPickerCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("ColorPicker");
   addField("BaseColor", TypeColorF, FIELD_OFFSET(GuiColorPickerCtrl, mBaseColor));
   addField("PickColor", TypeColorF, FIELD_OFFSET(GuiColorPickerCtrl, mPickColor));
   addFieldV("SelectorGap", TypeS32, FIELD_OFFSET(GuiColorPickerCtrl, mSelectorGap), GuiCoordinateValidator::whole());
   addField("DisplayMode", TypeEnum, FIELD_OFFSET(GuiColorPickerCtrl, mDisplayMode), 1, &gDisplayModeTable);
   addField("ActionOnMove", TypeBool, FIELD_OFFSET(GuiColorPickerCtrl, mActionOnMove));
   endGroup("ColorPicker");
}

// ---- Value and selector ----

const char* GuiColorPickerCtrl::getScriptValue()
{
   // Pallet mode has no read-back, so its value is the base colour that setScriptValue writes.
   const ColorF& color = mDisplayMode == Pallet ? mBaseColor : mPickColor;
   // Four components between 0 and 1 need 4 * 8 digits and points, 3 spaces and the terminator, 36
   // bytes in all; much larger values would be cut at 64.
   char* buffer = Con::getReturnBuffer(64);
   std::snprintf(buffer, 64, "%f %f %f %f", F64(color.red), F64(color.green), F64(color.blue), F64(color.alpha));
   return buffer;
}

void GuiColorPickerCtrl::setScriptValue(const char* value)
{
   F32* components[4] = {&mBaseColor.red, &mBaseColor.green, &mBaseColor.blue, &mBaseColor.alpha};
   const U32 count = countWords(value);
   // Words that are missing leave their components alone: "1 0" changes red and green and keeps
   // blue and alpha.
   for (U32 i = 0; i < 4 && i < count; i++)
      *components[i] = F32(scriptAtof(getWordInBuffer(value, i).c_str()));
}

void GuiColorPickerCtrl::setSelectorPos(const Point2I& point)
{
   // At the default 140 by 30 the selector is held to 1..137 across and 1..28 down, which keeps it
   // off the border. The dropper has no border to avoid and gets 0..139 and 0..29.
   const bool dropper = mDisplayMode == Dropper;
   const S32 low = dropper ? 0 : 1;
   const S32 maxX = dropper ? mBounds.extent.x - 1 : mBounds.extent.x - 3;
   const S32 maxY = dropper ? mBounds.extent.y - 1 : mBounds.extent.y - 2;
   // The upper limit wins when the control is too small for both.
   mSelectorPos.x = point.x < low ? low : point.x;
   mSelectorPos.y = point.y < low ? low : point.y;
   if (mSelectorPos.x > maxX)
      mSelectorPos.x = maxX;
   if (mSelectorPos.y > maxY)
      mSelectorPos.y = maxY;
   // Raised even when the clamped point equals the old one, so a click on the same spot still
   // reads the pixel again.
   mUpdateColor = true;
   setUpdate();
}

// ---- Drawing ----

void GuiColorPickerCtrl::drawBlendBox(const RectI& bounds, const ColorF& c1, const ColorF& c2, const ColorF& c3,
                                      const ColorF& c4)
{
   // The right and bottom edges are inclusive. A 139 by 29 box at (1, 1) gives l = 1, r = 139, t =
   // 1 and b = 29, so the vertical blend runs from 2 to 28 between two one-pixel rows that hold
   // the pure top and bottom colours.
   const S32 l = bounds.point.x, r = bounds.point.x + bounds.extent.x - 1;
   const S32 t = bounds.point.y, b = bounds.point.y + bounds.extent.y - 1;
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   glBegin(GL_QUADS);
   // The top row, the body from the top colours to the bottom ones, the bottom row.
   vertex(l, t, c1);
   vertex(r, t, c2);
   vertex(r, t + 1, c2);
   vertex(l, t + 1, c1);

   vertex(l, t + 1, c1);
   vertex(r, t + 1, c2);
   vertex(r, b - 1, c3);
   vertex(l, b - 1, c4);

   vertex(l, b - 1, c4);
   vertex(r, b - 1, c3);
   vertex(r, b, c3);
   vertex(l, b, c4);
   glEnd();
}

void GuiColorPickerCtrl::drawBlendRangeBox(const RectI& bounds, bool vertical, U8 numColors, const ColorI* colors)
{
   // Two colours are the least that form a band; a single one would make the division below a
   // division by zero.
   if (numColors < 2)
      return;
   const S32 l = bounds.point.x, r = bounds.point.x + bounds.extent.x - 1;
   const S32 t = bounds.point.y, b = bounds.point.y + bounds.extent.y - 1;
   const S32 bands = numColors - 1;
   const S32 near = vertical ? t : l;
   const S32 far = vertical ? b : r;
   // Rounded down to whole pixels: over 138 pixels, six bands are 23 each, while eight come to
   // 17.25 and get 17. The last band makes up the remainder.
   const S32 bandSize = S32(std::floor(F32(far - near) / F32(bands)));

   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   glBegin(GL_QUADS);
   for (S32 i = 0; i < bands; i++)
   {
      const S32 start = near + i * bandSize;
      S32 size = bandSize;
      // The last band runs past the far edge; the clip rectangle cuts it.
      if (i == bands - 1)
         size += far - start - 1;
      const ColorI& from = colors[i];
      const ColorI& to = colors[i + 1];
      if (vertical)
      {
         vertex(l, start, from);
         vertex(r, start, from);
         vertex(r, start + size, to);
         vertex(l, start + size, to);
      }
      else
      {
         vertex(start, t, from);
         vertex(start + size, t, to);
         vertex(start + size, b, to);
         vertex(start, b, from);
      }
   }
   glEnd();
}

void GuiColorPickerCtrl::drawSelector(const RectI& bounds, const Point2I& selectorPos, SelectorDirection direction)
{
   // The gap keeps the selector's own lines off the pixel that readPickColor samples, which would
   // otherwise return the selector's colour. A setting of 1 leaves 2 pixels on either side.
   const S32 gap = 2 * S32(S16(mSelectorGap));
   const Point2I& s = selectorPos;
   if (direction == SelectorHorizontal)
   {
      if (s.x != bounds.point.x)
      {
         drawLine2D(bounds.point.x, s.y - 1, s.x - gap, s.y - 1, SelectorWhite);
         drawLine2D(s.x + gap, s.y - 1, bounds.point.x + bounds.extent.x, s.y - 1, SelectorWhite);
      }
      return;
   }
   // At the topmost clamped position there is no room for a line above the gap, so only the lower
   // one is drawn.
   if (s.y != bounds.point.y + 1)
      drawLine2D(s.x, bounds.point.y, s.x, s.y - gap - 1, SelectorWhite);
   if (s.y != bounds.point.y + bounds.extent.y)
      drawLine2D(s.x, s.y + gap, s.x, bounds.point.y + bounds.extent.y, SelectorWhite);
}

void GuiColorPickerCtrl::renderColorBox(const RectI& bounds)
{
   const S32 x = bounds.point.x, y = bounds.point.y, w = bounds.extent.x, h = bounds.extent.y;
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mBorder)
      drawRectOutlineFromCorners(Point2I(x, y), profile->mBorderColor, Point2I(x + w - 1, y + h - 1));

   const RectI inner(x + 1, y + 1, w - 1, h - 1);
   // The selector position is relative to the control, so it is moved into screen coordinates
   // here. The vertical line at s.x and the horizontal one at s.y - 1 cross on the pixel
   // readPickColor reads.
   const Point2I s = inner.point + mSelectorPos;
   switch (mDisplayMode)
   {
   case Pallet:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDisable(GL_TEXTURE_2D);
      glColor4f(mBaseColor.red, mBaseColor.green, mBaseColor.blue, mBaseColor.alpha);
      glRecti(inner.point.x, inner.point.y, inner.point.x + inner.extent.x, inner.point.y + inner.extent.y);
      break;
   // Colour changes along x only, so one vertical line is enough to mark the choice; the
   // two-dimensional fields below draw both lines.
   case HorizColor:
      drawBlendRangeBox(inner, false, 7, HueRange);
      drawSelector(inner, s, SelectorVertical);
      break;
   case VertColor:
      drawBlendRangeBox(inner, true, 7, HueRange);
      drawSelector(inner, s, SelectorHorizontal);
      break;
   case HorizBrightnessColor:
      drawBlendRangeBox(inner, false, 9, BrightnessRange);
      // A second layer over the hue bands, transparent at the top and black at the bottom, turns
      // height into brightness.
      drawBlendBox(RectI(x + 1, y + 2, w - 1, h - 3), Clear, Clear, Black, Black);
      // The bottom two rows are forced to solid black so that pure black can be picked. At height
      // 30 they start at row 28, the lowest row the selector can reach.
      drawRectOutline(RectI(inner.point.x, inner.point.y + inner.extent.y - 2, inner.extent.x, 2),
                      ColorI(0, 0, 0, 255));
      drawSelector(inner, s, SelectorHorizontal);
      drawSelector(inner, s, SelectorVertical);
      break;
   case VertBrightnessColor:
      drawBlendRangeBox(inner, true, 9, BrightnessRange);
      // The same darkening turned sideways: the corners run clear, black, black, clear, so
      // brightness falls from left to right.
      drawBlendBox(inner, Clear, Black, Black, Clear);
      drawSelector(inner, s, SelectorHorizontal);
      drawSelector(inner, s, SelectorVertical);
      break;
   case BlendColor:
      // White to the base colour along the top and black along the bottom gives the shades of one
      // hue.
      drawBlendBox(inner, White, mBaseColor, Black, Black);
      drawSelector(inner, s, SelectorHorizontal);
      drawSelector(inner, s, SelectorVertical);
      break;
   case HorizAlpha:
      // The ramp is an opaque grey, not a transparency, so the choice reads back as a level in
      // red, green and blue, about 0.5 at the middle.
      drawBlendBox(inner, Black, White, White, Black);
      drawSelector(inner, s, SelectorVertical);
      break;
   case VertAlpha:
      drawBlendBox(inner, Black, Black, White, White);
      drawSelector(inner, s, SelectorHorizontal);
      break;
   default:  // Dropper draws nothing of its own
      break;
   }
}

bool GuiColorPickerCtrl::readPickColor(Point2I offset)
{
   const S32 screenWidth = S32(Video::gCurrentMode.w);
   const S32 screenHeight = S32(Video::gCurrentMode.h);
   const S32 column = offset.x + mSelectorPos.x + 1;
   // OpenGL counts rows from the bottom. In a frame 480 high, screen row 0 becomes 480 - 0 - 1 =
   // 479.
   const S32 row = screenHeight - (offset.y + mSelectorPos.y) - 1;
   if (column < 0 || column >= screenWidth || row < 0 || row >= screenHeight)
      return false;
   F32 pixel[4] = {};
   // The back buffer holds the frame still being drawn, so this must run after the field is drawn
   // and before the buffers are swapped.
   glReadBuffer(GL_BACK);
   glReadPixels(column, row, 1, 1, GL_RGBA, GL_FLOAT, pixel);
   mPickColor.set(pixel[0], pixel[1], pixel[2], pixel[3]);
   return true;
}

void GuiColorPickerCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   renderColorBox(RectI(offset, mBounds.extent));
   if (mUpdateColor)
   {
      // Cleared before the attempt, so each request gets one read-back, and one that fails or
      // falls in Pallet mode is dropped, not retried.
      mUpdateColor = false;
      // Outside the frame there is no pixel: the pick colour stays as it was.
      if (mDisplayMode != Pallet && readPickColor(offset) && mActionOnMove && !mActionPending)
      {
         // Further renders before the event runs find this set and post nothing, so several moves
         // can share one action, which sees the latest colour.
         mActionPending = true;
         Sim::postCurrentEvent(new PickerActionEvent, this);
      }
   }
   // Children are drawn after the read-back, so they cannot cover the sampled pixel.
   renderChildControls(offset, updateRect);
}

void GuiColorPickerCtrl::runPendingAction()
{
   if (!mActionPending)
      return;
   // Cleared before the action, because its script may delete the picker or cause a new read-back;
   // no member is touched afterwards.
   mActionPending = false;
   onAction();
}

// ---- Mouse ----

void GuiColorPickerCtrl::evalAltCommand()
{
   if (mAltConsoleCommand && mAltConsoleCommand[0])
      Con::evaluateInOwnFrame(mAltConsoleCommand);
}

void GuiColorPickerCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive || mDisplayMode == Dropper)
      return;
   Hold self(this);
   // The lock keeps drags and the release coming to this control when the mouse leaves it.
   if (GuiCanvas* root = getRoot())
      root->mouseLock(this);
   GuiControlProfile* profile = mProfile;
   if (!self.removed() && profile && profile->mCanKeyFocus)
      setFirstResponder();
   // The previous mouse control and focus hear of it, and their scripts may delete us.
   if (self.removed())
      return;
   if (mDisplayMode != Pallet)
      setSelectorPos(globalToLocalCoord(event.mousePoint));
   // Set last, once the picker is known to have survived, and in Pallet mode too, where a press
   // moves no selector but its release still runs the action.
   mMouseDown = true;
}

void GuiColorPickerCtrl::onMouseDragged(const GuiEvent& event)
{
   // A dropper follows the mouse without a press, since onMouseDown ignores it and mMouseDown
   // stays false.
   if (mActive && (mMouseDown || mDisplayMode == Dropper) && mDisplayMode != Pallet)
      setSelectorPos(globalToLocalCoord(event.mousePoint));
   // AltCommand stands in for the posted action when ActionOnMove is off. It runs at once, before
   // the next render, so the pick colour it sees is that of the last read-back.
   if (!mActionOnMove)
      evalAltCommand();
}

void GuiColorPickerCtrl::onMouseMove(const GuiEvent& event)
{
   if (mActive && mDisplayMode == Dropper)
      setSelectorPos(globalToLocalCoord(event.mousePoint));
}

void GuiColorPickerCtrl::onMouseUp(const GuiEvent&)
{
   Hold self(this);
   if (mActive)
   {
      if (mMouseDown && mDisplayMode != Dropper)
      {
         // Cleared before the action so that its script already finds the press finished. The test
         // above keeps a release without a press from running the action.
         mMouseDown = false;
         onAction();
      }
      else if (mDisplayMode == Dropper)
         evalAltCommand();
   }
   // The action or AltCommand may have deleted the picker, in which case there is no control left
   // to unlock.
   if (self.removed())
      return;
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
}

void GuiColorPickerCtrl::onMouseEnter(const GuiEvent&)
{
   mMouseOver = true;
}

void GuiColorPickerCtrl::onMouseLeave(const GuiEvent&)
{
   mMouseOver = false;
}

// ---- Script ----

ConsoleMethod(GuiColorPickerCtrl, getSelectorPos, const char*, 2, 2, "Gets the current position of the selector")
{
   // Two 32-bit numbers take at most 11 characters each, so with the space and terminator 24 bytes
   // suffice.
   char* buffer = Con::getReturnBuffer(32);
   const Point2I& pos = object->getSelectorPos();
   std::snprintf(buffer, 32, "%d %d", pos.x, pos.y);
   return buffer;
}

ConsoleMethod(GuiColorPickerCtrl, setSelectorPos, void, 3, 3, "Sets the current position of the selector")
{
   const Point2I point(readPixel(getWordInBuffer(argv[2], 0).c_str()), readPixel(getWordInBuffer(argv[2], 1).c_str()));
   // The same clamping applies as for the mouse, so getSelectorPos may report a different point
   // from the one passed in.
   object->setSelectorPos(point);
}

ConsoleMethod(GuiColorPickerCtrl, updateColor, void, 2, 2, "Forces update of pick color")
{
   // Useful when the field changes under a selector that stays put, as after a new base colour in
   // BlendColor mode. The new colour is there only after the next render.
   object->updateColor();
}
