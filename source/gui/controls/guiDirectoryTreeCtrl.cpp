// GuiDirectoryTreeCtrl: folders of the mod paths, loaded lazily as they are expanded.
#include "gui/controls/guiDirectoryTreeCtrl.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "core/resManager.h"
#include "platform/stringTable.h"
#include "console/stringUnit.h"
#include "platform/platformFile.h"
#include "platform/platformString.h"

#include <algorithm>
#include <cstring>

// Builds a folder tree in which each item's value is its full path, made of its parent's value, a
// '/' and its own name. Waking discards the old tree and adds the first level of folders below
// each mod path; deeper levels are read from disk when a folder marked VirtualParent is expanded.
// Every addition goes through addPathToTree() or addPathToItem(), which reuse items that already
// exist, so a path can be added repeatedly without duplicates. Expanding and selecting may insert
// items or run script, so the code keeps item ids across such calls and looks the records up
// again.
IMPLEMENT_CONOBJECT(GuiDirectoryTreeCtrl);

namespace {

// These index the list given to buildIconTable() in onAdd(), counted from 0, so the two have to be
// changed together.
constexpr S32 OpenFolderImage = 1;
constexpr S32 ClosedFolderImage = 2;

/// Splits path at its first '/' (a leading '/' stays part of the first component).
void splitFirst(const std::string& path, std::string& component, std::string& rest, bool& hasRest)
{
   // The search starts past a leading '/', so "/home/x" splits into "/home" and "x", while
   // "common/gui/images" splits into "common" and "gui/images".
   const size_t slash = path.find('/', path.empty() || path[0] != '/' ? 0 : 1);
   hasRest = slash != std::string::npos;
   component = hasRest ? path.substr(0, slash) : path;
   rest = hasRest ? path.substr(slash + 1) : std::string();
}

}  // namespace

GuiDirectoryTreeCtrl::GuiDirectoryTreeCtrl() : mSelectedPath(StringTable->insert(""))
{
   mBounds.point.set(0, 0);
   mBounds.extent.set(200, 100);
   mDestroyOnSleep = false;
   mSupportMouseDragging = false;
   mMultipleSelections = false;
}

bool GuiDirectoryTreeCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   buildIconTable("common/gui/images/folder:common/gui/images/folder:common/gui/images/folderClosed");
   return true;
}

// Only a leading '/' counts as absolute; other values are taken from the working directory, so
// "common/gui" with "/game" as that directory becomes "/game/common/gui".
std::string GuiDirectoryTreeCtrl::diskPath(const std::string& value)
{
   if (!value.empty() && value[0] == '/')
      return value;
   std::string path = Platform::getCurrentDirectory();
   path += '/';
   path += value;
   return path;
}

std::vector<std::string> GuiDirectoryTreeCtrl::listSubDirectories(const std::string& path)
{
   Vector<InternedString> found;
   std::string base = diskPath(path);
   if (base.empty() || base.back() != '/')
      base += '/';
   // The exclusions are set up just for this listing and cleared right after it, so they don't
   // affect later directory listings elsewhere.
   ResourceManager::initExcludedDirectories();
   Platform::listDirectories(base.c_str(), "", found, -1, 0, true);
   Platform::clearExcludedDirectories();
   std::vector<std::string> names;
   for (U32 i = 0; i < found.size(); i++)
   {
      const char* name = found[i];
      // Leaves out the directory itself and anything nested deeper, as the callers append each
      // name to a parent path as a single component.
      if (name && name[0] && std::strcmp(name, ".") != 0 && !std::strchr(name, '/'))
         names.emplace_back(name);
   }
   // std::unique() removes only neighbouring duplicates, so the sort has to come first; it also
   // gives the folders their order in the tree.
   std::sort(names.begin(), names.end());
   names.erase(std::unique(names.begin(), names.end()), names.end());
   return names;
}

bool GuiDirectoryTreeCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Folders may have come or gone while the control slept, so the tree is built from nothing at
   // every wake.
   destroyTree();
   const char* modPaths = ResourceManager ? ResourceManager->getModPaths() : "";
   const U32 count = countUnits(modPaths);
   for (U32 i = 0; i < count; i++)
   {
      const std::string unit = getStringUnit(";", modPaths, i);
      std::string base = Platform::getCurrentDirectory();
      base += '/';
      base += unit;
      const std::vector<std::string> names = listSubDirectories(base);
      // The unit is put in front without the working directory: unit "common" with folder "gui" is
      // added as "common/gui", giving a top item "common" with one child.
      for (const std::string& name : names)
         addPathToTree((unit + "/" + name).c_str());
      if (names.empty())
         addPathToTree(base.c_str());
   }
   // Done once after all mod paths are added, rather than for each path.
   buildVisibleTree(false);
   return true;
}

void GuiDirectoryTreeCtrl::addPathToTree(const char* path)
{
   if (!path)
   {
      Con::errorf("GuiDirectoryTreeCtrl::addPathToTree - Invalid Path!");
      return;
   }
   std::string component, rest;
   bool hasRest;
   splitFirst(path, component, rest, hasRest);
   // Top-level items are siblings linked from mRoot. If the first component is already there, only
   // the rest is added below it; with no rest, addPathToItem() finds an empty component and
   // changes nothing.
   for (TreeItem* item = mRoot; item; item = item->next)
      if (item->value == component)
      {
         addPathToItem(item, rest);
         return;
      }
   addPathToItem(nullptr, path);
}

// Handles one component per call and recurses with the rest. For "gui/images" below "common" it
// finds or inserts "common/gui", then "common/gui/images" below that. Without a parent it always
// inserts a new top-level item, so addPathToTree() must have looked for an existing one first.
void GuiDirectoryTreeCtrl::addPathToItem(TreeItem* parent, const std::string& path)
{
   // A leading '/' names the root only at the top level; below a folder it is skipped.
   const std::string trimmed = parent && !path.empty() && path[0] == '/' ? path.substr(1) : path;
   std::string component, rest;
   bool hasRest;
   splitFirst(trimmed, component, rest, hasRest);

   TreeItem* item = nullptr;
   bool inserted = false;
   if (parent)
   {
      if (component.empty())
         return;
      // Folder names are matched as spelled on disk: on this file system two folders may
      // differ only in letter case.
      const std::string value = parent->value + "/" + component;
      // The full value is compared, not the displayed name.
      for (TreeItem* child = parent->child; child; child = child->next)
         if (child->value == value)
         {
            item = child;
            break;
         }
      // A folder not yet listed keeps its mark, so that expanding it still lists the
      // siblings of the one added here.
      if (!item)
      {
         item = getItem(insertItem(parent->itemId, component.c_str(), value.c_str(), "", ClosedFolderImage,
                                   OpenFolderImage));
         inserted = true;
      }
   }
   else
   {
      if (component.empty())
         return;
      item = getItem(insertItem(0, component.c_str(), component.c_str(), "", ClosedFolderImage, OpenFolderImage));
      inserted = true;
   }
   if (!item)
      return;
   if (!hasRest || rest.empty())
   {
      // Listing a folder again leaves its open sub-folders open.
      if (inserted)
         setExpandedState(item, false);
      // The mark lets a folder be expanded although it has no child items yet; it is set only when
      // there is something on disk to list, and only on the last component of the path.
      if (parent && Platform::hasSubDirectory(diskPath(item->value).c_str()))
         item->itemFlags |= TreeItem::VirtualParent;
      return;
   }
   addPathToItem(item, rest);
}

// Lists the folder's sub-folders and clears its mark, so that expanding it again does not read the
// disk until something sets the mark anew, as onItemSelected() does. Items already present are
// kept.
bool GuiDirectoryTreeCtrl::onVirtualParentExpand(TreeItem* item)
{
   if (!item || !isItemExpanded(item))
      return true;
   if (item->value.empty())
   {
      Con::errorf("GuiDirectoryTreeCtrl::onVirtualParentExpand - Unable to retrieve item value!");
      return false;
   }
   const std::vector<std::string> names = listSubDirectories(item->value);
   // Items may be inserted below: keep the id, not the record.
   const S32 id = item->itemId;
   for (const std::string& name : names)
      if (TreeItem* live = getItem(id))
         addPathToItem(live, name);
   item = getItem(id);
   if (!item)
      return true;
   // The item is put in the expanded state again now that it has children to show.
   if (!names.empty())
      setExpandedState(item, true);
   // Cleared even when nothing was found, so an empty folder is not listed over and over.
   item->itemFlags &= ~TreeItem::VirtualParent;
   buildVisibleTree(false);
   return true;
}

void GuiDirectoryTreeCtrl::onItemSelected(TreeItem* item)
{
   if (!item)
      return;
   // Copied before the callback, because the script may delete the item or the whole tree.
   const std::string value = item->value;
   const S32 id = item->itemId;
   Hold self(this);
   Con::executef(this, 2, "onSelectPath", value.c_str());
   if (self.removed())
      return;
   // Stored only after the callback returns, so getSelectedPath() called from within onSelectPath
   // still gives the previous path.
   mSelectedPath = StringTable->insert(value.c_str(), true);
   // Marking the folder again makes its next expansion read the disk anew and pick up folders
   // created meanwhile.
   if (TreeItem* live = getItem(id))
      if (Platform::hasSubDirectory(diskPath(value).c_str()))
         live->itemFlags |= TreeItem::VirtualParent;
}

bool GuiDirectoryTreeCtrl::setSelectedPath(const char* path)
{
   if (!path)
      return false;
   // Adding the path first creates items for levels that have not been expanded yet; otherwise the
   // walk below would find no match for a deep folder.
   if (Platform::directoryExists(diskPath(path).c_str()))
      addPathToTree(path);
   // Selection callbacks run script: walk by index and re-find records after each call.
   Hold self(this);
   // The removal test stands first so that mItems is not touched once the control is gone. The
   // size is read on every pass since the calls below can add items.
   for (size_t i = 0; !self.removed() && i < mItems.size(); i++)
   {
      // The match ignores letter case while insertion respects it, so "Data" and "data" can both
      // match; each clears the selection before it, and the last one stays selected.
      TreeItem* item = mItems[i];
      if (!item || strCompareNoCase(item->value.c_str(), path) != 0)
         continue;
      const S32 id = item->itemId;
      setExpandedState(item, true);
      clearSelection();
      if (!self.removed())
         setItemSelected(id, true);
      if (self.removed() || !(item = getItem(id)))
         continue;
      // The ids are gathered before anything is expanded, because expanding a marked folder
      // inserts items while the parent links are still needed.
      std::vector<S32> ancestors;
      for (TreeItem* walk = item->parent; walk; walk = walk->parent)
         ancestors.push_back(walk->itemId);
      for (S32 ancestor : ancestors)
         if (!self.removed() && getItem(ancestor))
            setItemExpanded(ancestor, true);
      if (self.removed())
         break;
      buildVisibleTree(false);
      // Scrolling comes after the visible tree is rebuilt, since expanding the ancestors changes
      // the rows shown.
      if (TreeItem* live = getItem(id))
         scrollVisible(live);
   }
   return false;
}

// ---- Script methods ----

ConsoleMethod(GuiDirectoryTreeCtrl, getSelectedPath, const char*, 2, 2,
              "getSelectedPath() - returns the currently selected path in the tree")
{
   return object->getSelectedPath();
}

ConsoleMethod(GuiDirectoryTreeCtrl, setSelectedPath, bool, 3, 3,
              "setSelectedPath(path) - expands the tree to the specified path")
{
   return object->setSelectedPath(argv[2]);
}
