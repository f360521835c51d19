// System fonts over fontconfig (finding a family's file) and FreeType
// (metrics and glyph images).
#include "host/hostFont.h"
#include "host/hostDynamicLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Host {

namespace {

/// Largest cell height a face is opened at.
constexpr U32 MaxCellHeight = 4096;

// The FreeType and fontconfig functions used here. Both libraries are opened with the
// first font, so a run that shows no text never maps them or the libraries they pull in.
#define HOST_FONT_FREETYPE_FUNCTIONS(X) \
   X(FT_Init_FreeType) X(FT_New_Face) X(FT_Done_Face) X(FT_Get_Char_Index) X(FT_Get_Sfnt_Table) \
   X(FT_Load_Glyph) X(FT_Render_Glyph) X(FT_Set_Char_Size)
// An entry added to either list is both declared in FontApi and looked up in loadFontApi, and from
// then on no font works where the library lacks that symbol.
#define HOST_FONT_FONTCONFIG_FUNCTIONS(X) \
   X(FcInit) X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontList) X(FcFontMatch) \
   X(FcFontSetDestroy) X(FcObjectSetBuild) X(FcObjectSetDestroy) X(FcPatternAddBool) \
   X(FcPatternAddString) X(FcPatternCreate) X(FcPatternDestroy) X(FcPatternGetInteger) \
   X(FcPatternGetString)

struct FontApi
{
// The type comes from the library header, so a pointer cannot drift from the real signature. The
// :: is needed because the member has the same name as the function, and decltype evaluates
// nothing, so the program needs no link to either library.
#define HOST_FONT_MEMBER(name) decltype(&::name) name = nullptr;
   HOST_FONT_FREETYPE_FUNCTIONS(HOST_FONT_MEMBER)
   HOST_FONT_FONTCONFIG_FUNCTIONS(HOST_FONT_MEMBER)
#undef HOST_FONT_MEMBER
};
// The pointers are null until loadFontApi succeeds. Code reaches them only after checking
// fontLibrary(), or through a FontFace, which cannot be had without it.
FontApi gFont;

/// Opens both libraries (kept resident) and takes every function, or none.
bool loadFontApi()
{
   DynamicLibrary freetype = openLibrary("libfreetype.so.6", true);
   DynamicLibrary fontconfig = openLibrary("libfontconfig.so.1", true);
   // Filled locally first, so a failure halfway leaves gFont entirely null.
   FontApi api;
   bool complete = freetype && fontconfig;
#define HOST_FONT_FROM_FREETYPE(name) \
   api.name = reinterpret_cast<decltype(api.name)>(findLibrarySymbol(freetype, #name)); \
   complete = complete && api.name;
#define HOST_FONT_FROM_FONTCONFIG(name) \
   api.name = reinterpret_cast<decltype(api.name)>(findLibrarySymbol(fontconfig, #name)); \
   complete = complete && api.name;
   HOST_FONT_FREETYPE_FUNCTIONS(HOST_FONT_FROM_FREETYPE)
   HOST_FONT_FONTCONFIG_FUNCTIONS(HOST_FONT_FROM_FONTCONFIG)
#undef HOST_FONT_FROM_FREETYPE
#undef HOST_FONT_FROM_FONTCONFIG
   if (complete)
      gFont = api;
   return complete;
}

// The two members fail separately: if only FreeType fails to start, families can still be matched
// and listed, but FontFace::open returns null.
struct FontLibrary
{
   FT_Library library = nullptr;
   bool fontconfigReady = false;

   FontLibrary()
   {
      if (!loadFontApi())
         return;
      if (gFont.FT_Init_FreeType(&library) != 0)
         library = nullptr;
      // fontconfig loses a few blocks while it parses its configuration;
      // leak checking ignores what it allocates here.
#if defined(__SANITIZE_ADDRESS__)
      __lsan::ScopedDisabler ignoreConfigurationBlocks;
#endif
      fontconfigReady = gFont.FcInit() == FcTrue;
   }
};

// Both libraries stay loaded until the process ends.
FontLibrary& fontLibrary()
{
   // Built on the first call, and a failed load is not tried again. As nothing deletes the
   // instance, no destructor at exit can pull FreeType from under a face that is still open.
   static FontLibrary* instance = new FontLibrary;
   return *instance;
}

/// Families that stand in for a requested one with the same metrics.
struct FamilyAlias
{
   const char* requested;
   const char* standIns[3];
};

const FamilyAlias gFamilyAliases[] = {
   {"Arial", {"Liberation Sans", nullptr, nullptr}},
   {"Helvetica", {"Liberation Sans", "Nimbus Sans", nullptr}},
   {"Times New Roman", {"Liberation Serif", nullptr, nullptr}},
   {"Times", {"Liberation Serif", "Nimbus Roman", nullptr}},
   {"Courier New", {"Liberation Mono", nullptr, nullptr}},
   {"Courier", {"Liberation Mono", "Nimbus Mono PS", nullptr}},
};

bool acceptsFamily(const char* requested, const char* family)
{
   if (strcasecmp(requested, family) == 0)
      return true;
   for (const FamilyAlias& alias : gFamilyAliases)
      if (strcasecmp(alias.requested, requested) == 0)
         for (const char* standIn : alias.standIns)
            if (standIn && strcasecmp(standIn, family) == 0)
               return true;
   return false;
}

/// fontconfig's best scalable regular font for family name; null when there
/// is none. The caller destroys the answer. The name goes in as a plain family
/// value, so its characters are never read as pattern syntax.
FcPattern* matchFamily(const char* name)
{
   // The fontLibrary() call must come first, since it is what fills gFont for the calls below.
   if (!fontLibrary().fontconfigReady || !name || !*name)
      return nullptr;
   FcPattern* pattern = gFont.FcPatternCreate();
   if (!pattern)
      return nullptr;
   gFont.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
   gFont.FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
   // FcFontMatch expects a pattern that has been through both substitutions, the configuration's
   // rules before the defaults. The null argument selects the current configuration.
   gFont.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
   gFont.FcDefaultSubstitute(pattern);
   FcResult result = FcResultNoMatch;
   FcPattern* match = gFont.FcFontMatch(nullptr, pattern, &result);
   gFont.FcPatternDestroy(pattern);
   if (match && result != FcResultMatch)
   {
      gFont.FcPatternDestroy(match);
      return nullptr;
   }
   return match;
}

/// The family of match that name accepts, or null. A font may carry several
/// family names (localised or typographic ones); any of them counts.
const char* acceptedFamily(FcPattern* match, const char* name)
{
   // The string belongs to match, so the returned pointer dies with it; callers copy or test it
   // before destroying the pattern. The loop ends at the first index that has no value.
   FcChar8* family = nullptr;
   for (int i = 0; gFont.FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; i++)
      if (acceptsFamily(name, reinterpret_cast<const char*>(family)))
         return reinterpret_cast<const char*>(family);
   return nullptr;
}

S32 roundToPixels(F64 value)
{
   return S32(std::lround(value));
}

}  // namespace

// Applies no acceptance rule, so an unknown name usually yields the family of fontconfig's
// fallback font rather than an empty text.
std::string matchFontFamily(const char* name)
{
   std::string answer;
   if (FcPattern* match = matchFamily(name))
   {
      FcChar8* family = nullptr;
      if (gFont.FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
         answer = reinterpret_cast<const char*>(family);
      gFont.FcPatternDestroy(match);
   }
   return answer;
}

bool isFontFamilyAvailable(const char* name)
{
   FcPattern* match = matchFamily(name);
   if (!match)
      return false;
   const bool found = acceptedFamily(match, name) != nullptr;
   gFont.FcPatternDestroy(match);
   return found;
}

// Works in order: match the family, copy what is needed from the match, open the file, derive the
// em size from the cell height, then fill the metrics. Each failure after the face is allocated
// deletes it, and the destructor closes the FreeType face if one was opened. The caller owns the
// result.
FontFace* FontFace::open(const char* name, U32 cellHeight)
{
   if (!name || !*name || cellHeight == 0 || cellHeight > MaxCellHeight || !fontLibrary().library)
      return nullptr;
   FcPattern* match = matchFamily(name);
   if (!match)
      return nullptr;
   const char* family = acceptedFamily(match, name);
   FcChar8* file = nullptr;
   // Picks the face within a file that holds several; it stays 0 when the pattern gives no index.
   int index = 0;
   if (!family || gFont.FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch)
   {
      gFont.FcPatternDestroy(match);
      return nullptr;
   }
   gFont.FcPatternGetInteger(match, FC_INDEX, 0, &index);

   FontFace* face = new FontFace;
   // Both strings are copied before the match that owns them is destroyed; the file is then opened
   // from the copy.
   face->mFamily = family;
   face->mFile = reinterpret_cast<const char*>(file);
   gFont.FcPatternDestroy(match);

   FT_Face ftFace = nullptr;
   if (gFont.FT_New_Face(fontLibrary().library, face->mFile.c_str(), index, &ftFace) != 0)
   {
      delete face;
      return nullptr;
   }
   // Stored before any further check, so that deleting the object also closes the FreeType face.
   face->mFace = ftFace;
   if (!FT_IS_SCALABLE(ftFace) || ftFace->units_per_EM == 0)
   {
      delete face;
      return nullptr;
   }

   // The cell is the face's Windows ascent plus descent; fonts without those
   // use the horizontal header's.
   const TT_OS2* os2 = static_cast<const TT_OS2*>(gFont.FT_Get_Sfnt_Table(ftFace, FT_SFNT_OS2));
   const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(gFont.FT_Get_Sfnt_Table(ftFace, FT_SFNT_HHEA));
   F64 unitsAscent, unitsDescent;
   // FreeType marks a missing OS/2 table with version 0xFFFF. A zero sum is refused too, as it
   // would give a cell without height.
   if (os2 && os2->version != 0xFFFF && U32(os2->usWinAscent) + os2->usWinDescent > 0)
   {
      unitsAscent = os2->usWinAscent;
      unitsDescent = os2->usWinDescent;
   }
   else
   {
      unitsAscent = ftFace->ascender;
      // The descender is negative below the baseline, so -434 becomes a depth of 434.
      unitsDescent = -F64(ftFace->descender);
   }
   if (unitsAscent < 0.0)
      unitsAscent = 0.0;
   if (unitsDescent < 0.0)
      unitsDescent = 0.0;
   const F64 unitsCell = unitsAscent + unitsDescent;
   if (unitsCell <= 0.0)
   {
      delete face;
      return nullptr;
   }
   const F64 unitsPerEm = ftFace->units_per_EM;
   // With ascent 1854, descent 434 and 2048 units per em, a cell of 16 gives 16 * 2048 / 2288,
   // about 14.32 pixels per em.
   face->mEmPixels = F64(cellHeight) * unitsPerEm / unitsCell;
   // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is one pixel: 14.32 pixels
   // become 917. The zero width below means "same as the height".
   const FT_F26Dot6 emSize = std::max<FT_F26Dot6>(1, FT_F26Dot6(std::lround(face->mEmPixels * 64.0)));
   if (gFont.FT_Set_Char_Size(ftFace, 0, emSize, 72, 72) != 0)
   {
      delete face;
      return nullptr;
   }

   const F64 scale = face->mEmPixels / unitsPerEm;
   FontMetrics& m = face->mMetrics;
   m.height = S32(cellHeight);
   // Only the ascent is rounded and the descent takes the rest, so the two always add up to the
   // cell height. In the example above, 12.97 becomes 13 and leaves 3.
   m.ascent = std::clamp(roundToPixels(unitsAscent * F64(cellHeight) / unitsCell), 0, m.height);
   m.descent = m.height - m.ascent;
   m.internalLeading = std::max(0, m.height - roundToPixels(face->mEmPixels));
   if (hhea)
   {
      // The part by which the cell exceeds the horizontal header's own height already serves as
      // line gap and is taken off. A gap of 200 with a cell of 2100 over a header height of 2000
      // leaves 100 units; a negative rest becomes 0.
      const F64 gap = F64(hhea->Line_Gap) - (unitsCell - (F64(hhea->Ascender) - F64(hhea->Descender)));
      m.externalLeading = std::max(0, roundToPixels(gap * scale));
   }
   if (os2 && os2->version != 0xFFFF)
      m.averageCharWidth = std::max(0, roundToPixels(F64(os2->xAvgCharWidth) * scale));
   m.maxCharWidth = std::max(0, roundToPixels(F64(ftFace->max_advance_width) * scale));
   return face;
}

FontFace::~FontFace()
{
   if (mFace)
      gFont.FT_Done_Face(static_cast<FT_Face>(mFace));
}

bool FontFace::hasGlyph(U32 codePoint) const
{
   return gFont.FT_Get_Char_Index(static_cast<FT_Face>(mFace), codePoint) != 0;
}

// Loading a glyph overwrites the face's single glyph slot, even though the method is const, so the
// image is copied out before returning.
bool FontFace::renderGlyph(U32 codePoint, GlyphMetrics& metrics, U8* buffer, U32 bufferSize, U32& bytesUsed) const
{
   FT_Face face = static_cast<FT_Face>(mFace);
   const FT_UInt glyphIndex = gFont.FT_Get_Char_Index(face, codePoint);
   if (gFont.FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
      return false;
   FT_GlyphSlot slot = face->glyph;
   if (slot->format != FT_GLYPH_FORMAT_BITMAP && gFont.FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
      return false;
   const FT_Bitmap& bitmap = slot->bitmap;
   // An image without pixels skips the format check. For others, at least two grey levels are
   // required, because the scaling below divides by num_grays - 1.
   if (bitmap.width > 0 && bitmap.rows > 0 && (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.num_grays < 2))
      return false;

   // Rounds up to a multiple of 4: a width of 13 takes 16 bytes. The 64-bit arithmetic keeps the
   // size from wrapping before it is compared with bufferSize.
   const U64 rowBytes = (U64(bitmap.width) + 3) & ~U64(3);
   const U64 needed = bitmap.width > 0 ? rowBytes * bitmap.rows : 0;
   if (needed > bufferSize)
      return false;

   if (needed > 0)
   {
      // FreeType's rows may run bottom first (negative pitch).
      const S64 pitch = bitmap.pitch;
      // With negative pitch the top row is last in memory: for pitch -16 and 10 rows it starts at
      // byte 144, and adding the pitch then moves down the image.
      const U8* row = bitmap.buffer + (pitch < 0 ? -pitch * S64(bitmap.rows - 1) : 0);
      const U32 maxGrey = U32(bitmap.num_grays - 1);
      for (U32 y = 0; y < bitmap.rows; y++, row += pitch)
      {
         U8* out = buffer + y * rowBytes;
         // Rescales to 0..FontGreyLevels, rounding to nearest: with 256 levels, 255 becomes 64,
         // 128 becomes 32 and 1 becomes 0.
         for (U32 x = 0; x < bitmap.width; x++)
            out[x] = U8((U32(row[x]) * FontGreyLevels + maxGrey / 2) / maxGrey);
         std::memset(out + bitmap.width, 0, size_t(rowBytes - bitmap.width));
      }
   }

   metrics.blackBoxX = needed > 0 ? bitmap.width : 0;
   metrics.blackBoxY = needed > 0 ? bitmap.rows : 0;
   metrics.originX = needed > 0 ? slot->bitmap_left : 0;
   metrics.originY = needed > 0 ? slot->bitmap_top : 0;
   // The advance is in 64ths of a pixel; adding 32 rounds to nearest, so 480 (7.5 pixels) becomes
   // 8. It is set for glyphs without ink too.
   metrics.cellIncX = S32((slot->advance.x + 32) >> 6);
   bytesUsed = U32(needed);
   return true;
}

// Uses the same load flags and rounding as renderGlyph, so the advances agree, except that a
// negative one is reported here as 0. Nothing is rasterised.
S32 FontFace::getTextExtent(U32 codePoint) const
{
   FT_Face face = static_cast<FT_Face>(mFace);
   if (gFont.FT_Load_Glyph(face, gFont.FT_Get_Char_Index(face, codePoint), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
      return 0;
   return std::max<S32>(0, S32((face->glyph->advance.x + 32) >> 6));
}

std::vector<FontFamilyInfo> listFontFamilies()
{
   std::vector<FontFamilyInfo> families;
   if (!fontLibrary().fontconfigReady)
      return families;
   FcPattern* pattern = gFont.FcPatternCreate();
   // Limits the listed patterns to the two properties read below; the null ends the variable
   // argument list.
   FcObjectSet* objects = gFont.FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
   if (pattern && objects)
   {
      gFont.FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
      if (FcFontSet* fonts = gFont.FcFontList(nullptr, pattern, objects))
      {
         // Keyed by the lower-case name: one entry per family, in name order.
         std::map<std::string, FontFamilyInfo> byName;
         for (int i = 0; i < fonts->nfont; i++)
         {
            FcChar8* family = nullptr;
            if (gFont.FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family[0])
               continue;
            std::string name = reinterpret_cast<const char*>(family);
            std::string key = name;
            // Folds ASCII letters only, whatever the locale, and leaves the bytes of multi-byte
            // UTF-8 characters unchanged.
            std::transform(key.begin(), key.end(), key.begin(),
                           [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
            // The first font of a family creates the entry and fixes its spelling; later ones can
            // only turn trueType on.
            FontFamilyInfo& info = byName[key];
            if (info.name.empty())
               info.name = name;
            FcChar8* format = nullptr;
            if (gFont.FcPatternGetString(fonts->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch &&
                std::strcmp(reinterpret_cast<const char*>(format), "TrueType") == 0)
               info.trueType = true;
         }
         gFont.FcFontSetDestroy(fonts);
         families.reserve(byName.size());
         for (auto& entry : byName)
            families.push_back(std::move(entry.second));
      }
   }
   // Either object may be null if its creation failed, so each is released on its own.
   if (objects)
      gFont.FcObjectSetDestroy(objects);
   if (pattern)
      gFont.FcPatternDestroy(pattern);
   return families;
}

}  // namespace Host
