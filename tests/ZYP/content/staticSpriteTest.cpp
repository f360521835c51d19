// Static sprites: the setters' refusals and messages, drawing in a real GL window
// (the class batch and direct drawing give the same pixels in the same order, flips
// mirror the frame, a map recompiled to fewer frames clamps the drawn frame) and the
// "2DSS" block through scene files, copies and clones. Skipped without a display.
#include "ZYP/render/sceneGLFixture.h"

#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/content/zypStaticSprite.h"
#include <fstream>
#include <iterator>
#include <utility>

namespace {

typedef std::pair<ColorI, ColorI> Halves;

const ColorI Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), Yellow(255, 255, 0), White(255, 255, 255),
   Magenta(255, 0, 255), Cyan(0, 255, 255), Grey(128, 128, 128);

class StaticSprite : public SceneGLTest
{
protected:
   void SetUp() override
   {
      SceneGLTest::SetUp();
      if (opened)
         installScripts();
   }

   /// A sheet of 4 x 4-pixel cells side by side, cell i with the halves of cells[i]
   /// (left, right), opaque.
   static void writeSheet(const char* file, const std::vector<Halves>& cells)
   {
      writeTestPng(file, 4 * U32(cells.size()), 4, [&](S32 x, S32) {
         const Halves& cell = cells[U32(x) / 4];
         return (x % 4) < 2 ? cell.first : cell.second;
      });
   }

   /// The four-cell map "Sheet": red | green, blue | yellow, white | magenta, cyan | grey.
   zypImageMapDatablock* sheet()
   {
      writeSheet("sheet.png", {{Red, Green}, {Blue, Yellow}, {White, Magenta}, {Cyan, Grey}});
      return cellMap("Sheet", "sheet.png", 4, 4);
   }

   zypStaticSprite* spriteAt(const Point2F& position, const Point2F& size, const char* map, U32 frame)
   {
      zypStaticSprite* sprite = make<zypStaticSprite>();
      sprite->setSize(size);
      sprite->setPosition(position);
      graph->addToScene(sprite);
      EXPECT_TRUE(sprite->setImageMap(map, frame));
      return sprite;
   }

   std::vector<ColorI> frame() const
   {
      std::vector<ColorI> pixels;
      for (S32 y = 0; y < Size; y++)
         for (S32 x = 0; x < Size; x++)
            pixels.push_back(pixel(x, y));
      return pixels;
   }

   static bool sameColour(const ColorI& a, const ColorI& b)
   {
      return a.red == b.red && a.green == b.green && a.blue == b.blue;
   }
};

// ---- Setters ----

TEST_F(StaticSprite, SettersRefuseWithTheirMessagesAndKeepTheOldState)
{
   ASSERT_NE(sheet(), nullptr);
   zypStaticSprite* sprite = make<zypStaticSprite>();
   graph->addToScene(sprite);
   lines().clear();

   // Without a map.
   EXPECT_FALSE(sprite->setImageMap("", 0));
   EXPECT_FALSE(sprite->setImageMap(nullptr, 0));
   EXPECT_TRUE(lines().empty());
   EXPECT_FALSE(sprite->setFrame(0));
   EXPECT_TRUE(printed("zypStaticSprite::setFrame() - Cannot set Frame without existing zypImageMapDatablock Datablock!"));
   EXPECT_STREQ(sprite->getImageMapName(), "");

   struct Case
   {
      const char* map;
      U32 frame;
      const char* message;
   } refused[] = {
      {"NoSuchMap", 0, "zypStaticSprite::setImageMap() - zypImageMapDatablock Datablock is invalid! (NoSuchMap)"},
      {"RootGroup", 0, "zypStaticSprite::setImageMap() - zypImageMapDatablock Datablock is invalid! (RootGroup)"},
      {"Sheet", 4, "zypStaticSprite::setImageMap() - Invalid Frame #4 for zypImageMapDatablock Datablock! (Sheet)"},
      {"Sheet", U32(-1), "zypStaticSprite::setImageMap() - Invalid Frame #-1 for zypImageMapDatablock Datablock! (Sheet)"},
   };
   for (const Case& c : refused)
   {
      lines().clear();
      EXPECT_FALSE(sprite->setImageMap(c.map, c.frame)) << c.message;
      EXPECT_TRUE(printed(c.message)) << c.message;
   }
   EXPECT_EQ(sprite->getImageMap(), nullptr);

   ASSERT_TRUE(sprite->setImageMap("Sheet", 2));
   EXPECT_STREQ(sprite->getImageMapName(), "Sheet");
   lines().clear();
   EXPECT_FALSE(sprite->setFrame(U32(-1)));
   EXPECT_TRUE(printed("zypStaticSprite::setFrame() - Invalid Frame #-1 for zypImageMapDatablock Datablock! (Sheet)"));
   EXPECT_FALSE(sprite->setImageMap("NoSuchMap", 0));
   EXPECT_STREQ(sprite->getImageMapName(), "Sheet");
   EXPECT_EQ(sprite->getFrame(), 2u);
   EXPECT_TRUE(sprite->setFrame(3));
   EXPECT_EQ(sprite->getFrame(), 3u);
}

TEST_F(StaticSprite, ScriptFieldsAndMethods)
{
   ASSERT_NE(sheet(), nullptr);
   zypStaticSprite* sprite = make<zypStaticSprite>();
   // The fields go through the setters: imageMap takes frame 0, frame needs the map.
   sprite->setDataField(StringTable->insert("frame"), nullptr, "2");
   EXPECT_EQ(sprite->getFrame(), 0u);
   sprite->setDataField(StringTable->insert("imageMap"), nullptr, "Sheet");
   sprite->setDataField(StringTable->insert("frame"), nullptr, "3");
   EXPECT_EQ(method(sprite, "getImageMap"), "Sheet");
   EXPECT_EQ(method(sprite, "getFrame"), "3");
   EXPECT_STREQ(sprite->getDataField(StringTable->insert("frame"), nullptr), "3");
   EXPECT_STREQ(sprite->getDataField(StringTable->insert("imageMap"), nullptr), "Sheet");

   EXPECT_EQ(method(sprite, "setImageMap", {"Sheet"}), "1");
   EXPECT_EQ(method(sprite, "getFrame"), "0");
   EXPECT_EQ(method(sprite, "setImageMap", {"Sheet", "-1"}), "0");
   EXPECT_EQ(method(sprite, "setImageMap", {""}), "0");
   EXPECT_EQ(method(sprite, "setFrame", {"1"}), "1");
   EXPECT_EQ(method(sprite, "getFrame"), "1");

   // Deleting the map clears the sprite's pointer; the field keeps the name.
   Sim::findObject("Sheet")->deleteObject();
   EXPECT_EQ(method(sprite, "getImageMap"), "");
   EXPECT_STREQ(sprite->getDataField(StringTable->insert("imageMap"), nullptr), "Sheet");
   EXPECT_EQ(method(sprite, "setFrame", {"0"}), "0");
}

// ---- Drawing ----

TEST_F(StaticSprite, BatchedAndDirectDrawingGiveTheSamePixels)
{
   ASSERT_NE(sheet(), nullptr);
   // Overlapping sprites of one layer: the later added lies on top. The middle one is
   // flipped, the last turned a quarter.
   std::vector<zypStaticSprite*> sprites = {
      spriteAt(Point2F(30, 30), Point2F(40, 40), "Sheet", 0),
      spriteAt(Point2F(50, 45), Point2F(40, 40), "Sheet", 1),
      spriteAt(Point2F(65, 60), Point2F(40, 40), "Sheet", 2),
      spriteAt(Point2F(40, 70), Point2F(20, 40), "Sheet", 3),
   };
   sprites[1]->setFlip(true, true);
   sprites[3]->setRotation(90.0f);
   step();

   auto draw = [&](U32 directMask) {
      for (U32 i = 0; i < sprites.size(); i++)
         sprites[i]->setBlendingEnabled(!(directMask & (1u << i)));
      clear();
      const U32 before = zypQuadBatch::getDrawCount();
      render();
      const std::vector<ColorI> pixels = frame();
      return std::make_pair(pixels, zypQuadBatch::getDrawCount() - before);
   };
   // Blending off draws the opaque sheet directly with the same result.
   const auto direct = draw(0xF);
   EXPECT_EQ(direct.second, 0u);
   EXPECT_FALSE(sprites[0]->drawsBatched());
   const auto batched = draw(0);
   EXPECT_EQ(batched.second, 1u);
   EXPECT_TRUE(sprites[0]->drawsBatched());
   // Direct drawing between batched sprites flushes them first, so the order holds.
   const auto mixed = draw(0x5);
   EXPECT_EQ(mixed.second, 2u);
   for (const auto* result : {&batched, &mixed})
   {
      U32 different = 0;
      for (size_t i = 0; i < direct.first.size(); i++)
         different += !sameColour(direct.first[i], result->first[i]);
      EXPECT_EQ(different, 0u);
   }
   // What lies on top: frame 2's right half (magenta, after the flip of none) over frame 1.
   EXPECT_TRUE(sameColour(pixel(80, 70), Magenta));
   EXPECT_TRUE(sameColour(pixel(15, 15), Red));

   // A debug overlay sends the sprite the direct way, drawn over the batched ones.
   sprites[2]->setBlendingEnabled(true);
   EXPECT_TRUE(sprites[2]->drawsBatched());
   sprites[2]->setDebugMask(1u << 1);
   EXPECT_FALSE(sprites[2]->drawsBatched());
   sprites[2]->setDebugMask(1u);   // statistics draw nothing over objects
   EXPECT_TRUE(sprites[2]->drawsBatched());
   graph->setDebugMask(1u << 1);
   EXPECT_FALSE(sprites[2]->drawsBatched());
   graph->setDebugMask(0);
   sprites[2]->setBlendColor(ColorF(1.0f, 1.0f, 1.0f, 0.5f));
   EXPECT_FALSE(sprites[2]->drawsBatched());
}

TEST_F(StaticSprite, FlipsMirrorTheFrame)
{
   zypImageMapDatablock* map = sheet();
   ASSERT_NE(map, nullptr);
   zypStaticSprite* sprite = spriteAt(Point2F(50, 50), Point2F(40, 40), "Sheet", 0);
   step();
   struct Case
   {
      bool flipX;
      bool batched;
      ColorI left, right;
   } cases[] = {
      {false, true, Red, Green},
      {true, true, Green, Red},
      {false, false, Red, Green},
      {true, false, Green, Red},
   };
   const zypFrameTexCoords before = map->getFrame(0).texCoords;
   for (const Case& c : cases)
   {
      sprite->setFlip(c.flipX, false);
      sprite->setBlendingEnabled(c.batched);
      step();   // the world corners follow the flip
      clear();
      render();
      EXPECT_TRUE(sameColour(pixel(40, 50), c.left)) << c.flipX << c.batched;
      EXPECT_TRUE(sameColour(pixel(60, 50), c.right)) << c.flipX << c.batched;
   }
   // The frame's texture coordinates are not touched.
   const zypFrameTexCoords& after = map->getFrame(0).texCoords;
   EXPECT_EQ(before.uMin, after.uMin);
   EXPECT_EQ(before.uMax, after.uMax);
}

TEST_F(StaticSprite, MapRecompiledToFewerFramesKeepsTheFrameAndDrawsTheLast)
{
   zypImageMapDatablock* map = sheet();
   ASSERT_NE(map, nullptr);
   zypStaticSprite* sprite = spriteAt(Point2F(50, 50), Point2F(40, 40), "Sheet", 3);
   step();
   map->setDataField(StringTable->insert("cellCountX"), nullptr, "2");
   ASSERT_TRUE(map->compileImageMap());
   ASSERT_EQ(map->getFrameCount(), 2u);
   EXPECT_EQ(sprite->getFrame(), 3u);
   for (bool batched : {true, false})
   {
      sprite->setBlendingEnabled(batched);
      clear();
      render();
      EXPECT_TRUE(sameColour(pixel(40, 50), Blue)) << batched;   // frame 1
      EXPECT_TRUE(sameColour(pixel(60, 50), Yellow)) << batched;
   }

   // A failed recompilation leaves the map invalid: nothing is drawn, the frame stays.
   map->setDataField(StringTable->insert("cellCountX"), nullptr, "9");
   EXPECT_FALSE(map->compileImageMap());
   EXPECT_EQ(sprite->getImageMap(), nullptr);
   EXPECT_EQ(sprite->getFrame(), 3u);
   clear();
   render();
   EXPECT_TRUE(sameColour(pixel(50, 50), ColorI(0, 0, 0)));
}

// ---- Stream block ----

TEST_F(StaticSprite, BlocksRoundTripThroughSceneFilesCopiesAndClones)
{
   ASSERT_NE(sheet(), nullptr);
   zypStaticSprite* a = spriteAt(Point2F(20, 20), Point2F(10, 10), "Sheet", 2);
   zypStaticSprite* none = make<zypStaticSprite>();
   graph->addToScene(none);
   ASSERT_TRUE(graph->saveScene("out/sprites.scn"));

   // The block follows the scene object's: tag, version 3, flag, name, frame.
   const std::vector<U8> bytes = fileBytes("out/sprites.scn");
   const std::string text(bytes.begin(), bytes.end());
   const size_t at = text.find("2DSS");
   ASSERT_NE(at, std::string::npos);
   const std::vector<U8> block(bytes.begin() + at, bytes.begin() + at + 19);
   const std::vector<U8> expected = {'2', 'D', 'S', 'S', 3, 0, 0, 0, 1, 5, 'S', 'h', 'e', 'e', 't', 2, 0, 0, 0};
   EXPECT_EQ(block, expected);
   const size_t second = text.find("2DSS", at + 4);
   ASSERT_NE(second, std::string::npos);
   EXPECT_EQ(bytes[second + 8], 0u);   // the sprite without a map: flag 0, nothing after
   EXPECT_EQ(second + 9, bytes.size());

   ASSERT_TRUE(graph->loadScene("out/sprites.scn"));
   ASSERT_EQ(graph->getSceneObjectCount(), 2u);
   zypStaticSprite* loaded = dynamic_cast<zypStaticSprite*>(graph->getSceneObject(0));
   ASSERT_NE(loaded, nullptr);
   EXPECT_STREQ(loaded->getImageMapName(), "Sheet");
   EXPECT_EQ(loaded->getFrame(), 2u);
   zypStaticSprite* loadedNone = dynamic_cast<zypStaticSprite*>(graph->getSceneObject(1));
   ASSERT_NE(loadedNone, nullptr);
   EXPECT_EQ(loadedNone->getImageMap(), nullptr);

   // Clones and copies share map and frame; a copy of a sprite without a map drops its own.
   zypStaticSprite* clone = dynamic_cast<zypStaticSprite*>(loaded->clone(false));
   ASSERT_NE(clone, nullptr);
   Sim::getRootGroup()->addObject(clone);
   EXPECT_STREQ(clone->getImageMapName(), "Sheet");
   EXPECT_EQ(clone->getFrame(), 2u);
   EXPECT_TRUE(clone->copy(loadedNone, false));
   EXPECT_EQ(clone->getImageMap(), nullptr);
   EXPECT_TRUE(loadedNone->copy(loaded, false));
   EXPECT_EQ(loadedNone->getFrame(), 2u);
   EXPECT_STREQ(loadedNone->getImageMapName(), "Sheet");

   // saveCopy / loadCopy.
   EXPECT_EQ(method(loaded, "saveCopy", {"out/sprite.copy"}), "1");
   zypStaticSprite* fresh = make<zypStaticSprite>();
   graph->addToScene(fresh);
   EXPECT_EQ(method(fresh, "loadCopy", {"out/sprite.copy"}), "1");
   EXPECT_STREQ(fresh->getImageMapName(), "Sheet");
   EXPECT_EQ(fresh->getFrame(), 2u);
   (void)a;
}

TEST_F(StaticSprite, BlockNamingAMissingMapWarnsButLoads)
{
   ASSERT_NE(sheet(), nullptr);
   spriteAt(Point2F(20, 20), Point2F(10, 10), "Sheet", 1);
   ASSERT_TRUE(graph->saveScene("out/missing.scn"));
   Sim::findObject("Sheet")->deleteObject();
   lines().clear();
   ASSERT_TRUE(graph->loadScene("out/missing.scn"));
   EXPECT_TRUE(printed("zypStaticSprite::setImageMap() - zypImageMapDatablock Datablock is invalid! (Sheet)"));
   ASSERT_EQ(graph->getSceneObjectCount(), 1u);
   zypStaticSprite* loaded = dynamic_cast<zypStaticSprite*>(graph->getSceneObject(0));
   ASSERT_NE(loaded, nullptr);
   EXPECT_EQ(loaded->getImageMap(), nullptr);

   // A block cut short fails the load.
   const std::vector<U8> bytes = fileBytes("out/missing.scn");
   std::ofstream cut(dir / "out" / "cut.scn", std::ios::binary);
   cut.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size() - 2));
   cut.close();
   EXPECT_FALSE(graph->loadScene("out/cut.scn"));
   EXPECT_EQ(graph->getSceneObjectCount(), 0u);
}

}  // namespace
