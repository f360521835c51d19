/*
 * Checks a filter stream that shows a window of another stream as if it were a stream of its own.
 * Each test attaches the filter to a 100-byte file, sets an offset and size, and then reads or
 * seeks with positions counted from the window's start. The base must be attached before a window
 * can be set.
 */
#include "platform/fileStream.h"
#include "core/filterStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each byte of the file holds its own offset, so a value read through the window tells where in
// the base it came from.
class ResizeFilterStreamTest : public testing::Test
{
protected:
   fs::path dir;
   FileStream base;

   void SetUp() override
   {
      std::string pattern = (fs::temp_directory_path() / "filterStreamTest.XXXXXX").string();
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      dir = pattern;
      std::ofstream out(dir / "base.bin", std::ios::binary);
      for (int i = 0; i < 100; i++)
         out.put(char(i));
      out.close();
      ASSERT_TRUE(base.open((dir / "base.bin").c_str(), FileStream::Read));
   }
   void TearDown() override
   {
      base.close();
      fs::remove_all(dir);
   }
};

}  // namespace

TEST_F(ResizeFilterStreamTest, WindowLimits)
{
   ResizeFilterStream s;
   EXPECT_EQ(s.getStatus(), Stream::Closed);
   EXPECT_FALSE(s.setStreamOffset(0, 10));  // no base yet
   ASSERT_TRUE(s.attachStream(&base));
   EXPECT_EQ(s.getStatus(), Stream::EOS);
   EXPECT_EQ(s.getStreamSize(), 100u);

   struct Case
   {
      U32 start, size;
      bool ok;
   } cases[] = {
      {10, 90, true}, {10, 91, false}, {99, 1, true}, {100, 0, false}, {0, 100, true}, {0, 0, true},
      {0xFFFFFFF0u, 0x20, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.start << "+" << c.size);
      EXPECT_EQ(s.setStreamOffset(c.start, c.size), c.ok);
      if (c.ok)
      {
         EXPECT_EQ(s.getStatus(), c.size ? Stream::Ok : Stream::EOS);
      }
   }
}

TEST_F(ResizeFilterStreamTest, ReadsOnlyInsideTheWindow)
{
   ResizeFilterStream s;
   ASSERT_TRUE(s.attachStream(&base));
   ASSERT_TRUE(s.setStreamOffset(10, 20));
   EXPECT_FALSE(s.hasCapability(Stream::StreamWrite));
   EXPECT_TRUE(s.hasCapability(Stream::StreamRead));

   // The filter keeps its own position, so moving the base does not affect where it reads.
   ASSERT_TRUE(base.setPosition(55));
   U8 buf[32] = {};
   ASSERT_TRUE(s.read(5, buf));
   EXPECT_EQ(buf[0], 10);
   EXPECT_EQ(buf[4], 14);
   EXPECT_EQ(s.getPosition(), 5u);
   EXPECT_EQ(base.getPosition(), 55u);  // the base is put back

   // A read running past the window delivers what is left and fails.
   EXPECT_FALSE(s.read(30, buf));
   EXPECT_EQ(buf[0], 15);
   EXPECT_EQ(buf[14], 29);
   EXPECT_EQ(s.getPosition(), 20u);
   EXPECT_FALSE(s.read(1, buf));
   EXPECT_EQ(s.getStatus(), Stream::EOS);

   EXPECT_FALSE(s.write(U8(1)));
}

TEST_F(ResizeFilterStreamTest, SetPosition)
{
   ResizeFilterStream s;
   EXPECT_FALSE(s.setPosition(0));
   EXPECT_EQ(s.getPosition(), 0u);
   ASSERT_TRUE(s.attachStream(&base));
   ASSERT_TRUE(s.setStreamOffset(10, 20));
   EXPECT_TRUE(s.setPosition(19));
   EXPECT_EQ(s.getPosition(), 19u);
   EXPECT_FALSE(s.setPosition(20));
   // A failed seek still moves: the position is clamped to the window's end.
   EXPECT_EQ(s.getPosition(), 20u);
   EXPECT_FALSE(s.setPosition(500));
   EXPECT_EQ(s.getPosition(), 20u);
}

TEST_F(ResizeFilterStreamTest, FailedOffsetServesNothing)
{
   ResizeFilterStream s;
   ASSERT_TRUE(s.attachStream(&base));
   // 50 + 60 exceeds 100, and the refusal leaves an empty window.
   EXPECT_FALSE(s.setStreamOffset(50, 60));
   U8 b;
   EXPECT_FALSE(s.read(&b));
   EXPECT_EQ(s.getStreamSize(), 0u);

   s.detachStream();
   EXPECT_EQ(s.getStatus(), Stream::Closed);
   EXPECT_EQ(s.getStream(), nullptr);
   EXPECT_FALSE(s.read(&b));
}
