// Inspector rows: the plain row, the dynamic-field row with its rename edit and delete
// button, and the datablock row.
#include "gui/editor/guiObjectFields.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/scriptText.h"
#include "console/objects/simManager.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simSet.h"
#include "platform/stringTable.h"
#include "gui/controls/guiBitmapButtonCtrl.h"
#include "gui/controls/guiPopUpMenuCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiPersistentField.h"
#include "gui/core/guiProfileNames.h"
#include "gui/core/guiProfiles.h"
#include "platform/platformString.h"
#include "ygl/dgl.h"
#include "ygl/gFont.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

// Builds the rows of an object inspector, each pairing a caption with a control that shows one
// field of a target object and writes edits back. On registration a row creates its control
// through a virtual method, places it beside the caption and fills it with the field's value;
// edits return later as script commands that name objects by id. The dynamic row adds a rename box
// and a delete button, and the datablock row offers a pop-up of matching names. The target must be
// set before registration, which fails without one.
IMPLEMENT_CONOBJECT(GuiInspectorField);
IMPLEMENT_CONOBJECT(GuiInspectorDynamicField);
IMPLEMENT_CONOBJECT(GuiInspectorDatablockField);

namespace {

using InspectorText::formatText;

// A null control, or one that is not a text control, fails the cast and is left alone.
void setTextOf(GuiControl* control, const char* text)
{
   if (GuiTextCtrl* textCtrl = dynamic_cast<GuiTextCtrl*>(control))
      textCtrl->setText(text ? text : "");
}

}  // namespace

//-----------------------------------------------------------------------------
// GuiInspectorField

GuiInspectorField::GuiInspectorField()
   : mCaption(StringTable->insert("")), mField(nullptr), mArrayIndex(nullptr)
{
   mBounds.point.set(0, 0);
   mBounds.extent.set(100, 20);
   mCanSave = false;
}

GuiInspectorField::GuiInspectorField(GuiInspectorGroup* group, SimObject* target, const AbstractClassRep::Field* field)
   : GuiInspectorField()
{
   mGroup = group;
   mTarget = target;
   // A row made this way shows the field itself; for one element of an array, bindField has to be
   // called again with the index before the row is registered.
   bindField(field, nullptr);
}

GuiInspectorField::~GuiInspectorField() = default;

// Only the pointer changes: the shown value and the control names made in onAdd stay as they were.
void GuiInspectorField::setTargetObject(SimObject* object)
{
   mTarget = object;
}

void GuiInspectorField::setOwnerGroup(GuiInspectorGroup* group)
{
   mGroup = group;
}

void GuiInspectorField::bindField(const AbstractClassRep::Field* field, const char* arrayIndex)
{
   mField = field;
   // The index is kept in the string table, so the caller's buffer may go away. Null means no
   // index, which differs from "0".
   mArrayIndex = arrayIndex ? StringTable->insert(arrayIndex) : nullptr;
   // A null field unbinds the row: name and value read as empty, while the caption stays as it
   // was.
   if (!field)
      return;
   // Name and index are joined without brackets, so field "skin" with index "2" is captioned
   // "skin2". The true argument asks for a case-sensitive entry, which keeps the spelling.
   if (mArrayIndex)
      mCaption = StringTable->insert((std::string(field->fieldName) + mArrayIndex).c_str(), true);
   else
      mCaption = field->fieldName;
}

const char* GuiInspectorField::getFieldName()
{
   if (!mField)
      return "";
   if (!mArrayIndex)
      return mField->fieldName;
   // The joined name lives in a member because the caller gets a bare pointer; the next call on
   // this row overwrites it.
   mFieldName = std::string(mField->fieldName) + mArrayIndex;
   return mFieldName.c_str();
}

S32 GuiInspectorField::targetId() const
{
   SimObject* target = mTarget;
   return target ? S32(target->getId()) : 0;
}

S32 GuiInspectorField::inspectorId() const
{
   // Follows the row to its group and on to the inspector; 0 stands for a missing link at either
   // step.
   GuiInspectorGroup* group = mGroup;
   GuiInspector* inspector = group ? group->getInspector() : nullptr;
   return inspector ? S32(inspector->getId()) : 0;
}

std::string GuiInspectorField::editControlName(const GuiControl* edit) const
{
   // For a text edit on target 1234 this gives IE_GuiTextEditCtrl_1234_Field. The field is not
   // part of the name, so rows of one target can share it; commands therefore use ids.
   return formatText("IE_%s_%d_Field", edit->getClassName(), targetId());
}

void GuiInspectorField::adoptControl(GuiControl* control, const char* name)
{
   // Registration comes first because it gives the control the id that callers then write into
   // their commands.
   control->registerObject(name);
   addObject(control);
}

GuiControl* GuiInspectorField::createEditControl()
{
   GuiTextEditCtrl* edit = new GuiTextEditCtrl();
   setPersistentField(edit, "profile", "GuiInspectorTextEditProfile");
   adoptControl(edit, editControlName(edit).c_str());
   // With row 1500 and edit 1501 the command reads 1500.apply(1501.getText()); and serves both as
   // the alternate command and as Validate. Both objects must be registered by now to have ids.
   const std::string command = formatText("%d.apply(%d.getText());", S32(getId()), S32(edit->getId()));
   edit->setAltConsoleCommand(command.c_str());
   setPersistentField(edit, "Validate", command.c_str());
   return edit;
}

void GuiInspectorField::showValue(const char* text)
{
   setTextOf(mEdit, text);
}

const char* GuiInspectorField::readValue()
{
   SimObject* target = mTarget;
   if (!mField || !target)
      return "";
   const char* value = target->getDataField(mField->fieldName, mArrayIndex);
   // Callers get an empty text, not null, when the row is unbound, the target is gone or the field
   // has no value.
   return value ? value : "";
}

void GuiInspectorField::applyValue(const char* text)
{
   SimObject* target = mTarget;
   if (!mField || !target)
      return;
   // The text is copied to the string table first, so it stays valid even if its source buffer is
   // reused during the steps below.
   StringTableEntry value = StringTable->insert(text ? text : "", true);
   // The write sits between the two calls that tell the target of an inspector edit. Showing the
   // value before inspectPostApply means the row is not touched after that call.
   target->inspectPreApply();
   target->setDataField(mField->fieldName, mArrayIndex, value);
   showValue(value);
   target->inspectPostApply();
}

RectI GuiInspectorField::valueBox() const
{
   const S32 c = captionWidth();
   // Leaves 1 pixel after the caption and 4 at the right edge. A row 200 wide with a caption of 80
   // gets a box from 81, 115 wide, ending at 196.
   return RectI(c + 1, 0, mBounds.extent.x - c - 5, mBounds.extent.y);
}

bool GuiInspectorField::onAdd()
{
   // The row needs its own id before createEditControl can write it into a command, so the
   // parent's registration comes first.
   if (!Parent::onAdd())
      return false;
   if (mTarget.isNull())
      return false;
   // This call is virtual: the datablock row supplies its pop-up here, and the steps below serve
   // either kind of control.
   GuiControl* edit = createEditControl();
   if (!edit)
      return false;
   mEdit = edit;
   // The versions here already attach the control through adoptControl; this covers one that
   // returns it unattached.
   if (edit->getParent() != this)
      addObject(edit);
   const RectI box = valueBox();
   edit->resize(box.point, box.extent);
   const char* const rowProfile = "GuiInspectorFieldProfile";
   // A missing profile is reported, but the row is still added.
   if (GuiControlProfile* profile = GuiControlProfile::find(rowProfile))
      setControlProfile(profile);
   else
      GuiProfileNames::reportMissing(this, rowProfile);
   showValue(readValue());
   return true;
}

void GuiInspectorField::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   // A resize can arrive before onAdd has made the control; then there is nothing to place yet.
   if (GuiControl* edit = mEdit)
   {
      const RectI box = valueBox();
      edit->resize(box.point, box.extent);
   }
}

void GuiInspectorField::renderBoxes(Point2I offset)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const S32 c = captionWidth();
   const RectI value = valueBox();
   renderFilledBorder(RectI(offset.x, offset.y, c, mBounds.extent.y), profile->mBorderColor, profile->mFillColor);
   renderFilledBorder(RectI(offset + value.point, value.extent), profile->mBorderColor, profile->mFillColor);
}

void GuiInspectorField::onRender(Point2I offset, const RectI& updateRect)
{
   renderBoxes(offset);
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->mFont.getPointer() : nullptr;
   if (font)
   {
      RectI captionBox(offset.x, offset.y, captionWidth(), mBounds.extent.y);
      const RectI saved = getDrawClipRect();
      // The intersection narrows captionBox to the part that may be drawn, which keeps a long
      // caption out of the value box. When nothing is left, the text is skipped and the clip stays
      // unchanged.
      if (captionBox.intersect(saved))
      {
         setDrawClipRect(captionBox);
         setBitmapTint(profile->getFontColor(GuiControlProfile::ColorNormal));
         // Centres the text vertically: a row 20 high with a font 14 high starts it 3 pixels down.
         const S32 y = (mBounds.extent.y - S32(font->getHeight())) / 2;
         drawTextString(font, Point2I(offset.x + CaptionMargin, offset.y + y),
                        reinterpret_cast<const UTF8*>(mCaption), profile->mFontColors);
         // The old clip must be back before the child controls are drawn, or they would be cut to
         // the caption column.
         setDrawClipRect(saved);
      }
   }
   GuiControl::onRender(offset, updateRect);
}

bool GuiInspectorField::captionIsCut() const
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->mFont.getPointer() : nullptr;
   if (!font || !mCaption || !mCaption[0])
      return false;
   const S64 width = font->getStrWidth(reinterpret_cast<const UTF8*>(mCaption));
   // The left margin counts as part of the width. A caption that ends exactly at the column's edge
   // is not cut.
   return CaptionMargin + width > captionWidth();
}

bool GuiInspectorField::renderTooltip(Point2I hoverPos, const char* tipText)
{
   // The full caption becomes the tip only when neither the caller nor the row has a tip and the
   // caption is cut.
   const bool ownTip = (tipText && tipText[0]) || (mTooltip && mTooltip[0]);
   if (!ownTip && captionIsCut())
      return Parent::renderTooltip(hoverPos, mCaption);
   return Parent::renderTooltip(hoverPos, tipText);
}

//-----------------------------------------------------------------------------
// GuiInspectorDynamicField

GuiInspectorDynamicField::GuiInspectorDynamicField() : mEntryName(nullptr) {}

// No class field is bound, so mField stays null and the base versions of the name, read and apply
// methods would do nothing; the overrides work from mEntryName. The pointer itself is kept, so it
// must be a string table entry.
GuiInspectorDynamicField::GuiInspectorDynamicField(GuiInspectorGroup* group, SimObject* target,
                                                   StringTableEntry fieldName)
   : mEntryName(fieldName)
{
   mGroup = group;
   mTarget = target;
   mCaption = fieldName ? fieldName : StringTable->insert("");
}

const char* GuiInspectorDynamicField::getFieldName()
{
   return mEntryName ? mEntryName : "";
}

const char* GuiInspectorDynamicField::readValue()
{
   SimObject* target = mTarget;
   DynamicFieldDictionary* fields = target ? target->getFieldDictionary() : nullptr;
   const char* value = fields ? fields->getFieldValue(mEntryName) : nullptr;
   return value ? value : "";
}

void GuiInspectorDynamicField::applyValue(const char* text)
{
   SimObject* target = mTarget;
   DynamicFieldDictionary* fields = target ? target->getFieldDictionary() : nullptr;
   // A late edit must not be written once the field has been deleted from the target.
   if (!fields || !mEntryName || !fields->findDynamicField(mEntryName))
      return;
   // What the box holds now: a text edit's typed text, not the label text it was given.
   std::string value(text ? text : "");
   // The text edit has to be tested first, since it is a text control as well and would otherwise
   // match the second cast.
   if (auto* typed = dynamic_cast<GuiTextEditCtrl*>(mEdit.getObject()))
      value = typed->getTextUTF8();
   else if (auto* edit = dynamic_cast<GuiTextCtrl*>(mEdit.getObject()))
      value = edit->getText() ? edit->getText() : "";
   // Escapes collapse in place while the string keeps its old size, so the resize cuts it at the
   // new terminator. A typed a\nb shrinks from 4 characters to 3.
   collapseEscape(value.data());
   value.resize(std::strlen(value.c_str()));
   fields->setFieldValue(mEntryName, value.c_str());
   showValue(text);
}

GuiTextEditCtrl* GuiInspectorDynamicField::getRenameControl() const
{
   return dynamic_cast<GuiTextEditCtrl*>(mRenameEdit.getObject());
}

GuiControl* GuiInspectorDynamicField::tabOrderChild(U32 index)
{
   // The name box is made after the value box: the two trade places in the tab order.
   GuiControl* child = Parent::tabOrderChild(index);
   GuiControl* value = mEdit;
   GuiControl* name = mRenameEdit;
   // Both boxes must exist and be children of this row; otherwise the parent's order stands.
   if (!value || !name || value->getParent() != this || name->getParent() != this)
      return child;
   if (child == value)
      return name;
   if (child == name)
      return value;
   return child;
}

bool GuiInspectorDynamicField::onAdd()
{
   if (!Parent::onAdd())
      return false;
   createRenameControl();
   return true;
}

void GuiInspectorDynamicField::createRenameControl()
{
   const S32 c = captionWidth();
   const S32 h = mBounds.extent.y;
   const char* name = getFieldName();

   GuiTextEditCtrl* rename = new GuiTextEditCtrl();
   setPersistentField(rename, "profile", "GuiInspectorTextEditProfile");
   adoptControl(rename, formatText("IE_%s_%d_%s_Rename", rename->getClassName(), targetId(), name).c_str());
   rename->setText(name);
   const S32 renameId = S32(rename->getId());
   // The script test keeps an emptied box from asking for a rename. Both the alternate command and
   // Validate run it, so renameField can be called with the name unchanged.
   const std::string renameCommand = formatText("if( %d.getText() !$= \"\" ) %d.renameField(%d.getText());",
                                                renameId, S32(getId()), renameId);
   rename->setAltConsoleCommand(renameCommand.c_str());
   setPersistentField(rename, "Validate", renameCommand.c_str());
   // The delete button has the first 16 pixels, so with a caption of 80 the name box is 64 wide.
   // layoutOnResize repeats these numbers and must be changed along with them.
   rename->resize(Point2I(16, 0), Point2I(c - 16, h));
   mRenameEdit = rename;

   GuiBitmapButtonCtrl* trash = new GuiBitmapButtonCtrl();
   setPersistentField(trash, "Bitmap", "common/gui/images/trashCan");
   setPersistentField(trash, "Text", "X");
   adoptControl(trash, nullptr);
   trash->resize(Point2I(0, 2), Point2I(16, h - 4));
   mDeleteButton = trash;
   // This needs mDeleteButton to be set, as it returns at once without a button.
   updateDeleteCommand();
}

void GuiInspectorDynamicField::updateDeleteCommand()
{
   GuiControl* trash = mDeleteButton;
   if (!trash)
      return;
   // A name that is not an identifier cannot be written into script text: its button
   // does nothing.
   const char* name = getFieldName();
   // For target 1234, field note and inspector 1400 the command is 1234.note =
   // "";1400.inspect(1234); where assigning an empty text removes the field.
   if (InspectorText::isPlainIdentifier(name))
      trash->setConsoleCommand(
         formatText("%d.%s = \"\";%d.inspect(%d);", targetId(), name, inspectorId(), targetId()).c_str());
   else
      trash->setConsoleCommand("");
}

void GuiInspectorDynamicField::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   if (GuiControl* rename = mRenameEdit)
      rename->resize(Point2I(16, 0), Point2I(captionWidth() - 16, mBounds.extent.y));
}

void GuiInspectorDynamicField::onRender(Point2I offset, const RectI& updateRect)
{
   // No caption text is drawn here, because the rename box covers that column and shows the name.
   renderBoxes(offset);
   GuiControl::onRender(offset, updateRect);
}

void GuiInspectorDynamicField::renameField(const char* newName)
{
   SimObject* target = mTarget;
   GuiInspectorGroup* group = mGroup;
   DynamicFieldDictionary* fields = target ? target->getFieldDictionary() : nullptr;
   // What the rename depends on is checked before the target is changed, so a refusal here leaves
   // the field as it was.
   if (!target || !fields || !mEntryName || !fields->findDynamicField(mEntryName) || !group || mEdit.isNull())
   {
      Con::warnf("GuiInspectorDynamicField::renameField - No target object or dynamic field data found!");
      return;
   }
   // The name is written into script commands below, so only a plain identifier will do.
   if (!newName || !newName[0] || !InspectorText::isPlainIdentifier(newName))
   {
      Con::warnf("GuiInspectorDynamicField::renameField - Invalid field name specified!");
      return;
   }
   // A change of case alone must stop here: both spellings name one field, and clearing the old
   // name below would erase the value just written.
   if (strEqualsNoCase(newName, mEntryName))
      return;
   GuiInspectorDynamicGroup* dynamicGroup = dynamic_cast<GuiInspectorDynamicGroup*>(group);
   if (!dynamicGroup)
   {
      Con::warnf("GuiInspectorDynamicField::renameField - Unable to locate GuiInspectorDynamicGroup parent!");
      return;
   }
   // This is a copy because readValue returns a pointer into the field's storage, which the next
   // steps change.
   const std::string value = readValue();
   target->setDataField(StringTable->insert(newName), nullptr, value.c_str());
   DynamicFieldDictionary::Entry* entry = dynamicGroup->findDynamicEntry(newName);
   if (!entry)
   {
      Con::warnf("GuiInspectorDynamicField::renameField - Unable to find new field!");
      return;
   }
   StringTableEntry newEntryName = entry->slotName;
   // The old field is cleared only after the new one was found, so a failed write cannot lose the
   // value.
   target->setDataField(mEntryName, nullptr, "");
   mEntryName = newEntryName;
   mCaption = newEntryName;
   if (GuiControl* edit = mEdit)
   {
      // From here on the box assigns the target's field by name instead of calling this row's
      // apply, so each rename has to rebuild the command.
      const std::string command =
         formatText("%d.%s = %d.getText();", targetId(), newEntryName, S32(edit->getId()));
      edit->setAltConsoleCommand(command.c_str());
      setPersistentField(edit, "Validate", command.c_str());
   }
   // Until this runs, the delete button still names the old field.
   updateDeleteCommand();
}

//-----------------------------------------------------------------------------
// GuiInspectorDatablockField

GuiInspectorDatablockField::GuiInspectorDatablockField() : mDesiredClass(nullptr) {}

// Call this before the row is registered, because createEditControl reads the class while filling
// the pop-up. Names match without regard to case; an unknown or null name gives a warning and
// leaves the earlier class in place.
void GuiInspectorDatablockField::setClassName(const char* className)
{
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
   {
      if (className && strEqualsNoCase(rep->getClassName(), className))
      {
         mDesiredClass = rep;
         return;
      }
   }
   Con::warnf("GuiInspectorDatablockField::setClassName - no class '%s' found!", className ? className : "");
}

GuiControl* GuiInspectorDatablockField::createEditControl()
{
   GuiPopUpMenuCtrl* menu = new GuiPopUpMenuCtrl();
   setPersistentField(menu, "profile", "InspectorTypeEnumProfile");
   setPersistentField(menu, "text", readValue());
   adoptControl(menu, editControlName(menu).c_str());
   const char* fieldName = getFieldName();
   // Picking an entry assigns the field directly and then has the inspector inspect the target
   // again, where the plain row's text edit calls apply.
   menu->setConsoleCommand(formatText("%d.%s = %d.getText();%d.inspect(%d);", targetId(), fieldName,
                                      S32(menu->getId()), inspectorId(), targetId())
                              .c_str());

   std::vector<std::string> names;
   SimSet* datablocks = Sim::getDataBlockGroup();
   // Without a desired class no names are collected and the pop-up has none to offer.
   if (mDesiredClass && datablocks)
   {
      for (SimObject* object : *datablocks)
      {
         const char* name = object->getName();
         // The field is set by name, so a datablock without one cannot be offered.
         if (!name || !name[0])
            continue;
         // Walking up the parents accepts derived classes too: if D derives from the desired B, an
         // object of class D matches at the second step. The break ends the walk once the name is
         // added.
         for (AbstractClassRep* rep = object->getClassRep(); rep; rep = rep->getParentClass())
         {
            if (rep == mDesiredClass)
            {
               names.emplace_back(name);
               break;
            }
         }
      }
   }
   InspectorText::addNamesDescending(menu, std::move(names));
   return menu;
}
