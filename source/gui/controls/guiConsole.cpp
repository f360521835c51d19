// GuiConsole, GuiConsoleEditCtrl and GuiConsoleTextCtrl.
#include "gui/controls/guiConsole.h"

#include "console/console.h"
#include "console/consoleEval.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "platform/stringTable.h"
#include "core/unicode.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiProfiles.h"
#include "platform/event.h"
#include "platform/glEntryPoints.h"
#include "platform/platformInput.h"
#include "ygl/dgl.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Draws the console log, edits and completes a command line, and shows the value of a script
// expression. The log grid works in two stages: the pre-render step compares the log's length with
// the rows already laid out and resizes the grid, then each drawn cell reads its own entry under
// the log lock. The input line keeps no link to the log itself; it finds a scroll container near
// it and passes the page keys on. The expression control runs its script before rendering and
// stores the text, so onRender() only reads a finished result. That script may delete the control,
// so a Hold guards the evaluation.
IMPLEMENT_CONOBJECT(GuiConsole);
IMPLEMENT_CONOBJECT(GuiConsoleEditCtrl);
IMPLEMENT_CONOBJECT(GuiConsoleTextCtrl);

namespace {

/// Holds the console's log locked (no lines added) while it is read.
class LockedLog
{
public:
   // The buffer pointer and the count are filled in together and are valid only while this object
   // lives, so entries must not be kept past its scope.
   LockedLog() { Con::lockLogBuffer(mEntries, mCount); }
   ~LockedLog() { Con::unlockLogBuffer(); }
   // Not copyable: each copy would call unlockLogBuffer() again for a single lock.
   LockedLog(const LockedLog&) = delete;
   LockedLog& operator=(const LockedLog&) = delete;
   const ConsoleLogEntry* entries() const { return mEntries; }
   U32 count() const { return mCount; }

private:
   const ConsoleLogEntry* mEntries = nullptr;
   U32 mCount = 0;
};

}  // namespace

// ---- GuiConsole ----

GuiConsole::GuiConsole()
{
   mBounds.extent.set(1, 1);
   // Placeholder size; onPreRender() replaces it with the text width and the font height once a
   // line has been measured.
   mCellSize.set(1, 1);
   mSize.set(1, 0);
}

GuiConsole::~GuiConsole() = default;

bool GuiConsole::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   mConsoleFont = profile ? profile->mFont : Resource<GFont>();
   return true;
}

void GuiConsole::onPreRender()
{
   const S32 rows = mCellSize.y > 0 ? mBounds.extent.y / mCellSize.y : 0;
   S32 count;
   S32 widest = 0;
   {
      // The lock covers only the measuring. It is released at the end of this block, or by the
      // early return, before the resizing and scrolling below.
      LockedLog log;
      count = S32(log.count());
      if (rows == count)
         return;
      // Only the lines added since the last step are measured.
      if (GFont* font = mConsoleFont)
         for (S32 i = std::max(rows, 0); i < count; i++)
            if (const char* text = log.entries()[i].mString)
               widest = std::max(widest, S32(font->getStrWidth(reinterpret_cast<const UTF8*>(text))));
   }

   // Must be read before setSize(). With a child at -60 that is 260 high and a view 200 high
   // starting at 0, -60 + 260 = 200 reaches the bottom and the view follows; after one more
   // 14-pixel row the sum would be 214 and the test would fail.
   bool follow = false;
   if (GuiScrollCtrl* scroller = dynamic_cast<GuiScrollCtrl*>(getParent()))
      follow = scroller->getChildPos().y + scroller->getChildExtent().y <=
               scroller->getContentPos().y + scroller->getContentExtent().y;

   // Three pixels on each side of the text, matching the x offset used in onRenderCell(). A widest
   // line of 100 gives a cell of 106.
   const S32 width = widest > 0 ? widest + 6 : 0;
   // The column only ever widens here. The cell height is set along with the width, and any
   // measured text gives at least 7, more than the initial width of 1, so the first measured line
   // also brings in the font height.
   if (width > mCellSize.x)
   {
      GFont* font = mConsoleFont;
      mCellSize.set(width, font ? S32(font->getHeight()) : mCellSize.y);
   }
   // The cell size has to be final by now, since the next call works out its row count from the
   // resulting height.
   setSize(Point2I(1, count));
   if (follow && count > 0)
      scrollCellVisible(Point2I(0, count - 1));
}

void GuiConsole::onRenderCell(Point2I offset, Point2I cell, bool, bool)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = mConsoleFont;
   if (!profile || !font)
      return;
   LockedLog log;
   // The log may have become shorter since the grid was laid out, so the row is checked again
   // under this lock. The signed test comes first because a negative row cast to U32 would be a
   // huge index.
   if (cell.y < 0 || U32(cell.y) >= log.count())
      return;
   const ConsoleLogEntry& entry = log.entries()[cell.y];
   switch (entry.mLevel)
   {
      case 0:
         setBitmapModulation(profile->getFontColor(GuiControlProfile::ColorNormal));
         break;
      case 1:
         setBitmapModulation(profile->getFontColor(GuiControlProfile::ColorHL));
         break;
      case 2:
         setBitmapModulation(profile->getFontColor(GuiControlProfile::ColorNA));
         break;
      default:
         break;
   }
   const char* text = entry.mString ? entry.mString : "";
   drawTextChars(font, Point2I(offset.x + 3, offset.y), reinterpret_cast<const UTF8*>(text), U32(std::strlen(text)),
                 profile->mFontColors, 9);
}

// ---- GuiConsoleEditCtrl ----

GuiConsoleEditCtrl::GuiConsoleEditCtrl() : mUseSiblingScroller(true)
{
   mSinkAllKeyEvents = true;
}

void GuiConsoleEditCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Misc");
   addField("useSiblingScroller", TypeBool, FIELD_OFFSET(GuiConsoleEditCtrl, mUseSiblingScroller));
   endGroup("Misc");
}

// Completion works on UTF-8 bytes while the edit buffer and its cursor count UTF-16 units, so the
// text and cursor are converted on the way in and again on the way out.
void GuiConsoleEditCtrl::complete(bool forward)
{
   // The text and the cursor in UTF-8, cut at a character boundary to the line limit.
   const std::string text = getTextUTF8(MaxCompletionChars);
   const UTF16Buffer before = mTextBuffer.substring(0, U32(std::max(mCursorPos, 0)));
   // A UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for two units,
   // so three per unit always suffices; the extra four leave room for the terminator and keep the
   // vector from being empty.
   std::vector<UTF8> bytes(size_t(before.length()) * 3 + 4);
   // The text was cut to the limit but the part before the cursor was not, so the offset is held
   // within the text that is really passed on.
   const U32 cursorBytes = std::min(before.getUTF8(bytes.data(), U32(bytes.size())), U32(text.size()));

   char line[MaxCompletionChars + 1];
   std::memcpy(line, text.c_str(), text.size() + 1);
   U32 cursor = Con::tabComplete(line, cursorBytes, MaxCompletionChars, forward);
   // The array has one byte more than the limit, so this index is valid and strlen() below is sure
   // to stop.
   line[MaxCompletionChars] = 0;
   cursor = std::min(cursor, U32(std::strlen(line)));

   // Back to UTF-16: the cursor counts the units of the bytes before it.
   const char saved = line[cursor];
   // Ends the line at the cursor for a moment so that only the head is converted; the saved byte
   // is put back before the full line is read. With "é" before the cursor, two bytes become one
   // unit and mCursorPos is 1.
   line[cursor] = 0;
   UTF16Buffer head;
   head.setFromUTF8(reinterpret_cast<const UTF8*>(line));
   line[cursor] = saved;
   mTextBuffer.setFromUTF8(reinterpret_cast<const UTF8*>(line));
   mCursorPos = S32(head.length());
   // The old selection referred to positions in the text just replaced.
   clearSelection();
   textChanged();
}

GuiScrollCtrl* GuiConsoleEditCtrl::findSiblingScroller() const
{
   GuiControl* parent = getParent();
   if (!parent)
      return nullptr;
   // Depth first through the parent's members and the sets nested in them.
   std::vector<SimSet*> stack{parent};
   // Runs parallel to the stack: each entry is the index of the next member to visit in the set at
   // the same depth. Both vectors are pushed and popped together.
   std::vector<U32> next{0};
   while (!stack.empty())
   {
      SimSet* set = stack.back();
      U32& at = next.back();
      if (at >= set->size())
      {
         stack.pop_back();
         next.pop_back();
         continue;
      }
      // The index is advanced before anything is pushed, because push_back() may move the vector's
      // storage and leave the reference "at" dangling.
      SimObject* member = (*set)[at++];
      if (GuiScrollCtrl* scroller = dynamic_cast<GuiScrollCtrl*>(member))
         return scroller;
      if (SimSet* nested = dynamic_cast<SimSet*>(member))
      {
         stack.push_back(nested);
         next.push_back(0);
      }
   }
   return nullptr;
}

bool GuiConsoleEditCtrl::onKeyDown(const GuiEvent& event)
{
   setUpdate();
   if (event.keyCode == KeyTab)
   {
      // Tab completes forward; with either Shift key held it steps backward.
      complete(!(event.modifier & (InputModLeftShift | InputModRightShift)));
      return true;
   }
   if ((event.keyCode == KeyPageUp || event.keyCode == KeyPageDown) && mUseSiblingScroller)
   {
      // The search runs only while no container is remembered, so repeated page keys don't walk
      // the control tree again.
      if (!mSiblingScroller)
         mSiblingScroller = findSiblingScroller();
      if (GuiScrollCtrl* scroller = mSiblingScroller)
         return scroller->onKeyDown(event);
      // Nothing was found: the field is turned off so that later page keys go straight to the
      // parent class without searching, until the field is set again.
      mUseSiblingScroller = false;
   }
   return Parent::onKeyDown(event);
}

// ---- GuiConsoleTextCtrl ----

GuiConsoleTextCtrl::GuiConsoleTextCtrl() : mExpression(nullptr), mHasResult(false)
{
}

GuiConsoleTextCtrl::~GuiConsoleTextCtrl() = default;

void GuiConsoleTextCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Misc");
   addField("expression", TypeCaseString, FIELD_OFFSET(GuiConsoleTextCtrl, mExpression));
   endGroup("Misc");
}

bool GuiConsoleTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   mFont = profile ? profile->mFont : Resource<GFont>();
   return true;
}

void GuiConsoleTextCtrl::onSleep()
{
   Parent::onSleep();
   mFont = nullptr;
}

// The script value is the expression itself, not its result; getResultText() gives the latter.
const char* GuiConsoleTextCtrl::getScriptValue()
{
   return mExpression ? mExpression : "";
}

void GuiConsoleTextCtrl::setScriptValue(const char* value)
{
   setText(value);
}

void GuiConsoleTextCtrl::setText(const char* text)
{
   mExpression = text ? StringTable->insert(text, true) : nullptr;
   // Takes the font from the current profile again, so that the next onPreRender() measures with
   // it even if the profile has changed since the control woke.
   if (GuiControlProfile* profile = mProfile)
   {
      profile->incRefCount();
      mFont = profile->mFont;
      profile->decRefCount();
   }
   setUpdate();
}

void GuiConsoleTextCtrl::onPreRender()
{
   if (mExpression)
   {
      Hold self(this);
      // An expression of "1 + 2" becomes "$temp = 1 + 2;". The global is shared by all controls of
      // this class, so the value is copied into mResultText right after the evaluation, before
      // another control overwrites it.
      std::string script = "$temp = ";
      script += mExpression;
      script += ";";
      Con::evaluate(script.c_str());
      // The expression may have deleted this control.
      if (self.removed())
         return;
      // The statement answers nothing of its own: its value is what it stored.
      mResultText = Con::getVariable("$temp");
      mHasResult = true;
   }
   GuiControlProfile* profile = mProfile;
   GFont* font = mFont;
   if (!mHasResult || !profile || !font)
      return;
   const S32 height = S32(font->getHeight()) + 4;
   // Two pixels are kept on either side of the text, matching the margin of 2 in onRender(). An
   // axis without auto-size keeps its present extent.
   if (profile->mAutoSizeWidth)
   {
      const S32 width = S32(font->getStrWidth(reinterpret_cast<const UTF8*>(mResultText.c_str()))) + 4;
      resize(mBounds.point, Point2I(width, profile->mAutoSizeHeight ? height : mBounds.extent.y));
   }
   else if (profile->mAutoSizeHeight)
      resize(mBounds.point, Point2I(mBounds.extent.x, height));
}

void GuiConsoleTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const S32 w = mBounds.extent.x;
   const S32 h = mBounds.extent.y;
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   // With texturing on, the box and its outline would be modulated by whatever texture is bound.
   glDisable(GL_TEXTURE_2D);
   drawFilledRect(RectI(offset, mBounds.extent), ColorI(255, 255, 255, 255));
   glColor4ub(0, 0, 0, 255);
   glBegin(GL_LINE_LOOP);
   glVertex2i(offset.x, offset.y);
   // The outline lies on the last pixel inside the control: a width of 100 puts the right edge at
   // offset.x + 99.
   glVertex2i(offset.x + w - 1, offset.y);
   glVertex2i(offset.x + w - 1, offset.y + h - 1);
   glVertex2i(offset.x, offset.y + h - 1);
   glEnd();

   GuiControlProfile* profile = mProfile;
   GFont* font = mFont;
   if (mHasResult && profile && font)
   {
      const UTF8* text = reinterpret_cast<const UTF8*>(mResultText.c_str());
      const S32 textWidth = S32(font->getStrWidth(text));
      // Left-justified text starts at 2. For a control 100 wide and text 40 wide, right-justified
      // text starts at 100 - 40 - 2 = 58 and centred text at (100 - 40) / 2 = 30.
      S32 x = 2;
      if (profile->mAlignment == GuiControlProfile::RightJustify)
         x = w - textWidth - 2;
      else if (profile->mAlignment == GuiControlProfile::CenterJustify)
         x = (w - textWidth) / 2;
      setBitmapModulation(profile->getFontColor(GuiControlProfile::ColorNormal));
      drawTextChars(font, Point2I(offset.x + x, offset.y), text, U32(mResultText.size()), profile->mFontColors, 9);
   }
   renderChildControls(offset, updateRect);
}
