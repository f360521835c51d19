#pragma once
// A script object holding loaded textures under numeric ids (1, 2, 3, ... in insertion
// order, never reused until the list is cleared), so that scripts load a set of images
// once and pass ids around.
#include "console/objects/simBase.h"
#include "platform/tVector.h"
#include "ygl/gTexManager.h"

class GuiImageList : public SimObject
{
   typedef SimObject Parent;

public:
   struct ImageEntry
   {
      StringTableEntry path = nullptr;
      TextureHandle handle;
      TextureObject* object = nullptr;
      U32 id = 0;
   };

   GuiImageList();
   ~GuiImageList() override;
   static void initPersistFields();

   /// Loads the image and appends it; its new id, or -1 for an empty or unloadable path.
   S32 insert(const char* path);
   /// Releases the entry with that id; false when there is none.
   bool remove(U32 id);
   /// The id of the first entry whose path equals path in any case, or -1.
   S32 getIndex(const char* path) const;
   /// The path of the entry with that id; "" when there is none.
   const char* getImagePath(U32 id) const;
   /// The texture of the entry with that id, or nullptr.
   TextureObject* getTexture(U32 id) const;
   void clear();
   U32 count() const { return mEntries.size(); }

   DECLARE_CONOBJECT(GuiImageList);

private:
   /// The position of the entry with that id, or -1.
   S32 findEntry(U32 id) const;

   Vector<ImageEntry*> mEntries;
   U32 mLastId;
};
