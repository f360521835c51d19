// Language files and tables: loading, fallback to the default language,
// activation messages, damaged files and the I18N variable names.
#include "console/simTestSupport.h"
#include "core/resManager.h"
#include "host/tempFolder.h"
#include "i18n/lang.h"
#include "platform/platformFile.h"
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes each string as one length byte followed by its bytes, with no terminator: "Yes" becomes
// 3, Y, e, s. The length must fit in a byte, so a string may have at most 255 bytes.
void writeLangFile(const std::string& path, const std::vector<std::string>& strings)
{
   std::ofstream out(path, std::ios::binary);
   for (const std::string& s : strings)
   {
      out.put(char(U8(s.size())));
      out.write(s.data(), std::streamsize(s.size()));
   }
}

// Writes bytes exactly as given, for files that writeLangFile could not produce, such as ones cut
// short.
void writeRaw(const std::string& path, const std::string& bytes)
{
   std::ofstream out(path, std::ios::binary);
   out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Gives each test a temporary working directory holding two language files, and a resource manager
// to load them with. Tests then name files without a path and compare the console lines they
// cause.
class LangTest : public SimTest
{
protected:
   TempFolder folder;
   std::string oldDirectory;

   void SetUp() override
   {
      SimTest::SetUp();
      oldDirectory = Host::currentDirectory();
      ASSERT_TRUE(Platform::setCurrentDirectory(folder.path().c_str()));
      ResourceManager::create();
      writeLangFile(folder.file("english.lng"), {"Hello", "Goodbye", "Yes"});
      // One string fewer than English, so id 2 exercises the fallback to the default language.
      writeLangFile(folder.file("french.lng"), {"Bonjour", "Au revoir"});
      // Drops whatever setup printed, so tests can compare the whole list of lines.
      lines().clear();
   }
   // The base class is torn down while the resource manager still exists. The old directory is
   // restored before the folder member is destroyed and deletes the files.
   void TearDown() override
   {
      SimTest::TearDown();
      ResourceManager::destroy();
      Platform::setCurrentDirectory(oldDirectory.c_str());
   }

   // Turns a null result into visible text, since a std::string cannot be built from null and an
   // empty string is a valid entry.
   static std::string text(const LangTable* table, U32 id)
   {
      const char* s = table->getString(id);
      return s ? s : "<null>";
   }
};

TEST_F(LangTest, FileHoldsItsStringsInOrder)
{
   // 255 is the longest length the single length byte can hold.
   std::string longText(255, 'x');
   writeLangFile(folder.file("mixed.lng"), {"one", "", longText});
   LangFile file("Mixed");
   ASSERT_TRUE(file.load("mixed.lng"));
   ASSERT_EQ(file.getNumStrings(), 3u);
   EXPECT_STREQ(file.getString(0), "one");
   EXPECT_STREQ(file.getString(1), "");
   EXPECT_EQ(file.getString(2), longText);
   EXPECT_EQ(file.getString(3), nullptr);

   // An empty file loads but holds nothing; a missing one does not load.
   writeRaw(folder.file("empty.lng"), "");
   LangFile empty;
   EXPECT_TRUE(empty.load("empty.lng"));
   // Loading succeeded, yet with no strings the file does not count as loaded.
   EXPECT_FALSE(empty.isLoaded());
   EXPECT_FALSE(empty.load("missing.lng"));
   EXPECT_TRUE(lines().empty());
}

TEST_F(LangTest, DamagedFileIsRefusedAndKeepsWhatWasLoaded)
{
   LangFile file;
   ASSERT_TRUE(file.load("english.lng"));
   // The last string claims ten bytes but only three follow.
   writeRaw(folder.file("cut.lng"), std::string("\x02hi\x0a" "abc", 7));
   // The first string, "hi", is whole, but the file is refused as a unit: the three English
   // strings stay in place.
   EXPECT_FALSE(file.load("cut.lng"));
   ASSERT_EQ(lines().size(), 1u);
   EXPECT_EQ(lines()[0], "Language file cut.lng is damaged or unreadable; it was not loaded.");
   ASSERT_EQ(file.getNumStrings(), 3u);
   EXPECT_STREQ(file.getString(0), "Hello");
}

TEST_F(LangTest, FirstLanguageBecomesDefaultAndCurrent)
{
   LangTable* table = make<LangTable>();
   EXPECT_EQ(table->addLanguage("english.lng", "English"), 0);
   EXPECT_EQ(lines(), std::vector<std::string>{"Language English [english.lng] activated."});
   EXPECT_EQ(table->getDefaultLanguage(), 0);
   EXPECT_EQ(table->getCurrentLanguage(), 0);

   lines().clear();
   EXPECT_EQ(table->addLanguage("french.lng", "French"), 1);
   // german.lng does not exist, so it gets no index and the count stays at 2.
   EXPECT_EQ(table->addLanguage("german.lng", "German"), -1);
   EXPECT_TRUE(lines().empty());
   EXPECT_EQ(table->getNumLang(), 2);
   // Adding a later language only registers it; its strings are loaded once it is selected or made
   // the default.
   EXPECT_FALSE(table->getLangFile(1)->isLoaded());

   EXPECT_EQ(text(table, 2), "Yes");
   EXPECT_EQ(text(table, 3), "<null>");
   // As an unsigned id, -1 is the largest U32 and is treated like any other id past the end.
   EXPECT_EQ(text(table, U32(-1)), "<null>");
}

TEST_F(LangTest, SwitchingLanguagesLoadsAndUnloads)
{
   LangTable* table = make<LangTable>();
   table->addLanguage("english.lng", "English");
   table->addLanguage("french.lng", "French");
   lines().clear();

   table->setCurrentLanguage(1);
   EXPECT_EQ(lines(), std::vector<std::string>{"Language French [french.lng] activated."});
   // English is no longer current but remains the default, so it must stay loaded to answer for
   // ids French lacks.
   EXPECT_TRUE(table->getLangFile(0)->isLoaded());
   EXPECT_EQ(text(table, 0), "Bonjour");
   // Missing from French: the default language answers.
   EXPECT_EQ(text(table, 2), "Yes");

   lines().clear();
   table->setCurrentLanguage(0);
   // The new language is announced before the old one is dropped.
   EXPECT_EQ(lines(), (std::vector<std::string>{"Language English [english.lng] activated.",
                                                "Language French [french.lng] deactivated."}));
   // French is now neither current nor default, so its strings are released.
   EXPECT_FALSE(table->getLangFile(1)->isLoaded());
   EXPECT_EQ(text(table, 0), "Hello");

   // Selecting the current language again only repeats the activation.
   lines().clear();
   table->setCurrentLanguage(0);
   EXPECT_EQ(lines(), std::vector<std::string>{"Language English [english.lng] activated."});
   EXPECT_TRUE(table->getLangFile(0)->isLoaded());

   // Out of range: nothing happens.
   lines().clear();
   // With two languages the valid indexes are 0 and 1, so 2 is the first one past the end.
   table->setCurrentLanguage(2);
   table->setCurrentLanguage(-1);
   table->setDefaultLanguage(5);
   EXPECT_TRUE(lines().empty());
   EXPECT_EQ(table->getCurrentLanguage(), 0);
   EXPECT_EQ(table->getDefaultLanguage(), 0);
}

TEST_F(LangTest, DefaultChangesKeepTheTextsInUse)
{
   LangTable* table = make<LangTable>();
   table->addLanguage("english.lng", "English");
   table->addLanguage("french.lng", "French");

   // The old default stays loaded while it is current.
   table->setDefaultLanguage(1);
   EXPECT_TRUE(table->getLangFile(0)->isLoaded());
   // Becoming the default loads French at once, although English is still current.
   EXPECT_TRUE(table->getLangFile(1)->isLoaded());
   EXPECT_EQ(text(table, 0), "Hello");

   // Making the default the default again keeps its texts for the fallback.
   table->setCurrentLanguage(0);
   table->setDefaultLanguage(1);
   EXPECT_TRUE(table->getLangFile(1)->isLoaded());

   // A default that is not current is unloaded when replaced.
   table->setDefaultLanguage(0);
   // English is both current and default here, so nothing needs French any more.
   EXPECT_FALSE(table->getLangFile(1)->isLoaded());
   EXPECT_EQ(table->getDefaultLanguage(), 0);
}

TEST_F(LangTest, DamagedLanguageCannotBeSelected)
{
   // The length byte claims five bytes but only two follow. The explicit size 3 counts the length
   // byte and "ab".
   writeRaw(folder.file("bad.lng"), std::string("\x05" "ab", 3));
   LangTable* table = make<LangTable>();
   table->addLanguage("english.lng", "English");
   // The damaged file still gets an index; selecting it is what fails.
   EXPECT_EQ(table->addLanguage("bad.lng", "Bad"), 1);
   lines().clear();
   table->setCurrentLanguage(1);
   // A failed switch leaves the previous language current and its texts usable.
   EXPECT_EQ(table->getCurrentLanguage(), 0);
   EXPECT_EQ(lines(), std::vector<std::string>{"Language file bad.lng is damaged or unreadable; it was not loaded."});
   EXPECT_EQ(text(table, 0), "Hello");
}

TEST_F(LangTest, ScriptMethods)
{
   LangTable* table = make<LangTable>("Strings");
   EXPECT_EQ(method(table, "getNumLang"), "0");
   // An empty table has no current language, shown as -1.
   EXPECT_EQ(method(table, "getCurrentLanguage"), "-1");
   // Scripts get an empty string where getString in C++ returns null.
   EXPECT_EQ(method(table, "getString", {"0"}), "");
   EXPECT_EQ(method(table, "addLanguage", {"english.lng", "English"}), "0");
   EXPECT_EQ(method(table, "addLanguage", {"french.lng"}), "1");
   EXPECT_EQ(method(table, "addLanguage", {"nowhere.lng"}), "-1");
   EXPECT_EQ(method(table, "getNumLang"), "2");
   EXPECT_EQ(method(table, "getLangName", {"0"}), "English");
   // The name is optional when adding. A language without one and an index out of range both give
   // an empty string.
   EXPECT_EQ(method(table, "getLangName", {"1"}), "");
   EXPECT_EQ(method(table, "getLangName", {"7"}), "");
   EXPECT_EQ(method(table, "getString", {"1"}), "Goodbye");
   EXPECT_EQ(method(table, "getString", {"3"}), "");
   method(table, "setCurrentLanguage", {"1"});
   EXPECT_EQ(method(table, "getCurrentLanguage"), "1");
   EXPECT_EQ(method(table, "getString", {"1"}), "Au revoir");
   method(table, "setDefaultLanguage", {"1"});
   EXPECT_EQ(table->getDefaultLanguage(), 1);
   // English had "Yes" for this id, but French is now both current and default, so there is no
   // other language to fall back on.
   EXPECT_EQ(method(table, "getString", {"2"}), "");
}

TEST_F(LangTest, VariableNamesAndLookup)
{
   struct Case
   {
      const char* name;
      const char* variable;
   };
   // Each run of characters other than letters, digits and underscores becomes a single
   // underscore: the five characters between a and b in "a  -- b" give "a_b". The accented letter
   // is two bytes in UTF-8 and also gives one.
   const Case cases[] = {
      {"MyGame", "I18N::MyGame"},
      {"My Game.v2", "I18N::My_Game_v2"},
      {"a  -- b", "I18N::a_b"},
      {"_x_", "I18N::_x_"},
      {"caf\xC3\xA9", "I18N::caf_"},
      {"", "I18N::"},
   };
   for (const Case& c : cases)
   {
      char buffer[256];
      LangTable::makeVariableName(c.name, buffer, sizeof(buffer));
      EXPECT_STREQ(buffer, c.variable) << c.name;
   }
   char buffer[256];
   LangTable::makeVariableName(std::string(600, 'n').c_str(), buffer, sizeof(buffer));
   // A name that is too long is cut to fit: 255 characters plus the terminator fill the 256 bytes.
   EXPECT_EQ(std::string(buffer).size(), 255u);

   LangTable* table = make<LangTable>();
   SimSet* other = make<SimSet>();
   // The table exists, but no variable refers to it yet, and the lookup goes through the variable.
   EXPECT_EQ(LangTable::findFromVariable("My Game.v2"), nullptr);
   // The variable holds the object's id as text. Its name here has a leading $, which
   // makeVariableName does not produce.
   Con::setVariable("$I18N::My_Game_v2", idText(table).c_str());
   EXPECT_EQ(LangTable::findFromVariable("My Game.v2"), table);
   Con::setVariable("$I18N::Other", idText(other).c_str());
   // The id leads to a real object, but a SimSet is not a LangTable, so the lookup gives null.
   EXPECT_EQ(LangTable::findFromVariable("Other"), nullptr);
   EXPECT_EQ(LangTable::findFromVariable(nullptr), nullptr);
}

TEST_F(LangTest, CoreTable)
{
   EXPECT_EQ(call({"getCoreLangTable"}), "0");
   LangTable* table = make<LangTable>("CoreStrings");
   // The table is set by object name, while the getter reports its id.
   call({"setCoreLangTable", "CoreStrings"});
   EXPECT_EQ(call({"getCoreLangTable"}), idText(table));
   EXPECT_EQ(getCoreLangTable(), table);

   lines().clear();
   call({"setCoreLangTable", "RootGroup"});
   call({"setCoreLangTable", "nothing"});
   EXPECT_EQ(lines(), (std::vector<std::string>{"setCoreLangTable - Unable to find LanTable 'RootGroup'",
                                                "setCoreLangTable - Unable to find LanTable 'nothing'"}));
   // A name that yields no LangTable is reported and the table set earlier stays in use.
   EXPECT_EQ(getCoreLangTable(), table);

   // Deleting the table clears the reference.
   table->deleteObject();
   EXPECT_EQ(getCoreLangTable(), nullptr);
   // Scripts see 0 when there is no core table, the same as before one was set.
   EXPECT_EQ(call({"getCoreLangTable"}), "0");
}

}  // namespace
