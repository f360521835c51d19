#pragma once
// A tree view of the directories below the resource manager's mod paths. The folders
// found at wake are shown at once; a folder's sub-folders are listed the first time it
// is expanded. Selecting a folder reports its path ("onSelectPath").
#include "gui/controls/guiTreeViewCtrl.h"

#include <string>
#include <vector>

class GuiDirectoryTreeCtrl : public GuiTreeViewCtrl
{
   typedef GuiTreeViewCtrl Parent;

public:
   GuiDirectoryTreeCtrl();

   bool onAdd() override;
   bool onWake() override;
   bool onVirtualParentExpand(TreeItem* item) override;
   void onItemSelected(TreeItem* item) override;

   StringTableEntry getSelectedPath() const { return mSelectedPath; }
   /// Adds the folder when it exists, then selects and reveals every item of that path.
   /// Always false.
   bool setSelectedPath(const char* path);

   /// Adds the items of a path below a mod path (or an absolute path) to the tree.
   void addPathToTree(const char* path);

   DECLARE_CONOBJECT(GuiDirectoryTreeCtrl);

private:
   StringTableEntry mSelectedPath;

   void addPathToItem(TreeItem* parent, const std::string& path);
   /// The directories directly below path (relative to the working directory unless
   /// absolute), sorted, as spelled on disk.
   static std::vector<std::string> listSubDirectories(const std::string& path);
   /// A folder value as a path the file system can open.
   static std::string diskPath(const std::string& value);
};
