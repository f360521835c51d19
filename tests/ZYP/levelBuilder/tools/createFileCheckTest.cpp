// The creation tools' file check (a plain file found by the given name, letter case
// resolved, '\' read as '/', no wildcards, no directories, pipes or devices) and the
// font list of enumerateFonts (TrueType families only).
#include "ZYP/levelBuilder/tools/LevelBuilderCreateSupport.h"
#include "../../../gui/guiCanvasFixture.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

class CreateFileCheckTest : public guiTest::GuiFixture
{
protected:
   void SetUp() override
   {
      GuiFixture::SetUp();
      if (HasFatalFailure())
         return;
      std::filesystem::create_directories(dir / "Effects" / "sub.eff");
      std::ofstream(dir / "Effects" / "Spark.eff") << "x";
      std::filesystem::create_symlink(dir / "Effects" / "Spark.eff", dir / "link.eff");
      std::filesystem::create_symlink(dir / "missing.eff", dir / "broken.eff");
      ASSERT_EQ(mkfifo((dir / "pipe.eff").c_str(), 0600), 0);
   }
};

TEST_F(CreateFileCheckTest, OnlyPlainFilesByTheirGivenNamePass)
{
   struct Case
   {
      const char* text;
      bool passes;
   };
   const std::string absolute = (dir / "Effects" / "Spark.eff").string();
   for (const Case& c : {Case{"Effects/Spark.eff", true},
                         Case{"effects/SPARK.EFF", true},    // letter case resolved
                         Case{"Effects\\Spark.eff", true},   // '\' reads as '/'
                         Case{absolute.c_str(), true},
                         Case{"link.eff", true},             // a link to a file
                         Case{"broken.eff", false},
                         Case{"Effects", false},             // directories
                         Case{"Effects/sub.eff", false},
                         Case{"pipe.eff", false},            // a pipe would block a later open
                         Case{"/dev/null", false},           // a device
                         Case{"Effects/*.eff", false},       // no wildcards
                         Case{"Effects/Spar?.eff", false},
                         Case{"Effects/Other.eff", false},
                         Case{"", false}})
      EXPECT_EQ(LevelBuilderCreateSupport::namesPlainFile(c.text), c.passes) << c.text;
   EXPECT_FALSE(LevelBuilderCreateSupport::namesPlainFile(nullptr));
}

/// The formats fontconfig gives the fonts of each family (by first family name).
std::map<std::string, std::set<std::string>> fontFormats()
{
   std::map<std::string, std::set<std::string>> formats;
   FcPattern* pattern = FcPatternCreate();
   FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
   FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
   for (int i = 0; fonts && i < fonts->nfont; i++)
   {
      FcChar8* family = nullptr;
      FcChar8* format = nullptr;
      if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch &&
          FcPatternGetString(fonts->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch)
         formats[reinterpret_cast<const char*>(family)].insert(reinterpret_cast<const char*>(format));
   }
   if (fonts)
      FcFontSetDestroy(fonts);
   FcObjectSetDestroy(objects);
   FcPatternDestroy(pattern);
   return formats;
}

TEST_F(CreateFileCheckTest, EnumerateFontsListsTrueTypeFamiliesOnly)
{
   const std::string list = eval("return enumerateFonts();");
   std::vector<std::string> names;
   std::stringstream in(list);
   for (std::string name; std::getline(in, name, '\t');)
      names.push_back(name);
   ASSERT_FALSE(names.empty());

   const auto formats = fontFormats();
   for (const std::string& name : names)
   {
      auto found = formats.find(name);
      ASSERT_NE(found, formats.end()) << name;
      EXPECT_TRUE(found->second.count("TrueType")) << name << " has no TrueType font";
   }
   // Families of Type 1 and CFF fonts only are not listed; each family is listed once.
   U32 otherFamilies = 0;
   for (const auto& family : formats)
      if (!family.second.count("TrueType"))
      {
         otherFamilies++;
         EXPECT_EQ(std::count(names.begin(), names.end(), family.first), 0) << family.first;
      }
   EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
   if (otherFamilies == 0)
      GTEST_SKIP() << "no fonts of other formats installed";
}

}  // namespace
