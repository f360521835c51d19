// The typed inspector rows and the binding of their console types.
#include "gui/editor/guiObjectFieldTypes.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/simManager.h"
#include "console/objects/simSet.h"
#include "platform/stringTable.h"
#include "gui/controls/guiButtonCtrl.h"
#include "gui/controls/guiCheckBoxCtrl.h"
#include "gui/controls/guiPopUpMenuCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiPersistentField.h"
#include "gui/core/guiProfiles.h"
#include "platform/platformString.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Supplies the editing controls for particular console types: menus, check boxes, and text edits
// with a browse button. On registration, initPersistFields hands the class name to the console
// type, and GuiInspectorGroup::createFieldRow later reads that name to create the matching row.
// createEditControl then builds the control, whose console command carries a new value back by
// object id, either as a direct script assignment or through the row's apply. Since ids are
// written into the command text, a control whose id appears in a command is adopted first.
IMPLEMENT_CONOBJECT(GuiInspectorTypeEnum);
IMPLEMENT_CONOBJECT(GuiInspectorTypeCheckBox);
IMPLEMENT_CONOBJECT(GuiInspectorTypeGuiProfile);
IMPLEMENT_CONOBJECT(GuiInspectorTypeFileName);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColor);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColorI);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColorF);

namespace {

using InspectorText::formatText;

// An id that Con::getType does not know is passed over. Such a type has no custom row, and
// GuiInspectorGroup::makeRow falls back to the plain field.
void bindType(S32 typeId, const char* className)
{
   if (ConsoleBaseType* type = Con::getType(typeId))
      type->setInspectorFieldType(className);
}

}  // namespace

//-----------------------------------------------------------------------------
// Enumerations

void GuiInspectorTypeEnum::initPersistFields()
{
   Parent::initPersistFields();
   bindType(TypeEnum, "GuiInspectorTypeEnum");
}

GuiControl* GuiInspectorTypeEnum::createEditControl()
{
   GuiPopUpMenuCtrl* menu = new GuiPopUpMenuCtrl();
   setPersistentField(menu, "profile", "InspectorTypeEnumProfile");
   setPersistentField(menu, "text", readValue());
   adoptControl(menu, editControlName(menu).c_str());
   // The command assigns the field from script and then inspects the same target again, which
   // refreshes the rows. With target 1201, field horizSizing, menu 1310 and inspector 1105 it
   // reads "1201.horizSizing = 1310.getText();1105.inspect(1201);".
   menu->setConsoleCommand(formatText("%d.%s = %d.getText();%d.inspect(%d);", targetId(), getFieldName(),
                                      S32(menu->getId()), inspectorId(), targetId())
                              .c_str());
   // A field without a table leaves the menu without entries, though it still shows the current
   // text set above.
   if (mField && mField->table)
      for (S32 i = 0; i < mField->table->count; i++)
         menu->addEntry(mField->table->table[i].label, mField->table->table[i].value);
   return menu;
}

void GuiInspectorTypeEnum::showValue(const char* text)
{
   if (GuiPopUpMenuCtrl* menu = dynamic_cast<GuiPopUpMenuCtrl*>(mEdit.getObject()))
      menu->setText(text ? text : "");
}

// Null text counts as an empty string. The text is not checked against the table's labels, and the
// menu shows what was passed in without reading the field back.
void GuiInspectorTypeEnum::applyValue(const char* text)
{
   SimObject* target = mTarget;
   if (!mField || !target)
      return;
   StringTableEntry value = StringTable->insert(text ? text : "", true);
   target->setDataField(mField->fieldName, nullptr, value);
   showValue(value);
}

// A missing field, target or value reads as an empty string, so the result can go straight to
// showValue.
const char* GuiInspectorTypeEnum::readValue()
{
   SimObject* target = mTarget;
   if (!mField || !target)
      return "";
   const char* value = target->getDataField(mField->fieldName, nullptr);
   return value ? value : "";
}

//-----------------------------------------------------------------------------
// Booleans

void GuiInspectorTypeCheckBox::initPersistFields()
{
   Parent::initPersistFields();
   bindType(TypeBool, "GuiInspectorTypeCheckBox");
}

GuiControl* GuiInspectorTypeCheckBox::createEditControl()
{
   GuiCheckBoxCtrl* box = new GuiCheckBoxCtrl();
   setPersistentField(box, "profile", "InspectorTypeCheckboxProfile");
   setPersistentField(box, "text", "");
   adoptControl(box, editControlName(box).c_str());
   // The starting state is set before the command exists, so filling the box cannot run apply.
   box->setScriptValue(readValue());
   box->setConsoleCommand(formatText("%d.apply(%d.getValue());", S32(getId()), S32(box->getId())).c_str());
   return box;
}

void GuiInspectorTypeCheckBox::showValue(const char* text)
{
   if (GuiCheckBoxCtrl* box = dynamic_cast<GuiCheckBoxCtrl*>(getEditControl()))
      box->setScriptValue(text);
}

//-----------------------------------------------------------------------------
// Profiles

void GuiInspectorTypeGuiProfile::initPersistFields()
{
   Parent::initPersistFields();
   bindType(TypeGuiProfile, "GuiInspectorTypeGuiProfile");
   // The parent call has just made this same binding, so TypeEnum still leads to the plain
   // enumeration row.
   bindType(TypeEnum, "GuiInspectorTypeEnum");
}

GuiControl* GuiInspectorTypeGuiProfile::createEditControl()
{
   GuiPopUpMenuCtrl* menu = new GuiPopUpMenuCtrl();
   setPersistentField(menu, "profile", "InspectorTypeEnumProfile");
   setPersistentField(menu, "text", readValue());
   adoptControl(menu, editControlName(menu).c_str());
   // Unlike the enumeration row's command, this one goes through the row's own apply instead of
   // assigning the field from script.
   menu->setConsoleCommand(formatText("%d.apply(%d.getText());", S32(getId()), S32(menu->getId())).c_str());

   std::vector<std::string> names;
   if (SimSet* group = Sim::getGuiDataGroup())
      for (SimObject* object : *group)
         if (dynamic_cast<GuiControlProfile*>(object) && object->getName() && object->getName()[0])
            names.emplace_back(object->getName());
   InspectorText::addNamesDescending(menu, std::move(names));
   return menu;
}

//-----------------------------------------------------------------------------
// Text edit with a browse button

GuiInspectorBrowseField::~GuiInspectorBrowseField()
{
   mBrowseButton = nullptr;
}

// The edit is returned as the row's main control, while the button is kept in mBrowseButton for
// layoutBrowse. The command belongs to the button alone.
GuiControl* GuiInspectorBrowseField::createBrowseEdit(const std::string& command)
{
   GuiTextEditCtrl* edit = new GuiTextEditCtrl();
   setPersistentField(edit, "profile", "GuiInspectorTextEditProfile");
   adoptControl(edit, editControlName(edit).c_str());
   // The same apply call serves both the alternate command and Validate, so either route writes
   // the edit's current text.
   const std::string applyText = formatText("%d.apply(%d.getText());", S32(getId()), S32(edit->getId()));
   edit->setAltConsoleCommand(applyText.c_str());
   setPersistentField(edit, "Validate", applyText.c_str());

   GuiButtonCtrl* button = new GuiButtonCtrl();
   setPersistentField(button, "text", "...");
   setPersistentField(button, "Profile", "GuiInspectorTypeFileNameProfile");
   button->setConsoleCommand(command.c_str());
   adoptControl(button, nullptr);
   mBrowseButton = button;
   return edit;
}

bool GuiInspectorBrowseField::onAdd()
{
   if (!Parent::onAdd())
      return false;
   layoutBrowse();
   return true;
}

void GuiInspectorBrowseField::layoutBrowse()
{
   // With a width of 200 and a caption width of 80, b is 78: the edit starts at 79 and is 97 wide,
   // and the button starts at 174 and is 20 wide.
   const S32 w = mBounds.extent.x;
   const S32 h = mBounds.extent.y;
   const S32 b = captionWidth() - 2;
   if (GuiControl* edit = mEdit)
      edit->resize(Point2I(b + 1, 0), Point2I(w - b - 25, h));
   if (GuiControl* button = mBrowseButton)
      button->resize(Point2I(w - 26, 2), Point2I(20, h - 4));
}

void GuiInspectorBrowseField::layoutOnResize(const ResizeInfo& info)
{
   // The parent's layout must run first, so that the bounds set by layoutBrowse are the ones that
   // last.
   Parent::layoutOnResize(info);
   layoutBrowse();
}

void GuiInspectorTypeFileName::initPersistFields()
{
   Parent::initPersistFields();
   bindType(TypeFilename, "GuiInspectorTypeFileName");
}

GuiControl* GuiInspectorTypeFileName::createEditControl()
{
   // The value is escaped because it is placed inside a quoted script string, where a bare quote
   // would end the string early. It is also fixed in the command at this point, when the control
   // is built.
   const std::string value = InspectorText::escaped(readValue());
   return createBrowseEdit(
      formatText("getLoadFilename(\"*.*\", \"%d.apply\", \"%s\");", S32(getId()), value.c_str()));
}

// Starts with no function name. A derived constructor runs after this one and puts its own name in
// place, before createEditControl reads it.
GuiInspectorTypeColor::GuiInspectorTypeColor() : mColorFunction(StringTable->insert("")) {}

GuiControl* GuiInspectorTypeColor::createEditControl()
{
   const std::string value = InspectorText::escaped(readValue());
   const char* function = mColorFunction && mColorFunction[0] ? mColorFunction : nullptr;
   // Without a colour function the button has nothing to call.
   return createBrowseEdit(function ? formatText("%s(\"%s\", \"%d.apply\");", function, value.c_str(), S32(getId()))
                                    : std::string());
}

GuiInspectorTypeColorI::GuiInspectorTypeColorI()
{
   mColorFunction = StringTable->insert("getColorI");
}

void GuiInspectorTypeColorI::initPersistFields()
{
   Parent::initPersistFields();
   bindType(TypeColorI, "GuiInspectorTypeColorI");
}

GuiInspectorTypeColorF::GuiInspectorTypeColorF()
{
   mColorFunction = StringTable->insert("getColorF");
}

void GuiInspectorTypeColorF::initPersistFields()
{
   Parent::initPersistFields();
   bindType(TypeColorF, "GuiInspectorTypeColorF");
}
