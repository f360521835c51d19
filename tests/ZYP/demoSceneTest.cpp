// The demo game's ball scene in a real window: the balls stay inside their walls and the
// saved screenshot shows the walls' debug boxes where the camera puts them. Skipped
// without a display.
#include "console/console.h"
#include "core/fileStream.h"
#include "core/frameAllocator.h"
#include "core/stringTable.h"
#include "ygl/gBitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

TEST(DemoScene, BallsStayInsideTheWallsAndTheScreenShotShowsThem)
{
   const char* display = std::getenv("DISPLAY");
   const char* engine = std::getenv("ENGINE_BINARY");
   const char* data = std::getenv("ENGINE_TEST_DATA");
   if (!display || !*display || !engine || !data)
      GTEST_SKIP() << "no display or engine";
   const fs::path demo = fs::path(data).parent_path().parent_path() / "demo" / "main.cs";
   ASSERT_TRUE(fs::exists(demo));
   std::string pattern = (fs::temp_directory_path() / "zypDemoTest.XXXXXX").string();
   ASSERT_NE(mkdtemp(pattern.data()), nullptr);
   const fs::path dir = fs::canonical(pattern);
   fs::copy_file(demo, dir / "main.cs");

   const std::string command = "cd '" + dir.string() + "' && ENGINE_INSTANCE_DIR='" + dir.string() +
                               "' ENGINE_ECHO_STDOUT=1 ENGINE_NO_MESSAGE_BOX=1 '" + engine +
                               "' main.cs -shot shot.png > out.txt 2> err.txt";
   const int status = std::system(command.c_str());
   ASSERT_TRUE(WIFEXITED(status));
   EXPECT_EQ(WEXITSTATUS(status), 0);
   std::ifstream outFile(dir / "out.txt");
   const std::string out((std::istreambuf_iterator<char>(outFile)), std::istreambuf_iterator<char>());
   EXPECT_NE(out.find("RedBall ends inside the box."), std::string::npos) << out;
   EXPECT_NE(out.find("BlueBall ends inside the box."), std::string::npos) << out;
   EXPECT_NE(out.find("bounces off"), std::string::npos) << out;

   if (!StringTable)
      InternedStringTable::create();
   Con::init();
   if (FrameAllocator::getHighWaterMark() == 0)
      FrameAllocator::init(0x300000);
   GBitmap shot;
   {
      FileStream stream;
      ASSERT_TRUE(stream.open((dir / "shot.png").string().c_str(), File::Read)) << out;
      ASSERT_TRUE(GBitmap::readPng(stream, shot));
   }
   // The camera shows 100 x 75 world units over the whole window; the walls' inner
   // edges lie 5 units inside it.
   const S32 width = S32(shot.getWidth());
   const S32 height = S32(shot.getHeight());
   const F32 perUnit = F32(width) / 100.0f;
   auto tealNear = [&](S32 x, S32 y) {
      for (S32 dy = -1; dy <= 1; dy++)
         for (S32 dx = -1; dx <= 1; dx++)
         {
            const S32 px = x + dx;
            const S32 py = y + dy;
            if (px < 0 || py < 0 || px >= width || py >= height)
               continue;
            const U8* p = shot.getAddress(px, py);
            if (p[0] == 0 && p[1] == 128 && p[2] == 128)
               return true;
         }
      return false;
   };
   const S32 inset = S32(5.0f * perUnit);
   EXPECT_TRUE(tealNear(width / 4, inset));               // top wall
   EXPECT_TRUE(tealNear(width / 4, height - inset));      // bottom wall
   EXPECT_TRUE(tealNear(inset, height / 4));              // left wall
   EXPECT_TRUE(tealNear(width - inset, height / 4));      // right wall
   fs::remove_all(dir);
}

}  // namespace
