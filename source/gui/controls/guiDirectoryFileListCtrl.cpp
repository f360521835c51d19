// GuiDirectoryFileListCtrl: listing, filtering and the script methods.
#include "gui/controls/guiDirectoryFileListCtrl.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/fileFunctions.h"
#include "platform/stringTable.h"
#include "platform/platformFile.h"

#include <cstring>
#include <vector>

// Fills a list box with the files of one directory whose names match a mask, and reports the
// selection to script. The directory and the mask are the only state kept besides the items; both
// setters store their value and then call refresh(), which reads the disk and rebuilds the whole
// list. Waking goes through setPath() too, so a path or mask chosen by script has to be set after
// the control wakes.
IMPLEMENT_CONOBJECT(GuiDirectoryFileListCtrl);

GuiDirectoryFileListCtrl::GuiDirectoryFileListCtrl()
   : mFilePath(StringTable->insert("")), mFilter(StringTable->insert(""))
{
}

bool GuiDirectoryFileListCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The lone '/' is joined to the working directory and then stripped as a trailing slash, which
   // leaves the working directory itself. This replaces any earlier path and mask.
   setPath("/", "*.*");
   return true;
}

void GuiDirectoryFileListCtrl::onMouseDown(const GuiEvent& event)
{
   // The base handling can run script that deletes this control, so its survival is checked before
   // the callback is made.
   Hold self(this);
   Parent::onMouseDown(event);
   if (!self.removed() && event.mouseClickCount == 2 && isMethod("onDoubleClick"))
      Con::executef(this, 1, "onDoubleClick");
}

bool GuiDirectoryFileListCtrl::setPath(const char* path, const char* filter)
{
   if (!path)
      path = "";
   // Room for the running script's directory in front of the path.
   const char* running = Con::getRunningScriptName();
   // The two extra bytes hold a separator and the terminator.
   std::vector<char> expanded(std::strlen(path) + (running ? std::strlen(running) : 0) + 2);
   if (!Con::expandScriptFilename(expanded.data(), U32(expanded.size()), path))
      return false;
   // The path lies below the working directory, even when it starts with '/'.
   std::string full = Platform::getCurrentDirectory();
   // Exactly one '/' joins the parts: with "/game" as the working directory, both "data" and
   // "/data" give "/game/data".
   if (expanded[0] != '/')
      full += '/';
   full += expanded.data();
   if (!full.empty() && full.back() == '/')
      full.pop_back();
   // Checked before any member changes, so a refused path leaves the old directory, mask and items
   // in place.
   if (!Platform::directoryExists(full.c_str()) && !Platform::hasSubDirectory(full.c_str()))
      return false;
   mFilePath = StringTable->insert(full.c_str(), true);
   // A null or empty filter keeps the current mask here, whereas setFilter() stores an empty one.
   if (filter && filter[0])
      mFilter = StringTable->insert(filter, true);
   refresh();
   return true;
}

void GuiDirectoryFileListCtrl::setFilter(const char* filter)
{
   mFilter = StringTable->insert(filter ? filter : "", true);
   refresh();
}

void GuiDirectoryFileListCtrl::refresh()
{
   Vector<FileInfo> files;
   // No directory is set until the first successful setPath(); until then the list is simply
   // emptied.
   if (mFilePath[0])
      Platform::listFiles(mFilePath, "*", files, 0);
   clearItems();
   for (const FileInfo& file : files)
      if (FindMatch::isMatchMultipleExprs(mFilter, file.fileName))
         insertItem(getItemCount(), file.fileName);
}

std::string GuiDirectoryFileListCtrl::getSelectedFiles() const
{
   std::string names;
   // Follows list order, not the order in which the items were clicked.
   for (const ListBoxItem* item : mItems)
      if (item->isSelected)
      {
         if (!names.empty())
            names += ' ';
         names += item->itemText;
      }
   return names;
}

const char* GuiDirectoryFileListCtrl::getSelectedFile() const
{
   // Returns the item's own text and not a copy, so the pointer lasts no longer than the item
   // does.
   for (const ListBoxItem* item : mItems)
      if (item->isSelected)
         return item->itemText;
   return "";
}

ConsoleMethod(GuiDirectoryFileListCtrl, setFilter, void, 3, 3, "%obj.setFilter([mask space delimited])")
{
   object->setFilter(argv[2]);
}

ConsoleMethod(GuiDirectoryFileListCtrl, setPath, bool, 3, 4,
              "setPath(path,filter) - directory to enumerate files from (without trailing slash)")
{
   // The argument count includes the method name and the object, so a filter was given only when
   // argc is 4.
   return object->setPath(argv[2], argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(GuiDirectoryFileListCtrl, getSelectedFiles, const char*, 2, 2,
              "getSelectedFiles () - returns a word separated list of selected file(s)")
{
   const std::string names = object->getSelectedFiles();
   // The string is local to this function, so script gets a copy that outlives it.
   return Con::getReturnCopy(names.c_str(), U32(names.size()));
}

ConsoleMethod(GuiDirectoryFileListCtrl, getSelectedFile, const char*, 2, 2,
              "getSelectedFile () - returns the currently selected file name")
{
   return object->getSelectedFile();
}
