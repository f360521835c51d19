// GuiTextCtrl: one line of text from the "text" field, a language table or a bound variable.
#include "gui/controls/guiTextCtrl.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "platform/stringTable.h"
#include "core/unicode.h"
#include "gui/core/guiProfiles.h"
#include "gui/controls/guiTextID.h"
#include "platform/platformString.h"
#include "ygl/dgl.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// Shows one line of text kept in the buffer mText. Waking, the text id, the bound variable and
// scripts all change it through setText, which copies the text, takes the profile's font, resizes
// the control and writes the variable; onAdd alone copies the initial text directly. In the other
// direction, onPreRender picks up changes a script made to the variable. The font is taken on
// waking or in setText and given up on sleep.
IMPLEMENT_CONOBJECT(GuiTextCtrl);

GuiTextCtrl::GuiTextCtrl()
   : mInitialText(StringTable->insert("")),
     mInitialTextID(StringTable->insert("")),
     mMaxStrLen(S32(MaxTextBytes))
{
   mText[0] = '\0';
}

GuiTextCtrl::~GuiTextCtrl()
{
   mFont = nullptr;
}

void GuiTextCtrl::initPersistFields()
{
   Parent::initPersistFields();
   // Writing goes to mInitialText, but reading returns mText, so scripts see the text now shown
   // and not the one first given.
   addProtectedField("text", TypeCaseString, FIELD_OFFSET(GuiTextCtrl, mInitialText),
                     &GuiTextCtrl::setInitialText, &GuiTextCtrl::getInitialText);
   addField("textID", TypeString, FIELD_OFFSET(GuiTextCtrl, mInitialTextID));
   addField("maxLength", TypeS32, FIELD_OFFSET(GuiTextCtrl, mMaxStrLen));
}

bool GuiTextCtrl::setInitialText(ConsoleObject* object, const char* data)
{
   GuiTextCtrl* ctrl = static_cast<GuiTextCtrl*>(object);
   // Before registration only the field is filled, and onAdd copies it into the buffer; afterwards
   // the text is shown at once.
   if (ctrl->isProperlyAdded())
      ctrl->setText(data);
   return true;
}

const char* GuiTextCtrl::getInitialText(ConsoleObject* object, const char*)
{
   return static_cast<GuiTextCtrl*>(object)->mText;
}

void GuiTextCtrl::copyText(const char* text, U32 maxBytes)
{
   if (maxBytes > MaxTextBytes)
      maxBytes = MaxTextBytes;
   const U32 length = text ? utf8PrefixBytes(reinterpret_cast<const UTF8*>(text), maxBytes) : 0;
   // memmove, because the source may lie in mText itself, for example when the result of
   // getScriptValue is passed back in.
   if (length)
      std::memmove(mText, text, length);
   // length can reach MaxTextBytes, so mText needs one byte more than that. A null text empties
   // the buffer.
   mText[length] = '\0';
}

bool GuiTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Not setText: adding the control leaves the bound variable and the size alone.
   copyText(mInitialText);
   return true;
}

void GuiTextCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // A text id takes precedence over the plain text.
   if (mInitialTextID && mInitialTextID[0])
      setTextID(mInitialTextID);
   else
      setText(mInitialText);
}

bool GuiTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   mFont = profile ? profile->mFont : Resource<GFont>();
   // When the id yields a text, setText also writes it to the bound variable, so the read below
   // gets that same text back instead of the variable's older value.
   if (mInitialTextID && mInitialTextID[0])
      setTextID(mInitialTextID);
   if (mConsoleVariable && mConsoleVariable[0])
   {
      const char* value = Con::getVariable(mConsoleVariable);
      if (value && value[0])
      {
         // A maxLength of zero or less allows no bytes, which leaves the text empty.
         const U32 limit = mMaxStrLen > 0 ? U32(mMaxStrLen) : 0;
         const U32 length = utf8PrefixBytes(reinterpret_cast<const UTF8*>(value), limit);
         // A character left at length means the value is too long: with a limit of 5, "abcdefg" is
         // copied and shown as "abcde", and setText writes the shorter form back to the variable.
         if (value[length])
         {
            std::string cut(value, length);
            setScriptValue(cut.c_str());
         }
         else
            setScriptValue(value);
      }
   }
   autoSize();
   return true;
}

void GuiTextCtrl::onSleep()
{
   Parent::onSleep();
   mFont = nullptr;
}

void GuiTextCtrl::autoSize()
{
   GuiControlProfile* profile = mProfile;
   if (!profile || !(profile->mAutoSizeWidth || profile->mAutoSizeHeight))
      return;
   GFont* font = profile->mFont.getPointer();
   if (!font)
      return;
   // A font 14 high gives a control 18 high; the width, in contrast, gets no margin.
   const S32 height = S32(font->getHeight()) + 4;
   Point2I extent = mBounds.extent;
   if (profile->mAutoSizeWidth)
   {
      extent.x = S32(font->getStrWidth(reinterpret_cast<const UTF8*>(mText)));
      if (profile->mAutoSizeHeight)
         extent.y = height;
   }
   else
      extent.y = height;
   resize(mBounds.point, extent);
}

void GuiTextCtrl::setText(const char* text)
{
   // The profile stays readable for the whole call even when a callback deletes it.
   GuiControlProfile* profile = mProfile;
   // Without a profile the call does nothing at all; even the text stays as it was.
   if (!profile)
      return;
   Hold heldProfile(profile);
   // A null text keeps the present one but still renews the font, the size and the variable.
   if (text)
      copyText(text);
   if (!heldProfile.removed())
      mFont = profile->mFont;
   autoSize();
   if (mConsoleVariable && mConsoleVariable[0])
      Con::setVariable(mConsoleVariable, mText);
   setUpdate();
}

void GuiTextCtrl::setTextID(const char* idVariable)
{
   const S32 id = readTextID(idVariable);
   // -1 means no usable id; text and stored id stay unchanged.
   if (id == -1)
      return;
   // Remembered so that the next wake looks the text up again.
   mInitialTextID = StringTable->insert(idVariable);
   setTextIDIndex(id);
}

void GuiTextCtrl::setTextIDIndex(S32 id)
{
   if (const char* text = findLocalisedText(this, id))
      setText(text);
}

void GuiTextCtrl::onPreRender()
{
   if (!mConsoleVariable || !mConsoleVariable[0])
      return;
   const char* value = Con::getVariable(mConsoleVariable);
   // The comparison, which ignores case, avoids a resize and a write to the variable on every
   // frame. An empty variable leaves the text standing.
   if (value && value[0] && strcasecmp(value, mText) != 0)
      setText(value);
}

void GuiTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (GuiControlProfile* profile = mProfile)
   {
      const ColorI& color = profile->getFontColor(GuiControlProfile::ColorNormal);
      setBitmapTint(ColorF(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f));
      renderJustifiedText(offset, mBounds.extent, mText);
   }
   renderChildControls(offset, updateRect);
}

const char* GuiTextCtrl::getScriptValue()
{
   // Hands out the live buffer, whose contents change with the next setText.
   return mText;
}

void GuiTextCtrl::setScriptValue(const char* value)
{
   setText(value);
}

ConsoleMethod(GuiTextCtrl, setText, void, 3, 3, "(string text) Shows the text.")
{
   object->setText(argv[2]);
}

ConsoleMethod(GuiTextCtrl, setTextID, void, 3, 3, "(string idVariable) Shows the localised text whose id the variable holds.")
{
   object->setTextID(argv[2]);
}
