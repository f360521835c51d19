// The creation tools per object type: each makes its kind of object from fixtures
// written at test time (PNG image maps, an animation, a chunked image, an effect
// file, a tile layer file and a shape file) at its own default size, shows paths,
// plain objects and triggers with their debug overlay, and refuses bad settings
// with its warning. Image maps draw over the fake GL.
#include "ZYP/levelBuilder/levelBuilderHarness.h"
#include "../../../kq/shapeFixtures.h"
#include "../../../platform/fakeGL.h"

#include "ZYP/content/zypAnimatedSprite.h"
#include "ZYP/content/zypAnimationDatablock.h"
#include "ZYP/content/zypChunkedImageDatablock.h"
#include "ZYP/content/zypChunkedSprite.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/content/zypParticleEffect.h"
#include "ZYP/content/zypPath.h"
#include "ZYP/content/zypScroller.h"
#include "ZYP/content/zypStaticSprite.h"
#include "ZYP/content/zypTextObject.h"
#include "ZYP/content/zypTileMap.h"
#include "ZYP/core/zypTrigger.h"
#include "ZYP/levelBuilder/tools/LevelBuilder3DShapeTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderAnimatedSpriteTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderChunkedSpriteTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderParticleTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderPathTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderSceneObjectTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderScrollerTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderStaticSpriteTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderTextObjectTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderTileMapTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderTriggerTool.h"
#include "kq/kqShape.h"
#include "ZYP/shape3D/zypShape3D.h"

#include <fstream>

using namespace levelBuilderTest;

namespace {

// Fixture for the real creation tools: it puts a fake GL under the harness so image maps can load,
// writes the asset files, and offers makeTool and create, which most tests use in that order.
class CreateToolsTest : public EditorHarness
{
protected:
   // GLLoader keeps a pointer to this member, so TearDown has to clear it before the fixture is
   // destroyed.
   FakeGL::Resolver resolver;

   void SetUp() override
   {
      EditorHarness::SetUp();
      if (HasFatalFailure())
         return;
      // Unloaded first, so that the load below looks every function up through the fake resolver
      // and keeps nothing from an earlier load.
      GLLoader::unload();
      GLLoader::setResolver(&resolver);
      ASSERT_TRUE(GLLoader::load("fakegl", "fakeglu"));
      // The record is global and outlives the test, which is why TearDown resets it. The 300 pixel
      // wide "big.png" is larger than this limit, while the other images fit.
      FakeGL::gRecord.textureUnits = 256;   // the texture size limit
      // Registered before a tool opens "cube.kqf", as the resource manager picks the loader by the
      // file's extension.
      ResourceManager->registerExtension(".kqf", constructKQShape);
      writeFixtures();
   }

   void TearDown() override
   {
      // The harness goes first, while the fake GL is still loaded, so whatever it releases on the
      // way can still make GL calls.
      EditorHarness::TearDown();
      GLLoader::unload();
      GLLoader::setResolver(nullptr);
      FakeGL::gRecord = FakeGL::Record();
   }

   /// "Sheet": four 32 x 16 cells; "Wide": one 64 x 48 frame; "Linked": the frames of
   /// both (the last one 64 x 48); "Spin" plays frames 2
   /// and 3 of the sheet; "Big": a 300 x 200 chunked image; "fx/spark.eff" an effect of
   /// one emitter; "fx/grid.lyr" a layer of 4 x 3 tiles of 2 x 2; "cube.kqf" a shape.
   void writeFixtures()
   {
      // The red value is the column number, and at a width of 128 it never wraps, so no two
      // columns of the sheet are alike.
      writePng("sheet.png", 128, 16, [](U32 x, U32) { return ColorI(U8(x), 0, 0, 255); });
      writePng("wide.png", 64, 48, [](U32, U32) { return ColorI(0, 255, 0, 255); });
      writePng("big.png", 300, 200, [](U32, U32) { return ColorI(0, 0, 255, 255); });
      // Sheet and Wide come before Spin and Linked, which refer to them by name. The 128 x 16
      // sheet cut into 32 x 16 cells gives 4 frames in one row.
      eval("new zypImageMapDatablock(Sheet) { imageName = \"sheet.png\"; imageMode = CELL; cellWidth = 32;"
           " cellHeight = 16; filterPad = 0; };"
           "new zypImageMapDatablock(Wide) { imageName = \"wide.png\"; imageMode = FULL; filterPad = 0; };"
           "new zypAnimationDatablock(Spin) { imageMap = Sheet; animationFrames = \"2 3\"; animationTime = 1; };"
           "new zypImageMapDatablock(Linked) { imageMode = LINK; linkImageMaps = \"Sheet Wide\"; };"
           "new zypChunkedImageDatablock(Big) { imageName = \"big.png\"; };");
      ASSERT_TRUE(Sim::findObject("Sheet") && Sim::findObject("Wide") && Sim::findObject("Spin") &&
                  Sim::findObject("Big"));
      // Four cells of Sheet and the one frame of Wide make five. The frame tests below depend on
      // this count and on the order Sheet, then Wide.
      auto* linked = dynamic_cast<zypImageMapDatablock*>(Sim::findObject("Linked"));
      ASSERT_TRUE(linked && linked->getFrameCount() == 5);

      zypParticleEffect* effect = new zypParticleEffect;
      ASSERT_TRUE(effect->registerObject());
      scene->addToScene(effect);
      effect->addEmitter(nullptr);
      ASSERT_TRUE(effect->saveEffect("fx/spark.eff")) << console();
      // Only the saved file is wanted; deleting the effect keeps it out of the object counts the
      // tests take.
      effect->deleteObject();

      zypTileLayer* layer = tileLayer(4, 3, 2.0f, 2.0f);
      ASSERT_TRUE(layer && layer->saveTileLayer("fx/grid.lyr"));
      // Deleted once it is saved, so the tile map does not keep a layer that no tool made.
      layer->deleteObject();

      // The shape is binary data, and the binary flag keeps its bytes from being translated on
      // platforms that change line ends.
      std::ofstream(dir / "cube.kqf", std::ios::binary) << shapeTest::writeShape(shapeTest::demoCube());
   }

   // Joins the captured console lines, so that a failed assertion can show what the engine
   // printed.
   static std::string console()
   {
      std::string text;
      for (const std::string& line : guiTest::lines())
         text += line + "\n";
      return text;
   }

   // Looked up on each call and not stored, as one test deletes the map. The result is null when
   // the scene has no global tile map.
   zypTileMap* tileMap() const { return dynamic_cast<zypTileMap*>(scene->getGlobalTileMap()); }

   zypTileLayer* tileLayer(S32 countX, S32 countY, F32 sizeX, F32 sizeY) const
   {
      // createTileLayer does not return the layer itself; findTileLayer turns its result into the
      // pointer. The map must exist, as neither call checks for null.
      return tileMap()->findTileLayer(tileMap()->createTileLayer(countX, countY, sizeX, sizeY));
   }

   /// A tool of the class, registered and added to the scene edit (not active).
   template <class T> T* makeTool(const char* name)
   {
      // The script class name comes from T, so one template serves all the tools and the created
      // object can be found again by the given name.
      eval(std::string("new ") + T::getStaticClassRep()->getClassName() + "(" + name + "); EditTools.addTool(" +
           name + ");");
      T* made = dynamic_cast<T*>(Sim::findObject(name));
      // EXPECT and not ASSERT, since ASSERT returns without a value and so works only in void
      // functions. After a failure the caller gets null.
      EXPECT_NE(made, nullptr) << name;
      return made;
   }

   /// Creates through the tool at (10, 5); checks the class, position and size.
   zypSceneObject* create(LevelBuilderCreateTool* tool, const char* className, const Point2F& size)
   {
      // Called directly, without mouse events, so the tool does not have to be the active one.
      zypSceneObject* made = tool->createObject(window, Point2F(10.0f, 5.0f));
      EXPECT_NE(made, nullptr) << tool->getToolName();
      // The failure is already reported above; returning null leaves it to the caller to stop
      // before using the object.
      if (!made)
         return nullptr;
      EXPECT_STREQ(made->getClassName(), className);
      EXPECT_EQ(made->getSceneGraph(), scene);
      EXPECT_TRUE(made->getVisible());
      EXPECT_NEAR(made->getPosition().x, 10.0f, 1e-4f);
      EXPECT_NEAR(made->getPosition().y, 5.0f, 1e-4f);
      EXPECT_NEAR(made->getSize().x, size.x, 1e-4f) << tool->getToolName();
      EXPECT_NEAR(made->getSize().y, size.y, 1e-4f) << tool->getToolName();
      return made;
   }
};

TEST_F(CreateToolsTest, NamesOfTheTools)
{
   struct Case
   {
      const char* className;
      const char* toolName;
   };
   // Each tool is made without a name and never added to the scene edit, so its name must not
   // depend on either. The script stores the name in $n because the tool is deleted before the
   // value is returned.
   for (const Case& c : {Case{"LevelBuilder3DShapeTool", "3D Shape Tool"},
                         Case{"LevelBuilderAnimatedSpriteTool", "Animated Sprite Tool"},
                         Case{"LevelBuilderChunkedSpriteTool", "Chunked Sprite Tool"},
                         Case{"LevelBuilderParticleTool", "Particle Effect Tool"},
                         Case{"LevelBuilderPathTool", "Path Tool"},
                         Case{"LevelBuilderSceneObjectTool", "Scene Object Tool"},
                         Case{"LevelBuilderScrollerTool", "Scroller Tool"},
                         Case{"LevelBuilderStaticSpriteTool", "Static Sprite Tool"},
                         Case{"LevelBuilderTextObjectTool", "Text Object Tool"},
                         Case{"LevelBuilderTileMapTool", "Tile Map Tool"},
                         Case{"LevelBuilderTriggerTool", "Trigger Tool"}})
      EXPECT_EQ(eval(std::string("$t = new ") + c.className + "(); $n = $t.getToolName(); $t.delete(); return $n;"),
                c.toolName);
}

TEST_F(CreateToolsTest, EachToolMakesItsObjectAtItsDefaultSize)
{
   // The default camera (100 x 75) over the design resolution (800 x 600): a pixel is 0.125 units.
   auto* plain = makeTool<LevelBuilderSceneObjectTool>("PlainTool");
   auto* trigger = makeTool<LevelBuilderTriggerTool>("TriggerTool");
   auto* path = makeTool<LevelBuilderPathTool>("PathTool");
   // Plain objects and triggers take the general 128 pixels, 128 * 0.125 = 16 units, while a path
   // has its own default of 10 x 10. The braces are evaluated from left to right, so all three
   // exist before the loop starts.
   for (zypSceneObject* made : {create(plain, "zypSceneObject", Point2F(16.0f, 16.0f)),
                                create(trigger, "zypTrigger", Point2F(16.0f, 16.0f)),
                                create(path, "zypPath", Point2F(10.0f, 10.0f))})
   {
      if (made)
      {
         // Only the bit of value 2 is compared; other bits of the mask may be set or not.
         EXPECT_EQ(made->getDebugMask() & 2, 2u) << made->getClassName();   // the debug overlay shows
      }
   }

   auto* staticTool = makeTool<LevelBuilderStaticSpriteTool>("StaticTool");
   // Frame 1 of Linked is the second cell of Sheet: 32 x 16 pixels * 0.125 give 4 x 2 units.
   eval("StaticTool.setImageMap(Linked, 1);");
   auto* sprite = dynamic_cast<zypStaticSprite*>(create(staticTool, "zypStaticSprite", Point2F(4.0f, 2.0f)));
   ASSERT_TRUE(sprite);
   EXPECT_STREQ(sprite->getImageMapName(), "Linked");
   EXPECT_EQ(sprite->getFrame(), 1u);

   auto* scroller = makeTool<LevelBuilderScrollerTool>("ScrollerTool");
   // The single frame of Wide is 64 x 48 pixels, so the scroller is 8 x 6 units.
   eval("ScrollerTool.setImageMap(Wide);");
   auto* made = dynamic_cast<zypScroller*>(create(scroller, "zypScroller", Point2F(8.0f, 6.0f)));
   ASSERT_TRUE(made);
   EXPECT_STREQ(made->getImageMapName(), "Wide");

   auto* animated = makeTool<LevelBuilderAnimatedSpriteTool>("AnimatedTool");
   // The size comes from the animation's frames, which are 32 x 16 cells of Sheet, hence 4 x 2
   // again.
   eval("AnimatedTool.setAnimation(Spin);");
   auto* playing = dynamic_cast<zypAnimatedSprite*>(create(animated, "zypAnimatedSprite", Point2F(4.0f, 2.0f)));
   ASSERT_TRUE(playing);
   EXPECT_STREQ(playing->getController().getAnimationName(), "Spin");

   auto* chunked = makeTool<LevelBuilderChunkedSpriteTool>("ChunkedTool");
   eval("ChunkedTool.setImageMap(Big);");
   // This tool does not use the scale of 0.125, which would give 37.5 x 25; the expected 30 x 20
   // is a tenth of the image's 300 x 200 pixels.
   auto* chunks = dynamic_cast<zypChunkedSprite*>(create(chunked, "zypChunkedSprite", Point2F(30.0f, 20.0f)));
   ASSERT_TRUE(chunks);
   EXPECT_EQ(chunks->getChunkedImage(), Sim::findObject("Big"));

   auto* text = makeTool<LevelBuilderTextObjectTool>("TextTool");
   eval("TextTool.setFontDB(Nothing);");
   // create() is not used here because it needs the size in advance, and the height of a text
   // object is its own line height, known only once it exists.
   zypTextObject* words = dynamic_cast<zypTextObject*>(text->createObject(window, Point2F(10.0f, 5.0f)));
   ASSERT_TRUE(words);
   EXPECT_NEAR(words->getSize().x, 1.0f, 1e-4f);
   EXPECT_NEAR(words->getSize().y, words->getLineHeight(), 1e-4f);

   auto* tiles = makeTool<LevelBuilderTileMapTool>("TileTool");
   // The map is passed by its id, which works whether or not it has a name. The layer's size is in
   // world units already: 4 x 3 tiles of 2 x 2 make 8 x 6, with no pixel scale involved.
   eval("TileTool.setTileMap(" + std::string(tileMap()->getIdString()) + "); TileTool.setTileLayerFile(\"fx/grid.lyr\");");
   const U32 layers = tileMap()->getTileLayerCount();
   auto* layer = dynamic_cast<zypTileLayer*>(create(tiles, "zypTileLayer", Point2F(8.0f, 6.0f)));
   ASSERT_TRUE(layer);
   EXPECT_EQ(layer->getTileCountX(), 4u);
   EXPECT_EQ(tileMap()->getTileLayerCount(), layers + 1);
   EXPECT_TRUE(tileMap()->holdsLayer(layer));

   auto* shapes = makeTool<LevelBuilder3DShapeTool>("ShapeTool");
   // A shape has no size in pixels to go by, so the general default of 16 x 16 applies.
   eval("ShapeTool.setShape(\"cube.kqf\");");
   auto* cube = dynamic_cast<zypShape3D*>(create(shapes, "zypShape3D", Point2F(16.0f, 16.0f)));
   ASSERT_TRUE(cube);
   EXPECT_NE(cube->getInstance(), nullptr);

   // Every creation is one "Create Object" action; the last one is acquired alone.
   EXPECT_EQ(sceneEdit->getUndoManager().getUndoCount(), 10u);
   // Each creation replaced the acquisition of the one before, so after ten of them only the cube
   // is left.
   EXPECT_EQ(sceneEdit->getAcquiredObjectCount(), 1u);
   EXPECT_TRUE(sceneEdit->isAcquired(cube));
}

TEST_F(CreateToolsTest, StaticSpriteFramesPastTheEndUseTheLastAndNegativeOnesTheFirst)
{
   auto* tool = makeTool<LevelBuilderStaticSpriteTool>("StaticTool");
   // "Linked" has five frames: four of 32 x 16, the last 64 x 48.
   eval("StaticTool.setImageMap(Linked, 7);");
   // The tool keeps 7 as it was given and limits it only when it creates: the last of five frames,
   // number 4, is 64 x 48 pixels and so 8 x 6 units.
   EXPECT_EQ(tool->getFrame(), 7);
   create(tool, "zypStaticSprite", Point2F(8.0f, 6.0f));
   eval("StaticTool.setImageMap(Linked, -3);");
   // A negative frame, unlike one past the end, is already changed to 0 in the setter.
   EXPECT_EQ(tool->getFrame(), 0);
   auto* first = dynamic_cast<zypStaticSprite*>(create(tool, "zypStaticSprite", Point2F(4.0f, 2.0f)));
   ASSERT_TRUE(first);
   EXPECT_EQ(first->getFrame(), 0u);
   eval("StaticTool.setImageMap(Linked);");
   EXPECT_EQ(tool->getFrame(), 0);

   // A name that is no image map warns and keeps the old setting.
   eval("StaticTool.setImageMap(Wide, 0); StaticTool.setImageMap(Spin, 2);");
   EXPECT_TRUE(guiTest::printed("LevelBuilderStaticSpriteTool::setImageMap - Invalid image map: Spin"));
   EXPECT_STREQ(tool->getImageMapName(), "Wide");
   EXPECT_EQ(tool->getFrame(), 0);
}

TEST_F(CreateToolsTest, AClickedParticleEffectKeepsItsPlaceAndPlays)
{
   auto* tool = makeTool<LevelBuilderParticleTool>("SparkTool");
   eval("SparkTool.setEffect(\"fx/spark.eff\");");
   // Checked before the click, so that a refused file name fails here and not later as an effect
   // without emitters.
   ASSERT_STREQ(tool->getEffectFile(), "fx/spark.eff");
   eval("EditTools.setActiveTool(SparkTool);");
   // A click at canvas (480, 220): world (60 - 50, 27.5 - 37.5) = (10, -10).
   window->onMouseDown(at(480, 220));
   // Press and release at one point make this a click, so the effect gets the default size of 16 x
   // 16 and not one pulled out by a drag.
   window->onMouseUp(at(480, 220));
   ASSERT_EQ(sceneEdit->getUndoManager().getUndoCount(), 1u);
   auto* effect = dynamic_cast<zypParticleEffect*>(sceneEdit->getAcquiredObjects().first());
   ASSERT_TRUE(effect);
   EXPECT_TRUE(effect->getVisible());
   // The one emitter can only come from the file, so this shows that the effect was really loaded.
   EXPECT_EQ(effect->getEmitterCount(), 1u);
   EXPECT_TRUE(effect->getIsPlaying());
   // Loading the effect file must not move the object: the saved effect was never given a
   // position, and the place of the click has to survive.
   EXPECT_NEAR(effect->getPosition().x, 10.0f, 1e-4f);
   EXPECT_NEAR(effect->getPosition().y, -10.0f, 1e-4f);
   EXPECT_NEAR(effect->getSize().x, 16.0f, 1e-4f);
   EXPECT_NEAR(effect->getSize().y, 16.0f, 1e-4f);
}

TEST_F(CreateToolsTest, SettersRefuseWhatTheyCannotUse)
{
   makeTool<LevelBuilderAnimatedSpriteTool>("AnimatedTool");
   makeTool<LevelBuilderChunkedSpriteTool>("ChunkedTool");
   makeTool<LevelBuilderScrollerTool>("ScrollerTool");
   auto* shapes = makeTool<LevelBuilder3DShapeTool>("ShapeTool");
   auto* sparks = makeTool<LevelBuilderParticleTool>("SparkTool");
   auto* tiles = makeTool<LevelBuilderTileMapTool>("TileTool");
   // A directory with the extension of a shape file, so that the refusal cannot rest on the
   // extension.
   std::filesystem::create_directories(dir / "shapes.kqf");
   // Each tool but the tile map's gets a usable value first and a bad one after it. Most bad names
   // do exist but are of the wrong kind: Sheet is no animation and no chunked image, and Big is no
   // plain image map. "CUBE.kqf" differs from the file on disk only in letter case and is
   // accepted.
   eval("AnimatedTool.setAnimation(Spin); AnimatedTool.setAnimation(Sheet);"
        "ChunkedTool.setImageMap(Big); ChunkedTool.setImageMap(Sheet);"
        "ScrollerTool.setImageMap(Wide); ScrollerTool.setImageMap(Big);"
        "ShapeTool.setShape(\"CUBE.kqf\"); ShapeTool.setShape(\"shapes.kqf\");"
        "SparkTool.setEffect(\"fx/spark.eff\"); SparkTool.setEffect(\"*.eff\");"
        "TileTool.setTileLayerFile(\"fx/grid.lyr\"); TileTool.setTileLayerFile(\"nothing.lyr\");"
        "TileTool.setTileMap(Sheet);");
   // The texts are matched as printed: the shape warning ends in a full stop, and the one for tile
   // layer files names setTileLayer although the script method is setTileLayerFile.
   for (const char* warning : {"LevelBuilderAnimatedSpriteTool::setAnimation - Invalid animation: Sheet",
                               "LevelBuilderChunkedSpriteTool::setImageMap - Invalid image map: Sheet",
                               "LevelBuilderScrollerTool::setImageMap - Invalid image map: Big",
                               "LevelBuilder3DShapeTool::setShape - Invalid shape file: shapes.kqf.",
                               "LevelBuilderParticleTool::setEffect - Invalid effect file: *.eff",
                               "LevelBuilderTileMapTool::setTileLayer - Invalid tile layer file: nothing.lyr"})
      EXPECT_TRUE(guiTest::printed(warning)) << warning;
   EXPECT_STREQ(eval("return AnimatedTool.getToolName();").c_str(), "Animated Sprite Tool");
   // Accepted file names are kept as they were given.
   EXPECT_STREQ(shapes->getShapeFile(), "CUBE.kqf");
   // Still the first value, so a refused call leaves the earlier setting in place.
   EXPECT_STREQ(sparks->getEffectFile(), "fx/spark.eff");
   EXPECT_STREQ(tiles->getTileLayerFile(), "fx/grid.lyr");
   // A name that finds no tile map is ignored without a word.
   EXPECT_EQ(tiles->getTileMap(), nullptr);
   // Looks for the bare method name, so a warning of whatever wording about the map would fail the
   // test.
   EXPECT_FALSE(guiTest::printed("setTileMap"));
}

TEST_F(CreateToolsTest, TileLayersNeedAMapAndALoadableFile)
{
   auto* tool = makeTool<LevelBuilderTileMapTool>("TileTool");
   eval("TileTool.setTileLayerFile(\"fx/grid.lyr\");");
   // The layer file is valid and only the map is missing, so the null result and the warning are
   // due to the map alone.
   EXPECT_EQ(tool->createObject(window, Point2F(0.0f, 0.0f)), nullptr);
   EXPECT_TRUE(guiTest::printed("LevelBuilderTileMapTool::createObject - No tile map for creating tile layers."));

   // A file that passes the check but holds no layer: the creation leaves nothing.
   std::ofstream(dir / "fx" / "bad.lyr") << "not a layer";
   // The setter checks only that the name is a plain file, so this one is accepted and fails
   // later, when the layer is loaded.
   eval("TileTool.setTileMap(" + std::string(tileMap()->getIdString()) + "); TileTool.setTileLayerFile(\"fx/bad.lyr\");");
   // Makes sure the map was taken, or the null result below could come from the missing map again.
   ASSERT_EQ(tool->getTileMap(), tileMap());
   const U32 layers = tileMap()->getTileLayerCount();
   const U32 objects = scene->getSceneObjectCount();
   EXPECT_EQ(tool->createObject(window, Point2F(0.0f, 0.0f)), nullptr);
   // The layer count and the object count are both compared, since a layer left over from the
   // failed load could stay in the map, in the scene or in both.
   EXPECT_EQ(tileMap()->getTileLayerCount(), layers);
   EXPECT_EQ(scene->getSceneObjectCount(), objects);
   // Covers both failed creations so far; neither may leave an action that undo would then run.
   EXPECT_EQ(sceneEdit->getUndoManager().getUndoCount(), 0u);

   // The map going away leaves the tool without one.
   eval("TileTool.setTileLayerFile(\"fx/grid.lyr\");");
   tileMap()->deleteObject();
   // The tool notices the deletion and gives null, not a pointer to the freed map.
   EXPECT_EQ(tool->getTileMap(), nullptr);
   EXPECT_EQ(tool->createObject(window, Point2F(0.0f, 0.0f)), nullptr);
}

TEST_F(CreateToolsTest, UndoAndRedoOfACreatedSprite)
{
   auto* tool = makeTool<LevelBuilderStaticSpriteTool>("StaticTool");
   eval("StaticTool.setImageMap(Sheet, 2);");
   zypSceneObject* sprite = create(tool, "zypStaticSprite", Point2F(4.0f, 2.0f));
   ASSERT_TRUE(sprite);
   eval("EditTools.undo();");
   // Undo moves the sprite to the recycled objects and does not delete it, so the pointer can
   // still be used here and after the redo.
   EXPECT_EQ(sprite->getSceneGraph(), nullptr);
   EXPECT_EQ(sceneEdit->getRecycledObjectCount(), 1u);
   eval("EditTools.redo();");
   EXPECT_EQ(sprite->getSceneGraph(), scene);
   EXPECT_TRUE(sceneEdit->isAcquired(sprite));
}

}  // namespace
