/*
 * Loads the named bitmap as a chunked texture when the datablock is added, and refuses the
 * registration if that fails.
 */
#include "ZYP/content/zypChunkedImageDatablock.h"

#include "console/console.h"
#include "ygl/gTexManager.h"

IMPLEMENT_CONOBJECT(zypChunkedImageDatablock);

zypChunkedImageDatablock::zypChunkedImageDatablock() : mImageName(StringTable->insert(""))
{
}

zypChunkedImageDatablock::~zypChunkedImageDatablock() = default;

void zypChunkedImageDatablock::initPersistFields()
{
   Parent::initPersistFields();
   addField("imageName", TypeFilename, FIELD_OFFSET(zypChunkedImageDatablock, mImageName));
}

void zypChunkedImageDatablock::setImageName(const char* name)
{
   mImageName = StringTable->insert(name ? name : "");
}

bool zypChunkedImageDatablock::onAdd()
{
   // Loading comes first, so the parent never registers a datablock without a texture.
   if (!calculateChunkedImage())
      return false;
   return Parent::onAdd();
}

bool zypChunkedImageDatablock::calculateChunkedImage()
{
   mRegistered = false;
   ChunkedTexture* texture = nullptr;
   // An empty name skips the loader and takes the same failure path as a file that can't be
   // loaded.
   if (mImageName && *mImageName)
      texture = TextureManager::loadChunkedTexture(mImageName);
   // Assigned even when null, so a failed reload does not keep showing the earlier image.
   mTexture = texture;
   if (!texture)
   {
      Con::warnf("zypChunkedImageDatablock::calculateChunkedImage() - Failed to load Chunked-Image!");
      TextureManager::reportIfMissing("zypChunkedImageDatablock", mImageName);
      return false;
   }
   mRegistered = true;
   return true;
}
