// Chunked images and chunked sprites: a 600 x 300 picture cut into 3 x 2 tiles and
// drawn in a real GL window (the last column and row take only their 88 and 44
// pixels), repeats and their limits, and the "2DCS" block through scene files.
#include "ZYP/render/sceneGLFixture.h"

#include "ZYP/content/zypChunkedImageDatablock.h"
#include "ZYP/content/zypChunkedSprite.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Draws a generated picture through a sprite in a GL scene and reads window pixels back, so that a
// wrong tile, offset or repeat shows up as a wrong colour. The fixture registers the image under a
// name, puts a sprite into the shared scene graph and renders a frame; the tests then look at
// pixels, console lines or saved bytes. Images must be registered before a sprite can take them by
// name, and a frame must be drawn after a change before its pixels are read. The later tests need
// no pixels: they check the repeat limits and the saved block.
const ColorI Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), Magenta(255, 0, 255), Cyan(0, 255, 255),
   White(255, 255, 255), Black(0, 0, 0);

class ChunkedSprite : public SceneGLTest
{
protected:
   /// 600 x 300: the first row of tiles red | green | blue, whose last 44 columns are
   /// magenta; the second row (44 lines) cyan over white from line 278.
   zypChunkedImageDatablock* bigImage()
   {
      // The order of the conditions makes the layout: the row tests come first, so a pixel at
      // (580, 290) is white although its column would make it magenta. The limits 256 and 512 lie
      // on tile borders, while 556 and 278 lie inside the last column and row, so stretched or
      // shifted edge tiles change the colours seen.
      writeTestPng("big.png", 600, 300, [](S32 x, S32 y) {
         if (y >= 278)
            return White;
         if (y >= 256)
            return Cyan;
         if (x >= 556)
            return Magenta;
         if (x >= 512)
            return Blue;
         return x >= 256 ? Green : Red;
      });
      return image("Big", "big.png");
   }

   // Returns null when registration fails, and deletes the block itself in that case, since it has
   // not been handed to the root group yet. The file and the name are set before registerObject()
   // because that call loads the picture, and sprites look it up by name.
   static zypChunkedImageDatablock* image(const char* name, const char* file)
   {
      zypChunkedImageDatablock* block = new zypChunkedImageDatablock;
      block->setImageName(file);
      block->assignName(name);
      if (!block->registerObject())
      {
         delete block;
         return nullptr;
      }
      Sim::getRootGroup()->addObject(block);
      return block;
   }

   zypChunkedSprite* spriteAt(const Point2F& position, const Point2F& size)
   {
      zypChunkedSprite* sprite = make<zypChunkedSprite>();
      sprite->setSize(size);
      sprite->setPosition(position);
      graph->addToScene(sprite);
      return sprite;
   }

   void draw()
   {
      step();
      clear();
      render();
   }

   bool near(S32 x, S32 y, ColorI colour) const { return colourNear(x, y, colour); }
};

// ---- Image ----

TEST_F(ChunkedSprite, ImageIsCutIntoTilesWithShortLastColumnAndRow)
{
   zypChunkedImageDatablock* big = bigImage();
   ASSERT_NE(big, nullptr);
   EXPECT_TRUE(big->isValid());
   const ChunkedTexture* texture = big->getChunkedTexture();
   ASSERT_NE(texture, nullptr);
   // 600 is 256 + 256 + 88 and 300 is 256 + 44, which gives three columns and two rows. The corner
   // tile lies in a texture of the next powers of two, 128 x 64, so drawing must stop at 88/128
   // and 44/64 of it.
   EXPECT_EQ(texture->columns, 3u);
   EXPECT_EQ(texture->rows, 2u);
   EXPECT_EQ(texture->getTile(2, 0).getWidth(), 88u);
   EXPECT_EQ(texture->getTile(0, 1).getHeight(), 44u);
   EXPECT_EQ(texture->getTile(2, 1).getObject()->texWidth, 128u);
   EXPECT_EQ(texture->getTile(2, 1).getObject()->texHeight, 64u);

   // Drops earlier console output, so the messages found below come from the failed load.
   lines().clear();
   EXPECT_EQ(image("Missing", "missing.png"), nullptr);
   EXPECT_TRUE(printed("zypChunkedImageDatablock::calculateChunkedImage() - Failed to load Chunked-Image!"));
   EXPECT_TRUE(printed("zypChunkedImageDatablock: file 'missing.png' not found (names are relative to the game "
                       "folder; .jpg, .png, .gif and .bmp are also tried after the name)."));
}

TEST_F(ChunkedSprite, DrawsEveryTileInPlaceAndOnlyTheUsedPartOfTheLastOnes)
{
   ASSERT_NE(bigImage(), nullptr);
   // 60 x 30 world units over 600 x 300 pixels: one window pixel per ten image pixels,
   // the image from (20, 35) to (80, 65).
   zypChunkedSprite* sprite = spriteAt(Point2F(50, 50), Point2F(60, 30));
   ASSERT_TRUE(method(sprite, "setChunkedImage", {"Big"}) == "1");
   draw();
   // Subtract the image corner (20, 35) and multiply by ten to get the image pixel: (58, 45) is
   // about (380, 100), in the green tile, and (78, 45) is about (580, 100), past the magenta
   // border at 556.
   EXPECT_TRUE(near(30, 45, Red));
   EXPECT_TRUE(near(58, 45, Green));
   EXPECT_TRUE(near(73, 45, Blue));
   EXPECT_TRUE(near(78, 45, Magenta));   // the 88-pixel column ends with its own last pixels
   EXPECT_TRUE(near(30, 62, Cyan));
   EXPECT_TRUE(near(30, 64, White));     // the 44-pixel row ends with its own last lines
   EXPECT_TRUE(near(78, 64, White));
   // Three points just outside the right, bottom and left edges at 80, 65 and 20. They must keep
   // the background exactly, which fails if the unused part of an edge texture is drawn too.
   EXPECT_EQ(pixel(82, 45), ColorI(0, 0, 0, 255));
   EXPECT_EQ(pixel(30, 67), ColorI(0, 0, 0, 255));
   EXPECT_EQ(pixel(18, 45), ColorI(0, 0, 0, 255));

   // Two repeats across, one down: two images of 30 units side by side.
   method(sprite, "setRepeat", {"2", "1"});
   draw();
   // Each image is now 30 pixels wide, so one window pixel covers 20 image pixels across. Window x
   // 49 is image x 580 of the first copy and x 53 is image x 60 of the second, which puts the seam
   // at 50. The vertical scale is unchanged.
   EXPECT_TRUE(near(23, 45, Red));
   EXPECT_TRUE(near(49, 45, Magenta));
   EXPECT_TRUE(near(53, 45, Red));
   EXPECT_TRUE(near(79, 45, Magenta));
   EXPECT_TRUE(near(53, 64, White));
}

TEST_F(ChunkedSprite, SpriteWithoutImageDrawsNothing)
{
   zypChunkedSprite* sprite = spriteAt(Point2F(50, 50), Point2F(60, 30));
   lines().clear();
   EXPECT_EQ(method(sprite, "setChunkedImage", {""}), "0");
   EXPECT_TRUE(lines().empty());
   EXPECT_EQ(method(sprite, "setChunkedImage", {"Nothing"}), "0");
   EXPECT_TRUE(printed("zypChunkedSprite::setChunkedImage() - zypChunkedImageDatablock Datablock is invalid! (Nothing)"));
   method(sprite, "setDebugOn", {"1 2 3 4 5"});
   draw();
   // Samples each third pixel both ways over the window; ASSERT ends the test at the first one
   // that is not background.
   for (S32 y = 0; y < Size; y += 3)
      for (S32 x = 0; x < Size; x += 3)
         ASSERT_EQ(pixel(x, y), ColorI(0, 0, 0, 255)) << x << "," << y;

   // An image deleted under the sprite is let go of.
   ASSERT_NE(bigImage(), nullptr);
   EXPECT_EQ(method(sprite, "setChunkedImage", {"Big"}), "1");
   Sim::findObject("Big")->deleteObject();
   EXPECT_EQ(sprite->getChunkedImage(), nullptr);
   draw();
   // With the image still drawn, the centre would be green: (50 - 20) * 10 is image x 300.
   EXPECT_EQ(pixel(50, 50), ColorI(0, 0, 0, 255));
}

// ---- Repeats ----

TEST_F(ChunkedSprite, RepeatArgumentsAndLimits)
{
   zypChunkedSprite* sprite = spriteAt(Point2F(50, 50), Point2F(60, 30));
   // The cases run in order on one sprite, and each starts from the repeats the last one left.
   // That is why the two refused argument counts expect 4 and 5 again: a wrong count changes
   // nothing, while a value outside 1 to 1024 is moved to the nearer limit. A null message means
   // the call must print nothing.
   struct Case
   {
      std::vector<const char*> args;
      U32 x, y;
      const char* message;
   } cases[] = {
      {{"2 3"}, 2, 3, nullptr},
      {{"4", "5"}, 4, 5, nullptr},
      {{"7"}, 4, 5, "zypChunkedSprite::setRepeat() - Invalid number of parameters!"},
      {{"1 2 3"}, 4, 5, "zypChunkedSprite::setRepeat() - Invalid number of parameters!"},
      {{"0", "2"}, 1, 2, "zypChunkedSprite::setRepeat() - Repeats cannot be less than one!"},
      {{"-5 -5"}, 1, 1, "zypChunkedSprite::setRepeat() - Repeats cannot be less than one!"},
      {{"5000 2"}, 1024, 2, "zypChunkedSprite::setRepeat() - Repeats cannot be more than 1024!"},
      {{"1024", "1024"}, 1024, 1024, nullptr},
   };
   for (const Case& c : cases)
   {
      lines().clear();
      // One argument carries both numbers in a single string; two arguments carry one number each.
      if (c.args.size() == 1)
         method(sprite, "setRepeat", {c.args[0]});
      else
         method(sprite, "setRepeat", {c.args[0], c.args[1]});
      EXPECT_EQ(sprite->getRepeatX(), c.x) << c.args[0];
      EXPECT_EQ(sprite->getRepeatY(), c.y) << c.args[0];
      if (c.message)
         EXPECT_TRUE(printed(c.message)) << c.args[0];
      else
         EXPECT_TRUE(lines().empty()) << c.args[0];
   }
}

// ---- Stream block ----

TEST_F(ChunkedSprite, BlockRoundTripsAndHugeRepeatsAreLimited)
{
   ASSERT_NE(bigImage(), nullptr);
   zypChunkedSprite* sprite = spriteAt(Point2F(50, 50), Point2F(60, 30));
   ASSERT_TRUE(sprite->setChunkedImage("Big"));
   sprite->setRepeat(2, 3);
   // A second sprite follows the first in the file. If the reader took too many or too few bytes
   // for the first block, this one's values would come out wrong.
   zypChunkedSprite* after = spriteAt(Point2F(10, 10), Point2F(8, 6));
   after->setRepeat(5, 1);
   ASSERT_TRUE(graph->saveScene("out/chunked.scn"));

   const std::vector<U8> bytes = fileBytes("out/chunked.scn");
   const std::string text(bytes.begin(), bytes.end());
   // Finds the first tag, which belongs to the sprite added first. The block is 21 bytes long with
   // the three-letter name "Big"; another name length would move the repeats.
   const size_t at = text.find("2DCS");
   ASSERT_NE(at, std::string::npos);
   const std::vector<U8> block(bytes.begin() + at, bytes.begin() + at + 21);
   EXPECT_EQ(block, std::vector<U8>({'2', 'D', 'C', 'S', 1, 0, 0, 0, 1, 3, 'B', 'i', 'g', 2, 0, 0, 0, 3, 0, 0, 0}));

   ASSERT_TRUE(graph->loadScene("out/chunked.scn"));
   // Still two, not four: loading replaces the scene's objects, so the sprites are fetched from
   // the graph again.
   ASSERT_EQ(graph->getSceneObjectCount(), 2u);
   zypChunkedSprite* first = dynamic_cast<zypChunkedSprite*>(graph->getSceneObject(0));
   zypChunkedSprite* second = dynamic_cast<zypChunkedSprite*>(graph->getSceneObject(1));
   ASSERT_TRUE(first && second);
   EXPECT_EQ(first->getChunkedImage(), Sim::findObject("Big"));
   EXPECT_EQ(first->getRepeatX(), 2u);
   EXPECT_EQ(first->getRepeatY(), 3u);
   // The next object's block was read in step.
   EXPECT_EQ(second->getChunkedImage(), nullptr);
   EXPECT_EQ(second->getRepeatX(), 5u);
   EXPECT_EQ(second->getPosition(), Point2F(10, 10));

   // Repeats of 0xFFFFFFFF and 0 in a file go through the same limits.
   std::vector<U8> huge(bytes);
   const U32 all = 0xFFFFFFFFu, zero = 0;
   // The repeats start 13 and 17 bytes after the tag, behind 4 tag bytes, 4 version bytes and the
   // 5 bytes up to the end of the name. Read as a signed -1 the first would end at 1; the expected
   // 1024 shows that it counts as a huge number.
   std::memcpy(&huge[at + 13], &all, 4);
   std::memcpy(&huge[at + 17], &zero, 4);
   writeBytes("out/huge.scn", huge);
   lines().clear();
   ASSERT_TRUE(graph->loadScene("out/huge.scn"));
   EXPECT_TRUE(printed("zypChunkedSprite::setRepeat() - Repeats cannot be more than 1024!"));
   EXPECT_TRUE(printed("zypChunkedSprite::setRepeat() - Repeats cannot be less than one!"));
   first = dynamic_cast<zypChunkedSprite*>(graph->getSceneObject(0));
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(first->getRepeatX(), 1024u);
   EXPECT_EQ(first->getRepeatY(), 1u);

   // A block cut short fails the load.
   writeBytes("out/cut.scn", std::vector<U8>(bytes.begin(), bytes.end() - 2));
   EXPECT_FALSE(graph->loadScene("out/cut.scn"));
   // A failed load leaves the scene empty instead of keeping the objects read before the cut.
   EXPECT_EQ(graph->getSceneObjectCount(), 0u);
}

}  // namespace
