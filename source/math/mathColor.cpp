#include "math/mathColor.h"

#include <cmath>

namespace {

inline F32 clampUnit(F32 v)
{
   if (v > 1.0f)
      return 1.0f;
   return v >= 0.0f ? v : 0.0f;   // also catches not-a-number
}

// trunc(c x 255 + 0.5), low 8 bits. Values past the 64-bit range (and not-a-number) would
// make the conversion undefined, so they give 0.
inline U8 channelByte(F32 c)
{
   const F32 v = c * 255.0f + 0.5f;
   if (!(std::fabs(v) < 9.0e18f))
      return 0;
   return U8(U64(S64(v)) & 0xFF);
}

}  // namespace

void ColorF::clamp()
{
   red = clampUnit(red);
   green = clampUnit(green);
   blue = clampUnit(blue);
   alpha = clampUnit(alpha);
}

void ColorF::setFromColorI(const ColorI& c)
{
   const F32 scale = 0.003921569f;
   red = c.red * scale;
   green = c.green * scale;
   blue = c.blue * scale;
   alpha = c.alpha * scale;
}

ColorF ColorF::interpolate(const ColorF& other, F32 t) const
{
   const F32 s = 1.0f - t;
   return ColorF(red * s + other.red * t, green * s + other.green * t, blue * s + other.blue * t,
                 alpha * s + other.alpha * t);
}

void ColorI::setFromColorF(const ColorF& c)
{
   red = channelByte(c.red);
   green = channelByte(c.green);
   blue = channelByte(c.blue);
   alpha = channelByte(c.alpha);
}
