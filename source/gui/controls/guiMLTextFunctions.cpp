// GuiMLTextCtrl: persistent fields, script methods and the "StripMLControlChars" function.
#include "gui/controls/guiMLTextCtrl.h"

#include "audio/audioDataBlock.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "console/numberText.h"
#include "gui/controls/guiMLTextStrip.h"
#include "platform/platformString.h"

#include <cstdlib>
#include <cstring>

// Makes the markup control usable from script: it registers the class, its saved fields and
// methods that convert their string arguments and forward to the object. The "text" field goes
// through a pair of accessors, so a registered control is read and written through its live text,
// not the stored initial string. StripMLControlChars stands apart and works on a plain string
// without a control.
IMPLEMENT_CONOBJECT(GuiMLTextCtrl);

void GuiMLTextCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addFieldV("lineSpacing", TypeS32, FIELD_OFFSET(GuiMLTextCtrl, mLineSpacingPixels),
             GuiCoordinateValidator::whole());
   addField("allowColorChars", TypeBool, FIELD_OFFSET(GuiMLTextCtrl, mAllowColorChars));
   addField("maxChars", TypeS32, FIELD_OFFSET(GuiMLTextCtrl, mMaxBufferSize));
   addField("deniedSound", TypeAudioProfilePtr, FIELD_OFFSET(GuiMLTextCtrl, mDeniedSound));
   // mInitialText is the storage behind the field; the two accessors decide when the live text
   // stands in for it.
   addProtectedField("text", TypeCaseString, FIELD_OFFSET(GuiMLTextCtrl, mInitialText), &GuiMLTextCtrl::setTextField,
                     &GuiMLTextCtrl::getTextField);
}

bool GuiMLTextCtrl::setTextField(ConsoleObject* object, const char* data)
{
   GuiMLTextCtrl* ctrl = static_cast<GuiMLTextCtrl*>(object);
   // Before registration setText is not called; the initial string belongs to the field's storage
   // until then.
   if (ctrl->isProperlyAdded())
      ctrl->setText(data, U32(std::strlen(data)));
   return true;
}

const char* GuiMLTextCtrl::getTextField(ConsoleObject* object, const char* data)
{
   GuiMLTextCtrl* ctrl = static_cast<GuiMLTextCtrl*>(object);
   // An unregistered control answers the stored string it was handed, since its text buffer may
   // not yet reflect the field.
   return ctrl->isProperlyAdded() ? ctrl->getScriptValue() : data;
}

ConsoleMethod(GuiMLTextCtrl, setText, void, 3, 3, "(text) Replaces the text.")
{
   object->setText(argv[2], U32(std::strlen(argv[2])));
}

ConsoleMethod(GuiMLTextCtrl, getText, const char*, 2, 2, "() The text, markup included.")
{
   return object->getScriptValue();
}

ConsoleMethod(GuiMLTextCtrl, addText, void, 4, 4, "(text, reformat) Appends text.")
{
   object->addText(argv[2], U32(std::strlen(argv[2])), strToBool(argv[3]));
}

ConsoleMethod(GuiMLTextCtrl, setCursorPosition, bool, 3, 3, "(index) Moves the cursor; true when clamped.")
{
   return object->setCursorPosition(scriptWholeNumber(argv[2]));
}

ConsoleMethod(GuiMLTextCtrl, scrollToTag, void, 3, 3, "(tagId) Scrolls the line tag into view.")
{
   object->scrollToTag(scriptWholeNumber(argv[2]));
}

ConsoleMethod(GuiMLTextCtrl, scrollToTop, void, 2, 2, "() Scrolls to the top.")
{
   object->scrollToTop();
}

ConsoleMethod(GuiMLTextCtrl, scrollToBottom, void, 2, 2, "() Scrolls to the bottom.")
{
   object->scrollToBottom();
}

ConsoleMethod(GuiMLTextCtrl, forceReflow, void, 2, 2, "() Lays the text out now.")
{
   object->forceReflow();
}

ConsoleMethod(GuiMLTextCtrl, setAlpha, void, 3, 3, "(alpha) Scales the alpha of the text colours.")
{
   object->setAlpha(F32(scriptAtof(argv[2])));
}

ConsoleFunction(StripMLControlChars, const char*, 2, 2,
                "(string) A short plain line (at most 63 bytes): control characters and layout tags removed; "
                "<br> and the shadow and link-colour tags stay.")
{
   // The result must outlive this call, so it goes into a console return buffer; the same size
   // bounds both the buffer and the write.
   char* buffer = Con::getReturnBuffer(StripMLBytes);
   stripMLControlChars(argv[1], buffer, StripMLBytes);
   return buffer;
}
