#pragma once
// Scalable system fonts: faces found by family name through fontconfig and
// rasterised with FreeType, one glyph at a time, as 65-level grey images.
//
// A requested face counts as found only when the font fontconfig picks is of
// that family, or of its metric-compatible stand-in (Liberation Sans for Arial,
// Liberation Serif for Times New Roman, Liberation Mono for Courier New; the
// same or the matching Nimbus family for Helvetica, Times and Courier).
// fontconfig itself always answers some font, so without this rule no face
// would ever be missing.
//
// Sizes are cell heights: the font's ascent plus descent as given by its
// OS/2 Windows metrics, so a face made at size 16 is 16 pixels high.
//
// Main thread only.
#include "platform/types.h"
#include <string>
#include <vector>

namespace Host {

/// Metrics of a face at its cell height, in whole pixels.
struct FontMetrics
{
   S32 height = 0;            ///< ascent + descent: the cell height asked for
   S32 ascent = 0;            ///< top of the cell to the baseline
   S32 descent = 0;           ///< baseline to the bottom of the cell
   S32 internalLeading = 0;   ///< cell height minus the em height
   S32 externalLeading = 0;   ///< extra line gap the face recommends
   S32 averageCharWidth = 0;
   S32 maxCharWidth = 0;
};

/// Placement of a rasterised glyph relative to the pen on the baseline.
struct GlyphMetrics
{
   U32 blackBoxX = 0;   ///< width of the inked box
   U32 blackBoxY = 0;   ///< height of the inked box
   S32 originX = 0;     ///< pen to the box's left edge
   S32 originY = 0;     ///< baseline up to the box's top edge
   S32 cellIncX = 0;    ///< pen advance
};

/// Most grey levels a glyph image uses: coverage runs from 0 to this value.
inline constexpr U32 FontGreyLevels = 64;

/// The family name fontconfig resolves name to; empty when none.
std::string matchFontFamily(const char* name);
/// Whether name is found under the rule above.
bool isFontFamilyAvailable(const char* name);

class FontFace
{
public:
   /// Opens the face of family name at cellHeight pixels; null when the name
   /// is empty, cellHeight is 0 or out of range, the family is missing, or
   /// the font file is not scalable or cannot be read.
   static FontFace* open(const char* name, U32 cellHeight);
   ~FontFace();
   FontFace(const FontFace&) = delete;
   FontFace& operator=(const FontFace&) = delete;

   const FontMetrics& getMetrics() const { return mMetrics; }
   /// The family the face was found as.
   const std::string& getFamilyName() const { return mFamily; }
   /// The file the face was read from.
   const std::string& getFilePath() const { return mFile; }
   /// The em size the outlines are scaled to, in pixels.
   F64 getEmPixels() const { return mEmPixels; }

   /// Whether the face maps codePoint to a glyph of its own (not the default glyph).
   bool hasGlyph(U32 codePoint) const;

   /// Rasterises codePoint (the face's default glyph when it has none) into
   /// buffer: blackBoxY rows, top first, each padded to a multiple of 4 bytes,
   /// one grey level (0 to FontGreyLevels) per pixel. Answers the bytes used;
   /// a glyph without ink (a space) uses 0. False when the glyph cannot be
   /// loaded or its image needs more than bufferSize bytes; buffer is then
   /// left as it was.
   bool renderGlyph(U32 codePoint, GlyphMetrics& metrics, U8* buffer, U32 bufferSize, U32& bytesUsed) const;

   /// Pen advance of codePoint alone, in pixels; 0 when it cannot be loaded.
   S32 getTextExtent(U32 codePoint) const;

private:
   FontFace() = default;

   void* mFace = nullptr;   ///< the FreeType face
   FontMetrics mMetrics;
   std::string mFamily;
   std::string mFile;
   F64 mEmPixels = 0.0;
};

/// One installed family: its first name and whether any of its fonts holds
/// TrueType outlines.
struct FontFamilyInfo
{
   std::string name;
   bool trueType = false;
};
/// Every scalable family, sorted by name without regard to case, each once.
std::vector<FontFamilyInfo> listFontFamilies();

}  // namespace Host
