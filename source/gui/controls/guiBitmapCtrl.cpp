// GuiBitmapCtrl: a stretched or tiled image.
#include "gui/controls/guiBitmapCtrl.h"

#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCoordinates.h"
#include "platform/stringTable.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "ygl/dgl.h"

#include <cmath>
#include <cstdlib>

// Shows one texture, either stretched to the control or repeated as tiles whose origin is moved by
// a start point. Setting the name by field, script or wake goes through setBitmap, which loads the
// texture; sleeping drops it and the next wake loads it again from the kept name. Drawing goes
// from picture to outline to children.
IMPLEMENT_CONOBJECT(GuiBitmapCtrl);

namespace {

/// value mod 256 in 0 to 255, also for negative values.
S32 wrapByte(S64 value)
{
   // The remainder takes the sign of the value, so negative ones need a turn added: -10 gives -10
   // and then 246, while 300 gives 44.
   const S64 rest = value % 256;
   return S32(rest < 0 ? rest + 256 : rest);
}

/// How many integer counters from 0 lie below count; a count that is not finite or not
/// positive gives 0, a huge one is capped.
S64 stepsBelow(F64 count)
{
   if (!std::isfinite(count) || count <= 0.0)
      return 0;
   // Rounding up counts the last partial step: 2.5 gives 3 (counters 0, 1 and 2), and 3.0 also
   // gives 3. The cap keeps the result within S32 for getTileCount.
   return count > 1e9 ? S64(1e9) : S64(std::ceil(count));
}

}  // namespace

GuiBitmapCtrl::GuiBitmapCtrl()
   : mBitmapName(StringTable->insert("")),
     mStartPoint(0, 0),
     mWrap(false)
{
}

GuiBitmapCtrl::~GuiBitmapCtrl()
{
   mTextureHandle = nullptr;
}

void GuiBitmapCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Misc");
   // Goes through a setter so that a new name loads its texture at once, which a plain field would
   // not do.
   addProtectedField("bitmap", TypeFilename, FIELD_OFFSET(GuiBitmapCtrl, mBitmapName), &GuiBitmapCtrl::setBitmapField,
                     &GuiBitmapCtrl::getBitmapField);
   addField("wrap", TypeBool, FIELD_OFFSET(GuiBitmapCtrl, mWrap));
   endGroup("Misc");
}

bool GuiBitmapCtrl::setBitmapField(ConsoleObject* object, const char* data)
{
   static_cast<GuiBitmapCtrl*>(object)->setBitmap(data);
   // By now setBitmap has stored the interned name in the field itself.
   return false;
}

const char* GuiBitmapCtrl::getBitmapField(ConsoleObject* object, const char*)
{
   return static_cast<GuiBitmapCtrl*>(object)->mBitmapName;
}

void GuiBitmapCtrl::setBitmap(const char* name)
{
   mBitmapName = StringTable->insert(name ? name : "");
   if (mBitmapName[0])
      mTextureHandle = TextureManager::loadTexture(mBitmapName, PlainTexture, true);
   else
      mTextureHandle = nullptr;
   // A sleeping control loads without a report; waking calls setBitmap again, and a failure is
   // reported then.
   if (mAwake)
      mPictureReport.noteLoad(this, mBitmapName, mTextureHandle.getObject() != nullptr);
   setUpdate();
}

void GuiBitmapCtrl::setValue(S32 x, S32 y)
{
   // The sum is made in 64 bits, so a start near the S32 limits cannot overflow. With a bitmap 64
   // wide, x 300 becomes 332 and is stored as 76; without a texture there is no shift and 300 is
   // stored as 44.
   S64 nx = x;
   S64 ny = y;
   if (mTextureHandle)
   {
      nx += mTextureHandle.getWidth() / 2;
      ny += mTextureHandle.getHeight() / 2;
   }
   mStartPoint.set(wrapByte(nx), wrapByte(ny));
}

bool GuiBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   if (mVisible && mAwake)
      setUpdate();
   setBitmap(mBitmapName);
   return true;
}

void GuiBitmapCtrl::onSleep()
{
   mTextureHandle = nullptr;
   Parent::onSleep();
}

void GuiBitmapCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   if (!mWrap && mBounds.extent.x == 0 && mBounds.extent.y == 0 && mTextureHandle)
      resize(mBounds.point, Point2I(S32(mTextureHandle.getWidth()), S32(mTextureHandle.getHeight())));
}

// The added 1 pays for the shift to the left in renderTiles, which is always less than one tile.
// For an extent of 200 and tiles 64 wide, 3.125 + 1 gives 5 columns; for an extent of 256 it is 5
// as well.
Point2I GuiBitmapCtrl::getTileCount() const
{
   const S32 w = S32(mTextureHandle.getWidth());
   const S32 h = S32(mTextureHandle.getHeight());
   if (w <= 0 || h <= 0)
      return Point2I(0, 0);
   // The counters run while below extent / size + 1, computed in floating point.
   return Point2I(S32(stepsBelow(F64(F32(mBounds.extent.x) / F32(w) + 1.0f))),
                  S32(stepsBelow(F64(F32(mBounds.extent.y) / F32(h) + 1.0f))));
}

void GuiBitmapCtrl::renderTiles(Point2I offset, const RectI& updateRect)
{
   const S32 w = S32(mTextureHandle.getWidth());
   const S32 h = S32(mTextureHandle.getHeight());
   if (w <= 0 || h <= 0)
      return;
   const Point2I count = getTileCount();
   const S64 columns = count.x;
   const S64 rows = count.y;
   // The first tile starts at or before the control's left edge, so no gap opens there. With
   // offset 100, start 76 and width 64, the rest is 12 and the tiles begin at 88. The start point
   // is never negative, so the unsigned cast keeps its value.
   const S64 left = S64(offset.x) - U32(mStartPoint.x) % U32(w);
   const S64 top = S64(offset.y) - U32(mStartPoint.y) % U32(h);
   // Only tiles meeting the clip rectangle are drawn; the others would be cut whole.
   const S64 firstColumn = std::max<S64>(0, (S64(updateRect.point.x) - left) / w - 1);
   // Starting one tile early costs at most a clipped tile, and the lower bound of 0 holds when the
   // clip begins before the first tile.
   const S64 firstRow = std::max<S64>(0, (S64(updateRect.point.y) - top) / h - 1);
   const S64 clipRight = S64(updateRect.point.x) + updateRect.extent.x;
   const S64 clipBottom = S64(updateRect.point.y) + updateRect.extent.y;
   // Both loops end at the tile count or at the clip's far edge, whichever comes first. Positions
   // are 64-bit until a tile is drawn, so the products cannot overflow.
   for (S64 r = firstRow; r < rows && top + r * h < clipBottom; r++)
      for (S64 c = firstColumn; c < columns && left + c * w < clipRight; c++)
         drawBitmapAt(mTextureHandle, Point2I(S32(left + c * w), S32(top + r * h)));
}

void GuiBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mTextureHandle)
   {
      setBitmapModulation(ColorI(255, 255, 255, 255));
      if (mWrap)
         renderTiles(offset, updateRect);
      else
      {
         const S32 w = S32(mTextureHandle.getWidth());
         const S32 h = S32(mTextureHandle.getHeight());
         drawBitmapRegionScaled(mTextureHandle, RectI(offset, mBounds.extent), RectI(0, 0, w, h));
      }
   }
   GuiControlProfile* profile = mProfile;
   // Without a texture the outline is drawn even if the profile asks for no border, so an empty
   // control can still be seen.
   if (profile && (profile->mBorder || !mTextureHandle))
      drawRectOutlineFromCorners(offset, profile->mBorderColor,
                                 Point2I(offset.x + mBounds.extent.x - 1, offset.y + mBounds.extent.y - 1));
   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiBitmapCtrl, setValue, void, 4, 4, "(int xAxis, int yAxis)Set the offset of the bitmap.")
{
   object->setValue(readPixel(argv[2]), readPixel(argv[3]));
}

ConsoleMethod(GuiBitmapCtrl, setBitmap, void, 3, 3,
              "(string filename)Set the bitmap displayed in the control. Note that it is limited in size, to 256x256.")
{
   object->setBitmap(argv[2]);
}
