// Colours read from and written to streams as four bytes r, g, b, a.
#include "platform/stream.h"
#include "math/mathColor.h"

bool Stream::writeColorI(const ColorI& color)
{
   const U8 bytes[4] = {color.red, color.green, color.blue, color.alpha};
   return _write(4, bytes);
}

bool Stream::readColorI(ColorI* color)
{
   U8 bytes[4];
   if (!_read(4, bytes))
      return false;
   color->set(bytes[0], bytes[1], bytes[2], bytes[3]);
   return true;
}

bool Stream::writeColorF(const ColorF& color)
{
   ColorI bytes;
   bytes.setFromColorF(color);
   return writeColorI(bytes);
}

bool Stream::readColorF(ColorF* color)
{
   ColorI bytes;
   if (!readColorI(&bytes))
      return false;
   color->setFromColorI(bytes);
   return true;
}
