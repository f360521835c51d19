/*
 * Checks colour conversion between float and byte channels, and clamping. A float becomes
 * trunc(255 * v + 0.5) cut to its low 8 bits, so out-of-range values wrap unless clamp() runs
 * first. A byte becomes a float by multiplying with 0.003921569f, close enough to 1/255 for the
 * way back to restore it.
 */
#include "math/mathColor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

TEST(MathColor, FloatToByteChannels)
{
   const struct
   {
      F32 channel;
      U8 byte;
   } cases[] = {
      {0.0f, 0},
      {0.5f, 128},
      {1.0f, 255},
      {1.01f, 2},      // trunc(258.05) = 258, low 8 bits
      {-0.01f, 254},   // trunc(-2.05) = -2, low 8 bits
      {0.998f, 254},
      {std::numeric_limits<F32>::quiet_NaN(), 0},
      {1e30f, 0},
   };
   for (const auto& c : cases)
   {
      // No case expects 9, so a channel left unwritten fails.
      ColorI color(9, 9, 9, 9);
      color.setFromColorF(ColorF(c.channel, 0.0f, 1.0f, c.channel));
      EXPECT_EQ(color.red, c.byte) << c.channel;
      EXPECT_EQ(color.alpha, c.byte) << c.channel;
      EXPECT_EQ(color.green, 0);
      EXPECT_EQ(color.blue, 255);
   }
}

TEST(MathColor, ByteToFloatAndClamp)
{
   ColorF f;
   f.setFromColorI(ColorI(0, 51, 255, 128));
   EXPECT_EQ(f.red, 0.0f);
   EXPECT_EQ(f.green, 51 * 0.003921569f);
   EXPECT_EQ(f.blue, 255 * 0.003921569f);
   EXPECT_NEAR(f.alpha, 0.50196f, 1e-5f);

   // Every byte survives the round trip through a float channel.
   for (U32 b = 0; b < 256; ++b)
   {
      ColorF c;
      c.setFromColorI(ColorI(U8(b), 0, 0, 0));
      ColorI back;
      back.setFromColorF(c);
      EXPECT_EQ(back.red, b);
   }

   ColorF wide(-0.5f, 0.25f, 7.0f, std::numeric_limits<F32>::quiet_NaN());
   wide.clamp();
   EXPECT_EQ(wide, ColorF(0.0f, 0.25f, 1.0f, 0.0f));
   // Alpha fills the top byte, then red, green and blue.
   EXPECT_EQ(ColorI(1, 2, 3, 4).getARGBPack(), 0x04010203u);
}

}  // namespace
