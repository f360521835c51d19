// DbgFileView: loading a script file into rows, breakpoint marks, find, selection
// drags, the watched variable under the pointer, row drawing and script methods.
#include "gui/editor/dbgFileView.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/numberText.h"
#include "platform/stream.h"
#include "core/unicode.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "platform/platformString.h"
#include "ygl/dgl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

IMPLEMENT_CONOBJECT(DbgFileView);

namespace {

const char* const WatchFunction = "DbgSetCursorWatch";

std::u16string toUTF16(const char* text, U32 length)
{
   // The copy gives the converter a zero-terminated input. A UTF-8 byte never yields more than one
   // UTF-16 unit, so length + 1 units hold any result with its terminator; the resize then drops
   // the spare ones.
   std::string narrow(text, length);
   std::u16string wide(length + 1, u'\0');
   const U32 units = convertUTF8toUTF16(reinterpret_cast<const UTF8*>(narrow.c_str()), wide.data(), length + 1);
   wide.resize(units);
   return wide;
}

// Folds the letters A to Z only. Accented and other non-ASCII letters stay as they are, so a
// search tells their upper and lower case apart.
UTF16 foldCase(UTF16 c)
{
   return c >= u'A' && c <= u'Z' ? UTF16(c - u'A' + u'a') : c;
}

// Precondition: pos + needle.size() must not exceed text.size(), since nothing is checked here.
// The loop bound in findString guarantees it.
bool matchesAt(const std::u16string& text, size_t pos, const std::u16string& needle)
{
   for (size_t i = 0; i < needle.size(); i++)
      if (foldCase(text[pos + i]) != foldCase(needle[i]))
         return false;
   return true;
}

// The colon counts as part of a name so that a variable such as $a::b is taken whole.
bool isIdentifierChar(UTF16 c)
{
   return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
          c == u':';
}

/// The text cut to at most maxChars characters, never inside one.
std::string cutText(const char* text, U32 maxChars)
{
   // Counts characters but advances by the bytes each one uses. With maxChars 2, a 1-byte
   // character followed by a 2-byte one keeps 3 bytes. The zero at the end of the text stops the
   // loop early.
   U32 bytes = 0;
   for (U32 chars = 0; chars < maxChars && text[bytes]; chars++)
   {
      U32 used = 1;
      oneUTF8toUTF32(reinterpret_cast<const UTF8*>(text + bytes), &used);
      bytes += used;
   }
   return std::string(text, bytes);
}

void drawMark(GFont* font, Point2I at, const char* mark, const ColorI& color, GuiControlProfile* profile)
{
   setBitmapTint(color);
   drawTextString(font, at, reinterpret_cast<const UTF8*>(mark), profile->mFontColors);
}

}  // namespace

// In the line, highlight and watch members -1 stands for none. Two ways of counting meet in this
// class: mCurrentLine starts at 1, as scripts count, while mLastFindLine and the rows of the grid
// start at 0.
DbgFileView::DbgFileView()
   : mOpenFile(nullptr),
     mCurrentFile(nullptr),
     mCurrentLine(-1),
     mDragging(false),
     mDragAnchor(0),
     mHighlightStart(-1),
     mHighlightEnd(-1),
     mWatchStart(-1),
     mWatchEnd(-1),
     mLastFindLine(-1)
{
   mSize.set(1, 0);
}

DbgFileView::~DbgFileView()
{
   mLines.clear();
}

bool DbgFileView::onWake()
{
   if (!Parent::onWake())
      return false;
   // A watch or drag from before the view slept no longer fits the pointer, so both are dropped.
   // The loaded lines are kept, and their cells are measured again below.
   mWatch.clear();
   mWatchStart = mWatchEnd = -1;
   mDragging = false;
   mSize.set(1, S32(mLines.size()));
   computeCellSize();
   return true;
}

// Null for any index outside the rows, including the -1 of an empty selection. The pointer leads
// into mLines and is no longer valid once setContent rebuilds that list.
const DbgFileView::Line* DbgFileView::getLine(S32 index) const
{
   return index >= 0 && index < S32(mLines.size()) ? &mLines[U32(index)] : nullptr;
}

// ---- Loading ----

bool DbgFileView::openFile(const char* fileName)
{
   if (!fileName || !fileName[0])
      return false;
   StringTableEntry name = StringTable->insert(fileName);
   // Asking for the file already shown succeeds without reading it again.
   if (name == mOpenFile)
      return true;

   ResourceObject* entry = ResourceManager ? ResourceManager->find(fileName) : nullptr;
   // An entry of size 0 is not opened, so an empty file ends in the message below like a missing
   // one.
   Stream* stream = entry && entry->fileSize ? ResourceManager->loadStream(entry) : nullptr;
   std::vector<char> data;
   bool read = false;
   if (stream)
   {
      // The extra byte keeps the buffer zero-terminated; setContent is given the size without it.
      data.resize(size_t(entry->fileSize) + 1, '\0');
      read = stream->read(entry->fileSize, data.data());
      ResourceManager->closeStream(stream);
   }
   // The old text and mOpenFile are still untouched here, so after a failed open the view goes on
   // showing the previous file.
   if (!read)
   {
      Con::printf("DbgFileView: unable to open file %s.", fileName);
      return false;
   }
   mOpenFile = name;
   setContent(data.data(), U32(data.size() - 1));
   return true;
}

// Rebuilds the rows from raw text. A newline ends a row, and a last row without one counts too:
// "a", newline, "b", newline gives two rows, while two newlines in a row leave an empty row
// between. Breakpoint marks live in the rows, so they go with the old text.
void DbgFileView::setContent(const char* data, U32 size)
{
   mLines.clear();
   mSize.set(1, 0);
   // The grid is told of zero rows while mLines is empty, so the two agree until the new rows are
   // in.
   setSize(mSize);
   std::string piece;
   U32 start = 0;
   for (U32 i = 0; i <= size; i++)
   {
      if (i < size && data[i] != '\n')
         continue;
      // When the text ends with a newline, start already equals size, and no empty row is added
      // for it.
      if (i == size && i == start)
         break;
      // Carriage returns go, each tab shows as three spaces.
      piece.clear();
      for (U32 k = start; k < i; k++)
      {
         if (data[k] == '\r')
            continue;
         if (data[k] == '\t')
            piece.append(3, ' ');
         else
            piece.push_back(data[k]);
      }
      Line line;
      line.text = toUTF16(piece.c_str(), U32(piece.size()));
      mLines.push_back(std::move(line));
      start = i + 1;
   }
   // These refer to rows of the old text. mCurrentFile and mCurrentLine stay, so the arrow shows
   // again when that file is reopened.
   mHighlightStart = mHighlightEnd = -1;
   mLastFindLine = -1;
   mSelectedCell.set(-1, -1);
   mSize.set(1, S32(mLines.size()));
   computeCellSize();
}

// Makes the column as wide as the longest line plus TextX, the space left of the text. Without a
// font the cell size stays as it was, but the grid still gets its row count; onWake measures
// again.
void DbgFileView::computeCellSize()
{
   if (GFont* font = mFont.getPointer())
   {
      S32 width = 1;
      for (const Line& line : mLines)
         width = std::max(width, S32(font->getStrNWidthUTF16(line.text.c_str(), U32(line.text.size()))) + TextX);
      mCellSize.set(width, S32(font->getHeight()) + 2);
   }
   setSize(mSize);
}

// ---- Lines, breakpoints and the current line ----

void DbgFileView::clearBreakPositions()
{
   for (Line& line : mLines)
      line.breakable = line.breakpoint = false;
   setUpdate();
}

void DbgFileView::setBreakPosition(S32 line)
{
   if (line < 1 || line > S32(mLines.size()))
      return;
   mLines[U32(line - 1)].breakable = true;
   setUpdate();
}

// Neither needs nor changes the breakable mark of the line.
void DbgFileView::addBreak(S32 line)
{
   if (line < 1 || line > S32(mLines.size()))
      return;
   mLines[U32(line - 1)].breakpoint = true;
   setUpdate();
}

void DbgFileView::removeBreak(S32 line)
{
   if (line < 1 || line > S32(mLines.size()))
      return;
   mLines[U32(line - 1)].breakpoint = false;
   setUpdate();
}

void DbgFileView::setCurrentLine(S32 line, bool selected)
{
   // With selected false the call only scrolls and selects the row; the recorded current file and
   // line stay as they were.
   if (selected)
   {
      mCurrentFile = mOpenFile;
      mCurrentLine = line;
      mHighlightStart = mHighlightEnd = -1;
      // A negative line means that there is no current line: it is recorded, and the view does not
      // scroll.
      if (line < 0)
         return;
   }
   scrollToLine(line);
}

// Before any current line has been set, the answer is an empty file name, a tab and -1.
std::string DbgFileView::getCurrentLineText() const
{
   return std::string(mCurrentFile ? mCurrentFile : "") + "\t" + std::to_string(mCurrentLine);
}

void DbgFileView::scrollToLine(S32 line)
{
   GuiControl* parent = getParent();
   if (!parent)
      return;
   // 64-bit arithmetic, because line comes straight from scripts and its product with the cell
   // height could overflow 32 bits.
   const S64 cellHeight = mCellSize.y;
   const S64 parentHeight = parent->getExtent().y;
   const S64 top = S64(mBounds.point.y) + cellHeight * (S64(line) - 1);
   Hold self(this);
   if (top < 0 || top >= parentHeight - cellHeight)
   {
      // The line lands five lines from the top where the view allows it.
      S64 y = -(cellHeight * (S64(line) - 5));
      // Keeps the end of the view from rising above the parent's bottom edge. For a view shorter
      // than its parent the inner value is positive, and the limit of 0 keeps it at the top.
      y = std::min<S64>(std::max<S64>(y, parentHeight - mBounds.extent.y), 0);
      y = std::max<S64>(y, S64(INT32_MIN));
      resize(Point2I(mBounds.point.x, S32(y)), mBounds.extent);
      // Once the view has been removed during the resize, its members must not be touched, so the
      // selection is skipped.
      if (self.removed())
         return;
   }
   setSelectedCell(Point2I(0, line - 1));
}

// ---- Find ----

bool DbgFileView::findString(const char* text)
{
   if (!text || !text[0])
      return false;
   S32 firstLine = 0;
   size_t firstPos = 0;
   // The same text again, case ignored, continues one character after the last match, so "aa" in
   // "aaa" is found at 0 and then at 1. If the highlight has been cleared since, the search
   // restarts at the beginning of the last found line.
   if (mLastFindLine != -1 && strEqualsNoCase(text, mFindText.c_str()))
   {
      firstLine = mLastFindLine;
      firstPos = mHighlightStart != -1 ? size_t(mHighlightStart) + 1 : 0;
   }
   else
      mLastFindLine = -1;
   mFindText = cutText(text, MaxWatchChars);

   const std::u16string needle = toUTF16(text, U32(std::strlen(text)));
   for (S32 index = firstLine; index < S32(mLines.size()) && !needle.empty(); index++)
   {
      const std::u16string& line = mLines[U32(index)].text;
      // The sum stands on the left because the sizes are unsigned: line.size() - needle.size()
      // would wrap for a line shorter than the needle.
      for (size_t pos = index == firstLine ? firstPos : 0; pos + needle.size() <= line.size(); pos++)
      {
         if (!matchesAt(line, pos, needle))
            continue;
         mLastFindLine = index;
         // The highlight is set only after scrolling, once it is known that the view still exists.
         // The text was found either way, so the answer is true even if the view is gone.
         Hold self(this);
         scrollToLine(index + 1);
         if (self.removed())
            return true;
         mHighlightStart = S32(pos);
         mHighlightEnd = S32(pos + needle.size());
         setUpdate();
         return true;
      }
   }
   // The search does not wrap around. Reaching the end clears the match and the selection, and the
   // next call starts at the first line.
   mHighlightStart = mHighlightEnd = -1;
   mLastFindLine = -1;
   setSelectedCell(Point2I(-1, -1));
   return false;
}

// ---- The variable under the pointer ----

S32 DbgFileView::findCharAt(GFont* font, const std::u16string& text, S32 x)
{
   if (!font)
      return -1;
   // Widths add up character by character, so each prefix extends the last.
   S64 width = 0;
   // With characters 8 wide, x = 17 gives index 2, because the running width 24 is the first above
   // 17. An x left of the text gives the first character; an x past the end, or an empty line,
   // gives -1.
   for (size_t k = 0; k < text.size(); k++)
   {
      width += font->getStrNWidthUTF16(&text[k], 1);
      if (width > x)
         return S32(k);
   }
   return -1;
}

S32 DbgFileView::prefixWidth(const std::u16string& text, S32 count) const
{
   GFont* font = mFont.getPointer();
   if (!font || count <= 0)
      return 0;
   // count can be one more than the length, since a drag past the end of a line sets the highlight
   // end to size + 1; the minimum keeps the read within the text.
   return S32(font->getStrNWidthUTF16(text.c_str(), std::min<U32>(U32(count), U32(text.size()))));
}

// Finds the character under the pointer, walks back to a $ or % and then forward over the name. In
// "foo($a::b);" with the pointer on b, index 8, the walk back stops at 4 and the walk forward at
// 9, giving "$a::b". Any other character met on the way back, such as a bracket or a space, means
// there is no variable.
bool DbgFileView::variableAt(const Point2I& canvasPoint, Watch& watch) const
{
   // Reset first, so that after a failure the caller finds an empty text and can ignore the
   // result, as onPreRender does.
   watch = Watch();
   bool inGrid;
   const Point2I cell = cellAt(canvasPoint, inGrid);
   const Line* line = inGrid ? getLine(cell.y) : nullptr;
   if (!line)
      return false;
   const S32 rowX = globalToLocalCoord(canvasPoint).x - mHeaderDim.x - cell.x * mCellSize.x;
   const S32 at = findCharAt(mFont.getPointer(), line->text, rowX - TextX);
   if (at < 0)
      return false;
   const std::u16string& text = line->text;
   S32 start = at;
   while (start >= 0 && text[size_t(start)] != u'$' && text[size_t(start)] != u'%')
   {
      if (!isIdentifierChar(text[size_t(start)]))
         return false;
      start--;
   }
   if (start < 0)
      return false;
   // The sigil and the identifier after it, within the line and the text limit.
   size_t end = size_t(start) + 1;
   while (end < text.size() && end - size_t(start) < MaxWatchChars && isIdentifierChar(text[end]))
      end++;
   watch.text.assign(text.begin() + start, text.begin() + S64(end));  // ASCII only
   watch.row = cell.y;
   watch.start = start;
   watch.end = S32(end);
   return true;
}

void DbgFileView::onPreRender()
{
   setUpdate();
   const std::string previous = mWatch;
   Watch watch;
   GuiCanvas* root = getRoot();
   if (root)
      variableAt(root->getCursorPos(), watch);
   mWatch = watch.text;
   mWatchStart = watch.start;
   mWatchEnd = watch.end;
   const char* report = nullptr;
   // The empty text is reported on every pass while there is no variable or no current line; a
   // variable is reported only when it differs from that of the previous pass.
   if (mWatch.empty() || mCurrentLine < 0)
      report = "";
   else if (mWatch != previous)
      report = mWatch.c_str();
   // The debugger scripts define the function; a view without them stays quiet.
   // The call is the last thing done: the script may delete this view.
   if (report && Con::isFunction(WatchFunction))
   {
      // report may point into mWatch, which goes away if the script deletes this view during the
      // call, so the argument is a local copy.
      const std::string text = report;
      Con::executef(2, WatchFunction, text.c_str());
   }
}

// ---- Mouse ----

S32 DbgFileView::selectedLineCharAt(S32 rowX) const
{
   // Measures in the selected row, not the row under the pointer, so a drag that strays to other
   // rows still selects within the line it began on.
   const Line* line = getLine(mSelectedCell.y);
   return line ? findCharAt(mFont.getPointer(), line->text, rowX - TextX) : -1;
}

// A press in the margin asks the script to switch a breakpoint, a double click on a variable in
// the row already selected asks for a watch, and any other press on text starts a selection drag.
void DbgFileView::onMouseDown(const GuiEvent& event)
{
   bool inGrid;
   const Point2I cell = cellAt(event.mousePoint, inGrid);
   if (!mActive || !inGrid)
   {
      Parent::onMouseDown(event);
      return;
   }
   const S32 rowX = globalToLocalCoord(event.mousePoint).x - mHeaderDim.x - cell.x * mCellSize.x;
   Hold self(this);
   if (rowX <= MarginWidth)
   {
      const Line* line = getLine(cell.y);
      if (!line || !line->breakable)
         return;
      // The row's own flag is not changed here; the mark changes when addBreak or removeBreak is
      // called for the line.
      Con::executef(this, 2, line->breakpoint ? "onRemoveBreakPoint" : "onSetBreakPoint",
                    Con::getIntArg(cell.y + 1));
      return;
   }

   // The old selection and the variable are taken before the parent handles the press, because
   // that can change the selected cell, against which the old one is compared below.
   const S32 previous = mSelectedCell.y;
   Watch watch;
   variableAt(event.mousePoint, watch);
   Parent::onMouseDown(event);
   if (self.removed())
      return;
   mHighlightStart = mHighlightEnd = -1;
   if (mSelectedCell.y == previous && event.mouseClickCount >= 2 && !watch.text.empty())
   {
      Con::executef(this, 2, "onSetWatch", watch.text.c_str());
      if (self.removed())
         return;
      mHighlightStart = watch.start;
      mHighlightEnd = watch.end;
      setUpdate();
      return;
   }
   const S32 at = selectedLineCharAt(rowX);
   // A press to the right of the text selects the row but starts no drag.
   if (at < 0)
      return;
   lockMouse();
   setFirstResponder();
   if (self.removed())
      return;
   mDragging = true;
   mDragAnchor = at;
}

// The highlight runs from mHighlightStart up to but not including mHighlightEnd, and both the
// anchor and the character under the pointer are inside it. With the anchor at 5, dragging to 2
// gives 2 to 6 and dragging to 8 gives 5 to 9.
void DbgFileView::onMouseDragged(const GuiEvent& event)
{
   const Line* line = getLine(mSelectedCell.y);
   if (!mDragging || !line)
      return;
   const S32 rowX = globalToLocalCoord(event.mousePoint).x - mHeaderDim.x;
   const S32 at = selectedLineCharAt(rowX);
   if (at < 0)
   {
      // Past the end of the line the range ends at size + 1, the largest end that onRenderCell
      // still draws.
      mHighlightStart = mDragAnchor;
      mHighlightEnd = S32(line->text.size()) + 1;
   }
   else if (at < mDragAnchor)
   {
      mHighlightStart = at;
      mHighlightEnd = mDragAnchor + 1;
   }
   else
   {
      mHighlightStart = mDragAnchor;
      mHighlightEnd = at + 1;
   }
   setUpdate();
}

void DbgFileView::onMouseUp(const GuiEvent&)
{
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
   mDragging = false;
}

// ---- Drawing ----

void DbgFileView::onRenderCell(Point2I offset, Point2I cell, bool selected, bool)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = mFont.getPointer();
   const Line* line = getLine(cell.y);
   if (!profile || !font || !line)
      return;
   const ColorI& normal = profile->getFontColor(GuiControlProfile::ColorNormal);
   const ColorI& highlight = profile->getFontColor(GuiControlProfile::ColorHL);
   const S32 x = offset.x;
   const S32 y = offset.y;

   // Both marks use the same column, so a breakpoint hides the sign for a line that can take one.
   if (line->breakpoint)
      drawMark(font, Point2I(x + BreakMarkX, y), "#", highlight, profile);
   else if (line->breakable)
      drawMark(font, Point2I(x + BreakMarkX, y), "-", normal, profile);
   // The arrow needs the file to match too; otherwise the same line number would be marked in
   // whatever file is open.
   if (mCurrentFile && mCurrentFile == mOpenFile && cell.y == mCurrentLine - 1)
      drawMark(font, Point2I(x + CurrentMarkX, y), "=>", highlight, profile);

   if (selected)
   {
      const S32 length = S32(line->text.size());
      // Without a range the whole text part of the selected row is filled; with one, only the
      // characters inside it.
      if (mHighlightStart == -1)
         drawFilledRectFromCorners(Point2I(x + TextX - 2, y - 3), profile->mFillColorHL,
                                   Point2I(x + mCellSize.x + 46, y + mCellSize.y + 3));
      else if (mHighlightStart < mHighlightEnd && mHighlightEnd <= length + 1)
      {
         const S32 from = prefixWidth(line->text, mHighlightStart);
         const S32 to = prefixWidth(line->text, mHighlightEnd);
         drawFilledRect(RectI(x + TextX + from, y - 3, to - from + 2, mCellSize.y + 6), profile->mFillColorHL);
      }
   }

   // The tint is set again because the marks may have changed it, and the text is drawn after the
   // fill so that it stays on top.
   setBitmapTint(line->breakpoint ? highlight : normal);
   drawTextCharsWide(font, Point2I(x + TextX, y), line->text.c_str(), U32(line->text.size()),
                     profile->mFontColors, 9);
}

// ---- Script methods ----

ConsoleMethod(DbgFileView, setCurrentLine, void, 4, 4, "(int line, bool selected)Set the current highlighted line.")
{
   object->setCurrentLine(scriptWholeNumber(argv[2]), strToBool(argv[3]));
}

ConsoleMethod(DbgFileView, getCurrentLine, const char*, 2, 2,
              "()Get the currently executing file and line, if any.\n\n@returns A string containing the file, a tab, "
              "and then the line number. Use getField() with this.")
{
   const std::string text = object->getCurrentLineText();
   // text is a local that ends with this call, so the script gets a copy.
   return Con::getReturnCopy(text.c_str(), U32(text.size()));
}

ConsoleMethod(DbgFileView, open, bool, 3, 3,
              "(string filename)Open a file for viewing.\n\n@note This loads the file from the local system.")
{
   return object->openFile(argv[2]);
}

ConsoleMethod(DbgFileView, clearBreakPositions, void, 2, 2, "()Clear all break points in the current file.")
{
   // Besides the breakpoints, this drops the marks of the lines that can take one;
   // setBreakPosition has to give those again.
   object->clearBreakPositions();
}

ConsoleMethod(DbgFileView, setBreakPosition, void, 3, 3, "(int line)Set a breakpoint at the specified line.")
{
   // Only marks the line as able to take a breakpoint; setBreak is the method that sets one.
   object->setBreakPosition(scriptWholeNumber(argv[2]));
}

ConsoleMethod(DbgFileView, setBreak, void, 3, 3, "(int line)Set a breakpoint at the specified line.")
{
   object->addBreak(scriptWholeNumber(argv[2]));
}

ConsoleMethod(DbgFileView, removeBreak, void, 3, 3, "(int line)Remove a breakpoint from the specified line.")
{
   object->removeBreak(scriptWholeNumber(argv[2]));
}

ConsoleMethod(DbgFileView, findString, bool, 3, 3,
              "(string findThis)Find the specified string in the currently viewed file and scroll it into view.")
{
   return object->findString(argv[2]);
}
