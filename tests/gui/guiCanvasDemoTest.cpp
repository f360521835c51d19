// The demo game in a real window: its dialog is shown on the canvas, accepted by input
// played back from a journal, and seen in the saved screenshot. Skipped without a display.
#include "console/console.h"
#include "core/fileStream.h"
#include "core/frameAllocator.h"
#include "core/stringTable.h"
#include "platform/event.h"
#include "ygl/gBitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

template <class Record>
void writeRecord(std::ofstream& out, const Record& record)
{
   out.write(reinterpret_cast<const char*>(&record), sizeof(record));
}

void writeTime(std::ofstream& out, U32 ms)
{
   TimeEvent event{};
   event.elapsedMs = ms;
   writeRecord(out, event);
}

InputEvent input(U16 device, U16 object, U16 instance, U8 action)
{
   InputEvent event{};
   event.deviceType = device;
   event.objectType = object;
   event.objectInstance = instance;
   event.action = action;
   event.value = action == InputActionMake ? 1.0f : 0.0f;
   return event;
}

TEST(GuiCanvasDemo, JournalAcceptsTheDialogAndTheScreenShotShowsIt)
{
   const char* display = std::getenv("DISPLAY");
   const char* engine = std::getenv("ENGINE_BINARY");
   const char* data = std::getenv("ENGINE_TEST_DATA");
   if (!display || !*display || !engine || !data)
      GTEST_SKIP() << "no display or engine";
   const fs::path demo = fs::path(data).parent_path().parent_path() / "demo" / "main.cs";
   ASSERT_TRUE(fs::exists(demo));

   std::string pattern = (fs::temp_directory_path() / "guiDemoTest.XXXXXX").string();
   ASSERT_NE(mkdtemp(pattern.data()), nullptr);
   const fs::path dir = fs::canonical(pattern);
   fs::copy_file(demo, dir / "main.cs");
   {
      std::ofstream out(dir / "accept.jrn", std::ios::binary);
      for (int i = 0; i < 4; i++)
         writeTime(out, 32);
      MouseMoveEvent move{};
      move.x = 400;
      move.y = 275;
      writeRecord(out, move);
      writeTime(out, 32);
      writeRecord(out, input(MouseDeviceType, InputObjectButton, 256, InputActionMake));
      writeRecord(out, input(MouseDeviceType, InputObjectButton, 256, InputActionBreak));
      writeTime(out, 32);
      const U16 space = 10;
      writeRecord(out, input(KeyboardDeviceType, InputObjectKey, space, InputActionMake));
      writeRecord(out, input(KeyboardDeviceType, InputObjectKey, space, InputActionBreak));
      for (int i = 0; i < 3; i++)
         writeTime(out, 32);
   }

   const std::string command = "cd '" + dir.string() + "' && ENGINE_INSTANCE_DIR='" + dir.string() +
                               "' ENGINE_ECHO_STDOUT=1 ENGINE_NO_MESSAGE_BOX=1 '" + engine +
                               "' main.cs -journal accept.jrn -shot shot.png > out.txt 2> err.txt";
   const int status = std::system(command.c_str());
   ASSERT_TRUE(WIFEXITED(status));
   EXPECT_EQ(WEXITSTATUS(status), 0);
   std::ifstream outFile(dir / "out.txt");
   const std::string out((std::istreambuf_iterator<char>(outFile)), std::istreambuf_iterator<char>());
   EXPECT_NE(out.find("Dialog shown."), std::string::npos) << out;
   // Once by the click on the button, once by its accelerator.
   const std::string accepted = "Dialog accepted: Accepted.";
   const size_t first = out.find(accepted);
   ASSERT_NE(first, std::string::npos) << out;
   EXPECT_NE(out.find(accepted, first + 1), std::string::npos) << out;
   EXPECT_NE(out.find("Demo finished."), std::string::npos) << out;
   EXPECT_EQ(out.find("Could not load this GL function"), std::string::npos) << out;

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
   auto pixel = [&](S32 x, S32 y) {
      const U8* p = shot.getAddress(x, y);
      return std::vector<int>{p[0], p[1], p[2]};
   };
   EXPECT_EQ(pixel(350, 250), (std::vector<int>{0, 160, 0}));   // the accepted dialog
   EXPECT_EQ(pixel(350, 260), (std::vector<int>{255, 255, 255})); // the button's border
   EXPECT_EQ(pixel(353, 263), (std::vector<int>{80, 80, 160}));   // and fill, released
   EXPECT_EQ(pixel(300, 200), (std::vector<int>{255, 255, 0})); // its border
   EXPECT_EQ(pixel(100, 100), (std::vector<int>{32, 32, 48}));  // the screen behind
   int labelInk = 0;  // the label's black text on the green dialog
   for (S32 y = 210; y < 230; y++)
      for (S32 x = 310; x < 490; x++)
         labelInk += pixel(x, y) == std::vector<int>{0, 0, 0};
   EXPECT_GT(labelInk, 20);
   fs::remove_all(dir);
}

}  // namespace
