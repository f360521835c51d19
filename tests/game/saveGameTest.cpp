#include "game/saveGame.h"
#include "core/resManager.h"
#include "platform/platformFile.h"
#include "console/simTestSupport.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class SaveGameTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      std::string pattern = (fs::temp_directory_path() / "saveGame.XXXXXX").string();
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      mDir = fs::canonical(pattern);
      mOldDir = fs::current_path();
      ASSERT_TRUE(Platform::setCurrentDirectory(mDir.string().c_str()));
      ResourceManager::create();
      mGame = make<LoadSaveGame>();
   }

   void TearDown() override
   {
      SimTest::TearDown();
      ResourceManager::destroy();
      Platform::setCurrentDirectory(mOldDir.string().c_str());
      fs::remove_all(mDir);
   }

   static std::string readFile(const char* name)
   {
      std::ifstream in(name, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
   }

   fs::path mDir;
   fs::path mOldDir;
   LoadSaveGame* mGame = nullptr;
};

TEST_F(SaveGameTest, SavesTheTextAndCrLf)
{
   // Before any data the file is one empty line.
   ASSERT_EQ(method(mGame, "SaveGame", {"saves/slot1.sav"}), "1");
   EXPECT_EQ(readFile("saves/slot1.sav"), "\r\n");

   method(mGame, "SetGameData", {"level=3 score=120"});
   EXPECT_TRUE(printed("LoadSaveGame: mSaveGameString is going to save: ''."));
   ASSERT_EQ(method(mGame, "SaveGame", {"saves/slot1.sav"}), "1");
   EXPECT_EQ(readFile("saves/slot1.sav"), "level=3 score=120\r\n");
   EXPECT_TRUE(printed("LoadSaveGame: mSaveGameString is going to save: 'level=3 score=120'."));
   EXPECT_EQ(mGame->getDataField(StringTable->insert("mSaveGameString"), nullptr), std::string("level=3 score=120"));
}

TEST_F(SaveGameTest, KeepsTheLetterCaseOfTheText)
{
   // A text interned earlier in another case does not change the saved one.
   StringTable->insert("PLAYER ONE WINS");
   make<SimObject>("Player One Wins Too");
   for (const char* text : {"player one wins", "player one wins too"})
   {
      method(mGame, "SetGameData", {text});
      ASSERT_EQ(method(mGame, "SaveGame", {"saves/case.sav"}), "1");
      EXPECT_EQ(readFile("saves/case.sav"), std::string(text) + "\r\n");
   }
}

TEST_F(SaveGameTest, FailuresAreReported)
{
   method(mGame, "SetGameData", {"kept"});
   for (const char* path : {"../outside.sav", "/tmp/abs.sav", "noDirectory.sav", "saves/../../x.sav"})
   {
      lines().clear();
      EXPECT_EQ(method(mGame, "SaveGame", {path}), "0") << path;
      EXPECT_TRUE(printed(std::string("LoadSaveGame: Could not open '") + path + "' for writing.")) << path;
   }
   EXPECT_FALSE(fs::exists(mDir.parent_path() / "outside.sav"));

   lines().clear();
   EXPECT_EQ(method(mGame, "SaveGame"), "0");
   EXPECT_TRUE(printed("LoadSaveGame: Could not open '' for writing."));

   EXPECT_EQ(method(mGame, "LoadGame", {"saves/slot1.sav"}), "0");
   EXPECT_TRUE(printed("LoadSaveGame: Could not open 'saves/slot1.sav' for reading."));
   EXPECT_STREQ(mGame->getGameData(), "kept");
}

}  // namespace
