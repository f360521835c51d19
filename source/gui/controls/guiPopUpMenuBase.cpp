// GuiPopUpMenuBase: entries, schemes, selection, opening and closing the list.
#include "gui/controls/guiPopUpMenuBase.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/objects/consoleObject.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "math/mathTypes.h"
#include "platform/stringTable.h"
#include "core/unicode.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiPersistentField.h"
#include "gui/core/guiProfiles.h"
#include "platform/event.h"
#include "platform/platformString.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

/// A number read as atoi reads it, saturated to 32 bits.
S32 readInt(const char* text)
{
   // strtoll saturates a huge number at the 64-bit limits and gives 0 for text without a number,
   // so the clamp below always has a defined value to work on.
   const long long value = std::strtoll(text, nullptr, 10);
   return S32(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

GuiPopUpMenuBase::GuiPopUpMenuBase()
   : mBackgroundCancel(false),
     mSelIndex(-1),
     mMaxPopupHeight(200),
     mRevNum(0),
     mInAction(false),
     mReplaceText(false),
     mMouseOver(false),
     mRenderScrollInNA(false),
     mReverseTextList(false),
     mReleaseListLock(true),
     mBitmapName(StringTable->insert("")),
     mBitmapBounds(16, 16)
{
   mActive = true;
}

GuiPopUpMenuBase::~GuiPopUpMenuBase()
{
   mTextureNormal = nullptr;
   mTextureDown = nullptr;
}

void GuiPopUpMenuBase::initPersistFields()
{
   Parent::initPersistFields();
   addFieldV("maxPopupHeight", TypeS32, FIELD_OFFSET(GuiPopUpMenuBase, mMaxPopupHeight),
             GuiCoordinateValidator::whole());
   addField("sbUsesNAColor", TypeBool, FIELD_OFFSET(GuiPopUpMenuBase, mRenderScrollInNA));
   addField("reverseTextList", TypeBool, FIELD_OFFSET(GuiPopUpMenuBase, mReverseTextList));
   addField("bitmap", TypeFilename, FIELD_OFFSET(GuiPopUpMenuBase, mBitmapName));
   addFieldV("bitmapBounds", TypePoint2I, FIELD_OFFSET(GuiPopUpMenuBase, mBitmapBounds),
             GuiCoordinateValidator::point());
}

GuiPopupTextListCtrl* GuiPopUpMenuBase::newList()
{
   return new GuiPopupTextListCtrl(this);
}

GuiPopUpBackgroundCtrl* GuiPopUpMenuBase::newBackground()
{
   return new GuiPopUpBackgroundCtrl(this, mTl);
}

GuiScrollCtrl* GuiPopUpMenuBase::getScroll() const
{
   return static_cast<GuiScrollCtrl*>(static_cast<GuiControl*>(mSc));
}

// ---- Life cycle ----

bool GuiPopUpMenuBase::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mSelIndex = -1;
   // The constructor leaves replaceText off, so showText writes to the label only once the control
   // is registered. A setReplaceText call made before registration is overwritten here.
   mReplaceText = true;
   return true;
}

bool GuiPopUpMenuBase::onWake()
{
   // The control base's wake: the label's would read the bound variable into the text.
   if (!GuiControl::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   mFont = profile->mFont;
   // Needs a non-empty ID: a null or empty one leaves the label text as it is.
   if (mInitialTextID && mInitialTextID[0])
      setTextID(mInitialTextID);
   autoSize();
   // Goes through setBitmap again because a name set while the control was asleep was only stored,
   // with no texture loaded for it.
   setBitmap(mBitmapName);
   profile->constructBitmapArray();
   // The cast gives null both for a missing profileForChildren and for one that is not a control
   // profile, and either is skipped.
   if (GuiControlProfile* children = dynamic_cast<GuiControlProfile*>(profile->mProfileForChildren))
      children->constructBitmapArray();
   return true;
}

void GuiPopUpMenuBase::onSleep()
{
   mTextureNormal = nullptr;
   mTextureDown = nullptr;
   Parent::onSleep();
   // Does nothing when no list is open. With an open one this is a full close, so onSelect or
   // onCancel and then Command run while the control goes to sleep.
   closePopup();
}

void GuiPopUpMenuBase::onPreRender()
{
   GuiControl::onPreRender();
}

void GuiPopUpMenuBase::setBitmap(const char* name)
{
   // Null is treated as the empty name, so mBitmapName itself is never null and its first
   // character can be tested below.
   mBitmapName = StringTable->insert(name ? name : "");
   if (!mAwake)
      return;
   if (mBitmapName[0])
   {
      const std::string base = mBitmapName;
      mTextureNormal = TextureManager::loadTexture((base + "_n").c_str(), PlainTexture, true);
      mTextureDown = TextureManager::loadTexture((base + "_d").c_str(), PlainTexture, true);
      // A skin without a "_d" image shows the normal one while the list is open.
      if (!mTextureDown)
         mTextureDown = mTextureNormal;
   }
   else
   {
      mTextureNormal = nullptr;
      mTextureDown = nullptr;
   }
   setUpdate();
}

// ---- Entries and schemes ----

void GuiPopUpMenuBase::addEntry(const char* text, S32 id, U32 scheme)
{
   if (!text)
      text = "";
   PopUpEntry entry;
   // The cut comes before the search for '|', so the colour suffix counts towards MaxEntryBytes,
   // and a bar beyond the limit gives no colour box.
   entry.text.assign(text, utf8PrefixBytes(reinterpret_cast<const UTF8*>(text), MaxEntryBytes));
   const size_t bar = entry.text.find('|');
   if (bar != std::string::npos)
   {
      // "text|r|g|b": each number follows the next '|'; missing ones read 0.
      U8 rgb[3] = {0, 0, 0};
      size_t at = bar;
      for (U32 i = 0; i < 3 && at != std::string::npos; i++)
      {
         // Only the low eight bits are kept: 300 becomes 44 and -1 becomes 255. For "Red|255" the
         // first pass stores 255 and finds no further bar, which ends the loop with the colour at
         // 255, 0, 0.
         rgb[i] = U8(readInt(entry.text.c_str() + at + 1));
         at = entry.text.find('|', at + 1);
      }
      entry.colorBox.set(rgb[0], rgb[1], rgb[2], 255);
      entry.hasColorBox = true;
      // Erased last because the loop above still reads the numbers out of this string. The stored
      // text is just the part before the first bar, which is also what findText and sort compare.
      entry.text.erase(bar);
   }
   entry.id = id;
   // Entries hold 16 bits of the scheme id, so a scheme must have an id from 1 to 65535 for an
   // entry to refer to it.
   entry.scheme = U16(scheme);
   mEntries.push_back(entry);
   // A closed list needs no row now, since onAction fills a new list from mEntries at each
   // opening.
   if (mInAction && mTl)
   {
      mTl->addEntry(id, mEntries.back().text.c_str());
      onPopupHook();
   }
}

void GuiPopUpMenuBase::onPopupHook()
{
}

void GuiPopUpMenuBase::addScheme(S32 id, const ColorI& fontColor, const ColorI& fontColorHL,
                                 const ColorI& fontColorSEL)
{
   // Scheme 0 in an entry means no scheme, so no scheme may take that id.
   if (!id)
      return;
   PopUpScheme scheme;
   scheme.id = id;
   scheme.fontColor = fontColor;
   scheme.fontColorHL = fontColorHL;
   scheme.fontColorSEL = fontColorSEL;
   // Ids are not checked for duplicates. findScheme returns the first match, so the colours added
   // earlier win.
   mSchemes.push_back(scheme);
}

const GuiPopUpMenuBase::PopUpEntry* GuiPopUpMenuBase::getEntry(S32 index) const
{
   // The pointer leads into the vector, so it must not be kept across anything that adds, removes
   // or sorts entries. Callers may pass -1 for no selection and get null.
   return index >= 0 && index < getNumEntries() ? &mEntries[size_t(index)] : nullptr;
}

const GuiPopUpMenuBase::PopUpScheme* GuiPopUpMenuBase::findScheme(S32 id) const
{
   for (const PopUpScheme& scheme : mSchemes)
      if (scheme.id == id)
         return &scheme;
   return nullptr;
}

void GuiPopUpMenuBase::clear()
{
   mEntries.clear();
   copyText("");
   // Set directly and not through showText, so the label is emptied even when replaceText is off.
   setText("");
   mSelIndex = -1;
   mRevNum = 0;
}

void GuiPopUpMenuBase::sort()
{
   // The stable sort keeps entries whose texts differ only in case in the order they had before.
   std::stable_sort(mEntries.begin(), mEntries.end(), [](const PopUpEntry& a, const PopUpEntry& b) {
      return strcasecmp(a.text.c_str(), b.text.c_str()) < 0;
   });
}

void GuiPopUpMenuBase::sortID()
{
   // Entries sharing an id keep their relative order, so getTextById and setSelected, which take
   // the first match, still find the same one.
   std::stable_sort(mEntries.begin(), mEntries.end(),
                    [](const PopUpEntry& a, const PopUpEntry& b) { return a.id < b.id; });
}

void GuiPopUpMenuBase::setEnumContent(const char* className, const char* fieldName)
{
   AbstractClassRep* rep = AbstractClassRep::getClassList();
   // Walks the linked list of registered classes, comparing names without regard to case, and ends
   // with null when the class is unknown.
   while (rep && !strEqualsNoCase(rep->getClassName(), className))
      rep = rep->getNextClass();
   if (!rep)
   {
      Con::warnf("failed to locate class rep for '%s'", className);
      return;
   }
   const AbstractClassRep::Field* found = nullptr;
   // Takes the first field with this name, passing over records that have a negative type or no
   // name.
   for (const AbstractClassRep::Field& field : rep->getFieldList())
      if (field.type >= 0 && field.fieldName && strEqualsNoCase(field.fieldName, fieldName))
      {
         found = &field;
         break;
      }
   if (!found)
   {
      Con::warnf("failed to locate field '%s' for class '%s'", fieldName, className);
      return;
   }
   if (found->type != TypeEnum || !found->table)
   {
      Con::warnf("field '%s' is not an enumeration for class '%s'", fieldName, className);
      return;
   }
   // Every failure has returned by now, so a bad class or field name leaves the entries untouched.
   // The rows are appended to what is already there; call clear first to replace the content.
   const EnumTable* table = found->table;
   for (S32 i = 0; i < table->count; i++)
      addEntry(table->table[i].label, table->table[i].value);
}

// ---- Selection ----

void GuiPopUpMenuBase::showText(const char* text)
{
   if (mReplaceText)
      setText(text);
}

void GuiPopUpMenuBase::callOnSelect(const PopUpEntry& entry)
{
   // The entry may go away in the callback: its texts are copied first.
   const std::string id = Con::getIntArg(entry.id);
   const std::string text = entry.text;
   if (isMethod("onSelect"))
      Con::executef(this, 3, "onSelect", id.c_str(), text.c_str());
}

void GuiPopUpMenuBase::callOnCancel()
{
   if (isMethod("onCancel"))
      Con::executef(this, 1, "onCancel");
}

void GuiPopUpMenuBase::evalCommandIfAny()
{
   if (mConsoleCommand && mConsoleCommand[0])
      evalCommand(mConsoleCommand);
}

S32 GuiPopUpMenuBase::getSelected() const
{
   // An entry whose id is 0 reads the same as no selection; getSelectedIndex tells the two apart.
   const PopUpEntry* entry = getEntry(mSelIndex);
   return entry ? entry->id : 0;
}

void GuiPopUpMenuBase::setSelected(S32 id, bool scriptCallback)
{
   for (S32 i = 0; i < getNumEntries(); i++)
   {
      // With duplicate ids the first entry is the one selected.
      if (mEntries[size_t(i)].id != id)
         continue;
      // While a reversed list is open, indexes run from its last row.
      mSelIndex = mRevNum > i ? mRevNum - i : i;
      // A copy, because onSelect is script and may clear or sort the entries while their text is
      // still in use.
      const PopUpEntry entry = mEntries[size_t(i)];
      showText(entry.text.c_str());
      if (scriptCallback)
         callOnSelect(entry);
      // A successful selection ends here with onSelect alone; Command runs only on the path for an
      // id that was not found.
      return;
   }
   showText("");
   mSelIndex = -1;
   // onCancel may delete this control. The hold makes it possible to ask afterwards whether it was
   // removed, before Command reads the members.
   Hold self(this);
   if (scriptCallback)
      callOnCancel();
   // The id -1 serves as a plain deselect: it still calls onCancel but not Command, while another
   // unknown id gets both.
   if (!self.removed() && id != -1 && scriptCallback)
      evalCommandIfAny();
}

void GuiPopUpMenuBase::setFirstSelected()
{
   if (mEntries.empty())
   {
      // An empty menu counts as a cancel: the label is cleared, then onCancel and Command run, the
      // latter only if the control outlived onCancel.
      showText("");
      mSelIndex = -1;
      Hold self(this);
      callOnCancel();
      if (!self.removed())
         evalCommandIfAny();
      return;
   }
   mSelIndex = 0;
   // Copied for the same reason as in setSelected: the callback may change mEntries.
   const PopUpEntry entry = mEntries.front();
   showText(entry.text.c_str());
   callOnSelect(entry);
}

void GuiPopUpMenuBase::setNoneSelected()
{
   // Unlike setSelected with -1, this runs no callback at all.
   mSelIndex = -1;
   showText("");
}

const char* GuiPopUpMenuBase::getTextById(S32 id) const
{
   // The result points into the entry and lasts only until the entries change.
   for (const PopUpEntry& entry : mEntries)
      if (entry.id == id)
         return entry.text.c_str();
   return "";
}

S32 GuiPopUpMenuBase::findText(const char* text) const
{
   // Case matters here, unlike in sort. An entry may itself have the id -1, which then cannot be
   // told from a miss.
   for (const PopUpEntry& entry : mEntries)
      if (entry.text == text)
         return entry.id;
   return -1;
}

S32 GuiPopUpMenuBase::entryIndexOfRow(S32 row) const
{
   if (row < 0)
      return -1;
   // With five entries listed in reverse, mRevNum is 4 and row 1 shows entry 3. Rows beyond
   // mRevNum map to themselves, so row 5 is entry 5, the one a sixth addEntry makes while the list
   // is open. In forward order mRevNum is 0 and each row is its own entry.
   const S32 index = mRevNum >= row ? mRevNum - row : row;
   return index < getNumEntries() ? index : -1;
}

// ---- Input ----

void GuiPopUpMenuBase::onMouseDown(const GuiEvent&)
{
   onAction();
}

void GuiPopUpMenuBase::onMouseEnter(const GuiEvent&)
{
   mMouseOver = true;
   setUpdate();
}

void GuiPopUpMenuBase::onMouseLeave(const GuiEvent&)
{
   mMouseOver = false;
   setUpdate();
}

bool GuiPopUpMenuBase::onKeyDown(const GuiEvent& event)
{
   // Return with a modifier, or while the control is hidden, inactive or asleep, falls through to
   // the control base.
   if (mVisible && mActive && mAwake && event.keyCode == GuiKey::Return && !event.modifier)
   {
      onAction();
      return true;
   }
   return GuiControl::onKeyDown(event);
}

// ---- Opening ----

GuiControlProfile* GuiPopUpMenuBase::childProfile() const
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return nullptr;
   GuiControlProfile* children = dynamic_cast<GuiControlProfile*>(profile->mProfileForChildren);
   return children ? children : profile;
}

void GuiPopUpMenuBase::openPopup()
{
   GuiControlProfile* profile = childProfile();
   GuiPopupTextListCtrl* list = newList();
   list->setControlProfile(profile);
   // Rows must match entries one to one, since closePopup turns a row number back into an entry
   // index. Entries that look alike therefore keep separate rows.
   setPersistentField(list, "noDuplicates", "false");
   mTl = list;
   GuiScrollCtrl* scroll = new GuiScrollCtrl;
   scroll->setControlProfile(profile);
   setPersistentField(scroll, "hScrollBar", "AlwaysOff");
   setPersistentField(scroll, "vScrollBar", "dynamic");
   mSc = scroll;
   // Comes after mTl is set, because newBackground hands mTl to the background it makes.
   mBackground = newBackground();
}

S32 GuiPopUpMenuBase::widestEntry()
{
   GFont* font = mFont.getPointer();
   if (!font)
      return 0;
   S32 widest = 0;
   for (const PopUpEntry& entry : mEntries)
      widest = std::max(widest, S32(font->getStrWidth(reinterpret_cast<const UTF8*>(entry.text.c_str()))));
   return widest;
}

void GuiPopUpMenuBase::fillList(bool reversed)
{
   mTl->clear();
   const S32 count = getNumEntries();
   for (S32 i = 0; i < count; i++)
   {
      // With three entries reversed, rows 0, 1 and 2 take entries 2, 1 and 0.
      const PopUpEntry& entry = mEntries[size_t(reversed ? count - 1 - i : i)];
      mTl->addEntry(entry.id, entry.text.c_str());
   }
}

bool GuiPopUpMenuBase::placeList(GuiCanvas* canvas, S32 width)
{
   GuiScrollCtrl* scroll = getScroll();
   GuiControlProfile* scrollProfile = scroll->getControlProfile();
   const S32 border = scrollProfile ? scrollProfile->mBorderThickness : 0;
   const Point2I origin = localToGlobalCoord(Point2I(0, 0));
   const S32 x = origin.x, y = origin.y;
   // What the scroll container adds to the list's height: its border and child margin, above and
   // below.
   const S32 frame = 2 * (border + scroll->getChildMargin().y);
   const S32 canvasHeight = canvas->getExtent().y;
   const S32 height = mBounds.extent.y;
   // On a canvas 600 high, a label at y 500 that is 20 high, with a frame of 4, leaves 76 below. A
   // list of 200 does not fit there, and 76 is less than the 500 above, so it opens upwards at 500
   // - 204 = 296.
   const S32 spaceBelow = canvasHeight - height - frame - y;
   const S32 listHeight = mTl->getExtent().y;
   mRevNum = 0;

   Point2I at(x, y + height);
   S32 boxHeight = listHeight + frame;
   bool scrollToSelection = false;
   if (spaceBelow >= listHeight + frame)
      mTl->presetSelectedRow(mSelIndex);
   else if (spaceBelow >= y)
   {
      // Not all rows fit, but there is at least as much room below as above: the box takes what is
      // there and the list scrolls.
      boxHeight = spaceBelow;
      mTl->presetSelectedRow(mSelIndex);
      scrollToSelection = true;
   }
   else
   {
      // More room above: the list opens upwards, bottom-up when asked.
      if (mReverseTextList)
      {
         const S32 count = getNumEntries();
         fillList(true);
         // The selection is mirrored together with the rows: of five entries, index 1 goes to row
         // 3, and mRevNum 4 maps row 3 back to 1.
         mTl->presetSelectedRow(mSelIndex >= 0 ? count - mSelIndex - 1 : -1);
         mRevNum = count - 1;
      }
      else
         mTl->presetSelectedRow(mSelIndex);
      // Too tall for the space above as well: the box then starts at the top of the canvas and
      // ends at the label's upper edge.
      if (y < listHeight + frame)
      {
         at.set(x, 0);
         boxHeight = y;
         scrollToSelection = true;
      }
      else
         at.set(x, y - (listHeight + frame));
   }
   // A list wider than the control keeps its right edge on the canvas.
   if (x + width > canvas->getExtent().x && width > mBounds.extent.x)
      at.x -= width - mBounds.extent.x;
   // The position is in canvas coordinates, which works because the background that will hold the
   // container starts at the canvas origin.
   scroll->resize(at, Point2I(width, boxHeight));
   return scrollToSelection;
}

void GuiPopUpMenuBase::onAction()
{
   GuiCanvas* canvas = getRoot();
   GFont* font = mFont.getPointer();
   // An open list is not opened a second time.
   if (mInAction || mTl || mBackground || !mAwake || !canvas || !font)
      return;
   CallScope scope;
   // Only creates the three companions and stores them in the members. openPopup is virtual, hence
   // the null checks that follow.
   openPopup();
   GuiPopupTextListCtrl* list = mTl;
   GuiScrollCtrl* scroll = getScroll();
   GuiPopUpBackgroundCtrl* background = mBackground;
   if (!list || !scroll || !background)
      return;

   background->resize(Point2I(0, 0), canvas->getExtent());

   GuiControlProfile* profile = mProfile;
   GuiControlProfile* scrollProfile = scroll->getControlProfile();
   const S32 textOffset = profile ? profile->mTextOffset.x : 0;
   const S32 margin = scroll->getChildMargin().x;
   const S32 barWidth = scroll->getBarThickness() + 2 * (scrollProfile ? scrollProfile->mBorderThickness : 0);
   S32 width = mBounds.extent.x;
   const S32 widest = widestEntry();
   // With a text offset of 4, a margin of 2 and a barWidth of 18, a control 100 wide has 74 left
   // for text. An entry 90 wide then widens the list to 90 + 4 + 4 + 18 = 116.
   if (widest > width - textOffset - 2 * margin - barWidth)
   {
      width = widest + textOffset + 2 * margin + barWidth;
      if (margin == 0)
         width += 2;
   }

   // Cell size and rows come before placeList, which reads the height of the filled list to choose
   // where it goes.
   list->setCellSize(Point2I(width, S32(font->getHeight()) + 2));
   fillList(false);
   const bool scrollToSelection = placeList(canvas, width);

   Hold self(this);
   // All three are registered before any result is tested, so the cleanup knows for each part
   // whether it needs deleteObject or a plain delete.
   const bool registered[3] = {scroll->registerObject(), list->registerObject(), background->registerObject()};
   if (!registered[0] || !registered[1] || !registered[2])
   {
      Con::errorf("GuiPopUpMenuCtrl: the list could not be opened.");
      GuiControl* parts[3] = {scroll, list, background};
      for (U32 i = 0; i < 3; i++)
         registered[i] ? parts[i]->deleteObject() : delete parts[i];
      return;
   }
   // The nesting is complete before the dialog is pushed, so the push brings up background,
   // container and list together.
   scroll->addObject(list);
   background->addObject(scroll);
   mBackgroundCancel = false;
   // Showing the dialog can run script, which may remove this control or its companions; the
   // checks after it depend on nothing read before.
   canvas->pushDialog(background, PopupLayer);
   if (self.removed())
      return;
   // Read again from the member, since the local pointer may be stale by now, while a SimObjectPtr
   // becomes null when its object goes.
   list = mTl;
   if (!list || !mBackground || !list->isAwake())
   {
      // A companion failed to wake: whatever is left goes.
      dropCompanions(mBackground, mSc, mTl);
      return;
   }
   if (scrollToSelection)
      list->scrollCellVisible(Point2I(0, list->getSelectedCell().y));
   list->setFirstResponder();
   // Set last. Until this point closePopup returns at once, which is why the failure path above
   // drops the companions itself and no callback runs for a list that never opened.
   mInAction = true;
}

// ---- Closing ----

void GuiPopUpMenuBase::dropCompanions(GuiPopUpBackgroundCtrl* background, GuiControl* scroll, GuiControl* list)
{
   // Held: popping the dialog runs callbacks, and members unregistered with
   // their group are removed at once.
   GuiControl* parts[3] = {background, scroll, list};
   const Hold held[3] = {Hold(background), Hold(scroll), Hold(list)};
   // Works from its arguments and not from the members, because closePopup calls it after
   // callbacks that may have deleted the control or opened a new list. The dialog is popped only
   // while the background still sits on a live canvas.
   if (background)
   {
      GuiCanvas* canvas = dynamic_cast<GuiCanvas*>(background->getParent());
      if (canvas && !canvas->isRemoved())
         canvas->popDialog(background);
   }
   for (U32 i = 0; i < 3; i++)
      if (parts[i] && !parts[i]->isRemoved())
         GuiControl::deleteAfterCall(parts[i]);
}

void GuiPopUpMenuBase::closePopup()
{
   if (!mInAction)
      return;
   CallScope scope;
   Hold self(this);
   GuiPopupTextListCtrl* list = mTl;
   GuiControl* scroll = mSc;
   GuiPopUpBackgroundCtrl* background = mBackground;
   const Hold heldList(list), heldScroll(scroll), heldBackground(background);

   // Everything needed from the list is read now, while it still exists. A row of -1 means nothing
   // was chosen.
   const S32 row = list ? list->getSelectedCell().y : -1;
   S32 index = row >= 0 && mRevNum >= row ? mRevNum - row : row;
   // Entries may have been removed while the list was open, so a row can outlive its entry; that
   // counts as a cancel.
   if (index >= getNumEntries())
      index = -1;
   mSelIndex = index;
   // The reverse order ends with the list, so later selections by id are not mapped.
   mRevNum = 0;
   const bool chosen = getEntry(index) != nullptr;
   PopUpEntry entry;
   if (chosen)
   {
      entry = mEntries[size_t(index)];
      showText(entry.text.c_str());
      // The variable receives the id, not the text, and is set before onSelect so that the
      // callback can read it. A cancel leaves it unchanged.
      if (mConsoleVariable && mConsoleVariable[0])
         Con::setVariable(mConsoleVariable, Con::getIntArg(entry.id));
   }
   // The members are reset before any callback. A nested closePopup then returns at once, and
   // onSelect may open the list again without meeting the old companions.
   mInAction = false;
   mTl = nullptr;
   mSc = nullptr;
   mBackground = nullptr;
   // The canvas is reached as the background's parent, so this has to happen before dropCompanions
   // pops the dialog.
   if (list && !heldList.removed() && mReleaseListLock)
      if (GuiCanvas* canvas =
             dynamic_cast<GuiCanvas*>(background && !heldBackground.removed() ? background->getParent() : nullptr))
         canvas->mouseUnlock(list);

   if (chosen)
      callOnSelect(entry);
   else
      callOnCancel();
   if (!self.removed())
      evalCommandIfAny();

   // The old companions go after the callbacks, through the local pointers, as the members may
   // already belong to a newly opened list.
   dropCompanions(heldBackground.removed() ? nullptr : background, heldScroll.removed() ? nullptr : scroll,
                  heldList.removed() ? nullptr : list);
   // If a callback reopened the list, the keyboard focus stays with that list.
   if (!self.removed() && !mInAction)
      setFirstResponder();
}
