/*
 * Gives each test a private temporary directory and an empty message list, and undoes both
 * afterwards. Console lines reach the shared list through collect, which is registered in SetUp
 * and removed in TearDown, and tests search it with sawMessage. Test images usually begin as
 * computed pixel arrays, go to disk through writeBytes, become real image files through convert
 * and come back through load. A derived SetUp has to run the base one first, because the path
 * helpers all depend on dir.
 */
#pragma once
// Shared set-up of the bitmap tests: a fresh temporary directory, the console with
// its errors captured, the frame allocator, and helpers that write and read files.
#include "console/console.h"
#include "platform/fileStream.h"
#include "core/frameAllocator.h"
#include "platform/stringTable.h"
#include "ygl/gBitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bitmapTest {

namespace fs = std::filesystem;
typedef std::vector<U8> Bytes;

// The static inside an inline function is one object for the whole program, so collect and the
// tests see the same list.
inline std::vector<std::string>& messages()
{
   static std::vector<std::string> lines;
   return lines;
}

inline void collect(ConsolePrintLevel, const char* line)
{
   messages().push_back(line);
}

inline bool sawMessage(const std::string& text)
{
   for (const std::string& line : messages())
      if (line.find(text) != std::string::npos)
         return true;
   return false;
}

typedef bool (*Reader)(Stream&, GBitmap&);

class BitmapFixture : public testing::Test
{
protected:
   fs::path dir;

   static void SetUpTestSuite()
   {
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      // A high water mark of 0 is taken to mean that the allocator is not set up yet, so later
      // suites in the same process keep the existing one.
      if (FrameAllocator::getHighWaterMark() == 0)
         FrameAllocator::init(0x300000);
   }

   void SetUp() override
   {
      // mkdtemp overwrites the six X characters in place, so it needs this writable string, which
      // afterwards holds the real directory name.
      std::string pattern = (fs::temp_directory_path() / "bitmapTest.XXXXXX").string();
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      dir = fs::canonical(pattern);
      messages().clear();
      Con::addConsumer(collect);
   }

   void TearDown() override
   {
      Con::removeConsumer(collect);
      fs::remove_all(dir);
   }

   std::string path(const std::string& name) const { return (dir / name).string(); }

   void writeBytes(const std::string& name, const Bytes& bytes) const
   {
      std::ofstream out(dir / name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
   }

   Bytes readBytes(const std::string& name) const
   {
      std::ifstream in(dir / name, std::ios::binary);
      // A file that cannot be opened gives an empty vector, not an error.
      return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   /// Runs reader over the file; the stream is closed afterwards.
   bool load(Reader reader, const std::string& name, GBitmap& bitmap) const
   {
      FileStream stream;
      if (!stream.open(path(name).c_str(), File::Read))
         return false;
      return reader(stream, bitmap);
   }

   /// Runs the real ImageMagick converter in the temporary directory.
   void convert(const std::string& arguments) const
   {
      const char* tool = "/usr/bin/convert";
      if (!fs::exists(tool))
         GTEST_SKIP() << "ImageMagick is not installed";
      // The shell splits the arguments, so file names in them must not contain spaces; a # inside
      // a word, as in xc:#102030, does not start a comment.
      std::string line = "cd '" + dir.string() + "' && " + tool + " " + arguments + " >/dev/null 2>&1";
      ASSERT_EQ(std::system(line.c_str()), 0) << arguments;
   }
};

/// Tests that make their fixtures with ImageMagick.
class ImageFileTest : public BitmapFixture
{
protected:
   void SetUp() override
   {
      BitmapFixture::SetUp();
      if (!fs::exists("/usr/bin/convert"))
         GTEST_SKIP() << "ImageMagick is not installed";
   }

   /// Pixels of a small test image: every channel differs between pixels.
   static Bytes pattern(U32 w, U32 h, U32 channels, U32 seed = 0)
   {
      Bytes out(w * h * channels);
      // With 3 channels and seed 0, pixel 0 is 0, 37, 74 and pixel 1 is 116, 153, 190; larger sums
      // wrap at 256.
      for (U32 i = 0; i < out.size(); i++)
         out[i] = U8((i * 37 + seed * 11 + (i / channels) * 5) & 0xFF);
      return out;
   }

   /// A smooth image, for the lossy format.
   static Bytes gradient(U32 w, U32 h, U32 channels)
   {
      Bytes out(w * h * channels);
      // The largest value for 32 x 16 x 3 is 40 + 124 + 30 + 60 = 254, so nothing wraps; a bigger
      // image would get sharp edges.
      for (U32 y = 0; y < h; y++)
         for (U32 x = 0; x < w; x++)
            for (U32 c = 0; c < channels; c++)
               out[(y * w + x) * channels + c] = U8(40 + x * 4 + y * 2 + c * 30);
      return out;
   }

   static Bytes level0(const GBitmap& b)
   {
      return Bytes(b.getBits(0), b.getBits(0) + U64(b.getWidth()) * b.getHeight() * b.getBytesPerPixel());
   }
};

/// Little-endian byte writer for hand-built files.
struct ByteWriter
{
   Bytes bytes;
   ByteWriter& u8(U8 v)
   {
      bytes.push_back(v);
      return *this;
   }
   // Low byte first: 0x1234 is stored as 0x34, 0x12.
   ByteWriter& u16(U16 v) { return u8(U8(v)).u8(U8(v >> 8)); }
   ByteWriter& u32(U32 v) { return u16(U16(v)).u16(U16(v >> 16)); }
   ByteWriter& raw(const Bytes& data)
   {
      bytes.insert(bytes.end(), data.begin(), data.end());
      return *this;
   }
};

inline ColorI colorAt(const GBitmap& bitmap, U32 x, U32 y)
{
   // If getColor fails and leaves c alone, the caller gets this odd colour instead of a plausible
   // black.
   ColorI c(1, 2, 3, 4);
   EXPECT_TRUE(bitmap.getColor(x, y, c)) << x << "," << y;
   return c;
}

}  // namespace bitmapTest
