// GuiImageList: textures kept under ids for scripts.
#include "gui/editor/guiImageList.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/numberText.h"
#include "platform/stringTable.h"
#include "platform/platformString.h"

#include <cstdlib>

// Loads textures for scripts and keeps them under numeric ids. Each successful insert appends a
// heap-allocated entry holding a texture handle, and lookups scan those entries in insertion
// order, because removals make ids and positions drift apart. The list owns its entries, so
// remove, clear and the destructor delete them. The console methods at the end turn script
// arguments into ids and forward to the object.
IMPLEMENT_CONOBJECT(GuiImageList);

GuiImageList::GuiImageList()
   : mLastId(0)
{
}

GuiImageList::~GuiImageList()
{
   clear();
}

void GuiImageList::initPersistFields()
{
   Parent::initPersistFields();
}

// A null path counts as an empty one. The id is taken only after the texture has loaded, so a
// failed insert uses up no number.
S32 GuiImageList::insert(const char* path)
{
   const StringTableEntry name = StringTable->insert(path ? path : "");
   if (!name[0])
      return -1;
   TextureHandle handle(TextureManager::loadTexture(name, PlainTexture, false));
   if (!handle)
      return -1;
   ImageEntry* entry = new ImageEntry;
   entry->path = name;
   entry->handle = handle;
   entry->object = handle.getObject();
   entry->id = ++mLastId;
   mEntries.push_back(entry);
   return S32(entry->id);
}

// With ids 1, 2 and 3 inserted and 2 removed, id 3 is found at position 1.
S32 GuiImageList::findEntry(U32 id) const
{
   for (U32 i = 0; i < mEntries.size(); i++)
      if (mEntries[i]->id == id)
         return S32(i);
   return -1;
}

bool GuiImageList::remove(U32 id)
{
   const S32 index = findEntry(id);
   if (index < 0)
      return false;
   // The vector holds plain pointers, so erasing alone would leak the entry.
   delete mEntries[U32(index)];
   mEntries.erase(U32(index));
   return true;
}

S32 GuiImageList::getIndex(const char* path) const
{
   for (const ImageEntry* entry : mEntries)
      if (strEqualsNoCase(entry->path, path))
         return S32(entry->id);
   return -1;
}

const char* GuiImageList::getImagePath(U32 id) const
{
   const S32 index = findEntry(id);
   return index < 0 ? "" : mEntries[U32(index)]->path;
}

TextureObject* GuiImageList::getTexture(U32 id) const
{
   const S32 index = findEntry(id);
   return index < 0 ? nullptr : mEntries[U32(index)]->object;
}

void GuiImageList::clear()
{
   for (ImageEntry* entry : mEntries)
      delete entry;
   mEntries.clear();
   // Numbering restarts, so the next insert returns 1 and an id kept from before may then name a
   // different image.
   mLastId = 0;
}

ConsoleMethod(GuiImageList, insert, S32, 3, 3,
              "(image path) insert an image into imagelist- returns the image index or -1 for failure")
{
   return object->insert(argv[2]);
}

ConsoleMethod(GuiImageList, remove, bool, 3, 3, "(image index) removes an image from the list by index")
{
   return object->remove(U32(scriptWholeNumber(argv[2])));
}

ConsoleMethod(GuiImageList, getIndex, S32, 3, 3,
              "(image path) retrieves the imageindex of a specified texture in the list")
{
   return object->getIndex(argv[2]);
}

ConsoleMethod(GuiImageList, getImage, const char*, 3, 3, "(int index) Get a path to the texture at the specified index")
{
   return object->getImagePath(U32(scriptWholeNumber(argv[2])));
}

ConsoleMethod(GuiImageList, clear, bool, 2, 2, "clears the imagelist")
{
   object->clear();
   return true;
}

ConsoleMethod(GuiImageList, count, S32, 2, 2, "gets the number of images in the list")
{
   return S32(object->count());
}
