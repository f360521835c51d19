// GuiInspector and its groups: building the groups of an object, the rows of each group,
// drawing, and the collapse and expand animation.
#include "gui/editor/guiObjectFields.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleTypes.h"
#include "console/scriptText.h"
#include "platform/stringTable.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "gui/core/guiTypes.h"
#include "gui/controls/guiPopUpMenuCtrl.h"
#include "platform/platformString.h"
#include "ygl/dgl.h"
#include "ygl/gFont.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Shows one object's fields as a stack of collapsible groups. GuiInspector::inspect either
// refreshes the groups of the current target or replaces them, one for each group name in the
// class's field list, plus a general group for ungrouped fields and one for dynamic fields. A
// group gets its target and caption before it is registered, because its onAdd creates the inner
// stack and then builds the rows from them. A header click only starts an animation; processTick
// moves the height step by step and changes mExpanded at the end.
IMPLEMENT_CONOBJECT(GuiInspector);
IMPLEMENT_CONOBJECT(GuiInspectorGroup);
IMPLEMENT_CONOBJECT(GuiInspectorDynamicGroup);

namespace InspectorText {

// Makes text fit for a quoted script string. Null gives an empty string.
std::string escaped(const char* text)
{
   if (!text)
      return std::string();
   std::string buffer(expandEscapeSize(std::strlen(text)), '\0');
   expandEscape(buffer.data(), text);
   // The buffer was made as large as expandEscapeSize asks, so it is cut back to the length really
   // written.
   buffer.resize(std::strlen(buffer.c_str()));
   return buffer;
}

// Formats in two passes: the first only measures, the second writes into a string of that length.
// A formatting error or an empty result gives an empty string.
std::string formatText(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   va_list copy;
   // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
   // real pass.
   va_copy(copy, args);
   const int length = std::vsnprintf(nullptr, 0, format, copy);
   va_end(copy);
   std::string text(length > 0 ? size_t(length) : 0, '\0');
   if (length > 0)
      std::vsnprintf(text.data(), size_t(length) + 1, format, args);
   va_end(args);
   return text;
}

// Takes the names by value because it sorts them. The arguments of the comparison are swapped to
// reverse the order and case is ignored, so alpha, Beta, gamma are added as gamma, Beta, alpha.
void addNamesDescending(GuiPopUpMenuCtrl* menu, std::vector<std::string> names)
{
   std::sort(names.begin(), names.end(),
             [](const std::string& a, const std::string& b) { return strCompareNoCase(b.c_str(), a.c_str()) < 0; });
   for (const std::string& name : names)
      menu->addEntry(name.c_str(), 0);
}

// Accepts a letter or underscore followed by letters, digits or underscores: "_x1" passes, while
// "1x", an empty string and null fail. The casts to U8 matter because the character tests are
// undefined for negative char values.
bool isPlainIdentifier(const char* text)
{
   if (!text || !(std::isalpha(U8(text[0])) || text[0] == '_'))
      return false;
   for (const char* walk = text + 1; *walk; walk++)
      if (!(std::isalnum(U8(*walk)) || *walk == '_'))
         return false;
   return true;
}

}  // namespace InspectorText

namespace {

// This caption also selects a mode: buildRows compares a group's caption with it to decide whether
// to take the ungrouped fields.
const char* const GeneralCaption = "General";
const char* const DynamicCaption = "Dynamic Fields";

}  // namespace

//-----------------------------------------------------------------------------
// GuiInspector

GuiInspector::GuiInspector()
{
   mPadding = 1;
}

// Returns a separate list, so callers can delete or add groups while walking it without disturbing
// the stack's own iteration.
Vector<GuiInspectorGroup*> GuiInspector::getGroups()
{
   Vector<GuiInspectorGroup*> groups;
   for (SimObject* object : *this)
      if (GuiInspectorGroup* group = dynamic_cast<GuiInspectorGroup*>(object))
         groups.push_back(group);
   return groups;
}

GuiInspectorGroup* GuiInspector::findGroup(const char* caption)
{
   for (GuiInspectorGroup* group : getGroups())
      if (strEqualsNoCase(group->getCaption(), caption))
         return group;
   return nullptr;
}

bool GuiInspector::hasGroups()
{
   for (GuiInspectorGroup* group : getGroups())
      if (group->isProperlyAdded())
         return true;
   return false;
}

// Deletion goes through deleteAfterCall because the running call may come from a control inside
// one of these groups; the enumeration row's command, for instance, calls inspect.
void GuiInspector::deleteGroups()
{
   for (GuiInspectorGroup* group : getGroups())
      if (group->isProperlyAdded())
         GuiControl::deleteAfterCall(group);
}

// Takes ownership of group: if registration fails it is deleted and null is returned. setup must
// come before registerObject, since registration runs onAdd, which builds the rows from the target
// and caption.
GuiInspectorGroup* GuiInspector::addGroup(GuiInspectorGroup* group, const char* caption)
{
   group->setup(mTarget, caption, this);
   if (!group->registerObject())
   {
      delete group;
      return nullptr;
   }
   addObject(group);
   return group;
}

// Without a canvas nothing changes, not even the target. Passing null removes the groups and
// leaves the inspector empty.
void GuiInspector::inspect(SimObject* object)
{
   GuiCanvas* canvas = getRoot();
   if (!canvas)
      return;
   GuiControl* focus = canvas->getFirstResponder();
   // Rebuilding may delete the control that has the focus, so a Hold tracks it and the focus is
   // given back only if the control is still there.
   Hold heldFocus(focus);
   auto restoreFocus = [&]() {
      if (focus && !heldFocus.removed())
         canvas->setFirstResponderChild(focus);
   };

   // The same object refreshes its rows; after an inspect of nothing deleted the
   // groups (the target stays), it is shown anew.
   if (object && mTarget == object && hasGroups())
   {
      // The object's own apply hooks run before the rows are read, so the rows show whatever
      // values those hooks leave behind.
      object->inspectPreApply();
      object->inspectPostApply();
      for (GuiInspectorGroup* group : getGroups())
         group->buildRows();
      restoreFocus();
      return;
   }

   deleteGroups();
   mTarget = object;
   if (!object)
      return;

   GuiInspectorGroup* general = addGroup(new GuiInspectorGroup(), GeneralCaption);
   if (AbstractClassRep* rep = object->getClassRep())
   {
      for (const AbstractClassRep::Field& field : rep->getFieldList())
      {
         if (field.type != AbstractClassRep::StartGroupFieldType || !field.groupName)
            continue;
         // A group name may occur several times in the field list, and all its fields share one
         // group. A second group would show the same rows again.
         if (!findGroup(field.groupName))
            addGroup(new GuiInspectorGroup(), field.groupName);
      }
   }
   addGroup(new GuiInspectorDynamicGroup(), DynamicCaption);

   // The general group is built first to stand at the top, and whether it has rows is known only
   // once it is registered. If it has none it is removed and the stack closed up. addGroup may
   // also have returned null.
   if (general && general->getRowCount() == 0)
   {
      general->deleteObject();
      updateStack();
   }
   restoreFocus();
}

//-----------------------------------------------------------------------------
// GuiInspectorGroup

GuiInspectorGroup::GuiInspectorGroup()
   : mCaption(StringTable->insert("")),
     mIndent(18),
     mHeaderHeight(18),
     mExpanded(true),
     mAnimating(false),
     mCollapsing(false),
     mAnimateDestHeight(18),
     mAnimateStep(1)
{
   mBounds.point.set(0, 0);
   mBounds.extent.set(200, 20);
   mCanSave = false;
   // Ticks drive the collapse and expand animation through processTick.
   setProcessTicks(true);
}

GuiInspectorGroup::~GuiInspectorGroup() = default;

void GuiInspectorGroup::initPersistFields()
{
   Parent::initPersistFields();
   addField("Caption", TypeString, FIELD_OFFSET(GuiInspectorGroup, mCaption));
}

// Must be called before the group is registered, as onAdd already needs the target and the
// caption.
void GuiInspectorGroup::setup(SimObject* target, const char* caption, GuiInspector* owner)
{
   mTarget = target;
   mCaption = StringTable->insert(caption ? caption : "");
   mOwner = owner;
}

// Gathers the rows into a new list, skipping stack children of other types. Before the stack
// exists the list is empty.
Vector<GuiInspectorField*> GuiInspectorGroup::getRows() const
{
   Vector<GuiInspectorField*> rows;
   if (GuiStackControl* stack = mStack)
      for (SimObject* object : *stack)
         if (GuiInspectorField* row = dynamic_cast<GuiInspectorField*>(object))
            rows.push_back(row);
   return rows;
}

S32 GuiInspectorGroup::getRowCount() const
{
   return S32(getRows().size());
}

// Returning false makes registration fail, upon which GuiInspector::addGroup deletes the group.
bool GuiInspectorGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   GuiStackControl* stack = new GuiStackControl();
   if (!stack->registerObject())
   {
      delete stack;
      return false;
   }
   mStack = stack;
   addObject(stack);
   stack->setDataField(StringTable->insert("padding"), nullptr, "1.0");
   // The stack sits below the header and right of the indent. With the constructor's values, 18
   // for both and an extent of 200 by 20, it is placed at (19, 19) with an extent of 181 by 1.
   stack->resize(Point2I(mIndent + 1, mHeaderHeight + 1),
                 Point2I(mBounds.extent.x - mIndent - 1, mBounds.extent.y - mHeaderHeight - 1));
   // Comes last because addRow puts the rows into mStack.
   buildRows();
   return true;
}

// A stack 40 high under an 18 high header gives 40 + 18 + 1 = 59. An empty stack leaves just the
// header.
S32 GuiInspectorGroup::getExpandedHeight()
{
   GuiStackControl* stack = mStack;
   if (stack && stack->size() > 0)
      return stack->getExtent().y + mHeaderHeight + 1;
   return mHeaderHeight;
}

// Picks the row class for a console type. Null means there is no special row, and makeRow then
// uses a plain GuiInspectorField. The row returned is not yet bound or registered.
GuiInspectorField* GuiInspectorGroup::createFieldRow(S32 typeId)
{
   ConsoleBaseType* type = Con::getType(typeId);
   if (!type)
      return nullptr;
   if (type->isDatablock())
   {
      GuiInspectorDatablockField* row = new GuiInspectorDatablockField();
      row->setClassName(type->getTypeClassName());
      return row;
   }
   const char* className = type->getInspectorFieldType();
   if (!className || !className[0])
      return nullptr;
   // The name is tried as given first and with the prefix only if that fails, so
   // "GuiInspectorTypeEnum" and "Enum" can lead to the same class.
   ConsoleObject* object = ConsoleObject::create(className);
   if (!object)
   {
      // A type may name its editor by the part after "GuiInspectorType".
      std::string fullName = std::string("GuiInspectorType") + className;
      object = ConsoleObject::create(fullName.c_str());
   }
   if (!object)
      return nullptr;
   // The name comes from the type and could denote some other console class; such an object is
   // deleted here because nobody else owns it.
   GuiInspectorField* row = dynamic_cast<GuiInspectorField*>(object);
   if (!row)
      delete object;
   return row;
}

GuiInspectorField* GuiInspectorGroup::findFieldRow(const char* name)
{
   for (GuiInspectorField* row : getRows())
      if (strEqualsNoCase(row->getFieldName(), name))
         return row;
   return nullptr;
}

// Takes ownership of the row and deletes it if it cannot be registered, so the caller must not use
// the pointer after a false result.
bool GuiInspectorGroup::addRow(GuiInspectorField* row)
{
   if (!row->registerObject())
   {
      delete row;
      return false;
   }
   if (GuiStackControl* stack = mStack)
      stack->addObject(row);
   return true;
}

GuiInspectorField* GuiInspectorGroup::makeRow(const AbstractClassRep::Field* field, const char* index)
{
   GuiInspectorField* row = createFieldRow(field->type);
   if (row)
   {
      // A row created by class name gets no constructor arguments, so target, group and field are
      // set here, before addRow registers it.
      row->setTargetObject(mTarget);
      row->setOwnerGroup(this);
      row->bindField(field, index);
   }
   else
   {
      row = new GuiInspectorField(this, mTarget, field);
      if (index)
         row->bindField(field, index);
   }
   return row;
}

// Rows that already exist get their value read again and keep their controls; only missing rows
// are created. False means there is no target.
bool GuiInspectorGroup::buildRows()
{
   SimObject* target = mTarget;
   if (!target)
      return false;
   AbstractClassRep* rep = target->getClassRep();
   const bool general = strEqualsNoCase(mCaption, GeneralCaption);
   bool added = false;
   bool grab = false;
   if (rep)
   {
      for (const AbstractClassRep::Field& field : rep->getFieldList())
      {
         if (field.type == AbstractClassRep::StartGroupFieldType)
         {
            // For the general group, any start marker sets grab and any end marker clears it; a
            // named group reacts only to its own name.
            if (general || strEqualsNoCase(field.groupName, mCaption))
               grab = true;
            continue;
         }
         if (field.type == AbstractClassRep::EndGroupFieldType)
         {
            if (general || strEqualsNoCase(field.groupName, mCaption))
               grab = false;
            continue;
         }
         if (field.type == AbstractClassRep::DeprecatedFieldType)
            continue;
         // grab has opposite meanings here: the general group skips fields while it is set, a
         // named group while it is clear. For the list a, start Layout, b, end Layout, c, the
         // general group shows a and c, and Layout shows b.
         if (general ? grab : !grab)
            continue;
         if (field.elementCount <= 1)
         {
            if (GuiInspectorField* row = findFieldRow(field.fieldName))
            {
               row->showValue(row->readValue());
               continue;
            }
            added |= addRow(makeRow(&field, nullptr));
            continue;
         }
         // An array field gets one row per element, found again by field name plus index: skin
         // with 3 elements is looked up as skin0, skin1 and skin2.
         for (S32 i = 0; i < field.elementCount; i++)
         {
            char index[16];
            std::snprintf(index, sizeof(index), "%d", i);
            std::string rowName = std::string(field.fieldName) + index;
            if (GuiInspectorField* row = findFieldRow(rowName.c_str()))
            {
               row->showValue(row->readValue());
               continue;
            }
            // The index text goes through the string table because the local buffer ends with this
            // loop pass.
            added |= addRow(makeRow(&field, StringTable->insert(index)));
         }
      }
   }
   const S32 rows = getRowCount();
   // If rows were only refreshed, the height is unchanged and no layout is needed.
   if (!added && rows > 0)
      return true;
   if (mExpanded && mBounds.extent.y != getExpandedHeight())
      setHeight(getExpandedHeight());
   if (rows == 0 && mBounds.extent.y != mHeaderHeight)
      setHeight(mHeaderHeight);
   setUpdate();
   return true;
}

void GuiInspectorGroup::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   GuiStackControl* stack = mStack;
   // The stack is left alone while the group is animating or collapsed, because getExpandedHeight
   // reads its extent to know how far to open again. At a collapsed height of 18 it would
   // otherwise be given a height of 18 - 18 - 1 = -1.
   if (stack && !mAnimating && mExpanded)
      stack->setExtent(Point2I(mBounds.extent.x - mIndent - 1, mBounds.extent.y - mHeaderHeight - 1));
}

// Draws the frame, header and state box. It returns false when there is no profile or font, so
// after true a caller may use both without testing them.
bool GuiInspectorGroup::renderGroup(Point2I offset)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->mFont.getPointer() : nullptr;
   if (!font)
      return false;
   const S32 fontHeight = S32(font->getHeight());
   // Centres the caption in the header: a height of 18 and a font height of 14 give h = 2, and the
   // state box becomes 18 - 4 - 2 = 12 pixels square.
   const S32 h = (mHeaderHeight - fontHeight) / 2;
   const Point2I extent = mBounds.extent;
   renderFilledBorder(RectI(offset, extent), profile->mBorderColor, profile->mFillColor);
   // mExpanded stays true until a collapse has finished, so the second test is needed only for a
   // group that is still opening.
   if (mExpanded || (mAnimating && !mCollapsing))
      drawFilledRectFromCorners(Point2I(offset.x + mIndent, offset.y + mHeaderHeight), ColorI(255, 255, 255, 255),
                                Point2I(offset.x + extent.x - 1, offset.y + extent.y - 1));
   setBitmapTint(profile->getFontColor(GuiControlProfile::ColorNormal));
   drawTextString(font, Point2I(offset.x + mIndent, offset.y + h), reinterpret_cast<const UTF8*>(mCaption),
                  profile->mFontColors);
   const RectI box(offset.x + h + 1, offset.y + h + 1, mIndent - 2 * h - 2, mHeaderHeight - 2 * h - 2);
   if (mExpanded)
      renderFilledBorder(box, profile->mBorderColorNA, profile->mFillColorNA);
   else
      renderFilledBorder(box, profile->mFillColorNA, profile->mBorderColorNA);
   return true;
}

void GuiInspectorGroup::onRender(Point2I offset, const RectI& updateRect)
{
   if (renderGroup(offset))
      GuiControl::onRender(offset, updateRect);
}

// True means the click was used to start a toggle. On false, the dynamic group goes on to test its
// own label area.
bool GuiInspectorGroup::clickHeader(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mAnimating || local.x < mIndent || local.x >= mIndent + mBounds.extent.x - 4 || local.y < 0 ||
       local.y >= mHeaderHeight)
      return false;
   if (mExpanded)
      animateToHeight(mHeaderHeight);
   else
      animateToHeight(getExpandedHeight());
   return true;
}

void GuiInspectorGroup::onMouseDown(const GuiEvent& event)
{
   clickHeader(event);
}

void GuiInspectorGroup::animateToHeight(S32 height)
{
   // A running animation is not redirected; a request made meanwhile is dropped.
   if (mAnimating || height == mBounds.extent.y)
      return;
   mAnimateDestHeight = height;
   mCollapsing = height < mBounds.extent.y;
   // Half the distance per tick: going from 118 to 18 gives a step of 50, so the height runs 118,
   // 68, 18, and a third tick ends the animation.
   mAnimateStep = std::abs(mBounds.extent.y - height) / 2;
   mAnimating = true;
}

void GuiInspectorGroup::tickAnimation()
{
   if (!mAnimating)
      return;
   // A distance of 1 halves to 0, and with a zero step the height would never reach its goal.
   if (mAnimateStep == 0)
      mAnimateStep = 1;
   S32& height = mBounds.extent.y;
   if (mCollapsing)
   {
      // A step that would pass the goal lands on it instead, so the equality test below is sure to
      // be met.
      if (height < mAnimateDestHeight || height - mAnimateStep < mAnimateDestHeight)
         height = mAnimateDestHeight;
      if (height == mAnimateDestHeight)
         mAnimating = false;
      else
         height -= mAnimateStep;
      if (!mAnimating)
         mExpanded = false;
   }
   else
   {
      if (mAnimateDestHeight < height || mAnimateDestHeight < height + mAnimateStep)
         height = mAnimateDestHeight;
      if (height == mAnimateDestHeight)
         mAnimating = false;
      else
         height += mAnimateStep;
      if (!mAnimating)
         mExpanded = true;
   }
   // The height was written straight into mBounds, so the parent has to be told of the change for
   // the other groups to move.
   if (GuiControl* parent = getParent())
      parent->onChildResized(this);
}

void GuiInspectorGroup::processTick()
{
   tickAnimation();
}

//-----------------------------------------------------------------------------
// GuiInspectorDynamicGroup

S32 GuiInspectorDynamicGroup::getExpandedHeight()
{
   GuiStackControl* stack = mStack;
   if (stack && stack->size() > 0)
      return stack->getExtent().y + mHeaderHeight + 1;
   // With no rows, 60 pixels are kept below the header, which leaves room for the upright "Add
   // Field" label.
   return mHeaderHeight + 60;
}

void GuiInspectorDynamicGroup::clearRows()
{
   for (GuiInspectorField* row : getRows())
      GuiControl::deleteAfterCall(row);
}

// Unlike the class fields, dynamic fields can come and go at run time, so the rows are thrown away
// and made anew each time.
bool GuiInspectorDynamicGroup::buildRows()
{
   SimObject* target = mTarget;
   if (!target)
      return false;
   clearRows();
   if (DynamicFieldDictionary* fields = target->getFieldDictionary())
   {
      // The names are collected before any row is created, so the dictionary's chains are not
      // being walked while rows register. The rows follow the bucket order, not the order in which
      // the fields were added.
      Vector<StringTableEntry> names;
      for (U32 bucket = 0; bucket < DynamicFieldDictionary::HashTableSize; bucket++)
         for (DynamicFieldDictionary::Entry* entry = fields->getBucket(bucket); entry; entry = entry->next)
            names.push_back(entry->slotName);
      for (StringTableEntry name : names)
         addRow(new GuiInspectorDynamicField(this, target, name));
   }
   if (mExpanded && mBounds.extent.y != getExpandedHeight())
      setHeight(getExpandedHeight());
   setUpdate();
   return true;
}

void GuiInspectorDynamicGroup::onRender(Point2I offset, const RectI& updateRect)
{
   if (!renderGroup(offset))
      return;
   if (mExpanded)
   {
      GuiControlProfile* profile = mProfile;
      GFont* font = profile->mFont.getPointer();
      const S32 fontHeight = S32(font->getHeight());
      const S32 h2 = (mIndent - fontHeight) / 2;
      const RectI saved = getDrawClipRect();
      // The label is limited to the part of the update area inside the current clip, and the old
      // clip is put back before the children draw.
      RectI clip = updateRect;
      if (clip.intersect(saved))
      {
         setDrawClipRect(clip);
         setBitmapTint(profile->getFontColor(GuiControlProfile::ColorNormal));
         // The text is turned by a quarter, so its height lies along x and the start is moved
         // right by the font height: with an indent of 18 and a font height of 14, h2 is 2 and x
         // is 16.
         drawTextString(font, Point2I(offset.x + h2 + fontHeight, offset.y + mHeaderHeight + 4),
                        reinterpret_cast<const UTF8*>("Add Field"), profile->mFontColors, -90.0f);
         setDrawClipRect(saved);
      }
   }
   GuiControl::onRender(offset, updateRect);
}

void GuiInspectorDynamicGroup::onMouseDown(const GuiEvent& event)
{
   // The header comes first, so a click that toggles the group cannot also add a field.
   if (clickHeader(event))
      return;
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->mFont.getPointer() : nullptr;
   const S32 fontHeight = font ? S32(font->getHeight()) : 0;
   const S32 h2 = (mIndent - fontHeight) / 2;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // The label area starts 4 pixels below the header, at 22 for an 18 high header, which lies
   // outside a collapsed group.
   if (local.x >= h2 && local.x < h2 + mIndent && local.y >= mHeaderHeight + 4 &&
       local.y < mHeaderHeight + 4 + mBounds.extent.y)
      addDynamicField();
}

// Searches every bucket without regard to case. The entry returned belongs to the target's
// dictionary and must not be deleted; null means no target, dictionary, name or match.
DynamicFieldDictionary::Entry* GuiInspectorDynamicGroup::findDynamicEntry(const char* name)
{
   SimObject* target = mTarget;
   DynamicFieldDictionary* fields = target ? target->getFieldDictionary() : nullptr;
   if (!fields || !name)
      return nullptr;
   for (U32 bucket = 0; bucket < DynamicFieldDictionary::HashTableSize; bucket++)
      for (DynamicFieldDictionary::Entry* entry = fields->getBucket(bucket); entry; entry = entry->next)
         if (strEqualsNoCase(entry->slotName, name))
            return entry;
   return nullptr;
}

GuiInspectorField* GuiInspectorDynamicGroup::findDynamicRow(const char* name)
{
   return findFieldRow(name);
}

void GuiInspectorDynamicGroup::addDynamicField()
{
   SimObject* target = mTarget;
   if (!target || mStack.isNull())
   {
      Con::warnf("GuiInspectorDynamicGroup::addDynamicField - no target SimObject to add a dynamic field to.");
      return;
   }
   const char* const newName = "NewDynamicField";
   // The field is created by running a script assignment, so its entry has to be looked up
   // afterwards. The row needs that entry's slotName.
   Con::evaluatef("%d.%s = \"Default Value\";", S32(target->getId()), newName);
   DynamicFieldDictionary::Entry* entry = findDynamicEntry(newName);
   if (!entry)
   {
      Con::warnf("GuiInspectorDynamicGroup::addDynamicField - Unable to locate new dynamic field");
      return;
   }
   // Adding twice without renaming the first field would otherwise give two rows for one field.
   if (findDynamicRow(newName))
   {
      Con::warnf("GuiInspectorDynamicGroup::addDynamicField - Dynamic Field already exists with name (%s)", newName);
      return;
   }
   if (!addRow(new GuiInspectorDynamicField(this, target, entry->slotName)))
      return;
   // The goal is measured after the row has joined the stack, so the group opens far enough to
   // show it.
   animateToHeight(getExpandedHeight());
}
