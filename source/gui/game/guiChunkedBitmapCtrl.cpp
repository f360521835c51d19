// GuiChunkedBitmapCtrl: a chunked picture stretched or tiled; GuiAviBitmapCtrl.
#include "gui/game/guiChunkedBitmapCtrl.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "platform/stringTable.h"
#include "platform/glEntryPoints.h"
#include "platform/platformMemory.h"
#include "ygl/dgl.h"
#include "ygl/gDynamicTexture.h"

// Draws a picture made of texture tiles, stretched over the control or repeated across it, and
// keeps a copy of the drawn result for frames that do not change. Waking loads the picture and
// sleeping releases both picture and copy. Each render describes the frame in a key and tries the
// copy first; if that does not match, it draws the tiles and may then take a new copy. Child
// controls are drawn after that, so they never end up in the copy.
IMPLEMENT_CONOBJECT(GuiChunkedBitmapCtrl);
IMPLEMENT_CONOBJECT(GuiAviBitmapCtrl);

GuiChunkedBitmapCtrl::GuiChunkedBitmapCtrl()
   : mBitmapName(StringTable->insert("")),
     mUseVariable(false),
     mTile(false)
{
}

// After a sleep this releases a second time, which is harmless for the copy because releaseCopy
// leaves its pointer null.
GuiChunkedBitmapCtrl::~GuiChunkedBitmapCtrl()
{
   releaseCopy();
   mTexHandle.unlock();
}

void GuiChunkedBitmapCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Misc");
   addField("bitmap", TypeFilename, FIELD_OFFSET(GuiChunkedBitmapCtrl, mBitmapName));
   addField("useVariable", TypeBool, FIELD_OFFSET(GuiChunkedBitmapCtrl, mUseVariable));
   addField("tile", TypeBool, FIELD_OFFSET(GuiChunkedBitmapCtrl, mTile));
   endGroup("Misc");
}

// Loading happens only in onWake, so an awake control is put to sleep and woken again to pick up
// the new name. A sleeping one just stores it. While mUseVariable is set, the stored name is not
// what gets loaded.
void GuiChunkedBitmapCtrl::setBitmap(const char* name)
{
   const bool awake = mAwake;
   if (awake)
      sleep();
   mBitmapName = StringTable->insert(name ? name : "");
   if (awake)
      awaken();
   setUpdate();
}

bool GuiChunkedBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   const char* name = nullptr;
   if (mUseVariable)
   {
      // The variable is read only on waking; a later change shows after the next wake.
      if (mConsoleVariable && mConsoleVariable[0])
         name = Con::getVariable(mConsoleVariable);
   }
   else
      name = mBitmapName;
   // The handle references the new picture before it lets the old one go.
   mTexHandle = (name && name[0]) ? TextureManager::loadChunkedTexture(name) : nullptr;
   mPictureReport.noteLoad(this, name, mTexHandle.getObject() != nullptr);
   return true;
}

void GuiChunkedBitmapCtrl::onSleep()
{
   releaseCopy();
   mTexHandle.unlock();
   Parent::onSleep();
}

// Draws the whole picture scaled into the given rectangle, one tile at a time. A picture without
// tiles or with a zero dimension is skipped, which also keeps the scale divisions valid.
void GuiChunkedBitmapCtrl::renderRegion(const Point2I& position, const Point2I& size)
{
   ChunkedTexture* texture = mTexHandle.getObject();
   if (!texture || !texture->columns || !texture->rows || !texture->width || !texture->height)
      return;
   setBitmapTint(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   const F32 sx = F32(size.x) / F32(texture->width);
   const F32 sy = F32(size.y) / F32(texture->height);
   for (U32 i = 0; i < texture->columns; i++)
   {
      const U32 tileX = i * ChunkedTexture::TileSize;
      for (U32 j = 0; j < texture->rows; j++)
      {
         const U32 tileY = j * ChunkedTexture::TileSize;
         const TextureHandle tile = texture->getTile(i, j);
         const S32 tileWidth = S32(tile.getWidth());
         const S32 tileHeight = S32(tile.getHeight());
         const S32 x = S32(F32(position.x) + sx * F32(tileX));
         const S32 y = S32(F32(position.y) + sy * F32(tileY));
         // The width is the difference of two truncated edges, not a truncated width, so neighbors
         // meet without gaps. Edges at 85.3 and 170.7 give x 85 and width 85, and the next tile
         // starts at 170. The last column takes whatever is left up to the exact right edge, so
         // rounding cannot leave a strip uncovered.
         const S32 width = i + 1 == texture->columns ? position.x + size.x - x
                                                     : S32(F32(position.x) + sx * F32(tileX + tileWidth)) - x;
         const S32 height = j + 1 == texture->rows ? position.y + size.y - y
                                                   : S32(F32(position.y) + sy * F32(tileY + tileHeight)) - y;
         if (!tile)
            continue;
         drawBitmapRegionScaled(tile, RectI(x, y, width, height), RectI(0, 0, tileWidth, tileHeight));
      }
   }
}

void GuiChunkedBitmapCtrl::renderPicture(ChunkedTexture* texture, const Point2I& offset)
{
   if (mTile)
   {
      // An empty picture would never advance; it draws nothing.
      const S32 width = S32(texture->width);
      const S32 height = S32(texture->height);
      // Repeats keep their full size: a picture 40 wide in a control 100 wide starts at 0, 40 and
      // 80, and the last one extends to 120.
      if (width > 0 && height > 0)
         for (S32 y = 0; y < mBounds.extent.y; y += height)
            for (S32 x = 0; x < mBounds.extent.x; x += width)
               renderRegion(Point2I(offset.x + x, offset.y + y), Point2I(width, height));
   }
   else
      renderRegion(offset, mBounds.extent);
}

// Clearing mLastKey too means a frame must be seen twice again before a new copy is taken.
void GuiChunkedBitmapCtrl::releaseCopy()
{
   if (mCopy)
      engineDelete(mCopy);
   mCopy = nullptr;
   mCopyKey = FrameKey();
   mCopyGLName = 0;
   mLastKey = FrameKey();
}

bool GuiChunkedBitmapCtrl::renderCopy(const FrameKey& key)
{
   // The texture name is compared as well as the key, so a copy whose texture has since been
   // replaced is not used.
   if (!mCopy || !mCopyGLName || !(key == mCopyKey) || mCopy->getGLName() != mCopyGLName)
      return false;
   // Texel for pixel and opaque: neither filtering nor blending could change what was copied.
   // The copy's rows run from the bottom of the window up, so it is read upside down.
   const S32 width = key.bounds.extent.x;
   const S32 height = key.bounds.extent.y;
   setBitmapModulation(ColorI(255, 255, 255, 255));
   // The negative height flips the source: for a control 50 high, it is read from row 50 down to
   // row 0.
   drawOpaqueBitmapRegionScaled(*mCopy->getTextureHandle(), key.bounds, RectI(0, height, width, -height));
   return true;
}

// Takes a copy only once two renders in a row have the same key, so a control being moved or
// resized does not copy on every frame. With an unchanging key, the first render records it, the
// second copies and the third draws from the copy.
void GuiChunkedBitmapCtrl::updateCopy(const FrameKey& key)
{
   const bool again = key == mLastKey;
   mLastKey = key;
   RectI visible = key.bounds;
   // The control must lie wholly inside the clip rectangle, since clipped parts were not drawn and
   // would put foreign pixels in the copy. A picture that is not opaque would carry the background
   // along with it.
   if (!again || !key.texture->opaque || !visible.intersect(getDrawClipRect()) || !(visible == key.bounds))
      return;
   // Only a picture drawn whole covers the control: no copy while a tile is missing.
   ChunkedTexture* texture = key.texture;
   if (!texture->width || !texture->height || texture->tiles.size() != texture->getTileCount())
      return;
   for (U32 i = 0; i < texture->tiles.size(); i++)
   {
      const TextureObject* tile = texture->tiles[i].getObject();
      if (!tile || !tile->texGLName)
         return;
   }
   if (!mCopy)
      mCopy = engineNew<DynamicTexture>();
   mCopy->setUpdateRect(key.bounds);
   mCopy->update();
   mCopyGLName = mCopy->getGLName();
   mCopyKey = key;
   // The key is already stored here, but renderCopy rejects a zero texture name, so the tiles go
   // on being drawn.
   if (!mCopyGLName)
      return;
   glBindTexture(GL_TEXTURE_2D, mCopyGLName);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
}

void GuiChunkedBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   ChunkedTexture* texture = mTexHandle.getObject();
   mDrewFromCopy = false;
   if (!texture)
   {
      Parent::onRender(offset, updateRect);
      return;
   }
   FrameKey key;
   key.texture = texture;
   key.generation = texture->generation;
   key.bounds = RectI(offset, mBounds.extent);
   key.tile = mTile;
   mDrewFromCopy = renderCopy(key);
   if (!mDrewFromCopy)
   {
      renderPicture(texture, offset);
      // Must run after the picture and before the children, while the control's area shows the
      // picture alone.
      updateCopy(key);
   }
   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiChunkedBitmapCtrl, setBitmap, void, 3, 3, "(string filename)Set the bitmap contained in this control.")
{
   object->setBitmap(argv[2]);
}

// The flag starts out true, and scripts reach it through the "done" field.
GuiAviBitmapCtrl::GuiAviBitmapCtrl()
   : mDone(true)
{
}

void GuiAviBitmapCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Misc");
   addField("done", TypeBool, FIELD_OFFSET(GuiAviBitmapCtrl, mDone));
   endGroup("Misc");
}
