#pragma once
// zypChunkedImageDatablock: names a bitmap file and holds it as a chunked texture
// (a grid of tile textures of at most 256 x 256 pixels) for chunked sprites.
#include "ZYP/core/zypBaseDatablock.h"
#include "ygl/chunkedTexture.h"

class zypChunkedImageDatablock : public zypBaseDatablock
{
   typedef zypBaseDatablock Parent;

public:
   zypChunkedImageDatablock();
   ~zypChunkedImageDatablock() override;

   /// Loads the chunked texture; adding fails when it cannot be had.
   bool onAdd() override;
   /// Clears the valid flag, takes the chunked texture of imageName (releasing the
   /// one held before) and sets the flag again when there is one.
   bool calculateChunkedImage();

   bool isValid() const { return mRegistered; }
   ChunkedTexture* getChunkedTexture() const { return mTexture.getObject(); }
   StringTableEntry getImageName() const { return mImageName; }
   void setImageName(const char* name);

   static void initPersistFields();
   DECLARE_CONOBJECT(zypChunkedImageDatablock);

private:
   StringTableEntry mImageName;
   ChunkedTextureHandle mTexture;
};
