// The one-texture image map of frames.
#include "ZYP/render/zypImageMapFrames.h"

void zypImageFrameSheet::addCellFrames(U32 columns, U32 rows)
{
   if (columns == 0 || rows == 0)
      return;
   // Textures are padded to powers of two; frames cover the bitmap only.
   const TextureObject* texture = mTexture.getObject();
   const F32 usedU = texture && texture->texWidth ? F32(texture->bitmapWidth) / F32(texture->texWidth) : 1.0f;
   const F32 usedV = texture && texture->texHeight ? F32(texture->bitmapHeight) / F32(texture->texHeight) : 1.0f;
   const F32 width = usedU / F32(columns);
   const F32 height = usedV / F32(rows);
   for (U32 row = 0; row < rows; row++)
      for (U32 column = 0; column < columns; column++)
         addFrame(zypFrameTexCoords{column * width, row * height, (column + 1) * width, (row + 1) * height});
}
