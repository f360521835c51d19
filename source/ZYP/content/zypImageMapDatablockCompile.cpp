// zypImageMapDatablock: finding the frames of the source bitmap, checking them
// against the texture size limit and packing them into pages.
#include "ZYP/content/zypImageMapDatablock.h"

#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "core/stringWords.h"
#include "platform/platform.h"
#include "ygl/gBitmap.h"

#include <algorithm>

namespace {

typedef zypImageMapDatablock::cFrameSource FrameSource;
typedef zypImageMapDatablock::cPackNode PackNode;

// Scratch lists shared by every compilation (one at a time), kept between them
// so that repeated packing allocates only when a list grows.
std::vector<FrameSource> gSources;
// Frames still without a page. findPageSize() sorts this list tallest first, and both packing
// passes read it backwards, so the shortest frames are placed first.
std::vector<FrameSource> gUnplaced;
// Filled by placeFramesOnPage() with the frames the current page could not take, then copied back
// into gUnplaced.
std::vector<FrameSource> gLeftOver;
// Nodes refer to each other by index, not by pointer, because the vector moves its storage when it
// grows. Node 0 is the whole page.
std::vector<PackNode> gTree;
std::vector<S32> gWalk;

const char* const Who = "zypImageMapDatablock";

// Clearing the lowest set bit leaves zero for a power of two: 64 & 63 is 0, but 96 & 95 is 64.
// Zero would pass that test too, so it is excluded first.
bool isPowerOfTwo(S32 value)
{
   return value > 0 && (value & (value - 1)) == 0;
}

// Rounds up, so 100 gives 128 and 128 stays 128; zero and negative values give 1. The shift stops
// at 2^30 because one more would overflow S32, and a value above that is returned unchanged.
S32 nextPow2(S32 value)
{
   S32 result = 1;
   while (result < value && result < (1 << 30))
      result <<= 1;
   return result < value ? value : result;
}

// Alpha counts as well: a pixel with the key's red, green and blue but another alpha is not a
// separator.
bool sameColor(const ColorI& a, const ColorI& b)
{
   return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// ---- Packing tree ----

void resetPackTree(S32 width, S32 height)
{
   gTree.clear();
   gTree.push_back(PackNode{0, false, 0, 0, width, height, -1, -1});
}

// May reallocate gTree, so a reference or pointer to a node must not be held across this call.
S32 appendNode(S32 x, S32 y, S32 width, S32 height)
{
   const S32 index = S32(gTree.size());
   gTree.push_back(PackNode{index, false, x, y, width, height, -1, -1});
   return index;
}

/// A node of exactly w x h, split off a free leaf; -1 when none is left. Walks the
/// tree with a stack of its own (first child before second), so deep trees cannot
/// exhaust the call stack.
S32 insertNode(S32 w, S32 h)
{
   gWalk.clear();
   gWalk.push_back(0);
   while (!gWalk.empty())
   {
      const S32 index = gWalk.back();
      gWalk.pop_back();
      // A copy, not a reference: the appendNode() calls below can move the vector's storage while
      // the node's fields are still being read.
      const PackNode node = gTree[index];
      if (node.firstChild >= 0)
      {
         gWalk.push_back(node.secondChild);
         gWalk.push_back(node.firstChild);
         continue;
      }
      // A leaf that is too small in either direction is dropped from the walk. Frames are never
      // rotated to make them fit.
      if (node.used || node.width < w || node.height < h)
         continue;
      if (node.width == w && node.height == h)
      {
         gTree[index].used = true;
         return index;
      }
      S32 first, second;
      // Cuts along the axis with more room to spare, which keeps the larger remainder in one
      // piece. For 20 x 30 in a 64 x 64 leaf, 44 spare columns beat 34 spare rows, so the leaf
      // becomes 20 x 64 and 44 x 64. The next pass cuts the 20 x 64 part into 20 x 30, an exact
      // match, and 20 x 34. An exact fit in one direction always cuts the other, so no empty node
      // is made.
      if (node.width - w > node.height - h)
      {
         first = appendNode(node.x, node.y, w, node.height);
         second = appendNode(node.x + w, node.y, node.width - w, node.height);
      }
      else
      {
         first = appendNode(node.x, node.y, node.width, h);
         second = appendNode(node.x, node.y + h, node.width, node.height - h);
      }
      // Written through the index, since the local node is only a copy. From here on the leaf is
      // an inner node and its own rectangle is no longer handed out.
      gTree[index].firstChild = first;
      gTree[index].secondChild = second;
      // Only the first child is pushed: it is at least w x h, so it ends in an exact match after
      // at most one more cut.
      gWalk.push_back(first);
   }
   return -1;
}

}  // namespace

// ---- Driver ----

bool zypImageMapDatablock::calculateImageMap()
{
   // Must come before either route below, because both append to mPages and mFrames instead of
   // replacing them.
   clearImageMap();
   smLastError = ErrorNone;
   // A range test, so it relies on FULL being the lowest and LINK the highest mode value.
   if (mImageMode < FULL || mImageMode > LINK)
      return fail(ErrorInvalidMode);
   // A LINK map takes its pages from other maps. It loads no bitmap, packs nothing and leaves the
   // texture step below alone.
   if (mImageMode == LINK)
      return calculateLinkImageMap();
   const U32 start = Platform::getRealMilliseconds();
   if (!acquireFrames())
      return false;
   const bool showPacking = Con::getBoolVariable("$pref::ZYP::imageMapShowPacking", false);
   if (showPacking)
      logInput();
   // The order matters: validateFrames() sets mMaxTextureSize, which the packing uses as its
   // largest page side.
   if (!validateFrames() || !packImageMap())
      return false;
   // Textures are built only while mRefCount is above zero; otherwise the compile ends with the
   // layout alone. Pages already built belong to the previous layout and are released before new
   // ones are made.
   if (mRefCount > 0)
   {
      if (mPagesBuilt)
         releaseTexturePages();
      if (!createTexturePages())
         return false;
   }
   mSecondsTaken = F32(Platform::getRealMilliseconds() - start) * 0.001f;
   if (showPacking)
      logOutput();
   return true;
}

// The bitmap is kept in mSrcBitmap, so a second call returns at once without loading it again.
bool zypImageMapDatablock::loadSourceBitmap()
{
   if (mSrcBitmap)
      return true;
   mSrcBitmap = TextureManager::loadBitmapInstance(mImageName, false);
   if (!mSrcBitmap)
      return fail(ErrorInvalidBitmap);
   // A bitmap without pixels has nothing to cut frames from.
   if (!mSrcBitmap->getWidth() || !mSrcBitmap->getHeight() || !mSrcBitmap->getBits(0) ||
       !mSrcBitmap->getBytesPerPixel())
   {
      // Resetting the pointer matters as much as the delete: a bitmap left here would be accepted
      // by the early return on the next call.
      delete mSrcBitmap;
      mSrcBitmap = nullptr;
      return fail(ErrorInvalidBitmap);
   }
   return true;
}

bool zypImageMapDatablock::acquireFrames()
{
   // Cleared before the load, so a failed load cannot leave the frames of another map in the
   // shared list.
   gSources.clear();
   if (!loadSourceBitmap())
      return false;
   mSrcWidth = S32(mSrcBitmap->getWidth());
   mSrcHeight = S32(mSrcBitmap->getHeight());
   bool found = false;
   switch (mImageMode)
   {
   case FULL:
      found = calculateFullImageMap();
      break;
   case KEY:
      found = calculateKeyImageMap();
      break;
   default:
      found = calculateCellImageMap();
      break;
   }
   mFramesFound = U32(gSources.size());
   return found;
}

// Records a frame in the order it is found; its index is its position in gSources and becomes its
// frame number. Padding adds one texel on each side, so a 30 x 20 frame asks the packer for 32 x
// 22.
void zypImageMapDatablock::addFrameSource(S32 x, S32 y, S32 width, S32 height)
{
   const S32 pad = mFilterPad ? 2 : 0;
   gSources.push_back(FrameSource{S32(gSources.size()), x, y, width, height, width + pad, height + pad});
}

// ---- Frame rules ----

bool zypImageMapDatablock::calculateFullImageMap()
{
   // A power-of-two bitmap fills its page exactly: no border is needed.
   if (mFilterPad && isPowerOfTwo(mSrcWidth) && isPowerOfTwo(mSrcHeight))
      mFilterPad = false;
   addFrameSource(0, 0, mSrcWidth, mSrcHeight);
   return true;
}

// Cuts frames out of a bitmap whose separator colour is the pixel at (0,0). Column 0 acts as the
// ruler: a key pixel there marks a separator row, and the first other pixel starts a band of
// frames. Within a band, a frame's width is read along its top row and its height down its left
// edge, so key pixels inside a frame do not split it. A bitmap of key colour only yields no
// frames, which validateFrames() rejects.
bool zypImageMapDatablock::calculateKeyImageMap()
{
   ColorI key;
   if (!mSrcBitmap->getColor(0, 0, key))
      return fail(ErrorSeparatorColor);
   // A pixel that cannot be read counts as part of a frame, not as a separator.
   auto isKey = [&](S32 x, S32 y) {
      ColorI colour;
      return mSrcBitmap->getColor(U32(x), U32(y), colour) && sameColor(colour, key);
   };
   S32 y = 0;
   while (y < mSrcHeight)
   {
      if (isKey(0, y))
      {
         y++;
         continue;
      }
      // Row y is the top row of a band of frames.
      S32 x = 0;
      while (x < mSrcWidth)
      {
         if (isKey(x, y))
         {
            x++;
            continue;
         }
         const S32 x0 = x;
         while (x < mSrcWidth && !isKey(x, y))
            x++;
         // Measured for each frame on its own, so frames in one band may differ in height. With
         // key pixels at rows 0 and 9 of the left edge, a frame starting at row 1 is 8 high.
         S32 height = 0;
         while (y + height < mSrcHeight && !isKey(x0, y + height))
            height++;
         addFrameSource(x0, y, x - x0, height);
      }
      // Skips to the end of the band as column 0 shows it, whatever heights the frames had. Row y
      // is not a key row here, so the outer loop always advances.
      while (y < mSrcHeight && !isKey(0, y))
         y++;
   }
   return true;
}

// Lays a regular grid over the bitmap. The cell size and the offset of the first cell are checked
// first, then the counts are worked out, and no frame is added until checkCellCapture() has
// accepted the whole grid.
bool zypImageMapDatablock::calculateCellImageMap()
{
   const char* prefix = "zypImageMapDatablock::calculateCellImageMap() - ";
   if (mCellWidth < 1 || mCellWidth > mSrcWidth)
   {
      Con::warnf("%sInvalid Cell Width of %d.", prefix, mCellWidth);
      return fail(ErrorCellDimension);
   }
   if (mCellHeight < 1 || mCellHeight > mSrcHeight)
   {
      Con::warnf("%sInvalid Cell Height of %d.", prefix, mCellHeight);
      return fail(ErrorCellDimension);
   }
   if (mCellOffsetX < 0 || mCellOffsetX > mSrcWidth - 1)
   {
      Con::warnf("%sInvalid Cell OffsetX of %d.", prefix, mCellOffsetX);
      return fail(ErrorCellOffsetX);
   }
   if (mCellOffsetY < 0 || mCellOffsetY > mSrcHeight - 1)
   {
      Con::warnf("%sInvalid Cell OffsetY of %d.", prefix, mCellOffsetY);
      return fail(ErrorCellOffsetY);
   }
   // A stride of zero means cells that touch, so the cell size is used. The strides are therefore
   // never zero, which the divisions below depend on.
   const S32 strideX = mCellStrideX ? mCellStrideX : mCellWidth;
   const S32 strideY = mCellStrideY ? mCellStrideY : mCellHeight;
   // A count of -1 asks for as many cells as fit. With a positive stride these are whole strides
   // from the offset to the far edge: 256 wide, offset 0, stride 32 gives 8. A negative stride
   // walks back towards zero and includes the cell at the offset itself: offset 224, stride -32
   // gives 7 + 1 = 8. Other counts pass through, and zero or less is refused below.
   auto fitCount = [](S32 count, S32 stride, S32 offset, S32 size) {
      if (count != -1)
         return count;
      // 64-bit: the stride may be the S32 minimum.
      return S32(stride > 0 ? (size - offset) / stride : S64(offset) / -S64(stride) + 1);
   };
   const S32 countX = fitCount(mCellCountX, strideX, mCellOffsetX, mSrcWidth);
   const S32 countY = fitCount(mCellCountY, strideY, mCellOffsetY, mSrcHeight);
   if (countX <= 0 || countY <= 0)
   {
      Con::warnf("%sInvalid Cell CountX/Y of (%d,%d).", prefix, countX, countY);
      return fail(ErrorCellQuantity);
   }
   // Needed before the loops: once the outermost cells are known to lie inside the bitmap, the S32
   // products below cannot overflow and the number of frames is bounded by the bitmap's size.
   if (!checkCellCapture(strideX, strideY, countX, countY))
      return false;
   // Picks the axis that changes slowest, and so the frame numbering. In a grid of 3 columns and 2
   // rows, frame 1 is column 1 of row 0 in row order, otherwise row 1 of column 0.
   const S32 outer = mCellRowOrder ? countY : countX;
   const S32 inner = mCellRowOrder ? countX : countY;
   for (S32 i = 0; i < outer; i++)
      for (S32 j = 0; j < inner; j++)
      {
         const S32 column = mCellRowOrder ? j : i;
         const S32 row = mCellRowOrder ? i : j;
         addFrameSource(mCellOffsetX + column * strideX, mCellOffsetY + row * strideY, mCellWidth, mCellHeight);
      }
   return true;
}

bool zypImageMapDatablock::checkCellCapture(S32 strideX, S32 strideY, S32 countX, S32 countY)
{
   const char* prefix = "zypImageMapDatablock::calculateCellImageMap() - ";
   // 64-bit: counts and strides come from script fields.
   const S64 reachX = S64(strideX < 0 ? countX - 1 : countX) * strideX + mCellOffsetX;
   const S64 reachY = S64(strideY < 0 ? countY - 1 : countY) * strideY + mCellOffsetY;
   // Every cell must lie inside the bitmap: the first and the last of each axis.
   const S64 lastX = S64(countX - 1) * strideX + mCellOffsetX;
   const S64 lastY = S64(countY - 1) * strideY + mCellOffsetY;
   // Catches overlapping cells, which the reach alone would let through: four cells 32 wide at
   // stride 16 in a 64 wide bitmap reach 64, but the last one ends at 48 + 32 = 80.
   const S64 minX = std::min<S64>(mCellOffsetX, lastX), maxX = std::max<S64>(mCellOffsetX, lastX) + mCellWidth;
   const S64 minY = std::min<S64>(mCellOffsetY, lastY), maxY = std::max<S64>(mCellOffsetY, lastY) + mCellHeight;
   const char* side = nullptr;
   if (reachX < 0 || minX < 0)
      side = "left-hand-side";
   else if (reachX > mSrcWidth || maxX > mSrcWidth)
      side = "right-hand-side";
   if (side)
   {
      Con::warnf("%sInvalid Cell OffsetX(%d)/Width(%d)/CountX(%d); off bitmap %s.", prefix, mCellOffsetX, mCellWidth,
                 countX, side);
      return fail(ErrorCellCapture);
   }
   // Still null here, because a horizontal failure has already returned. Only the first failing
   // axis is reported.
   if (reachY < 0 || minY < 0)
      side = "top-side";
   else if (reachY > mSrcHeight || maxY > mSrcHeight)
      side = "bottom-side";
   if (side)
   {
      Con::warnf("%sInvalid Cell OffsetY(%d)/Height(%d)/CountY(%d); off bitmap %s.", prefix, mCellOffsetY,
                 mCellHeight, countY, side);
      return fail(ErrorCellCapture);
   }
   return true;
}

// Joins the pages and frames of two or more other maps into one list. All names are resolved and
// checked before anything is copied.
bool zypImageMapDatablock::calculateLinkImageMap()
{
   if (!mLinkImageMaps || !*mLinkImageMaps)
      return fail(ErrorNoLinks);
   const U32 words = countWords(mLinkImageMaps);
   if (words < 2)
      return fail(ErrorTooFewLinks);
   for (U32 i = 0; i < words; i++)
   {
      const std::string word = getWordInBuffer(mLinkImageMaps, i);
      // The cast turns an object of another type into null, so it is refused just like a name that
      // finds nothing.
      zypImageMapDatablock* map = dynamic_cast<zypImageMapDatablock*>(Sim::findObject(word.c_str()));
      // A map cannot link itself: its lists are the ones being filled.
      if (!map || map == this)
         return fail(ErrorInvalidLink);
      if (std::find(mLinkedMaps.begin(), mLinkedMaps.end(), map->getId()) != mLinkedMaps.end())
      {
         Con::warnf("zypImageMapDatablock::calculateLinkImageMap() - Duplicate Linked ImageMap '%s' (index %d) in "
                    "imageMap '%s'.",
                    word.c_str(), S32(i), nameText());
         continue;
      }
      mLinkedMaps.push_back(map->getId());
   }
   // Checked again because duplicates were skipped: the same name given twice passes the word
   // count but leaves one map.
   if (mLinkedMaps.size() < 2)
      return fail(ErrorTooFewLinks);
   U32 pageOffset = 0;
   for (SimObjectId id : mLinkedMaps)
   {
      // The plain cast relies on the loop above, which stored only ids of objects that passed the
      // dynamic_cast.
      const zypImageMapDatablock* map = static_cast<zypImageMapDatablock*>(Sim::findObject(id));
      for (const cPageRecord& page : map->mPages)
      {
         // The texture handle is counted; the bitmap stays the linked map's.
         cPageRecord copy = page;
         // Page numbers continue from map to map: if the first map has 2 pages, page 0 of the
         // second becomes page 2. The frames below get the same shift so that they still point at
         // their own page.
         copy.pageIndex += pageOffset;
         copy.bitmap = nullptr;
         mPages.push_back(copy);
      }
      for (const cFrameRecord& frame : map->mFrames)
      {
         cFrameRecord copy = frame;
         copy.texturePage += pageOffset;
         mFrames.push_back(copy);
      }
      pageOffset += U32(map->mPages.size());
   }
   mFramesFound = U32(mFrames.size());
   // An mFrameCount of -1 means no particular number is expected.
   if (mFrameCount != -1 && U32(mFrameCount) != mFramesFound)
   {
      Con::warnf("zypImageMapDatablock::calculateLinkImageMap() - Failed to find the specified number of imageMap "
                 "frames in LINK mode imageMap! (Expected:%d / Found:%d / ImageMaps:%d",
                 mFrameCount, S32(mFramesFound), S32(mLinkedMaps.size()));
      return fail(ErrorFrameCount);
   }
   return true;
}

// ---- Validation ----

bool zypImageMapDatablock::validateFrames()
{
   if (gSources.empty())
      return fail(ErrorNoFrames);
   if (mFrameCount != -1 && U32(mFrameCount) != mFramesFound)
   {
      Con::warnf("zypImageMapDatablock::validateFrames() - Failed to find the specified number of imageMap frames! "
                 "(Expected:%d / Found:%d)",
                 mFrameCount, S32(mFramesFound));
      return fail(ErrorFrameCount);
   }
   // Zero, the value for no fixed size, leaves the choice to the hardware limit.
   const S32 fixed = zypReadInt(Con::getVariable("$pref::ZYP::imageMapFixedMaxTextureSize"));
   const S32 hardware = getHardwareMaxTextureSize();
   S32 limit = fixed ? fixed : hardware;
   bool fromHardware = !fixed;
   if (fixed && fixed > hardware)
   {
      const char* refuse = Con::getVariable("$pref::ZYP::imageMapFixedMaxTextureError");
      // An unset preference refuses the compile just as a nonzero one does; only an explicit zero
      // allows the fallback. With a fixed size of 4096 on hardware limited to 2048, that zero
      // gives a limit of 2048.
      if (!*refuse || zypReadInt(refuse) != 0)
         return fail(ErrorFixedSizeTooLarge);
      Con::warnf("zypImageMapDatablock::validateFrames() - Maximum Fixed Texture Size is greater than current "
                 "hardware limit! (%s)",
                 nameText());
      Con::warnf("Using Hardware Size Limit of %d instead of specified size: %d", hardware, fixed);
      limit = hardware;
      fromHardware = true;
   }
   if (fromHardware && limit < 1)
      return fail(ErrorHardwareSize);
   mMaxTextureSize = limit;
   // The error codes are used as two runs of four in the same order: width, height, padded width,
   // padded height. Changing their order in the enum would report the wrong cause.
   const S32 base = fromHardware ? ErrorFrameWidthHardware : ErrorFrameWidthLimit;
   for (const FrameSource& source : gSources)
   {
      if (source.width > limit)
         return fail(base);
      if (source.height > limit)
         return fail(base + 1);
      if (source.paddedWidth > limit)
         return fail(base + 2);
      if (source.paddedHeight > limit)
         return fail(base + 3);
   }
   return true;
}

// ---- Packing ----

bool zypImageMapDatablock::packImageMap()
{
   gUnplaced = gSources;
   U32 pageIndex = 0;
   while (!gUnplaced.empty())
   {
      S32 width, height;
      findPageSize(width, height);
      U32 placed, unused;
      placeFramesOnPage(pageIndex, width, height, placed, unused);
      if (!placed)
      {
         // Cannot happen for frames within the limit; never loop on it.
         Con::errorf("%s::packImageMap() - No frame fits a %d x %d page!", Who, width, height);
         return fail(ErrorNoFrames);
      }
      mTotalTexels += U32(width) * U32(height);
      mUnusedTexels += unused;
      cPageRecord page;
      page.pageIndex = pageIndex;
      page.frameCount = placed;
      page.width = U32(width);
      page.height = U32(height);
      mPages.push_back(page);
      pageIndex++;
   }
   // Frames were appended in packing order, shortest first. Sorting by frameIndex puts frame n
   // back at position n of mFrames.
   std::stable_sort(mFrames.begin(), mFrames.end(),
                    [](const cFrameRecord& a, const cFrameRecord& b) { return a.frameIndex < b.frameIndex; });
   return true;
}

// Tries page sizes from wide and low to narrow and tall, and keeps the best trial. Four 64 x 64
// frames with a limit of 256 first fit 256 x 64, then 128 x 128 and 64 x 256. None wastes a texel,
// so the square 128 x 128 wins.
void zypImageMapDatablock::findPageSize(S32& pageWidth, S32& pageHeight)
{
   std::stable_sort(gUnplaced.begin(), gUnplaced.end(),
                    [](const FrameSource& a, const FrameSource& b) { return a.paddedHeight > b.paddedHeight; });
   const S32 limit = mMaxTextureSize;
   // 64-bit so that doubling past a limit near 2^31 cannot overflow.
   S64 h = nextPow2(gUnplaced.back().paddedHeight);
   S32 w = limit;
   U64 area = 0;
   S32 widest = 0;
   for (const FrameSource& source : gUnplaced)
   {
      area += U64(source.paddedWidth) * U64(source.paddedHeight);
      widest = std::max(widest, source.paddedWidth);
   }
   struct Best
   {
      S32 width, height;
      U32 placed;
      U64 unused;
      S32 squareness;
   } best = {limit, limit, 0, U64(limit) * U64(limit), limit};
   bool accepted = false;
   S64 minWidthHeight = -1;
   S64 minWidth = 0;
   do
   {
      mIterations++;
      // A page smaller than the frames' total area cannot hold them all, so it is made taller
      // without a trial. In a do-while, continue jumps to the condition, so the doubled height is
      // still checked against the limit.
      if (U64(w) * U64(h) < area)
      {
         h *= 2;
         continue;
      }
      // minWidth depends on h alone and is kept while only the width changes. The initial -1
      // matches no height, so the first pass computes it.
      if (h != minWidthHeight)
      {
         // From the shortest frame upwards, until two neighbours stack within h.
         minWidth = 0;
         // Heights grow as i falls, so if the two shortest frames do not stack, no pair does. The
         // result is then the sum of all widths, a single row; otherwise it is the width of the
         // shortest frame. At h = 64, heights 40, 50 and 60 with widths of 40 need 120.
         for (S32 i = S32(gUnplaced.size()) - 1; i >= 0; i--)
         {
            minWidth += gUnplaced[i].paddedWidth;
            if (i == 0 || gUnplaced[i].paddedHeight + gUnplaced[i - 1].paddedHeight <= h)
               break;
         }
         minWidthHeight = h;
      }
      if (w < minWidth || minWidth > limit)
      {
         h *= 2;
         continue;
      }
      U32 placed, unused;
      trialPack(w, S32(h), placed, unused);
      const S32 squareness = S32(std::abs(w - h));
      bool wins;
      // The first trial is taken whatever its result, so the full-size starting value never
      // competes with a real one.
      if (!accepted)
         wins = true;
      else if (mPreferPerf)
         wins = placed > best.placed ||
                (placed == best.placed && (squareness < best.squareness || unused < best.unused));
      else
         wins = unused < best.unused ||
                (unused == best.unused && (squareness < best.squareness || placed > best.placed));
      if (wins)
      {
         best = {w, S32(h), placed, unused, squareness};
         accepted = true;
      }
      // Tries half the width at the same height; the area and minWidth tests then raise the height
      // if needed. A page narrower than the widest frame ends the search.
      w /= 2;
   } while (h <= limit && w >= widest);
   pageWidth = best.width;
   pageHeight = best.height;
}

// Counts what a page of this size would hold without recording any frame. It has to insert in the
// same order as placeFramesOnPage(), or the chosen size would be judged by a layout that is not
// the one built.
bool zypImageMapDatablock::trialPack(S32 width, S32 height, U32& placed, U32& unused)
{
   resetPackTree(width, height);
   placed = 0;
   U64 covered = 0;
   for (auto it = gUnplaced.rbegin(); it != gUnplaced.rend(); ++it)
      if (insertNode(it->paddedWidth, it->paddedHeight) >= 0)
      {
         placed++;
         covered += U64(it->paddedWidth) * U64(it->paddedHeight);
      }
   unused = U32(U64(width) * U64(height) - covered);
   return placed > 0;
}

void zypImageMapDatablock::placeFramesOnPage(U32 pageIndex, S32 width, S32 height, U32& placed, U32& unused)
{
   resetPackTree(width, height);
   placed = 0;
   U64 covered = 0;
   gLeftOver.clear();
   const S32 pad = mFilterPad ? 1 : 0;
   for (auto it = gUnplaced.rbegin(); it != gUnplaced.rend(); ++it)
   {
      const S32 index = insertNode(it->paddedWidth, it->paddedHeight);
      if (index < 0)
      {
         gLeftOver.push_back(*it);
         continue;
      }
      placed++;
      covered += U64(it->paddedWidth) * U64(it->paddedHeight);
      // This reference is good only until the next insertNode(), which may grow gTree.
      const PackNode& node = gTree[index];
      cFrameRecord frame;
      frame.frameIndex = U32(it->frameIndex);
      frame.texturePage = pageIndex;
      frame.srcX = it->srcX;
      frame.srcY = it->srcY;
      frame.width = it->width;
      frame.height = it->height;
      // The node includes the border, the recorded rectangle does not. A 30 x 20 frame in a 32 x
      // 22 node at (64,0) lands at (65,1) and keeps its size of 30 x 20.
      frame.pageX = node.x + pad;
      frame.pageY = node.y + pad;
      frame.pageWidth = node.width - 2 * pad;
      frame.pageHeight = node.height - 2 * pad;
      // Texture coordinates are fractions of this page: x 65 on a page 128 wide gives 0.5078125.
      // They hold only for the page size passed in.
      frame.texCoords.uMin = F32(frame.pageX) / F32(width);
      frame.texCoords.vMin = F32(frame.pageY) / F32(height);
      frame.uWidth = F32(frame.pageWidth) / F32(width);
      frame.vHeight = F32(frame.pageHeight) / F32(height);
      frame.texCoords.uMax = frame.texCoords.uMin + frame.uWidth;
      frame.texCoords.vMax = frame.texCoords.vMin + frame.vHeight;
      mFrames.push_back(frame);
   }
   unused = U32(U64(width) * U64(height) - covered);
   // The rest, tallest first, for the next page.
   gUnplaced.assign(gLeftOver.rbegin(), gLeftOver.rend());
}

// ---- Packing log ----

void zypImageMapDatablock::logInput() const
{
   Con::printf("\n********* Packing ImageMap: '%s' *********", nameText());
   for (const FrameSource& s : gSources)
   {
      if (mFilterPad)
         Con::printf("Frame Input: %.4d at (%.4d,%.4d) sized %.4d(w) x %.4d(h) padded to size %.4d(w) x "
                     "%.4d(h)",
                     s.frameIndex, s.srcX, s.srcY, s.width, s.height, s.paddedWidth, s.paddedHeight);
      else
         Con::printf("Frame Input: %.4d is %.4d(w) x %.4d(h)", s.frameIndex, s.width, s.height);
   }
}

void zypImageMapDatablock::logOutput() const
{
   for (const cFrameRecord& f : mFrames)
      Con::printf("Frame Output: %.4d is %.4d(w) x %.4d(h) - Relocated Src:(%.4d,%.4d) to Dst:(%.4d,%.4d) on "
                  "Page %.4d)",
                  S32(f.frameIndex), f.pageWidth, f.pageHeight, f.srcX, f.srcY, f.pageX, f.pageY, S32(f.texturePage));
   for (const cPageRecord& p : mPages)
      Con::printf("Texture Page: %.4d is %.4d(w) x %.4d(h) and contains %.4d frames", S32(p.pageIndex),
                  S32(p.width), S32(p.height), S32(p.frameCount));
   Con::printf("Fitted in %.4d texture(s) in %.4d iteration(s) occupying %d texel(s) with %d unused texel(s).",
               S32(mPages.size()), S32(mIterations), S32(mTotalTexels), S32(mUnusedTexels));
   // Not zero here: a successful packing has at least one page. With 16384 texels and 4096 unused,
   // the fit is 100 - 25 = 75%.
   const F32 total = F32(mTotalTexels);
   Con::printf("Fit Percentage is therefore %0.2f%%", 100.0f - 100.0f / total * F32(mUnusedTexels));
   // Compares with the source rounded up to powers of two, so 100 x 60 counts as 128 x 64 = 8192
   // texels, and 16384 packed texels print as 200%. The sides become floats before the product,
   // which could overflow S32.
   const F32 original = F32(nextPow2(mSrcHeight)) * F32(nextPow2(mSrcWidth));
   Con::printf("Percentage change from original is %0.2f%%", 100.0f / original * total);
   Con::printf("Total Time Taken: %0.3f sec(s)\n", mSecondsTaken);
}
