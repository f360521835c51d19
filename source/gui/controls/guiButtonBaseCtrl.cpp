// GuiButtonBaseCtrl: pressing, releasing, keys, accelerators, button types and sounds.
//
// Script callbacks may delete the button: every step after one asks a hold of the
// button and returns at once when it was removed.
#include "gui/controls/guiButtonBaseCtrl.h"
#include "audio/audio.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "platform/stringTable.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "gui/controls/guiTextID.h"
#include "platform/platformInput.h"
#include "platform/platformString.h"

#include <cstdlib>

namespace {

// Turns mouse, keyboard and accelerator input into one action, and keeps the on state of toggle
// and radio buttons. Each input path sets mDepressed when pressed and, on release, clears it
// before calling onAction, which changes the state, tells the radio group and then runs the script
// and parent actions. Radio buttons stay exclusive through a group message that carries the group
// number. Since the action may delete the button, members are touched afterwards only behind a
// hold.
const EnumTable::Entry gButtonTypeEntries[] = {
   {GuiButtonBaseCtrl::ButtonTypePush, "PushButton"},
   {GuiButtonBaseCtrl::ButtonTypeCheck, "ToggleButton"},
   {GuiButtonBaseCtrl::ButtonTypeRadio, "RadioButton"},
};
const EnumTable gButtonTypeTable(3, gButtonTypeEntries);

// Return and space, without modifier keys, click a focused button.
bool isClickKey(const GuiEvent& event)
{
   return event.modifier == 0 && (event.keyCode == KeyReturn || event.keyCode == KeySpace);
}

}  // namespace

IMPLEMENT_CONOBJECT(GuiButtonBaseCtrl);

GuiButtonBaseCtrl::GuiButtonBaseCtrl()
   : mButtonText(StringTable->insert("Button", true)),
     mButtonTextID(StringTable->insert("")),
     mDepressed(false),
     mHighlighted(false),
     mStateOn(false),
     mButtonType(ButtonTypePush),
     mRadioGroup(-1)
{
   mActive = true;
}

void GuiButtonBaseCtrl::addButtonFields()
{
   addGroup("Misc");
   addField("text", TypeCaseString, FIELD_OFFSET(GuiButtonBaseCtrl, mButtonText));
   addField("textID", TypeString, FIELD_OFFSET(GuiButtonBaseCtrl, mButtonTextID));
   addField("groupNum", TypeS32, FIELD_OFFSET(GuiButtonBaseCtrl, mRadioGroup));
   addField("buttonType", TypeEnum, FIELD_OFFSET(GuiButtonBaseCtrl, mButtonType), 1, &gButtonTypeTable);
   endGroup("Misc");
}

void GuiButtonBaseCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addButtonFields();
}

void GuiButtonBaseCtrl::wakeState()
{
   // A named console variable overrides the state the button had before waking.
   if (mConsoleVariable && mConsoleVariable[0])
      mStateOn = Con::getBoolVariable(mConsoleVariable);
   if (mButtonTextID && mButtonTextID[0])
      setTextID(mButtonTextID);
}

bool GuiButtonBaseCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   wakeState();
   return true;
}

void GuiButtonBaseCtrl::setText(const char* text)
{
   mButtonText = StringTable->insert(text ? text : "", true);
}

void GuiButtonBaseCtrl::setTextID(const char* idVariable)
{
   // An id that cannot be read (-1) leaves both caption and stored name alone. A readable id
   // without a text is still stored, but the caption stays.
   const S32 id = readTextID(idVariable);
   if (id == -1)
      return;
   mButtonTextID = StringTable->insert(idVariable);
   if (const char* text = findLocalisedText(this, id))
      setText(text);
}

void GuiButtonBaseCtrl::setStateOn(bool on)
{
   if (!mActive)
      return;
   if (mButtonType == ButtonTypeCheck)
      mStateOn = on;
   else if (mButtonType == ButtonTypeRadio)
   {
      Hold self(this);
      // The message goes out before the state is set, because onGroupMessage turns the sender on.
      // In this order, setting a radio button off leaves its whole group off.
      messageSiblings(mRadioGroup);
      if (self.removed())
         return;
      mStateOn = on;
   }
   setUpdate();
}

const char* GuiButtonBaseCtrl::getScriptValue()
{
   return mStateOn ? "1" : "0";
}

void GuiButtonBaseCtrl::setScriptValue(const char* value)
{
   // Unlike setStateOn, this works on an inactive button and for every button type, and it sends
   // no group message.
   mStateOn = strToBool(value);
   if (mConsoleVariable && mConsoleVariable[0])
      Con::setVariable(mConsoleVariable, mStateOn ? "1" : "0");
   setUpdate();
}

void GuiButtonBaseCtrl::playSound(bool down)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   AudioProfile* sound = down ? profile->mSoundButtonDown : profile->mSoundButtonOver;
   if (!sound)
      return;
   if (AudioHandle handle = alxCreateSourceForProfile(sound))
      alxPlay(handle);
}

void GuiButtonBaseCtrl::press()
{
   if (GuiControlProfile* profile = mProfile; profile && profile->mCanKeyFocus)
      setFirstResponder();
   playSound(true);
   // While the lock is held, onMouseEnter and onMouseLeave follow the pointer by setting and
   // clearing mDepressed.
   if (GuiCanvas* root = getRoot())
      root->mouseLock(this);
   mDepressed = true;
   setUpdate();
}

void GuiButtonBaseCtrl::release()
{
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
   setUpdate();
   // Cleared before the action, which may delete the button.
   const bool click = mDepressed;
   mDepressed = false;
   if (click)
      onAction();
}

void GuiButtonBaseCtrl::onMouseDown(const GuiEvent&)
{
   if (mActive)
      press();
}

void GuiButtonBaseCtrl::onMouseUp(const GuiEvent&)
{
   if (mActive)
      release();
}

void GuiButtonBaseCtrl::onMouseEnter(const GuiEvent&)
{
   setUpdate();
   GuiCanvas* root = getRoot();
   // Coming back with the mouse still locked resumes the press, without the hover sound.
   if (root && root->getMouseLockedControl() == this)
      mDepressed = true;
   else if (mActive)
      playSound(false);
   mHighlighted = true;
   // Kept last, because the script may delete the button.
   Con::executef(this, 1, "onMouseEnter");
}

void GuiButtonBaseCtrl::onMouseLeave(const GuiEvent&)
{
   setUpdate();
   GuiCanvas* root = getRoot();
   if (root && root->getMouseLockedControl() == this)
      mDepressed = false;
   mHighlighted = false;
   Con::executef(this, 1, "onMouseLeave");
}

void GuiButtonBaseCtrl::onRightMouseUp(const GuiEvent&)
{
   Con::executef(this, 1, "onRightClick");
}

void GuiButtonBaseCtrl::onAcceleratorDown(U32)
{
   if (!mActive)
      return;
   mDepressed = true;
   if (GuiControlProfile* profile = mProfile; profile && profile->mTabable)
      setFirstResponder();
}

void GuiButtonBaseCtrl::onAcceleratorUp(U32)
{
   if (!mActive)
      return;
   // Without a matching accelerator press there is nothing to click, just a redraw.
   if (mDepressed)
   {
      mDepressed = false;
      Hold self(this);
      onAction();
      if (self.removed())
         return;
   }
   setUpdate();
}

bool GuiButtonBaseCtrl::onKeyDown(const GuiEvent& event)
{
   // An inactive button reports the key as handled, so the parent's key handling does not run.
   if (!mActive)
      return true;
   if (isClickKey(event))
   {
      playSound(true);
      mDepressed = true;
      return true;
   }
   return Parent::onKeyDown(event);
}

bool GuiButtonBaseCtrl::onKeyUp(const GuiEvent& event)
{
   if (!mActive)
      return true;
   // The press must have been seen here too: a return key pressed elsewhere and let go on this
   // button does not click it.
   if (mDepressed && isClickKey(event))
   {
      // A keyboard click leaves no pressed state behind.
      mDepressed = false;
      setUpdate();
      onAction();
      return true;
   }
   return Parent::onKeyUp(event);
}

void GuiButtonBaseCtrl::onAction()
{
   if (!mActive)
      return;
   // The state changes before any script runs, so onClick already sees the new value. Each call
   // that may run script is followed by a check of the hold, up to the parent's action, after
   // which nothing is touched.
   Hold self(this);
   if (mButtonType == ButtonTypeCheck)
   {
      mStateOn = !mStateOn;
      if (mConsoleVariable && mConsoleVariable[0])
         Con::setVariable(mConsoleVariable, mStateOn ? "1" : "0");
   }
   else if (mButtonType == ButtonTypeRadio)
   {
      mStateOn = true;
      // The siblings turn themselves off on this message. If A is on and B is clicked, A receives
      // B as the sender and goes off.
      messageSiblings(mRadioGroup);
      if (self.removed())
         return;
   }
   setUpdate();
   if (isMethod("onClick"))
   {
      Con::executef(this, 1, "onClick");
      if (self.removed())
         return;
   }
   Parent::onAction();
}

// The message is the group number itself. Radio buttons left at the default of -1 therefore form a
// group together.
void GuiButtonBaseCtrl::onGroupMessage(GuiControl* sender, S32 message)
{
   if (message != mRadioGroup || mButtonType != ButtonTypeRadio)
      return;
   setUpdate();
   mStateOn = sender == this;
}

ConsoleMethod(GuiButtonBaseCtrl, performClick, void, 2, 2, "() Clicks the button.")
{
   // Goes straight to the action, with no press sound, focus or mouse lock; an inactive button
   // still ignores it.
   object->onAction();
}

ConsoleMethod(GuiButtonBaseCtrl, setText, void, 3, 3, "(string text) Sets the caption.")
{
   object->setText(argv[2]);
}

ConsoleMethod(GuiButtonBaseCtrl, setTextID, void, 3, 3, "(string idVariable) Sets the localised caption.")
{
   object->setTextID(argv[2]);
}

ConsoleMethod(GuiButtonBaseCtrl, getText, const char*, 2, 2, "() The caption.")
{
   return object->getText();
}

ConsoleMethod(GuiButtonBaseCtrl, setStateOn, void, 3, 3, "(bool on) Turns a toggle or radio button on or off.")
{
   object->setStateOn(strToBool(argv[2]));
}
