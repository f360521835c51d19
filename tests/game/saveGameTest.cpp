/*
 * Drives a LoadSaveGame object through its console methods in a test folder, then compares the
 * files on disk and the printed lines. SetGameData holds the text in the object, and SaveGame
 * writes it followed by CR LF. Results come back as the strings "1" and "0". A failed call must
 * leave both the held text and the folders outside untouched.
 */
#include "game/saveGame.h"
#include "core/resManager.h"
#include "platform/platformFile.h"
#include "console/objects/simFolderTest.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class SaveGameTest : public SimFolderTest
{
protected:
   void SetUp() override
   {
      SimFolderTest::SetUp();
      mGame = make<LoadSaveGame>();
   }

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

// The string table can return an earlier spelling that differs only in case, so text passed
// through it could reach the file in capitals.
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
   // These are a path above the folder, an absolute one, one without a folder part, and one that
   // enters a folder but climbs out again.
   for (const char* path : {"../outside.sav", "/tmp/abs.sav", "noDirectory.sav", "saves/../../x.sav"})
   {
      lines().clear();
      EXPECT_EQ(method(mGame, "SaveGame", {path}), "0") << path;
      EXPECT_TRUE(printed(std::string("LoadSaveGame: Could not open '") + path + "' for writing.")) << path;
   }
   EXPECT_FALSE(fs::exists(mDir.parent_path() / "outside.sav"));

   lines().clear();
   // A missing argument acts as an empty path.
   EXPECT_EQ(method(mGame, "SaveGame"), "0");
   EXPECT_TRUE(printed("LoadSaveGame: Could not open '' for writing."));

   EXPECT_EQ(method(mGame, "LoadGame", {"saves/slot1.sav"}), "0");
   EXPECT_TRUE(printed("LoadSaveGame: Could not open 'saves/slot1.sav' for reading."));
   // The failed load did not clear the text set at the start.
   EXPECT_STREQ(mGame->getGameData(), "kept");
}

}  // namespace
