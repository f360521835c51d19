/*
 * Checks the CRC against known values, then checks that computing it in pieces or from a file
 * stream gives the same result as one pass over the whole data. File tests work in a temporary
 * directory that is removed at the end.
 */
#include "core/crc.h"
#include "platform/fileStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(Crc32, KnownValues)
{
   struct Case
   {
      std::string bytes;
      U32 crc;
   } cases[] = {
      // The published check value 0xCBF43926 before its final inversion.
      {"123456789", 0x340BC6D9u},
      {"", 0xFFFFFFFFu},
      {std::string(1, '\0'), 0x2DFD1072u},
      {"a", 0x174841BCu},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.bytes);
      EXPECT_EQ(Crc32::compute(Crc32::InitialCrc, U32(c.bytes.size()), c.bytes.data()), c.crc);
   }
}

TEST(Crc32, ComputingInPiecesEqualsTheWhole)
{
   std::vector<U8> bytes(5000);
   for (U32 i = 0; i < bytes.size(); i++)
      bytes[i] = U8(i * 13 + 1);
   U32 whole = Crc32::compute(Crc32::InitialCrc, U32(bytes.size()), bytes.data());
   U32 pieces = Crc32::compute(Crc32::InitialCrc, 1234, bytes.data());
   // The first result is passed in as the starting value, which works because nothing is inverted
   // at the end.
   pieces = Crc32::compute(pieces, U32(bytes.size()) - 1234, bytes.data() + 1234);
   EXPECT_EQ(pieces, whole);
}

TEST(Crc32, StreamCrcCoversTheWholeStreamAndRewinds)
{
   std::string pattern = (fs::temp_directory_path() / "crcTest.XXXXXX").string();
   // mkdtemp replaces the XXXXXX inside the string itself, so pattern holds the real directory
   // name afterwards.
   ASSERT_NE(mkdtemp(pattern.data()), nullptr);
   fs::path dir = pattern;

   std::vector<U8> bytes(10000);
   for (U32 i = 0; i < bytes.size(); i++)
      bytes[i] = U8(i ^ (i >> 7));
   {
      std::ofstream out(dir / "data.bin", std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
   }
   std::ofstream(dir / "empty.bin").close();

   FileStream s;
   ASSERT_TRUE(s.open((dir / "data.bin").c_str(), FileStream::Read));
   // Starts away from 0 to show that the whole file is covered, not just the rest.
   ASSERT_TRUE(s.setPosition(777));
   bool ok = false;
   EXPECT_EQ(Crc32::computeStream(&s, &ok), Crc32::compute(Crc32::InitialCrc, U32(bytes.size()), bytes.data()));
   EXPECT_TRUE(ok);
   EXPECT_EQ(s.getPosition(), 0u);

   FileStream empty;
   ASSERT_TRUE(empty.open((dir / "empty.bin").c_str(), FileStream::Read));
   EXPECT_EQ(Crc32::computeStream(&empty, &ok), 0xFFFFFFFFu);
   EXPECT_TRUE(ok);

   FileStream closed;
   // Only ok reports the failure, so the returned value is not looked at.
   Crc32::computeStream(&closed, &ok);
   EXPECT_FALSE(ok);

   fs::remove_all(dir);
}
