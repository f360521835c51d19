// Control profiles, cursors and TypeGuiProfile.
#include "gui/core/guiProfiles.h"

#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "console/objects/simManager.h"
#include "console/objects/simSet.h"
#include "console/scriptPlace.h"
#include "gui/core/guiCoordinateValidator.h"
#include "host/hostFont.h"
#include "math/mathPixel.h"
#include "math/mathTypes.h"
#include "ygl/dgl.h"
#include "ygl/gBitmap.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(GuiControlProfile);
IMPLEMENT_CONOBJECT(GuiCursor);

StringTableEntry GuiControlProfile::smFontCacheDirectory = nullptr;

namespace {

// Spellings of mFontCharset, stored as the numbers 0 to 18. HANGEUL and HANGUL are separate
// values, 3 and 4, although they differ only in spelling.
const EnumTable::Entry gCharsetEntries[] = {
   {0, "ANSI"},        {1, "SYMBOL"},     {2, "SHIFTJIS"},    {3, "HANGEUL"}, {4, "HANGUL"},
   {5, "GB2312"},      {6, "CHINESEBIG5"}, {7, "OEM"},        {8, "JOHAB"},   {9, "HEBREW"},
   {10, "ARABIC"},     {11, "GREEK"},     {12, "TURKISH"},    {13, "VIETNAMESE"}, {14, "THAI"},
   {15, "EASTEUROPE"}, {16, "RUSSIAN"},   {17, "MAC"},        {18, "BALTIC"},
};
// The count is written by hand: an entry added to the array must raise it too, or the table does
// not reach the new entry.
const EnumTable gCharsetTable(19, gCharsetEntries);

const EnumTable::Entry gAlignEntries[] = {
   {GuiControlProfile::LeftJustify, "left"},
   {GuiControlProfile::RightJustify, "right"},
   {GuiControlProfile::CenterJustify, "center"},
};
const EnumTable gAlignTable(3, gAlignEntries);

// Gives a text field an interned empty string in place of null, so it can be read as text before
// anything sets it.
StringTableEntry emptyName()
{
   return StringTable->insert("");
}

/// Profiles and cursors both live in "GuiDataGroup".
void joinDataGroup(SimObject* object)
{
   if (SimGroup* group = Sim::getGuiDataGroup())
      group->addObject(object);
}

/// A profile made under the name of another: controls keep the one they hold, so a
/// definition run again to fix a profile changes nothing they draw. Say so.
void warnIfDefinedAgain(GuiControlProfile* profile)
{
   StringTableEntry name = profile->getName();
   SimGroup* group = Sim::getGuiDataGroup();
   if (!name || !name[0] || !group)
      return;
   for (SimObject* other : *group)
   {
      // Names are compared as string table pointers. The profile itself is skipped, and so is an
      // object of another class that happens to share the name, since that is no second definition
      // of a profile.
      if (other == profile || other->getName() != name || !dynamic_cast<GuiControlProfile*>(other))
         continue;
      const char* place = ScriptPlace::currentText();
      Con::warnf("%s%sGuiControlProfile %s is defined again; the name now refers to the new profile, and controls "
                 "that already use the old one (id %d) keep it: set the old profile's fields instead.",
                 place ? place : "", place ? ": " : "", name, S32(other->getId()));
      // One warning is enough, even when several older profiles carry the name.
      return;
   }
}

}  // namespace

// ---- GuiControlProfile ----

GuiControlProfile::GuiControlProfile()
   : mRefCount(0), mTabable(false), mCanKeyFocus(false), mModal(false), mOpaque(false),
     mFillColor(0, 0, 0, 0), mFillColorHL(0, 0, 0, 0), mFillColorNA(0, 0, 0, 0), mBorder(0),
     mBorderThickness(1), mBorderColor(0, 0, 0, 0), mBorderColorHL(0, 0, 0, 0), mBorderColorNA(0, 0, 0, 0),
     mBevelColorHL(0, 0, 0, 0), mBevelColorLL(0, 0, 0, 0), mFontType(emptyName()), mFontSize(0),
     mFontCharset(0), mAlignment(LeftJustify), mAutoSizeWidth(false), mAutoSizeHeight(false),
     mReturnTab(false), mNumbersOnly(false), mMouseOverSelected(false), mCursorColor(0, 0, 0, 0),
     mTextOffset(0, 0), mBitmapName(nullptr), mSoundButtonDown(nullptr), mSoundButtonOver(nullptr),
     mProfileForChildren(nullptr)
{
   for (ColorI& color : mFontColors)
      color.set(0, 0, 0, 0);
   // While no GuiDefaultProfile exists, as when that profile itself is first made, the zeroed
   // values above stand. The copy is taken once, here: a later change to the default does not
   // reach profiles already constructed.
   if (GuiControlProfile* def = findDefault())
      copyFrom(def);
}

GuiControlProfile::~GuiControlProfile()
{
   // The font and the texture are let go here whatever mRefCount still says.
   mBitmapArrayRects.clear();
   mTextureHandle.unlock();
   mFont.unlock();
}

// Copies settings but not the state that belongs to one profile: the reference count, the loaded
// font, the texture and the cells stay its own, so a new profile loads its resources at its own
// first incRefCount. A setting added to the class must be added here as well if new profiles are
// to inherit it.
void GuiControlProfile::copyFrom(GuiControlProfile* def)
{
   mTabable = def->mTabable;
   mCanKeyFocus = def->mCanKeyFocus;
   mOpaque = def->mOpaque;
   mFillColor = def->mFillColor;
   mFillColorHL = def->mFillColorHL;
   mFillColorNA = def->mFillColorNA;
   mBorder = def->mBorder;
   mBorderThickness = def->mBorderThickness;
   mBorderColor = def->mBorderColor;
   mBorderColorHL = def->mBorderColorHL;
   mBorderColorNA = def->mBorderColorNA;
   mBevelColorHL = def->mBevelColorHL;
   mBevelColorLL = def->mBevelColorLL;
   mFontType = def->mFontType;
   mFontSize = def->mFontSize;
   mFontCharset = def->mFontCharset;
   for (S32 i = 0; i < FontColorCount; i++)
      mFontColors[i] = def->mFontColors[i];
   mBitmapName = def->mBitmapName;
   mTextOffset = def->mTextOffset;
   mSoundButtonDown = def->mSoundButtonDown;
   mSoundButtonOver = def->mSoundButtonOver;
   mModal = def->mModal;
   mAlignment = def->mAlignment;
   mAutoSizeWidth = def->mAutoSizeWidth;
   mAutoSizeHeight = def->mAutoSizeHeight;
   mReturnTab = def->mReturnTab;
   mNumbersOnly = def->mNumbersOnly;
   mCursorColor = def->mCursorColor;
   // Through the console type, so that the slot is cleared when that profile goes.
   if (def->mProfileForChildren)
   {
      // The console setter takes its values as text, so the other profile is handed over as its id
      // string, a single argument for element 0.
      const char* id = def->mProfileForChildren->getIdString();
      Con::setData(TypeSimObjectPtr, &mProfileForChildren, 0, &id);
   }
}

void GuiControlProfile::initPersistFields()
{
   Parent::initPersistFields();
   addField("tab", TypeBool, FIELD_OFFSET(GuiControlProfile, mTabable));
   addField("canKeyFocus", TypeBool, FIELD_OFFSET(GuiControlProfile, mCanKeyFocus));
   addField("modal", TypeBool, FIELD_OFFSET(GuiControlProfile, mModal));
   addField("opaque", TypeBool, FIELD_OFFSET(GuiControlProfile, mOpaque));
   addField("fillColor", TypeColorI, FIELD_OFFSET(GuiControlProfile, mFillColor));
   addField("fillColorHL", TypeColorI, FIELD_OFFSET(GuiControlProfile, mFillColorHL));
   addField("fillColorNA", TypeColorI, FIELD_OFFSET(GuiControlProfile, mFillColorNA));
   addField("border", TypeS32, FIELD_OFFSET(GuiControlProfile, mBorder));
   addFieldV("borderThickness", TypeS32, FIELD_OFFSET(GuiControlProfile, mBorderThickness),
             GuiCoordinateValidator::size());
   addField("borderColor", TypeColorI, FIELD_OFFSET(GuiControlProfile, mBorderColor));
   addField("borderColorHL", TypeColorI, FIELD_OFFSET(GuiControlProfile, mBorderColorHL));
   addField("borderColorNA", TypeColorI, FIELD_OFFSET(GuiControlProfile, mBorderColorNA));
   addField("bevelColorHL", TypeColorI, FIELD_OFFSET(GuiControlProfile, mBevelColorHL));
   addField("bevelColorLL", TypeColorI, FIELD_OFFSET(GuiControlProfile, mBevelColorLL));
   addField("fontType", TypeString, FIELD_OFFSET(GuiControlProfile, mFontType));
   addField("fontSize", TypeS32, FIELD_OFFSET(GuiControlProfile, mFontSize));
   // fontColors exposes the whole array of ten, and the six names after it are second names for
   // elements 0 to 5. Setting fontColorNA and setting element 2 of fontColors write the same
   // memory, so whichever comes last wins. Elements 6 to 9 can be reached only through the array
   // field.
   addField("fontColors", TypeColorI, FIELD_OFFSET(GuiControlProfile, mFontColors), FontColorCount);
   addField("fontColor", TypeColorI, FIELD_OFFSET(GuiControlProfile, mFontColors[ColorNormal]));
   addField("fontColorHL", TypeColorI, FIELD_OFFSET(GuiControlProfile, mFontColors[ColorHL]));
   addField("fontColorNA", TypeColorI, FIELD_OFFSET(GuiControlProfile, mFontColors[ColorNA]));
   addField("fontColorSEL", TypeColorI, FIELD_OFFSET(GuiControlProfile, mFontColors[ColorSEL]));
   addField("fontColorLink", TypeColorI, FIELD_OFFSET(GuiControlProfile, mFontColors[ColorLink]));
   addField("fontColorLinkHL", TypeColorI, FIELD_OFFSET(GuiControlProfile, mFontColors[ColorLinkHL]));
   addField("fontCharset", TypeEnum, FIELD_OFFSET(GuiControlProfile, mFontCharset), 1, &gCharsetTable);
   addField("justify", TypeEnum, FIELD_OFFSET(GuiControlProfile, mAlignment), 1, &gAlignTable);
   addField("autoSizeWidth", TypeBool, FIELD_OFFSET(GuiControlProfile, mAutoSizeWidth));
   addField("autoSizeHeight", TypeBool, FIELD_OFFSET(GuiControlProfile, mAutoSizeHeight));
   addField("returnTab", TypeBool, FIELD_OFFSET(GuiControlProfile, mReturnTab));
   addField("numbersOnly", TypeBool, FIELD_OFFSET(GuiControlProfile, mNumbersOnly));
   addField("mouseOverSelected", TypeBool, FIELD_OFFSET(GuiControlProfile, mMouseOverSelected));
   addField("cursorColor", TypeColorI, FIELD_OFFSET(GuiControlProfile, mCursorColor));
   addFieldV("textOffset", TypePoint2I, FIELD_OFFSET(GuiControlProfile, mTextOffset),
             GuiCoordinateValidator::point());
   addField("bitmap", TypeFilename, FIELD_OFFSET(GuiControlProfile, mBitmapName));
   addField("soundButtonDown", TypeAudioProfilePtr, FIELD_OFFSET(GuiControlProfile, mSoundButtonDown));
   addField("soundButtonOver", TypeAudioProfilePtr, FIELD_OFFSET(GuiControlProfile, mSoundButtonOver));
   addField("profileForChildren", TypeSimObjectPtr, FIELD_OFFSET(GuiControlProfile, mProfileForChildren));

   if (ConsoleBaseType* type = Con::getType(TypeGuiProfile))
      type->setInspectorFieldType("GuiProfile");
}

bool GuiControlProfile::onAdd()
{
   Parent::onAdd();
   // The group is searched before this profile joins it, so a match there is an object that was
   // added earlier.
   warnIfDefinedAgain(this);
   joinDataGroup(this);
   return true;
}

GuiControlProfile* GuiControlProfile::find(const char* name)
{
   if (!name || !*name)
      return nullptr;
   // The cast turns an object of another class with that name into null, so callers need a single
   // null test for "no such object" and "not a profile".
   return dynamic_cast<GuiControlProfile*>(Sim::findObject(name));
}

GuiControlProfile* GuiControlProfile::findDefault()
{
   return find("GuiDefaultProfile");
}

const char* GuiControlProfile::getFontCacheDirectory()
{
   return smFontCacheDirectory ? smFontCacheDirectory : "";
}

// Only the step from 0 to 1 loads. A font or bitmap name changed while the profile is counted is
// not picked up by further calls; it takes effect once the count has dropped to 0 and risen again.
void GuiControlProfile::incRefCount()
{
   if (mRefCount++ == 0)
      loadResources();
}

// Loads the font first, then the bitmap, and cuts the cells last because they are read from the
// loaded pixels. A failure is written to the console and not returned: the count stays raised, and
// whoever needs the font or the cells must test for them.
void GuiControlProfile::loadResources()
{
   // The variable is read again at each load, and the static it goes into is shared: the last
   // profile to load decides what getFontCacheDirectory answers.
   smFontCacheDirectory = StringTable->insert(Con::getVariable("$GUI::fontCacheDirectory"));
   const char* face = mFontType ? mFontType : "";
   mFont = GFont::create(smFontCacheDirectory, face, U32(mFontSize));
   const char* profileName = getName() ? getName() : "(unnamed)";
   // A font that could not be made at all is an error; a face that is merely not installed gets
   // only the warning below, because a fallback was found. An empty face name skips that warning.
   if (mFont.isNull())
   {
      Con::errorf("Failed to load/create profile font (%s/%d)", face, mFontSize);
      Con::errorf("GuiControlProfile %s: no font '%s' at size %d; its controls draw no text.", profileName, face,
                  mFontSize);
   }
   else if (face[0] && !Host::isFontFamilyAvailable(face))
      Con::warnf("GuiControlProfile %s: font '%s' is not installed; its text is drawn in a fallback face.",
                 profileName, face);

   // The cells are cut again from whatever the bitmap now is.
   mBitmapArrayRects.clear();
   // A profile that names no bitmap loads none and says nothing.
   if (!mBitmapName || !mBitmapName[0])
      return;
   // KeepBitmapTexture matters here: constructBitmapArray reads pixels through getBitmap(), so
   // they have to remain available after the texture has been made.
   mTextureHandle = TextureManager::loadTexture(mBitmapName, KeepBitmapTexture, false);
   if (!mTextureHandle.getObject())
   {
      // A file that is not there is named as such; the general line is for one that
      // is there and did not load.
      char owner[300];
      std::snprintf(owner, sizeof(owner), "GuiControlProfile %s", profileName);
      if (!TextureManager::reportIfMissing(owner, mBitmapName))
         Con::errorf("Failed to load profile bitmap (%s)", mBitmapName);
   }
   else if (mBorder == -1 || mBorder == -2)
      constructBitmapArray();
}

void GuiControlProfile::decRefCount()
{
   // Without this test an unmatched call would take the count to -1, and the next incRefCount,
   // which loads only when it starts from 0, would load nothing.
   if (mRefCount == 0)
      return;
   if (--mRefCount == 0)
   {
      // The cell list is left as it is; loadResources clears it before it reads the next bitmap.
      mFont.unlock();
      mTextureHandle.unlock();
   }
}

S32 GuiControlProfile::constructBitmapArray()
{
   // Cells already cut are reused until loadResources clears them. An empty result is not
   // remembered: a bitmap that yields no cell is scanned again at the next call.
   if (mBitmapArrayRects.size())
      return S32(mBitmapArrayRects.size());
   GBitmap* bitmap = mTextureHandle.getBitmap();
   if (!bitmap)
      return 0;

   ColorI separator;
   if (!bitmap->getColor(0, 0, separator))
   {
      Con::errorf("Failed to create bitmap array from %s for profile %s - couldn't ascertain seperator color!",
                  mBitmapName ? mBitmapName : "", getName() ? getName() : "");
      return 0;
   }

   const S32 width = S32(bitmap->getWidth());
   const S32 height = S32(bitmap->getHeight());
   // A pixel whose colour cannot be read counts as part of a cell, not as separator.
   auto isSeparator = [&](S32 x, S32 y) {
      ColorI color;
      return bitmap->getColor(U32(x), U32(y), color) && color == separator;
   };

   S32 y = 0;
   while (y < height)
   {
      // Column 0 alone decides whether a line belongs to a row of cells, so the first cell of each
      // row has to touch the left edge of the bitmap.
      if (isSeparator(0, y))
      {
         y++;
         continue;
      }
      // A row of cells starts at y; each cell's height is measured at its own left column.
      for (S32 x = 0; x < width;)
      {
         if (isSeparator(x, y))
         {
            x++;
            continue;
         }
         // The inner loop stops at the separator or at the right edge, so the last cell of a row
         // needs no separator after it.
         const S32 left = x;
         while (x < width && !isSeparator(x, y))
            x++;
         S32 bottom = y;
         while (bottom < height && !isSeparator(left, bottom))
            bottom++;
         mBitmapArrayRects.push_back(RectI(left, y, x - left, bottom - y));
      }
      // The next row starts where column 0 meets the separator again.
      while (y < height && !isSeparator(0, y))
         y++;
   }
   return S32(mBitmapArrayRects.size());
}

// ---- GuiCursor ----

GuiCursor::GuiCursor()
   : mBitmapName(nullptr), mHotSpot(0, 0), mRenderOffset(0.0f, 0.0f), mExtent(1, 1), mFailedName(nullptr)
{
}

GuiCursor::~GuiCursor()
{
   mTextureHandle.unlock();
}

void GuiCursor::initPersistFields()
{
   Parent::initPersistFields();
   addFieldV("hotSpot", TypePoint2I, FIELD_OFFSET(GuiCursor, mHotSpot), GuiCoordinateValidator::point());
   addField("renderOffset", TypePoint2F, FIELD_OFFSET(GuiCursor, mRenderOffset));
   addField("bitmapName", TypeFilename, FIELD_OFFSET(GuiCursor, mBitmapName));
}

bool GuiCursor::onAdd()
{
   Parent::onAdd();
   joinDataGroup(this);
   return true;
}

// Loads the bitmap when none is held yet, then draws it. Only renderOffset shifts the drawing;
// mHotSpot plays no part here.
void GuiCursor::render(const Point2I& pos)
{
   if (!mTextureHandle.getObject() && mBitmapName && *mBitmapName)
   {
      // Both are string table entries, so this is a pointer comparison. Giving bitmapName a
      // different name ends the match, and the next draw tries to load again.
      if (mFailedName == mBitmapName)
         return;
      mTextureHandle = TextureManager::loadTexture(mBitmapName, PlainTexture, false);
      if (!mTextureHandle.getObject())
      {
         mFailedName = mBitmapName;
         return;
      }
      mFailedName = nullptr;
      // The extent is known only from here on, and the position and both rectangles below are
      // computed from it.
      mExtent.set(S32(mTextureHandle.getWidth()), S32(mTextureHandle.getHeight()));
   }
   // This also catches a cursor that names no bitmap, which skipped the loading above.
   if (!mTextureHandle.getObject())
      return;

   // Example: pos (100,80), a 32 x 32 bitmap and renderOffset (0.5,0.5) put the top-left at
   // (84,64), which centres the picture on pos.
   const Point2I renderPos(toPixel(F32(pos.x) - F32(mExtent.x) * mRenderOffset.x),
                           toPixel(F32(pos.y) - F32(mExtent.y) * mRenderOffset.y));
   // Full white keeps the bitmap's own colours whatever tint an earlier draw left behind.
   setBitmapModulation(ColorI(255, 255, 255, 255));
   drawBitmapRegionScaled(mTextureHandle, RectI(renderPos, mExtent), RectI(0, 0, mExtent.x, mExtent.y));
}

// ---- TypeGuiProfile ----

IMPLEMENT_CONSOLETYPE(TypeGuiProfile, "GuiProfile", sizeof(GuiProfilePtr))

CONSOLETYPE_GETDATA(TypeGuiProfile)
{
   GuiControlProfile* profile = *static_cast<GuiProfilePtr*>(dptr);
   // A profile without a name reads as "", the same as no profile. Writing that "" back selects
   // the default profile, so an unnamed one cannot be restored from its text.
   if (!profile || !profile->getName())
      return "";
   return profile->getName();
}

CONSOLETYPE_SETDATA(TypeGuiProfile)
{
   GuiControlProfile* profile = argc == 1 ? GuiControlProfile::find(argv[0]) : nullptr;
   // A wrong argument count, an empty name and an unknown name all end here. When
   // GuiDefaultProfile is missing too, profile stays null and the slot is emptied.
   if (!profile)
      profile = GuiControlProfile::findDefault();
   GuiProfilePtr& slot = *static_cast<GuiProfilePtr*>(dptr);
   if (slot.getObject() != profile)
      slot = profile;
}
