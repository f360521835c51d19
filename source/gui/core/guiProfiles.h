#pragma once
// Control profiles (shared look and behaviour of controls, with a font and a bitmap
// loaded while some awake control uses them), mouse cursors, and the console type
// through which controls name a profile.
#include "console/consoleTypes.h"
#include "console/objects/simBase.h"
#include "core/resManager.h"
#include "platform/tVector.h"
#include "math/mathColor.h"
#include "math/mathPoint.h"
#include "math/mathRect.h"
#include "ygl/gFont.h"
#include "ygl/gTexManager.h"

class AudioProfile;

// ---- GuiControlProfile ----

/// A named record of colours, border, font, justification, bitmap (optionally cut into
/// cells), button sounds and focus/hit flags. A new profile starts as a copy of
/// "GuiDefaultProfile". The font and the texture are loaded by the first incRefCount and
/// released by the last decRefCount; controls count a profile only while awake.
class GuiControlProfile : public SimObject
{
   typedef SimObject Parent;

public:
   enum AlignmentType : S32
   {
      LeftJustify = 0,
      RightJustify = 1,
      CenterJustify = 2,
   };
   /// Entries of mFontColors that have their own field names.
   enum FontColorIndex : S32
   {
      ColorNormal = 0,  ///< "fontColor"
      ColorHL = 1,      ///< "fontColorHL"
      ColorNA = 2,      ///< "fontColorNA"
      ColorSEL = 3,     ///< "fontColorSEL"
      ColorLink = 4,    ///< "fontColorLink"
      ColorLinkHL = 5,  ///< "fontColorLinkHL"
      FontColorCount = 10,
   };

   GuiControlProfile();
   ~GuiControlProfile() override;
   static void initPersistFields();
   /// Joins "GuiDataGroup" (warning when a profile of that name is already there);
   /// always succeeds.
   bool onAdd() override;

   /// Raises the count; the first reference loads the font and the bitmap named now,
   /// dropping the cells of the last one (and cuts the array when "border" is -1 or -2).
   void incRefCount();
   /// Lowers the count (nothing at 0); at 0 the font and the texture are released.
   void decRefCount();
   S32 getRefCount() const { return mRefCount; }
   /// Cuts the loaded bitmap into cells once per load and answers the cell count (0
   /// without a bitmap).
   S32 constructBitmapArray();

   const ColorI& getFontColor(S32 index) const { return mFontColors[index]; }

   /// The profile of that name, or null when none is or it is no profile.
   static GuiControlProfile* find(const char* name);
   /// "GuiDefaultProfile", or null.
   static GuiControlProfile* findDefault();
   /// The font cache directory read from "$GUI::fontCacheDirectory" at the last load.
   static const char* getFontCacheDirectory();

   DECLARE_CONOBJECT(GuiControlProfile);

   S32 mRefCount;  ///< awake controls using the profile

   bool mTabable;      ///< "tab"
   bool mCanKeyFocus;  ///< "canKeyFocus"
   bool mModal;        ///< "modal": hit by the mouse, stops the search on a dialog
   bool mOpaque;       ///< "opaque"
   ColorI mFillColor;
   ColorI mFillColorHL;
   ColorI mFillColorNA;
   S32 mBorder;  ///< border style; -1 and -2 cut the bitmap array on first use
   S32 mBorderThickness;
   ColorI mBorderColor;
   ColorI mBorderColorHL;
   ColorI mBorderColorNA;
   ColorI mBevelColorHL;
   ColorI mBevelColorLL;

   StringTableEntry mFontType;  ///< "fontType"
   S32 mFontSize;
   ColorI mFontColors[FontColorCount];
   S32 mFontCharset;  ///< "fontCharset", 0 to 18
   Resource<GFont> mFont;  ///< loaded while counted

   S32 mAlignment;  ///< "justify", an AlignmentType
   bool mAutoSizeWidth;
   bool mAutoSizeHeight;
   bool mReturnTab;
   bool mNumbersOnly;
   bool mMouseOverSelected;  ///< not copied from the default profile
   ColorI mCursorColor;
   Point2I mTextOffset;

   StringTableEntry mBitmapName;  ///< "bitmap"
   TextureHandle mTextureHandle;  ///< loaded while counted, keeps its bitmap
   Vector<RectI> mBitmapArrayRects;

   AudioProfile* mSoundButtonDown;
   AudioProfile* mSoundButtonOver;
   SimObject* mProfileForChildren;  ///< stored and copied only

private:
   void copyFrom(GuiControlProfile* source);
   void loadResources();
   static StringTableEntry smFontCacheDirectory;
};

// ---- GuiCursor ----

/// A mouse-cursor bitmap with a hot spot, drawn by the canvas. The bitmap is loaded on
/// the first draw; a bitmap that cannot be loaded is not looked for again until
/// "bitmapName" changes.
class GuiCursor : public SimObject
{
   typedef SimObject Parent;

public:
   GuiCursor();
   ~GuiCursor() override;
   static void initPersistFields();
   /// Joins "GuiDataGroup"; always succeeds.
   bool onAdd() override;

   /// Draws the bitmap with its top-left at pos moved back by renderOffset x bitmap size.
   void render(const Point2I& pos);

   const Point2I& getHotSpot() const { return mHotSpot; }
   /// The bitmap size (1 1 until the first draw).
   const Point2I& getExtent() const { return mExtent; }

   DECLARE_CONOBJECT(GuiCursor);

   StringTableEntry mBitmapName;
   Point2I mHotSpot;
   Point2F mRenderOffset;
   Point2I mExtent;
   TextureHandle mTextureHandle;

private:
   /// The name whose load failed last, so that it is not sought every frame.
   StringTableEntry mFailedName;
};

// ---- TypeGuiProfile ----

/// Console type of the "Profile" and "tooltipprofile" fields: the storage is a
/// SimObjectPtr<GuiControlProfile> (one pointer, cleared when the profile is deleted).
/// Set: exactly one argument naming a profile, else "GuiDefaultProfile". The type only
/// stores: a control counts its profile while awake, so it releases at sleep what it
/// counted at wake whatever the field holds meanwhile. Get: the profile's name or "".
/// Its inspector row class is "GuiProfile".
DECLARE_CONSOLETYPE(TypeGuiProfile);
typedef SimObjectPtr<GuiControlProfile> GuiProfilePtr;
static_assert(sizeof(GuiProfilePtr) == sizeof(void*), "a profile field is one pointer");
