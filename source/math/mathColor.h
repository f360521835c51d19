#pragma once
// Colours: ColorF holds four F32 channels nominally in 0 to 1, ColorI four bytes.
// Both are red, green, blue, alpha in that order with nothing else in the record.
#include "platform/types.h"

class ColorI;

class ColorF
{
public:
   F32 red = 0.0f;
   F32 green = 0.0f;
   F32 blue = 0.0f;
   F32 alpha = 1.0f;

   ColorF() = default;
   ColorF(F32 r, F32 g, F32 b, F32 a = 1.0f) : red(r), green(g), blue(b), alpha(a) {}
   void set(F32 r, F32 g, F32 b, F32 a = 1.0f)
   {
      red = r;
      green = g;
      blue = b;
      alpha = a;
   }
   bool operator==(const ColorF& o) const { return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha; }
   bool operator!=(const ColorF& o) const { return !(*this == o); }
   ColorF operator+(const ColorF& o) const { return ColorF(red + o.red, green + o.green, blue + o.blue, alpha + o.alpha); }
   ColorF operator-(const ColorF& o) const { return ColorF(red - o.red, green - o.green, blue - o.blue, alpha - o.alpha); }
   ColorF operator*(F32 s) const { return ColorF(red * s, green * s, blue * s, alpha * s); }

   /// Limits every channel to 0 to 1 (not-a-number becomes 0).
   void clamp();
   /// Each channel is the byte x 0.003921569 (1/255 as F32).
   void setFromColorI(const ColorI& c);
   /// Linear blend: (1 - t) this + t other per channel.
   ColorF interpolate(const ColorF& other, F32 t) const;
};

class ColorI
{
public:
   U8 red = 0;
   U8 green = 0;
   U8 blue = 0;
   U8 alpha = 255;

   ColorI() = default;
   ColorI(U8 r, U8 g, U8 b, U8 a = 255) : red(r), green(g), blue(b), alpha(a) {}
   void set(U8 r, U8 g, U8 b, U8 a = 255)
   {
      red = r;
      green = g;
      blue = b;
      alpha = a;
   }
   bool operator==(const ColorI& o) const { return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha; }
   bool operator!=(const ColorI& o) const { return !(*this == o); }

   /// Each channel becomes trunc(c x 255 + 0.5) taken to its low 8 bits, without clamping
   /// (1.01 gives 2). A channel too large to truncate, or not a number, gives 0.
   void setFromColorF(const ColorF& c);
   /// The colour as 0xAARRGGBB.
   U32 getARGBPack() const { return (U32(alpha) << 24) | (U32(red) << 16) | (U32(green) << 8) | U32(blue); }
};

static_assert(sizeof(ColorF) == 16 && sizeof(ColorI) == 4, "colours are four packed channels");
