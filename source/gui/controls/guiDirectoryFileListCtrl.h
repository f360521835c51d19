#pragma once
// A list box of the files of one directory whose names match a set of wildcard
// masks, for file pickers written in script. Every wake shows the working
// directory filtered by "*.*".
#include "gui/controls/guiListBoxCtrl.h"

#include <string>

class GuiDirectoryFileListCtrl : public GuiListBoxCtrl
{
   typedef GuiListBoxCtrl Parent;

public:
   GuiDirectoryFileListCtrl();

   bool onWake() override;
   /// The list box's handling, then "onDoubleClick" on a click counted twice.
   void onMouseDown(const GuiEvent& event) override;

   /// Shows the directory: the expanded path below the working directory. A given,
   /// non-empty filter replaces the masks. False, changing nothing, when the path
   /// is no directory.
   bool setPath(const char* path, const char* filter = nullptr);
   /// Replaces the masks (space or tab separated) and lists again.
   void setFilter(const char* filter);
   /// Lists the files of the directory that match the masks, in listing order.
   void refresh();
   /// The selected names in list order, joined by single spaces.
   std::string getSelectedFiles() const;
   /// The first selected name in list order, "" when none.
   const char* getSelectedFile() const;

   StringTableEntry getFilePath() const { return mFilePath; }
   StringTableEntry getFileFilter() const { return mFilter; }

   DECLARE_CONOBJECT(GuiDirectoryFileListCtrl);

protected:
   StringTableEntry mFilePath;
   StringTableEntry mFilter;
};
