/*
 * Runs tests inside a fresh temporary directory made current, so relative names such as "cache"
 * resolve within it. Suite set-up prepares the process-wide string table, console and frame
 * allocator. SetUp then enters the directory, creates the managers and starts collecting console
 * messages, and TearDown undoes these steps in reverse order. Helpers either make fonts through
 * the resource manager or read and write font files directly.
 */
#pragma once
// Shared set-up of the glyph cache font tests: a fresh temporary working
// directory with its own resource manager, the texture manager, the frame
// allocator and capture of console output (the bitmap tests' capture).
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "platform/fileStream.h"
#include "core/frameAllocator.h"
#include "core/resManager.h"
#include "platform/stringTable.h"
#include "platform/platformFile.h"
#include "ygl/gBitmap.h"
#include "ygl/gFont.h"
#include "ygl/gTexManager.h"
#include "bitmapFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fontTest {

namespace fs = std::filesystem;
using bitmapTest::Bytes;
using bitmapTest::collect;
using bitmapTest::messages;
using bitmapTest::sawMessage;

/// The face every test draws with (installed with the test fonts).
inline const char* testFace()
{
   return "Liberation Sans";
}

class FontFixture : public testing::Test
{
protected:
   fs::path dir;
   std::string oldCwd;
   bool mOwnTextures = false;

   static void SetUpTestSuite()
   {
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      Con::registerCommandRecords();
      // A high-water mark of 0 is taken to mean that the allocator has not been set up yet;
      // 0x300000 bytes is 3 MiB.
      if (FrameAllocator::getHighWaterMark() == 0)
         FrameAllocator::init(0x300000);
   }

   void SetUp() override
   {
      std::string pattern = (fs::temp_directory_path() / "fontTest.XXXXXX").string();
      // mkdtemp replaces the six X characters in place, so it needs the string's own writable
      // buffer, and pattern holds the real path afterwards.
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      dir = fs::canonical(pattern);
      oldCwd = fs::current_path().string();
      ASSERT_TRUE(Platform::setCurrentDirectory(dir.string().c_str()));
      // Remembers whether this fixture made the texture manager, so that TearDown leaves alone one
      // that was already running.
      mOwnTextures = !TextureManager::isCreated();
      if (mOwnTextures)
         TextureManager::create();
      ResourceManager::create();
      GBitmap::registerResourceTypes();
      GFont::registerResourceType();
      Con::setVariable("$GUI::fontCacheDirectory", "cache");
      messages().clear();
      Con::addConsumer(collect);
   }

   void TearDown() override
   {
      Con::removeConsumer(collect);
      ResourceManager::destroy();
      if (mOwnTextures)
         TextureManager::destroy();
      Platform::setCurrentDirectory(oldCwd.c_str());
      fs::remove_all(dir);
   }

   static Resource<GFont> makeFont(const char* face, U32 size) { return GFont::create("cache", face, size); }

   // Returns a path relative to dir; tests that use std::filesystem put dir in front of it.
   static std::string cachePath(const char* face, U32 size)
   {
      char path[512];
      GFont::getCachePath(path, sizeof(path), "cache", face, size);
      return path;
   }

   // A file that cannot be opened yields an empty array, just like an empty file.
   Bytes readBytes(const std::string& name) const
   {
      std::ifstream in(dir / name, std::ios::binary);
      return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   void writeBytes(const std::string& name, const Bytes& bytes) const
   {
      fs::path p = dir / name;
      if (p.has_parent_path())
         fs::create_directories(p.parent_path());
      std::ofstream out(p, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
   }

   /// Writes font to a file; false when the write fails.
   static bool writeFont(GFont& font, const std::string& name)
   {
      FileStream stream;
      if (!stream.open(name.c_str(), File::Write))
         return false;
      const bool ok = GFont::write(font, stream);
      // close() is the left operand, so the stream is closed even after a failed write, and either
      // failure gives false.
      return stream.close() && ok;
   }

   static bool readFont(GFont& font, const std::string& name)
   {
      FileStream stream;
      if (!stream.open(name.c_str(), File::Read))
         return false;
      return GFont::read(stream, font);
   }

   /// Rasterises every character of text.
   static void populate(GFont& font, const char* text) { font.getStrNWidthPrecise(text, U32(std::strlen(text))); }
};

}  // namespace fontTest
