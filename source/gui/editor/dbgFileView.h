#pragma once
// The source view of the script debugger: one script file, one grid row per line,
// with a breakpoint margin, the "=>" mark on the line where execution stopped, text
// selection by dragging, find, and the variable under the pointer reported to script.
#include "platform/stringTable.h"
#include "gui/core/guiArrayCtrl.h"

#include <string>
#include <vector>

class DbgFileView : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   /// Characters a watch or find text keeps.
   static constexpr U32 MaxWatchChars = 255;
   /// Row layout: breakpoint mark, current-line mark, text; clicks at most
   /// MarginWidth into the row hit the breakpoint margin.
   static constexpr S32 BreakMarkX = 4;
   static constexpr S32 CurrentMarkX = 12;
   static constexpr S32 TextX = 44;
   static constexpr S32 MarginWidth = 12;

   struct Line
   {
      bool breakable = false;   ///< a breakpoint may be set here
      bool breakpoint = false;  ///< a breakpoint is set
      std::u16string text;      ///< tabs expanded, carriage returns dropped
   };

   DbgFileView();
   ~DbgFileView() override;

   bool onWake() override;
   void onPreRender() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   /// Loads a file through the resource manager; true at once when it is already open.
   bool openFile(const char* fileName);
   /// With selected, marks line (1-based) of the open file as where execution
   /// stopped; in either case scrolls to the line and selects it.
   void setCurrentLine(S32 line, bool selected);
   /// "file\tline" of the stopped position ("" file when none).
   std::string getCurrentLineText() const;
   void clearBreakPositions();
   /// The three flag setters act on lines 1 to the line count only.
   void setBreakPosition(S32 line);
   void addBreak(S32 line);
   void removeBreak(S32 line);
   /// The next case-insensitive match after the current one, scrolled to and highlighted.
   bool findString(const char* text);

   U32 getLineCount() const { return U32(mLines.size()); }
   const Line* getLine(S32 index) const;
   StringTableEntry getOpenFile() const { return mOpenFile; }
   S32 getCurrentLine() const { return mCurrentLine; }
   S32 getHighlightStart() const { return mHighlightStart; }
   S32 getHighlightEnd() const { return mHighlightEnd; }
   const std::string& getWatchText() const { return mWatch; }

   /// Index of the character under pixel x of text measured from the text start:
   /// the first prefix wider than x ends on it; -1 when none.
   static S32 findCharAt(GFont* font, const std::u16string& text, S32 x);

   DECLARE_CONOBJECT(DbgFileView);

private:
   std::vector<Line> mLines;
   StringTableEntry mOpenFile;
   StringTableEntry mCurrentFile;
   S32 mCurrentLine;
   bool mDragging;
   S32 mDragAnchor;
   S32 mHighlightStart;
   S32 mHighlightEnd;  ///< exclusive
   std::string mWatch;
   S32 mWatchStart;
   S32 mWatchEnd;     ///< exclusive
   std::string mFindText;
   S32 mLastFindLine;

   /// Splits file content into lines.
   void setContent(const char* data, U32 size);
   /// Cell width from the widest line, height from the font; resizes the grid.
   void computeCellSize();
   void scrollToLine(S32 line);
   /// A variable in a line: "$name" or "%name", and where it lies.
   struct Watch
   {
      std::string text;
      S32 row = -1;
      S32 start = -1;
      S32 end = -1;  ///< exclusive
   };
   /// The variable under a canvas point: false (and an empty watch) over anything else.
   bool variableAt(const Point2I& canvasPoint, Watch& watch) const;
   /// The line under a row-relative x for the selected row: its character, or -1.
   S32 selectedLineCharAt(S32 rowX) const;
   /// Pixel width of the first count characters of text.
   S32 prefixWidth(const std::u16string& text, S32 count) const;
};
