// GuiCheckBoxCtrl and GuiRadioCtrl: a check image beside the caption, and the
// optional inactive third state.
#include "gui/controls/guiCheckBoxCtrl.h"
#include "console/numberText.h"
#include "gui/controls/guiRadioCtrl.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "ygl/dgl.h"

#include <cstdlib>
#include <strings.h>

// Draws a check image with a caption and adds an optional third state, inactive, to the on/off
// toggle. That state has no field of its own: it is the active flag being off while
// useInactiveState is set. Clicks go through press and release to onAction, which steps the cycle,
// while script sets and reads the same two flags through setStateOnText and getScriptValue.
IMPLEMENT_CONOBJECT(GuiCheckBoxCtrl);
IMPLEMENT_CONOBJECT(GuiRadioCtrl);

GuiCheckBoxCtrl::GuiCheckBoxCtrl()
   : mUseInactiveState(false)
{
   mBounds.extent.set(140, 30);
   mStateOn = false;
   mButtonType = ButtonTypeCheck;
}

void GuiCheckBoxCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("useInactiveState", TypeBool, FIELD_OFFSET(GuiCheckBoxCtrl, mUseInactiveState));
}

bool GuiCheckBoxCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The cell count returned is not kept, because onRender tests the size of the array itself.
   if (GuiControlProfile* profile = mProfile)
      profile->constructBitmapArray();
   return true;
}

void GuiCheckBoxCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
   {
      renderChildControls(offset, updateRect);
      return;
   }
   const ColorI& textColor =
      profile->getFontColor(mHighlighted ? GuiControlProfile::ColorHL : GuiControlProfile::ColorNormal);
   setBitmapModulation(ColorI(255, 255, 255, 255));
   S32 textX = offset.x;
   const Vector<RectI>& cells = profile->mBitmapArrayRects;
   if (cells.size() >= 4)
   {
      // The cells run off, on, off pressed, on pressed, so a pressed box that is on takes 1 + 2 =
      // 3. An inactive box shares cell 2 with off pressed.
      const S32 index = !mActive ? 2 : (mStateOn ? 1 : 0) + (mDepressed ? 2 : 0);
      const RectI& cell = cells[index];
      const S32 y = offset.y + (mBounds.extent.y - cells[0].extent.y) / 2;
      drawBitmapRegionScaled(profile->mTextureHandle, RectI(offset.x, y, cell.extent.x, cell.extent.y), cell);
      // The width of cell 0 is used whichever cell was drawn, so the caption does not shift
      // between states.
      textX += cells[0].extent.x + 2;
   }
   if (mButtonText && mButtonText[0])
   {
      setBitmapTint(ColorF(textColor.red / 255.0f, textColor.green / 255.0f, textColor.blue / 255.0f,
                           textColor.alpha / 255.0f));
      renderJustifiedText(Point2I(textX, offset.y),
                          Point2I(mBounds.extent.x - mBounds.extent.y, mBounds.extent.y), mButtonText);
   }
   renderChildControls(offset, updateRect);
}

// With the inactive state in use, an inactive box still takes clicks.
void GuiCheckBoxCtrl::onMouseDown(const GuiEvent& event)
{
   // press() is called without a test of mActive, because a click is how the user leaves the
   // inactive state.
   if (mUseInactiveState)
      press();
   else
      Parent::onMouseDown(event);
}

void GuiCheckBoxCtrl::onMouseUp(const GuiEvent& event)
{
   if (mUseInactiveState)
      release();
   else
      Parent::onMouseUp(event);
}

void GuiCheckBoxCtrl::onAction()
{
   if (!mUseInactiveState)
   {
      Parent::onAction();
      return;
   }
   // The command run below may delete this control; the hold lets the code notice that before it
   // touches a member again.
   Hold self(this);
   if (mButtonType == ButtonTypeCheck)
   {
      // inactive -> on -> off -> inactive (the state stays off)
      if (!mActive)
      {
         setActive(true);
         mStateOn = true;
      }
      else if (mStateOn)
         mStateOn = false;
      else
         setActive(false);
      // Off and inactive both store "0" in the variable; getScriptValue is what tells them apart,
      // with "-1".
      if (mConsoleVariable && mConsoleVariable[0])
         Con::setVariable(mConsoleVariable, mStateOn ? "1" : "0");
      if (mConsoleCommand && mConsoleCommand[0])
      {
         Con::evaluateInOwnFrame(mConsoleCommand);
         if (self.removed())
            return;
      }
   }
   setUpdate();
   if (isMethod("onClick"))
      Con::executef(this, 1, "onClick");
}

const char* GuiCheckBoxCtrl::getScriptValue()
{
   if (mUseInactiveState && !mActive)
      return "-1";
   return Parent::getScriptValue();
}

void GuiCheckBoxCtrl::setStateOnText(const char* text)
{
   const bool isTrue = strcasecmp(text, "true") == 0;
   if (isTrue || strcasecmp(text, "false") == 0)
   {
      if (mUseInactiveState)
         setActive(true);
      setStateOn(isTrue);
      return;
   }
   // With three states, -1 greys the box, 0 is off and 2 is on. Without them any nonzero number
   // means on, -1 included.
   const S32 n = scriptWholeNumber(text);
   if (!mUseInactiveState)
   {
      setStateOn(n != 0);
      return;
   }
   // Greying leaves mStateOn as it was, so it can still be true while the script value reads "-1".
   if (n < 0)
   {
      setActive(false);
      return;
   }
   setActive(true);
   setStateOn(n > 0);
}

GuiRadioCtrl::GuiRadioCtrl()
{
   mButtonType = ButtonTypeRadio;
}

ConsoleMethod(GuiCheckBoxCtrl, setStateOn, void, 3, 3,
              "(state) \"true\"/\"false\" or a number; below 0 greys a box with useInactiveState.")
{
   object->setStateOnText(argv[2]);
}
