// Control profiles and cursors without a window: copying the default profile, the
// counted font and bitmap, cutting bitmap arrays, the memory-only font cache, cursors
// that do not look for a missing bitmap every frame, a profile defined again under its
// name, and TypeGuiProfile.
#include "guiCanvasFixture.h"

#include "console/consoleTypes.h"

using namespace guiTest;

namespace {

const ColorI Sep(255, 0, 255, 255);
const ColorI Cell(10, 20, 30, 255);

class GuiProfileTest : public GuiFixture
{
protected:
   GuiControlProfile* makeProfile(const char* name)
   {
      GuiControlProfile* profile = new GuiControlProfile;
      EXPECT_TRUE(profile->registerObject(name));
      return profile;
   }

   /// A profile over bitmap with border -1, counted once (which cuts the cells).
   GuiControlProfile* cut(const char* bitmap)
   {
      GuiControlProfile* profile = makeProfile(nullptr);
      profile->mBitmapName = StringTable->insert(bitmap);
      profile->mBorder = -1;
      profile->incRefCount();
      return profile;
   }
};

TEST_F(GuiProfileTest, ScriptProfileStartsAsCopyOfDefault)
{
   eval("new GuiControlProfile(GuiDefaultProfile) { border = 3; bitmap = \"art/frame\"; fontType = \"Liberation Sans\";"
        " fontSize = 14; modal = true; mouseOverSelected = true; tab = true; fontColors[7] = \"7 7 7 7\"; };"
        "new GuiControlProfile(Plain) { fontColor = \"1 2 3 4\"; };");
   GuiControlProfile* plain = GuiControlProfile::find("Plain");
   ASSERT_TRUE(plain) << testing::PrintToString(lines());
   EXPECT_EQ(plain->mBorder, 3);
   EXPECT_STREQ(plain->mBitmapName, "art/frame");
   EXPECT_STREQ(plain->mFontType, "Liberation Sans");
   EXPECT_EQ(plain->mFontSize, 14);
   EXPECT_TRUE(plain->mModal);
   EXPECT_TRUE(plain->mTabable);
   EXPECT_FALSE(plain->mMouseOverSelected);  // never copied
   EXPECT_EQ(plain->getFontColor(GuiControlProfile::ColorNormal), ColorI(1, 2, 3, 4));
   EXPECT_EQ(plain->mFontColors[7], ColorI(7, 7, 7, 7));
   EXPECT_EQ(plain->mBorderThickness, 1);
   // Profiles and cursors file themselves under "GuiDataGroup" whatever group is current.
   EXPECT_EQ(eval("return Plain.getGroup().getName();"), "GuiDataGroup");
   eval("new GuiCursor(Arrow) { hotSpot = \"1 2\"; };");
   EXPECT_EQ(eval("return Arrow.getGroup().getName() SPC Arrow.hotSpot;"), "GuiDataGroup 1 2");
   EXPECT_EQ(eval("return Plain.justify SPC Plain.fontCharset;"), "left ANSI");
}

TEST_F(GuiProfileTest, BitmapArrayCells)
{
   // Only pixel (0, 0) is the separator: one cell below the first row.
   writePng("one.png", 6, 5, [](U32 x, U32 y) { return x == 0 && y == 0 ? Sep : Cell; });
   GuiControlProfile* one = cut("one");
   ASSERT_EQ(one->mBitmapArrayRects.size(), 1u);
   EXPECT_EQ(one->mBitmapArrayRects[0], RectI(0, 1, 6, 4));
   EXPECT_EQ(one->constructBitmapArray(), 1);

   // Two rows of cells between separator lines 0 and 3: cells x 0-2 and x 4-6 of height 2,
   // then one cell x 0-5 of height 3 (the second row starts where column 0 meets the
   // separator below the first). With column 0 all separator no row starts at all.
   auto rowsPixel = [](bool column0Separator) {
      return [column0Separator](U32 x, U32 y) {
         if (y == 0 || y == 3 || (column0Separator && x == 0))
            return Sep;
         if ((y < 3 && x == 3) || (y > 3 && x == 6))
            return Sep;
         return Cell;
      };
   };
   writePng("noRows.png", 7, 7, rowsPixel(true));
   EXPECT_EQ(cut("noRows")->mBitmapArrayRects.size(), 0u);

   writePng("rows.png", 7, 7, rowsPixel(false));
   GuiControlProfile* rows = cut("rows");
   ASSERT_EQ(rows->mBitmapArrayRects.size(), 3u);
   EXPECT_EQ(rows->mBitmapArrayRects[0], RectI(0, 1, 3, 2));
   EXPECT_EQ(rows->mBitmapArrayRects[1], RectI(4, 1, 3, 2));
   EXPECT_EQ(rows->mBitmapArrayRects[2], RectI(0, 4, 6, 3));

   // The cells stay when the texture goes, and are not cut again.
   rows->decRefCount();
   EXPECT_EQ(rows->mTextureHandle.getObject(), nullptr);
   EXPECT_EQ(rows->constructBitmapArray(), 3);
   EXPECT_FALSE(printed("Could not load this GL function"));
}

TEST_F(GuiProfileTest, MissingBitmapAndNoCells)
{
   // A profile that names no bitmap loads none, and says so neither at its first use
   // nor at a later one; a named bitmap that is missing is reported each load, by one
   // line that names the file as not found.
   struct Case
   {
      const char* bitmap;
      std::vector<std::string> printed;
   };
   const Case cases[] = {
      {"", {}},
      {"art/none",
       {"GuiControlProfile (unnamed): file 'art/none' not found (names are relative to the game folder; .jpg, "
        ".png, .gif and .bmp are also tried after the name).",
        "GuiControlProfile (unnamed): file 'art/none' not found (names are relative to the game folder; .jpg, "
        ".png, .gif and .bmp are also tried after the name)."}},
   };
   for (const Case& c : cases)
   {
      lines().clear();
      GuiControlProfile* profile = makeProfile(nullptr);
      profile->mBitmapName = StringTable->insert(c.bitmap);
      for (int use = 0; use < 2; use++)
      {
         profile->incRefCount();
         EXPECT_EQ(profile->constructBitmapArray(), 0);
         profile->decRefCount();
      }
      profile->decRefCount();  // nothing below 0
      EXPECT_EQ(profile->getRefCount(), 0);
      std::vector<std::string> bitmapLines;
      for (const std::string& line : lines())
         if (line.find("bitmap") != std::string::npos || line.find("art/none") != std::string::npos)
            bitmapLines.push_back(line);
      EXPECT_EQ(bitmapLines, c.printed) << c.bitmap;
   }
}

TEST_F(GuiProfileTest, ProfileDefinedAgainUnderItsNameWarns)
{
   eval("new GuiControlProfile(Twice);");
   const std::string first = eval("return Twice.getId();");
   EXPECT_FALSE(printed("defined again"));
   eval("new GuiControlProfile(Twice) { opaque = true; };");
   EXPECT_TRUE(printed("GuiControlProfile Twice is defined again; the name now refers to the new profile, and "
                       "controls that already use the old one (id " +
                       first + ") keep it: set the old profile's fields instead."))
      << testing::PrintToString(lines());
   // Another name, or an unnamed profile, says nothing.
   lines().clear();
   eval("new GuiControlProfile(Once); new GuiControlProfile(); new GuiControlProfile();");
   EXPECT_FALSE(printed("defined again"));
}

TEST_F(GuiProfileTest, FontLoadedOnceForTwoUsersAndReleasedAfterBoth)
{
   GuiControlProfile* profile = makeProfile("Shared");
   profile->mFontType = StringTable->insert("Liberation Sans");
   profile->mFontSize = 12;
   profile->incRefCount();
   GFont* font = profile->mFont.getPointer();
   ASSERT_TRUE(font);
   ResourceObject* entry = profile->mFont.getObject();
   const U32 locks = entry->lockCount;
   profile->incRefCount();
   EXPECT_EQ(profile->mFont.getPointer(), font);
   EXPECT_EQ(entry->lockCount, locks);  // no second load
   profile->decRefCount();
   EXPECT_EQ(profile->mFont.getPointer(), font);
   profile->decRefCount();
   EXPECT_TRUE(profile->mFont.isNull());
   EXPECT_STREQ(GuiControlProfile::getFontCacheDirectory(), "cache");
   // Without a window nothing reaches GL.
   EXPECT_FALSE(printed("Could not load this GL function"));
}

TEST_F(GuiProfileTest, EmptyFontCacheDirectoryKeepsTheFontInMemory)
{
   Con::setVariable("$GUI::fontCacheDirectory", "");
   GuiControlProfile* profile = makeProfile("Memory");
   profile->mFontType = StringTable->insert("Liberation Sans");
   profile->mFontSize = 13;
   profile->incRefCount();
   ASSERT_TRUE(profile->mFont.getPointer());
   const char* cacheName = profile->mFont->getCacheFileName();
   ASSERT_TRUE(cacheName);
   EXPECT_NE(cacheName[0], '/');
   profile->mFont->getStrWidth(reinterpret_cast<const UTF8*>("Hello"));  // dirties the font
   profile->decRefCount();
   ResourceManager->purge();
   // Nothing was written, so nothing failed.
   EXPECT_FALSE(printed("font cache"));
   for (const auto& entry : fs::recursive_directory_iterator(dir))
      EXPECT_NE(entry.path().extension(), ".uft") << entry.path();
}

TEST_F(GuiProfileTest, CursorDoesNotSeekAMissingBitmapEveryFrame)
{
   GuiCursor* cursor = new GuiCursor;
   ASSERT_TRUE(cursor->registerObject("Pointer"));
   EXPECT_EQ(cursor->getExtent(), Point2I(1, 1));
   cursor->mBitmapName = StringTable->insert("pointer");
   cursor->render(Point2I(5, 5));
   EXPECT_EQ(cursor->mTextureHandle.getObject(), nullptr);

   // The file appearing later is not noticed under the same name ...
   writePng("pointer.png", 3, 4, [](U32, U32) { return Cell; });
   cursor->render(Point2I(5, 5));
   EXPECT_EQ(cursor->mTextureHandle.getObject(), nullptr);
   // (A new name is looked for: see the canvas tests, which draw.)
}

TEST_F(GuiProfileTest, TypeGuiProfileNamesAProfile)
{
   GuiControlProfile* def = makeProfile("GuiDefaultProfile");
   GuiControlProfile* other = makeProfile("OtherProfile");
   ConsoleBaseType* type = Con::getType(TypeGuiProfile);
   ASSERT_TRUE(type);
   EXPECT_EQ(type->getTypeSize(), sizeof(void*));
   EXPECT_STREQ(type->getInspectorFieldType(), "GuiProfile");

   GuiProfilePtr slot;
   struct Case
   {
      std::vector<const char*> args;
      GuiControlProfile* expected;
   };
   const Case cases[] = {
      {{"OtherProfile"}, other},
      {{"NoSuchProfile"}, def},      // unknown names fall back silently
      {{"OtherProfile", "x"}, def},  // not exactly one argument
      {{"OtherProfile"}, other},
   };
   for (const Case& c : cases)
   {
      std::vector<const char*> args = c.args;
      type->setData(&slot, S32(args.size()), args.data(), nullptr, 0);
      EXPECT_EQ(slot.getObject(), c.expected) << args[0];
   }
   EXPECT_STREQ(type->getData(&slot, nullptr, 0), "OtherProfile");
   // The type only stores: counting is the awake control's business.
   EXPECT_EQ(other->getRefCount(), 0);
   other->deleteObject();
   EXPECT_TRUE(slot.isNull());
   EXPECT_STREQ(type->getData(&slot, nullptr, 0), "");
}

}  // namespace
