#pragma once
// zypImageMapDatablock: a source bitmap cut into numbered frames (FULL, KEY, CELL
// or LINK rule) and packed into power-of-two texture pages; users hold it through
// assignImageMapRef, and the page textures exist while it has users. A LINK map
// copies the frames and pages of the maps it names when it is compiled, so it is
// declared after them; its page copies keep the linked textures alive.
#include "ZYP/core/zypBaseDatablock.h"
#include "ZYP/render/zypImageMapFrames.h"
#include "console/objects/simBase.h"
#include "ygl/gTexManager.h"

#include <vector>

class GBitmap;

class zypImageMapDatablock : public zypBaseDatablock, public zypImageMapFrames
{
   typedef zypBaseDatablock Parent;

public:
   enum ImageMode : S32
   {
      FULL = 0,
      KEY = 1,
      CELL = 2,
      LINK = 3,
   };
   enum FilterMode : S32
   {
      FILTER_NONE = 0,
      FILTER_SMOOTH = 1,
   };
   /// Compilation results; texts through getErrorText.
   enum ErrorCode : S32
   {
      ErrorNone = 0,
      ErrorInvalidMode = 1,
      ErrorInvalidBitmap = 2,
      ErrorFrameWidthHardware = 3,
      ErrorFrameHeightHardware = 4,
      ErrorPaddedWidthHardware = 5,
      ErrorPaddedHeightHardware = 6,
      ErrorFrameWidthLimit = 7,
      ErrorFrameHeightLimit = 8,
      ErrorPaddedWidthLimit = 9,
      ErrorPaddedHeightLimit = 10,
      ErrorHardwareSize = 11,
      ErrorFixedSizeTooLarge = 12,
      ErrorCellOffsetX = 13,
      ErrorCellOffsetY = 14,
      ErrorCellDimension = 15,
      ErrorCellQuantity = 16,
      ErrorCellCapture = 17,
      ErrorSeparatorColor = 18,
      ErrorNoFrames = 19,
      ErrorFrameCount = 20,
      ErrorNoLinks = 21,
      ErrorTooFewLinks = 22,
      ErrorInvalidLink = 23,
      ErrorCount = 24,
   };

   /// One compiled frame.
   struct cFrameRecord
   {
      U32 frameIndex = 0;   ///< LINK frames keep the index of their own map
      U32 texturePage = 0;  ///< index into the page list
      S32 srcX = 0, srcY = 0;
      S32 width = 0, height = 0;
      S32 pageX = 0, pageY = 0;  ///< inside the one-texel border when padded
      S32 pageWidth = 0, pageHeight = 0;
      /// (left u, top v, right u, bottom v) on the page.
      zypFrameTexCoords texCoords;
      F32 uWidth = 0.0f, vHeight = 0.0f;
   };
   /// One texture page. The bitmap belongs to the texture once it is built.
   struct cPageRecord
   {
      TextureHandle texture;
      GBitmap* bitmap = nullptr;
      U32 pageIndex = 0;
      U32 frameCount = 0;
      U32 width = 0, height = 0;
   };

   zypImageMapDatablock();
   ~zypImageMapDatablock() override;

   /// With preload the map holds a reference of its own; compiles; a failed
   /// compilation refuses the datablock.
   bool onAdd() override;
   /// Clears everything, then leaves the global 2D datablock set.
   void onRemove() override;

   // ---- Users ----
   /// The one way users store a map pointer: releases the slot's old map (texture
   /// pages freed at its last user under allowUnload) and references the new one
   /// (pages built at its first user). The slot is cleared when its map is deleted,
   /// so it must stay at one address for as long as it holds a map.
   static void assignImageMapRef(zypImageMapDatablock* newMap, zypImageMapDatablock** slot);
   /// The map is registered and compiled (the base datablock's valid flag).
   bool isValid() const { return getIsRegistered(); }
   S32 getReferenceCount() const { return mRefCount; }

   // ---- Compilation ----
   /// Finds, checks and packs the frames, builds the pages when the map has users,
   /// calls the script callbacks and reports failures; false on error (the map is
   /// then cleared and invalid). Refused while another compilation runs.
   bool compileImageMap();
   /// Releases textures and source bitmap; empties frames, pages, links, sizes and statistics.
   void clearImageMap();
   /// Builds the page bitmaps and textures from the source bitmap (loaded when gone).
   bool createTexturePages();
   /// Drops the source bitmap and (outside LINK mode) the page textures; the layout stays.
   void releaseTexturePages();
   bool getPagesBuilt() const { return mPagesBuilt; }
   /// Prints a failed compilation's error, with the image file when one is set.
   void echoError(const char* name, S32 code) const;

   /// The code of the last compilation of any map.
   static S32 getLastError() { return smLastError; }
   static const char* getErrorText(S32 code);
   static bool isCompiling() { return smCompiling; }
   /// GL_MAX_TEXTURE_SIZE; 0 without a GL context.
   static S32 getHardwareMaxTextureSize();
   /// Compiles every image map of the global 2D datablock set in its order.
   static void recompileAll();

   // ---- Frames and pages ----
   U32 getFrameCount() const override { return U32(mFrames.size()); }
   /// The record of a frame below the frame count.
   const cFrameRecord& getFrame(U32 frame) const { return mFrames[frame]; }
   U32 getTexturePageCount() const { return U32(mPages.size()); }
   const cPageRecord& getTexturePage(U32 page) const { return mPages[page]; }
   /// Binds the texture of the frame's page (the frame clamped to the last one);
   /// name 0 when the page has none. Nothing happens for a map without frames.
   void bindFrameTexture(U32 frame) const;
   /// Sets the filter of every built page (the field is left as it is).
   void applyFilterMode(FilterMode mode);
   /// Sets the wrap of every built page: clamp to edge per axis, else repeat.
   void applyWrapMode(bool clampX, bool clampY);

   // ---- zypImageMapFrames ----
   U32 getFramePage(U32 frame) const override { return mFrames[frame].texturePage; }
   const zypFrameTexCoords& getFrameTexCoords(U32 frame) const override { return mFrames[frame].texCoords; }
   TextureObject* getPageTexture(U32 page) const override
   {
      return page < mPages.size() ? mPages[page].texture.getObject() : nullptr;
   }

   // ---- Fields and results ----
   StringTableEntry getImageName() const { return mImageName; }
   void setImageName(const char* name);
   ImageMode getImageMode() const { return ImageMode(mImageMode); }
   void setImageMode(ImageMode mode) { mImageMode = mode; }
   FilterMode getFilterMode() const { return FilterMode(mFilterMode); }
   void setFilterMode(FilterMode mode) { mFilterMode = mode; }
   bool getFilterPad() const { return mFilterPad; }
   void setFilterPad(bool on) { mFilterPad = on; }
   bool getPreload() const { return mPreload; }
   void setPreload(bool on) { mPreload = on; }
   bool getAllowUnload() const { return mAllowUnload; }
   void setAllowUnload(bool on) { mAllowUnload = on; }
   S32 getSrcWidth() const { return mSrcWidth; }
   S32 getSrcHeight() const { return mSrcHeight; }
   S32 getMaxTextureSize() const { return mMaxTextureSize; }
   U32 getFramesFound() const { return mFramesFound; }
   U32 getUnusedTexels() const { return mUnusedTexels; }
   U32 getTotalTexels() const { return mTotalTexels; }
   U32 getIterations() const { return mIterations; }
   F32 getSecondsTaken() const { return mSecondsTaken; }
   const std::vector<SimObjectId>& getLinkedMaps() const { return mLinkedMaps; }

   static const EnumTable& getImageModeTable();
   static const EnumTable& getFilterModeTable();
   static void initPersistFields();
   DECLARE_CONOBJECT(zypImageMapDatablock);

   /// A frame found in the source bitmap, with its size on a page.
   struct cFrameSource
   {
      S32 frameIndex;
      S32 srcX, srcY;
      S32 width, height;
      S32 paddedWidth, paddedHeight;
   };
   /// A node of the packing tree (an array; children by index, -1 = none).
   struct cPackNode
   {
      S32 nodeIndex;
      bool used;
      S32 x, y, width, height;
      S32 firstChild, secondChild;
   };

private:
   // Fields.
   StringTableEntry mImageName;
   S32 mImageMode = CELL;
   S32 mFrameCount = -1;
   S32 mFilterMode = FILTER_SMOOTH;
   bool mFilterPad = true;
   bool mPreferPerf = true;
   bool mCellRowOrder = true;
   S32 mCellOffsetX = 0, mCellOffsetY = 0;
   S32 mCellStrideX = 0, mCellStrideY = 0;
   S32 mCellCountX = -1, mCellCountY = -1;
   S32 mCellWidth = 0, mCellHeight = 0;
   StringTableEntry mLinkImageMaps;
   bool mPreload = true;
   bool mAllowUnload = false;

   // Results.
   GBitmap* mSrcBitmap = nullptr;
   S32 mSrcWidth = 0, mSrcHeight = 0;
   S32 mMaxTextureSize = 0;
   std::vector<SimObjectId> mLinkedMaps;
   bool mPagesBuilt = false;
   S32 mRefCount = 0;
   std::vector<cFrameRecord> mFrames;
   std::vector<cPageRecord> mPages;
   U32 mFramesFound = 0;
   U32 mUnusedTexels = 0;
   U32 mTotalTexels = 0;
   U32 mIterations = 0;
   F32 mSecondsTaken = 0.0f;

   static S32 smLastError;
   static bool smCompiling;

   /// Sets the last error code; always false.
   static bool fail(S32 code);
   void addReference();
   void removeReference();

   // Frame finding and packing (zypImageMapDatablockCompile.cpp, ...Pack.cpp).
   bool calculateImageMap();
   bool loadSourceBitmap();
   bool acquireFrames();
   bool calculateFullImageMap();
   bool calculateKeyImageMap();
   bool calculateCellImageMap();
   bool checkCellCapture(S32 stepX, S32 stepY, S32 countX, S32 countY);
   bool calculateLinkImageMap();
   bool validateFrames();
   bool packImageMap();
   void findPageSize(S32& pageWidth, S32& pageHeight);
   bool trialPack(S32 width, S32 height, U32& placed, U32& unused);
   void placeFramesOnPage(U32 pageIndex, S32 width, S32 height, U32& placed, U32& unused);
   void copyFramesToPages();
   bool dumpPage(const cPageRecord& page) const;
   void logInput() const;
   void logOutput() const;
   void addFrameSource(S32 x, S32 y, S32 width, S32 height);
   const char* nameText() const;
};

typedef SimObjectPtr<zypImageMapDatablock> zypImageMapDatablockPtr;

/// A field holding an image map (storage zypImageMapDatablockPtr: cleared when
/// the map is deleted, counting no user). Set by name or id; read as the id.
DECLARE_CONSOLETYPE(TypezypImageMapDatablockPtr);
