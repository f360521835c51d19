#pragma once
// Shared set-up of the GUI tests: a running console and simulation in a fresh temporary
// working directory with its own resource and texture managers, console output
// collected, helpers that write bitmaps and evaluate script. The window fixture adds the
// canvas made by "createCanvas" (tests using it are skipped without a display).
#include "console/console.h"
#include "console/interpreter/compiledEval.h"
#include "console/consoleExecute.h"
#include "console/consoleEval.h"
#include "console/consoleRegistry.h"
#include "console/objects/simManager.h"
#include "platform/fileStream.h"
#include "core/frameAllocator.h"
#include "core/resManager.h"
#include "platform/stringTable.h"
#include "core/engineServices.h"
#include "game/demoGame.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "platform/platformFile.h"
#include "platform/videoManager.h"
#include "sim/gameClock.h"
#include "ygl/gBitmap.h"
#include "ygl/gFont.h"
#include "ygl/gTexManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace guiTest {

namespace fs = std::filesystem;

inline std::vector<std::string>& lines()
{
   static std::vector<std::string> sLines;
   return sLines;
}

inline void collect(ConsolePrintLevel, const char* line)
{
   lines().push_back(line);
}

/// True when some collected line contains text.
inline bool printed(const std::string& text)
{
   for (const std::string& line : lines())
      if (line.find(text) != std::string::npos)
         return true;
   return false;
}

class GuiFixture : public testing::Test
{
protected:
   fs::path dir;
   std::string oldCwd;

   void SetUp() override
   {
      if (!StringTable)
         InternedStringTable::create();
      // Controls read the game's clock, as the game installs it at start-up.
      GameClock::setSource(&readAccumulatedRealTime);
      Con::init();
      Con::registerCommandRecords();
      ConsoleParser::registerScriptParser();
      Interpreter::install();
      if (FrameAllocator::getHighWaterMark() == 0)
         FrameAllocator::init(0x300000);
      std::string pattern = (fs::temp_directory_path() / "guiTest.XXXXXX").string();
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      dir = fs::canonical(pattern);
      oldCwd = fs::current_path().string();
      ASSERT_TRUE(Platform::setCurrentDirectory(dir.string().c_str()));
      if (!TextureManager::isCreated())
         TextureManager::create();
      ResourceManager::create();
      GBitmap::registerResourceTypes();
      GFont::registerResourceType();
      Sim::init();
      Con::setVariable("$GUI::fontCacheDirectory", "cache");
      lines().clear();
      Con::addConsumer(collect);
   }

   void TearDown() override
   {
      Con::removeConsumer(collect);
      Sim::shutdown();
      ResourceManager::destroy();
      if (TextureManager::isCreated())
         TextureManager::destroy();
      Platform::setCurrentDirectory(oldCwd.c_str());
      fs::remove_all(dir);
   }

   static std::string eval(const std::string& text) { return Con::evaluate(text.c_str()); }

   /// Writes a PNG of width x height, every pixel from pixel(x, y).
   template <class PixelFn>
   void writePng(const std::string& name, U32 width, U32 height, PixelFn pixel) const
   {
      GBitmap bitmap(width, height, false, GBitmap::RGBA);
      for (U32 y = 0; y < height; y++)
         for (U32 x = 0; x < width; x++)
         {
            const ColorI c = pixel(x, y);
            U8* p = bitmap.getAddress(S32(x), S32(y));
            p[0] = c.red;
            p[1] = c.green;
            p[2] = c.blue;
            p[3] = c.alpha;
         }
      FileStream stream;
      ASSERT_TRUE(stream.open((dir / name).string().c_str(), File::Write));
      ASSERT_TRUE(GBitmap::writePNGDefault(stream, bitmap));
      stream.close();
   }
};

}  // namespace guiTest
