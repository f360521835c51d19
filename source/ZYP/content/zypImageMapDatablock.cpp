/*
 * Runs the life cycle of a packed image map: its script fields, registration, user count,
 * compilation with script callbacks, and texture pages. Registration compiles the map first, so
 * one that fails never reaches the parent's onAdd. The user count then drives the textures: the
 * first user can have them built and the last one leaving can have them released, while the frame
 * layout stays for a rebuild. One static flag and one static error code serve all maps, so
 * compilations cannot nest and a new failure overwrites the previous code.
 */
#include "ZYP/content/zypImageMapDatablock.h"

#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "console/objects/dataBlockPointerType.h"
#include "platform/glEntryPoints.h"
#include "platform/platformString.h"
#include "ygl/gBitmap.h"

#include <cstdio>

IMPLEMENT_CONOBJECT(zypImageMapDatablock);

S32 zypImageMapDatablock::smLastError = zypImageMapDatablock::ErrorNone;
bool zypImageMapDatablock::smCompiling = false;

namespace {

const EnumTable::Entry ImageModeEntries[] = {
   {zypImageMapDatablock::FULL, "FULL"},
   {zypImageMapDatablock::KEY, "KEY"},
   {zypImageMapDatablock::CELL, "CELL"},
   {zypImageMapDatablock::LINK, "LINK"},
};
// The count is given by hand and has to follow the entries above; the same goes for the filter
// table.
const EnumTable ImageModeTable(4, ImageModeEntries);

const EnumTable::Entry FilterModeEntries[] = {
   {zypImageMapDatablock::FILTER_NONE, "NONE"},
   {zypImageMapDatablock::FILTER_SMOOTH, "SMOOTH"},
};
const EnumTable FilterModeTable(2, FilterModeEntries);

// Indexed by ErrorCode, so the order must match the enum: code 20, ErrorFrameCount, picks the text
// on a differing number of frames. A text left out at the end would compile and leave a null
// pointer.
const char* const ErrorTexts[zypImageMapDatablock::ErrorCount] = {
   "OK",
   "Invalid Mode; must be FULL, KEY, CELL or LINK!",
   "Invalid Bitmap File!",
   "Frame Width Too Big; Unsupported by current hardware!",
   "Frame Height Too Big; Unsupported by current hardware!",
   "Filter-Padded Frame Width Too Big; Unsupported by current hardware!",
   "Filter-Padded Frame Height Too Big; Unsupported by current hardware!",
   "Frame Width Too Big; Larger than selected limit!",
   "Frame Height Too Big; Larger than selected limit!",
   "Filter-Padded Frame Width Too Big; Larger than selected limit!",
   "Filter-Padded Frame Height Too Big; Larger than selected limit!",
   "Reported Maximum Hardware Texture Size is invalid!",
   "Selected Maximum Texture-Size is larger than the current hardware limit!",
   "Invalid CELL Offset X!",
   "Invalid CELL Offset Y!",
   "Invalid CELL Dimension!",
   "Invalid CELL Quantity!",
   "Invalid CELL Capture!",
   "Failed to get separator color!",
   "No frames have been acquired!",
   "Number of frames acquired differs from that specified!",
   "No LINK mode image-maps selected!",
   "Not enough LINK mode image-maps selected; Must be at least two!",
   "Invalid LINK mode image-map selected!",
};

/// Calls a global script callback when the script defines it.
void callOptional(const char* function, const char* name, const char* code = nullptr, const char* text = nullptr)
{
   if (!Con::isFunction(function))
      return;
   // The argument count includes the function name: 4 with name, code and text, 2 with the name
   // alone.
   if (code)
      Con::executef(4, function, name, code, text);
   else
      Con::executef(2, function, name);
}

}  // namespace

// ---- Construction and fields ----

zypImageMapDatablock::zypImageMapDatablock()
   : mImageName(StringTable->insert("")), mLinkImageMaps(StringTable->insert(""))
{
   mFilterPad = mFilterMode == FILTER_SMOOTH;
   // The preferences only give defaults. Fields set after construction replace them, and onAdd
   // reads the result.
   mPreload = Con::getBoolVariable("$pref::ZYP::imageMapPreloadDefault", true);
   mAllowUnload = Con::getBoolVariable("$pref::ZYP::imageMapAllowUnloadDefault", false);
}

zypImageMapDatablock::~zypImageMapDatablock()
{
   // A map whose onAdd failed after building pages, or one never registered.
   clearImageMap();
}

const EnumTable& zypImageMapDatablock::getImageModeTable()
{
   return ImageModeTable;
}

const EnumTable& zypImageMapDatablock::getFilterModeTable()
{
   return FilterModeTable;
}

void zypImageMapDatablock::initPersistFields()
{
   Parent::initPersistFields();
   addField("imageName", TypeFilename, FIELD_OFFSET(zypImageMapDatablock, mImageName));
   addField("imageMode", TypeEnum, FIELD_OFFSET(zypImageMapDatablock, mImageMode), 1, &ImageModeTable);
   addField("frameCount", TypeS32, FIELD_OFFSET(zypImageMapDatablock, mFrameCount));
   addField("filterMode", TypeEnum, FIELD_OFFSET(zypImageMapDatablock, mFilterMode), 1, &FilterModeTable);
   addField("filterPad", TypeBool, FIELD_OFFSET(zypImageMapDatablock, mFilterPad));
   addField("preferPerf", TypeBool, FIELD_OFFSET(zypImageMapDatablock, mPreferPerf));
   addField("cellRowOrder", TypeBool, FIELD_OFFSET(zypImageMapDatablock, mCellRowOrder));
   addField("cellOffsetX", TypeS32, FIELD_OFFSET(zypImageMapDatablock, mCellOffsetX));
   addField("cellOffsetY", TypeS32, FIELD_OFFSET(zypImageMapDatablock, mCellOffsetY));
   addField("cellStrideX", TypeS32, FIELD_OFFSET(zypImageMapDatablock, mCellStrideX));
   addField("cellStrideY", TypeS32, FIELD_OFFSET(zypImageMapDatablock, mCellStrideY));
   addField("cellCountX", TypeS32, FIELD_OFFSET(zypImageMapDatablock, mCellCountX));
   addField("cellCountY", TypeS32, FIELD_OFFSET(zypImageMapDatablock, mCellCountY));
   addField("cellWidth", TypeS32, FIELD_OFFSET(zypImageMapDatablock, mCellWidth));
   addField("cellHeight", TypeS32, FIELD_OFFSET(zypImageMapDatablock, mCellHeight));
   addField("linkImageMaps", TypeString, FIELD_OFFSET(zypImageMapDatablock, mLinkImageMaps));
   addField("preload", TypeBool, FIELD_OFFSET(zypImageMapDatablock, mPreload));
   addField("allowUnload", TypeBool, FIELD_OFFSET(zypImageMapDatablock, mAllowUnload));
}

void zypImageMapDatablock::setImageName(const char* name)
{
   // Only the field changes; frames and pages keep the old picture until the next compilation.
   mImageName = StringTable->insert(name ? name : "");
}

const char* zypImageMapDatablock::nameText() const
{
   const char* name = getName();
   return name && *name ? name : getIdString();
}

// ---- Registration ----

bool zypImageMapDatablock::onAdd()
{
   // The map's own reference: nobody releases it, so its pages live on.
   if (mPreload)
      mRefCount = 1;
   if (!compileImageMap())
      return false;
   return Parent::onAdd();
}

void zypImageMapDatablock::onRemove()
{
   clearImageMap();
   Parent::onRemove();
}

// ---- Users ----

void zypImageMapDatablock::assignImageMapRef(zypImageMapDatablock* newMap, zypImageMapDatablock** slot)
{
   // Stopping on an equal map matters under allowUnload: releasing and taking it again could drop
   // the last user and rebuild every page.
   if (!slot || *slot == newMap)
      return;
   // On deletion the slot is cleared as a SimObject pointer, so the SimObject part has to sit at
   // the map's own address. Keep zypBaseDatablock as the first base.
   SimObject** registered = reinterpret_cast<SimObject**>(slot);
   if (zypImageMapDatablock* old = *slot)
   {
      old->unregisterReference(registered);
      *slot = nullptr;
      old->removeReference();
   }
   *slot = newMap;
   if (newMap)
   {
      newMap->registerReference(registered);
      newMap->addReference();
   }
}

void zypImageMapDatablock::addReference()
{
   mRefCount++;
   // Before compilation there are no pages, so the user is merely counted. LINK maps are left out
   // because their pages are copies owned elsewhere.
   if (mRefCount == 1 && !mPagesBuilt && mImageMode != LINK && !mPages.empty())
      createTexturePages();
}

void zypImageMapDatablock::removeReference()
{
   // An extra release stays at 0. A count of -1 would make the next user reach 0 instead of 1 and
   // skip the page build.
   if (mRefCount > 0)
      mRefCount--;
   // With preload the count starts at 1: two users make it 3, and after both leave it is 1 again,
   // so the pages stay.
   if (mRefCount == 0 && mAllowUnload)
      releaseTexturePages();
}

// ---- Compilation driver ----

bool zypImageMapDatablock::fail(S32 code)
{
   smLastError = code;
   return false;
}

const char* zypImageMapDatablock::getErrorText(S32 code)
{
   if (code < 0 || code >= ErrorCount)
      return "Undefined ImageMap Error; please report this problem!";
   return ErrorTexts[code];
}

bool zypImageMapDatablock::compileImageMap()
{
   // Reached when a callback declares or recompiles an image map. This map is left uncleared and
   // the last error code untouched, but a datablock being added is refused.
   if (smCompiling)
   {
      Con::warnf("zypImageMapDatablock::compileImageMap() - Cannot compile '%s' while another image-map is compiling!",
                 nameText());
      return false;
   }
   // Every return below resets the flag; a new exit must do so too, or no map could compile again.
   smCompiling = true;
   // A callback may delete the map: the name is interned and the guard tells.
   const StringTableEntry name = StringTable->insert(nameText());
   Hold self(this);
   // The map counts as invalid while it compiles, so callbacks cannot assign it through checks on
   // isValid.
   mRegistered = false;
   callOptional("onImageMapPackStart", name);
   bool ok = !self.removed() && calculateImageMap();
   // Called after a failure as well, so each start has its end. It uses the interned name because
   // the map may be gone by now.
   callOptional("onImageMapPackEnd", name);
   if (ok && !self.removed())
   {
      mRegistered = true;
      smCompiling = false;
      return true;
   }
   // A deleted map gets no clearing and no error report, since both would touch its members.
   if (self.removed())
   {
      smCompiling = false;
      return false;
   }
   const S32 code = smLastError;
   // Cleared before the error callback, so the script finds a map without frames or pages. The
   // flag is still set there, which refuses a compilation started from that callback.
   clearImageMap();
   char codeText[16];
   std::snprintf(codeText, sizeof(codeText), "%d", code);
   callOptional("onImageMapError", name, codeText, getErrorText(code));
   if (Con::getBoolVariable("$pref::ZYP::imageMapEchoErrors", true))
      echoError(name, code);
   smCompiling = false;
   return false;
}

void zypImageMapDatablock::echoError(const char* name, S32 code) const
{
   if (mImageName && *mImageName)
   {
      Con::errorf("ImageMap(%s) Error: '%s' (%d) - file '%s'", name, getErrorText(code), code, mImageName);
      if (code == ErrorInvalidBitmap)
      {
         char owner[300];
         std::snprintf(owner, sizeof(owner), "ImageMap(%s)", name);
         TextureManager::reportIfMissing(owner, mImageName);
      }
   }
   else
      Con::errorf("ImageMap(%s) Error: '%s' (%d)", name, getErrorText(code), code);
}

void zypImageMapDatablock::clearImageMap()
{
   // Must come before the page list is emptied, because it walks that list to unlock the textures.
   releaseTexturePages();
   // LINK page copies let go of their counted handles here.
   mPages.clear();
   mFrames.clear();
   mLinkedMaps.clear();
   // The user count is deliberately absent from this reset: slots keep their map through a
   // recompilation, and the count must still match them.
   mPagesBuilt = false;
   mSrcWidth = mSrcHeight = 0;
   mMaxTextureSize = 0;
   mFramesFound = 0;
   mUnusedTexels = mTotalTexels = mIterations = 0;
   mSecondsTaken = 0.0f;
}

void zypImageMapDatablock::recompileAll()
{
   // Ids, so that a callback deleting maps leaves nothing dangling.
   std::vector<SimObjectId> ids;
   SimSet* set = getDatablockSet();
   for (SimObject* object : *set)
      if (dynamic_cast<zypImageMapDatablock*>(object))
         ids.push_back(object->getId());
   // Keeps the set's order, so maps declared before a LINK map are compiled before it copies them.
   // Maps created by a callback during the loop are not visited.
   for (SimObjectId id : ids)
      if (zypImageMapDatablock* map = dynamic_cast<zypImageMapDatablock*>(Sim::findObject(id)))
         map->compileImageMap();
}

S32 zypImageMapDatablock::getHardwareMaxTextureSize()
{
   // Without a context the GL stub writes nothing.
   GLint size = 0;
   glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
   return S32(size);
}

// ---- Textures ----

void zypImageMapDatablock::bindFrameTexture(U32 frame) const
{
   if (mFrames.empty())
      return;
   // With 4 frames, frame 9 binds the page of frame 3. The empty test above keeps the size minus
   // one from wrapping.
   if (frame >= mFrames.size())
      frame = U32(mFrames.size() - 1);
   const U32 page = mFrames[frame].texturePage;
   glBindTexture(GL_TEXTURE_2D, TextureManager::getBindName(getPageTexture(page)));
}

void zypImageMapDatablock::applyFilterMode(FilterMode mode)
{
   const GLint filter = mode == FILTER_NONE ? GL_NEAREST : GL_LINEAR;
   // Filter and wrap belong to the GL texture, so setting them through a LINK map also changes how
   // the linked maps draw.
   for (cPageRecord& page : mPages)
   {
      TextureObject* texture = page.texture.getObject();
      if (!texture)
         continue;
      texture->filterNearest = mode == FILTER_NONE;
      glBindTexture(GL_TEXTURE_2D, TextureManager::getBindName(texture));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
   }
}

void zypImageMapDatablock::applyWrapMode(bool clampX, bool clampY)
{
   // GL_CLAMP, the fallback, can blend the border colour into the edges under linear filtering;
   // GL_CLAMP_TO_EDGE does not.
   const GLint clamp = gGLCaps.edgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
   for (cPageRecord& page : mPages)
   {
      TextureObject* texture = page.texture.getObject();
      if (!texture)
         continue;
      glBindTexture(GL_TEXTURE_2D, TextureManager::getBindName(texture));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clampX ? clamp : GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clampY ? clamp : GL_REPEAT);
   }
}

void zypImageMapDatablock::releaseTexturePages()
{
   delete mSrcBitmap;
   mSrcBitmap = nullptr;
   // LINK pages are copies of other maps' pages.
   if (mImageMode != LINK)
      for (cPageRecord& page : mPages)
      {
         // The bitmap belongs to the built texture, so its pointer is dropped here and not
         // deleted. The page record keeps its size and place for a rebuild.
         page.texture.unlock();
         page.bitmap = nullptr;
      }
   mPagesBuilt = false;
}

// ---- Console type ----

IMPLEMENT_DATABLOCK_CONSOLETYPE(TypezypImageMapDatablockPtr, "zypImageMapDatablock", sizeof(zypImageMapDatablockPtr))

CONSOLETYPE_SETDATA(TypezypImageMapDatablockPtr)
{
   // dptr has to address a zypImageMapDatablockPtr, not a raw pointer slot of the kind
   // assignImageMapRef manages.
   Con::setDataBlockPointer<zypImageMapDatablock, zypImageMapDatablockPtr>(dptr, argc, argv, "zypImageMapDatablock");
}

CONSOLETYPE_GETDATA(TypezypImageMapDatablockPtr)
{
   return Con::getDataBlockPointer<zypImageMapDatablockPtr>(dptr);
}
