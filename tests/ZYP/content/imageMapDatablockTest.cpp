// Image map datablocks over the fake GL: every compilation error reaches
// "onImageMapError" and the echo line and leaves no object, compiling without a
// GL context fails, compilations asked for from the callbacks are refused, users
// counted through assignImageMapRef and the pointer type, and the script methods.
#include "imageMapSupport.h"

namespace {

// Builds image maps from small generated pictures against a faked texture size limit and checks
// what compiling, failing, sharing and deleting them leaves behind. A build sets fields and
// registers the map, which compiles it; a failure is reported through a script callback, a console
// line and a last-error code, and the object goes away. The tests share script functions,
// preferences and the compiling state, so they redefine callbacks and reset variables between
// steps. Pages of a compiled map are built and released as slots take and drop references to it.
typedef ImageMapTest ImageMapDatablock;

/// A 2 x 2 ".dbm" of 16-bit packed pixels, whose colours cannot be read.
void writePackedDbm(const char* file)
{
   FileStream out;
   ASSERT_TRUE(out.open(file, File::Write));
   // The last value, 8, is the number of pixel bytes that the next loop writes: 2 x 2 pixels of
   // two bytes.
   const U32 header[] = {1, GBitmap::Packed16, 8};
   for (U32 value : header)
      out.write(value);
   // The casts here and below choose how many bytes each write puts out: one for pixel data, four
   // for the words around it.
   for (U32 i = 0; i < 8; i++)
      out.write(U8(i));
   const U32 sizes[] = {2, 2, 1};
   for (U32 value : sizes)
      out.write(value);
   for (U32 i = 0; i < GBitmap::MaxMipLevels; i++)
      out.write(U32(0));
   out.close();
}

TEST_F(ImageMapDatablock, EveryErrorReachesTheCallbackAndTheEcho)
{
   // The sizes sit around the limit of 64 used below. 100 is plainly over it, while 63 is under it
   // and must be refused all the same.
   writeGradient("grid.png", 128, 64);
   writeGradient("wide.png", 100, 50);
   writeGradient("tall.png", 50, 100);
   writeGradient("narrow.png", 63, 10);
   writeGradient("low.png", 10, 63);
   writePng("blank.png", 8, 8, [](S32 x, S32) { return x ? ColorI(1, 2, 3, 255) : ColorI(9, 9, 9, 255); });
   writePackedDbm("packed.dbm");
   // The callback joins its three arguments into one variable, so a single comparison covers name,
   // code and text, and an empty variable shows that it did not run.
   Con::evaluate("function onImageMapError(%name, %code, %text) { $imageMapError = %name @ \"|\" @ %code @ \"|\" "
                 "@ %text; }");
   const MapFields full = {{"imageMode", "FULL"}};
   struct Case
   {
      S32 code;
      MapFields fields;
      S32 limit;
      const char* fixedLimit;
   };
   // Codes 3 to 6 and 7 to 10 use the same pictures: first the hardware limit is 64, then the
   // hardware allows 256 and the fixed preference sets 64. Code 12 is the opposite case, a fixed
   // size of 512 above the hardware's 256. In the cell cases the picture is 128 x 64, so an offset
   // of 200 lies outside it and five cells of 32 need 160 pixels.
   const std::vector<Case> cases = {
      {2, with(full, {{"imageName", "missing.png"}}), 256, ""},
      {3, with(full, {{"imageName", "wide.png"}}), 64, ""},
      {4, with(full, {{"imageName", "tall.png"}}), 64, ""},
      {5, with(full, {{"imageName", "narrow.png"}}), 64, ""},
      {6, with(full, {{"imageName", "low.png"}}), 64, ""},
      {7, with(full, {{"imageName", "wide.png"}}), 256, "64"},
      {8, with(full, {{"imageName", "tall.png"}}), 256, "64"},
      {9, with(full, {{"imageName", "narrow.png"}}), 256, "64"},
      {10, with(full, {{"imageName", "low.png"}}), 256, "64"},
      {11, cells("grid.png", 32, 32), 0, ""},
      {12, cells("grid.png", 32, 32), 256, "512"},
      {13, with(cells("grid.png", 32, 32), {{"cellOffsetX", "200"}}), 256, ""},
      {14, with(cells("grid.png", 32, 32), {{"cellOffsetY", "-3"}}), 256, ""},
      {15, with(cells("grid.png", 32, 32), {{"cellHeight", "0"}}), 256, ""},
      {16, with(cells("grid.png", 32, 32), {{"cellCountY", "0"}}), 256, ""},
      {17, with(cells("grid.png", 32, 32), {{"cellCountX", "5"}}), 256, ""},
      {18, {{"imageName", "packed.dbm"}, {"imageMode", "KEY"}}, 256, ""},
      {19, {{"imageName", "blank.png"}, {"imageMode", "KEY"}}, 256, ""},
      {20, with(cells("grid.png", 32, 32), {{"frameCount", "5"}}), 256, ""},
      {21, {{"imageMode", "LINK"}}, 256, ""},
      {22, {{"imageMode", "LINK"}, {"linkImageMaps", "grid"}}, 256, ""},
      {23, {{"imageMode", "LINK"}, {"linkImageMaps", "Nope Nada"}}, 256, ""},
   };
   for (const Case& c : cases)
   {
      // The limit, the preference, the variable and the console lines outlive a case, so each is
      // set again before the build; otherwise an earlier failure could satisfy the checks.
      setLimit(c.limit);
      Con::setVariable("$pref::ZYP::imageMapFixedMaxTextureSize", c.fixedLimit);
      Con::setVariable("$imageMapError", "");
      lines().clear();
      // A name for each code ties the callback and the console line to this build, and lets the
      // lookup below prove that the failed map was not left registered.
      const std::string name = "Failing" + std::to_string(c.code);
      EXPECT_FALSE(build(name.c_str(), c.fields)) << c.code;
      const std::string text = zypImageMapDatablock::getErrorText(c.code);
      EXPECT_EQ(zypImageMapDatablock::getLastError(), c.code);
      EXPECT_EQ(std::string(Con::getVariable("$imageMapError")), name + "|" + std::to_string(c.code) + "|" + text);
      // The message names the image file where the map has one.
      std::string message = "ImageMap(" + name + ") Error: '" + text + "' (" + std::to_string(c.code) + ")";
      // The LINK cases have no imageName among their fields, so their message ends after the code.
      for (const auto& [field, value] : c.fields)
         if (std::string(field) == "imageName")
            message += " - file '" + value + "'";
      EXPECT_TRUE(printed(message)) << c.code;
      EXPECT_FALSE(Sim::findObject(name.c_str())) << c.code;
   }

   // An invalid mode can only be set natively (the field's labels map unknown text to FULL).
   zypImageMapDatablock* map = new zypImageMapDatablock;
   map->assignName("BadMode");
   // The cast gives a value outside the four modes, which reaches the mode check during
   // registration.
   map->setImageMode(zypImageMapDatablock::ImageMode(7));
   EXPECT_FALSE(map->registerObject());
   // Registration failed, so the map still belongs to the test and is deleted by hand.
   delete map;
   EXPECT_EQ(zypImageMapDatablock::getLastError(), 1);
   EXPECT_EQ(std::string(Con::getVariable("$imageMapError")), "BadMode|1|Invalid Mode; must be FULL, KEY, CELL or LINK!");

   // The echo can be switched off; the callback still runs.
   Con::setVariable("$pref::ZYP::imageMapEchoErrors", "false");
   lines().clear();
   EXPECT_FALSE(build("Quiet", {{"imageMode", "LINK"}}));
   EXPECT_TRUE(lines().empty());
   EXPECT_EQ(std::string(Con::getVariable("$imageMapError")), "Quiet|21|No LINK mode image-maps selected!");
}

TEST_F(ImageMapDatablock, WithoutAGLContextTheLimitIsInvalid)
{
   writeGradient("grid.png", 64, 64);
   // Takes the GL functions away, so the size query returns 0 and the build fails with code 11, as
   // it does above with a limit of 0.
   GLLoader::unload();
   EXPECT_EQ(zypImageMapDatablock::getHardwareMaxTextureSize(), 0);
   EXPECT_FALSE(build("Headless", cells("grid.png", 32, 32)));
   EXPECT_EQ(zypImageMapDatablock::getLastError(), 11);
   EXPECT_EQ(call({"getZYPMaxTextureSize"}), "0");
}

TEST_F(ImageMapDatablock, CompilesFromTheCallbacksAreRefused)
{
   writeGradient("grid.png", 64, 64);
   zypImageMapDatablock* other = build("Other", cells("grid.png", 32, 32));
   ASSERT_TRUE(other);
   // The callback runs in the middle of a compilation and tries to start another. Other was built
   // before the function existed, and the name test keeps it to the compilation of Outer.
   Con::evaluate("function onImageMapPackStart(%name) { if (%name $= \"Outer\") $nested = Other.compile(); }");
   lines().clear();
   zypImageMapDatablock* outer = build("Outer", cells("grid.png", 16, 16));
   ASSERT_TRUE(outer);
   // The outer map must finish unharmed: 64 / 16 gives 4 x 4 = 16 frames. Other keeps the 2 x 2
   // frames of its earlier build.
   EXPECT_EQ(outer->getFrameCount(), 16u);
   EXPECT_EQ(std::string(Con::getVariable("$nested")), "0");
   EXPECT_TRUE(printed("zypImageMapDatablock::compileImageMap() - Cannot compile 'Other' while another image-map "
                       "is compiling!"));
   EXPECT_TRUE(other->isValid());
   EXPECT_EQ(other->getFrameCount(), 4u);

   // From the error callback: the error code stays the failing map's.
   Con::evaluate("function onImageMapPackStart(%name) {}");
   // Tries both ways of compiling from within a failure: a direct call on an existing map and the
   // declaration of a new one.
   Con::evaluate("function onImageMapError(%name, %code, %text) { $nested = Other.compile(); "
                 "datablock zypImageMapDatablock(Declared) { imageName = \"grid.png\"; cellWidth = 8; cellHeight = 8; }; }");
   Con::setVariable("$nested", "");
   EXPECT_FALSE(build("Broken", {{"imageMode", "LINK"}}));
   EXPECT_EQ(std::string(Con::getVariable("$nested")), "0");
   // The refused attempts must not replace the last error, which a caller reads after the build
   // has returned.
   EXPECT_EQ(zypImageMapDatablock::getLastError(), 21);
   EXPECT_FALSE(Sim::findObject("Declared"));
   EXPECT_TRUE(other->isValid());
   Con::evaluate("function onImageMapError(%name, %code, %text) {}");
   // The failed build must have released the compiling state, or this call would be refused as
   // well.
   EXPECT_TRUE(other->compileImageMap());
}

TEST_F(ImageMapDatablock, ACallbackMayDeleteTheCompilingMap)
{
   writeGradient("grid.png", 64, 64);
   zypImageMapDatablock* doomed = build("Doomed", cells("grid.png", 32, 32));
   ASSERT_TRUE(doomed);
   // Doomed is compiled once before this function exists, so the deletion strikes during the
   // second compilation, started from script below. The native pointer is not used after that.
   Con::evaluate("function onImageMapPackStart(%name) { if (%name $= \"Doomed\") Doomed.delete(); }");
   EXPECT_EQ(Con::evaluate("return Doomed.compile();"), std::string("0"));
   EXPECT_FALSE(Sim::findObject("Doomed"));
   Con::evaluate("function onImageMapPackStart(%name) {}");
   // The compiling state is shared by the class and must be cleared even though the map that set
   // it is gone; otherwise later compilations would be refused.
   EXPECT_FALSE(zypImageMapDatablock::isCompiling());
}

// ---- Users ----

TEST_F(ImageMapDatablock, UsersBuildAndReleaseThePages)
{
   writeGradient("grid.png", 64, 64);
   // Both defaults are set before the build, so the new map starts without pages and may drop them
   // again.
   Con::setVariable("$pref::ZYP::imageMapPreloadDefault", "0");
   Con::setVariable("$pref::ZYP::imageMapAllowUnloadDefault", "1");
   zypImageMapDatablock* lazy = build("Lazy", cells("grid.png", 32, 32));
   ASSERT_TRUE(lazy);
   // The page count is known from the compilation, before a page has been built.
   EXPECT_EQ(method(lazy, "getTexturePageCount"), "1");
   EXPECT_FALSE(lazy->getPagesBuilt());
   EXPECT_EQ(lazy->getReferenceCount(), 0);

   zypImageMapDatablock* first = nullptr;
   zypImageMapDatablock* second = nullptr;
   zypImageMapDatablock::assignImageMapRef(lazy, &first);
   EXPECT_TRUE(lazy->getPagesBuilt());
   // Assigning the same map to the same slot again adds no user, so two slots give a count of two
   // and not three.
   zypImageMapDatablock::assignImageMapRef(lazy, &first);
   zypImageMapDatablock::assignImageMapRef(lazy, &second);
   EXPECT_EQ(lazy->getReferenceCount(), 2);
   zypImageMapDatablock::assignImageMapRef(nullptr, &first);
   EXPECT_EQ(first, nullptr);
   EXPECT_TRUE(lazy->getPagesBuilt());
   zypImageMapDatablock::assignImageMapRef(nullptr, &second);
   EXPECT_EQ(lazy->getReferenceCount(), 0);
   // The pages go with the last user, while the layout stays, so the page count is still 1 and the
   // next user can have them built again.
   EXPECT_FALSE(lazy->getPagesBuilt());
   EXPECT_EQ(lazy->getTexturePageCount(), 1u);

   // Reassigning moves the reference; a preloaded map keeps its pages.
   Con::setVariable("$pref::ZYP::imageMapPreloadDefault", "");
   zypImageMapDatablock* kept = build("Kept", cells("grid.png", 16, 16));
   ASSERT_TRUE(kept);
   EXPECT_TRUE(kept->getPagesBuilt());
   // A preloaded map holds one reference of its own, which keeps its pages when the other users
   // leave.
   EXPECT_EQ(kept->getReferenceCount(), 1);
   zypImageMapDatablock::assignImageMapRef(lazy, &first);
   // Giving the slot another map drops the old reference and takes the new one in a single call:
   // lazy falls from 1 to 0 and loses its pages, and kept rises from 1 to 2.
   zypImageMapDatablock::assignImageMapRef(kept, &first);
   EXPECT_EQ(lazy->getReferenceCount(), 0);
   EXPECT_FALSE(lazy->getPagesBuilt());
   EXPECT_EQ(kept->getReferenceCount(), 2);
   zypImageMapDatablock::assignImageMapRef(nullptr, &first);
   EXPECT_TRUE(kept->getPagesBuilt());

   // Without allowUnload the pages outlive the last user.
   lazy->setAllowUnload(false);
   zypImageMapDatablock::assignImageMapRef(lazy, &first);
   zypImageMapDatablock::assignImageMapRef(nullptr, &first);
   EXPECT_TRUE(lazy->getPagesBuilt());

   // A recompilation keeps the count and rebuilds at once.
   zypImageMapDatablock::assignImageMapRef(kept, &second);
   EXPECT_TRUE(kept->compileImageMap());
   EXPECT_EQ(kept->getReferenceCount(), 2);
   EXPECT_TRUE(kept->getPagesBuilt());
   // The map remembers the addresses of its slots, so a local slot must be emptied before it goes
   // out of scope; otherwise a later deletion of the map would write to dead memory.
   zypImageMapDatablock::assignImageMapRef(nullptr, &second);
}

TEST_F(ImageMapDatablock, DeletingAMapClearsEverySlotAndField)
{
   writeGradient("grid.png", 64, 64);
   zypImageMapDatablock* map = build("Shared", cells("grid.png", 32, 32));
   ASSERT_TRUE(map);
   zypImageMapDatablock* slots[3] = {};
   for (zypImageMapDatablock*& slot : slots)
      zypImageMapDatablock::assignImageMapRef(map, &slot);
   // Three slots and the map's own preload reference.
   EXPECT_EQ(map->getReferenceCount(), 4);

   zypImageMapDatablockPtr fieldA, fieldB;
   const char* byName = "Shared";
   // Con::setData() takes an array of strings, hence the address of the pointer. The field accepts
   // a name or an id, and reads back as the id whichever was given.
   Con::setData(TypezypImageMapDatablockPtr, &fieldA, 0, &byName);
   const std::string id = idText(map);
   const char* byId = id.c_str();
   Con::setData(TypezypImageMapDatablockPtr, &fieldB, 0, &byId);
   EXPECT_EQ(fieldA.getObject(), map);
   EXPECT_EQ(fieldB.getObject(), map);
   EXPECT_EQ(std::string(Con::getData(TypezypImageMapDatablockPtr, &fieldA, 0)), id);
   // The field counts no user.
   EXPECT_EQ(map->getReferenceCount(), 4);

   map->deleteObject();
   // Deleting the map sets each slot to null through its stored address, without the owners being
   // asked.
   for (zypImageMapDatablock* slot : slots)
      EXPECT_EQ(slot, nullptr);
   EXPECT_TRUE(fieldA.isNull());
   EXPECT_TRUE(fieldB.isNull());
   EXPECT_STREQ(Con::getData(TypezypImageMapDatablockPtr, &fieldA, 0), "");
   // A cleared slot takes a new map as any other.
   zypImageMapDatablock* again = build("Again", cells("grid.png", 32, 32));
   zypImageMapDatablock::assignImageMapRef(again, &slots[0]);
   // One slot and the preload reference; the slot carries nothing over from the deleted map.
   EXPECT_EQ(again->getReferenceCount(), 2);
   zypImageMapDatablock::assignImageMapRef(nullptr, &slots[0]);
}

TEST_F(ImageMapDatablock, PointerTypeTakesOnlyImageMaps)
{
   writeGradient("grid.png", 64, 64);
   zypImageMapDatablock* map = build("Typed", cells("grid.png", 32, 32));
   // An object that exists but has another class, so the lookup by name succeeds and the class
   // test has to refuse it.
   make<SimObject>("NotAMap");
   zypImageMapDatablockPtr field;
   const char* name = "Typed";
   Con::setData(TypezypImageMapDatablockPtr, &field, 0, &name);
   EXPECT_EQ(field.getObject(), map);

   const char* other = "NotAMap";
   Con::setData(TypezypImageMapDatablockPtr, &field, 0, &other);
   // A refused object empties the field instead of leaving the previous map in it.
   EXPECT_TRUE(field.isNull());
   EXPECT_TRUE(printed("Object 'NotAMap' is not a member of the 'zypImageMapDatablock' data block class"));

   field = map;
   const char* empty = "";
   lines().clear();
   Con::setData(TypezypImageMapDatablockPtr, &field, 0, &empty);
   EXPECT_TRUE(field.isNull());
   EXPECT_TRUE(lines().empty());

   ConsoleBaseType* type = Con::getType(TypezypImageMapDatablockPtr);
   ASSERT_TRUE(type);
   EXPECT_TRUE(type->isDatablock());
   EXPECT_STREQ(type->getTypeClassName(), "zypImageMapDatablock");
   field = map;
   const char* two[] = {"Typed", "Typed"};
   // Two values for one pointer are refused before the field is touched, so it keeps its map,
   // unlike the wrong class above, which clears it.
   type->setData(&field, 2, two, nullptr, 0);
   EXPECT_TRUE(printed("Cannot set multiple args to a single pointer."));
   EXPECT_EQ(field.getObject(), map);
}

// ---- Script methods ----

TEST_F(ImageMapDatablock, MethodsAnswerAndRefuseBadIndices)
{
   writeGradient("grid.png", 128, 64);
   zypImageMapDatablock* map = build("Methods", cells("grid.png", 32, 32, true));
   ASSERT_TRUE(map);
   // 128 / 32 by 64 / 32 gives 4 x 2 = 8 frames, numbered 0 to 7, which is the range the messages
   // below print.
   EXPECT_EQ(method(map, "getFrameCount"), "8");
   EXPECT_EQ(method(map, "getFrameSize", {"3"}), "32 32");
   EXPECT_EQ(method(map, "getFrameTexturePage", {"3"}), "0");
   EXPECT_EQ(method(map, "getImageMapMode"), "CELL");
   EXPECT_EQ(method(map, "getSrcBitmapName"), field(map, "imageName"));
   EXPECT_EQ(method(map, "getTexturePageFrameCount", {"0"}), "8");
   EXPECT_EQ(call({"getZYPMaxTextureSize"}), "256");

   lines().clear();
   EXPECT_EQ(method(map, "getFrameSize", {"-1"}), "");
   EXPECT_TRUE(printed("zypImageMapDatablock::getImageMapFrameSize() - Invalid Frame; Allowed range is 0 to 7"));
   // The index equal to the count is the first bad one. A number is returned as 0, which is also a
   // valid page, so the second console line is what marks the refusal.
   EXPECT_EQ(method(map, "getFrameTexturePage", {"8"}), "0");
   EXPECT_EQ(lines().size(), 2u);
   EXPECT_EQ(method(map, "getTexturePageSize", {"1"}), "");
   EXPECT_TRUE(printed("zypImageMapDatablock::getImageMapTextureSize() - Invalid Texture Page; Allowed range is 0 to 0"));
   EXPECT_EQ(method(map, "getTexturePageFrameCount", {"-1"}), "0");
   EXPECT_TRUE(printed(
      "zypImageMapDatablock::getTexturePageFrameCount() - Invalid Texture Page; Allowed range is 0 to 0"));

   method(map, "setFilterMode", {"none"});
   EXPECT_EQ(method(map, "getFilterMode"), "SMOOTH");
   method(map, "setFilterMode", {"FUZZY"});
   EXPECT_TRUE(printed("zypImageMapDatablock::setFilterMode() - Invalid Filter Mode Specified! (FUZZY)"));
   // The cast passes by the text check of the script method, and the getter must answer with its
   // fallback text for a value that has no label.
   map->setFilterMode(zypImageMapDatablock::FilterMode(5));
   EXPECT_EQ(method(map, "getFilterMode"), "Undefined ImageMap Error; please report this problem!");

   // Recompiling every map picks up changed fields.
   map->setDataField(StringTable->insert("cellWidth"), nullptr, "64");
   call({"recompileAllImageMaps"});
   EXPECT_EQ(method(map, "getFrameCount"), "4");
}

}  // namespace
