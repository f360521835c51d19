// The tile map edit tool through the editor harness over the fake GL, with an image
// map written at test time: staging, painting and erasing with their undo records,
// floods within their budgets, the brush flags, Delete and layers that go away.
#include "ZYP/levelBuilder/levelBuilderHarness.h"

#include "ZYP/content/zypTileMap.h"
#include "ZYP/levelBuilder/tools/LevelBuilderTileMapEditTool.h"
#include "ZYP/levelBuilder/undo/UndoTileEditAction.h"
#include "platform/fakeGL.h"
#include "platform/glEntryPoints.h"

using namespace levelBuilderTest;

namespace {

// Runs the tile map edit tool on real tile layers in the editor and checks the tiles, the undo
// records and the way other layers are staged. Setup puts a fake GL in place, writes a small
// picture and builds an image map and an animation from it, then makes the tool active. Tests
// create layers, hand one to the tool by script, and press, drag and release on cells whose pixels
// are worked out from the layer's position. Results are read from the layer itself, from the
// tool's open action during a gesture, or from the scene edit's undo manager after it. Teardown
// has to undo the GL setup, which is shared beyond the fixture.
class TileMapEditToolTest : public EditorHarness
{
protected:
   LevelBuilderTileMapEditTool* tileTool = nullptr;
   UndoManager* undo = nullptr;
   FakeGL::Resolver resolver;

   void SetUp() override
   {
      EditorHarness::SetUp();
      if (HasFatalFailure())
         return;
      // Any GL loaded before is dropped first, so that the load below goes through this fixture's
      // resolver. All this comes before the datablocks, which need GL for their textures.
      GLLoader::unload();
      GLLoader::setResolver(&resolver);
      ASSERT_TRUE(GLLoader::load("fakegl", "fakeglu"));
      FakeGL::gRecord.textureUnits = 256;
      // Four 4 x 4 cells.
      writePng("sheet.png", 16, 4, [](U32 x, U32 y) { return ColorI(U8(x * 16), U8(y * 60), 0, 255); });
      // The 16 x 4 picture cut into 4 x 4 cells gives frames 0 to 3. The animation needs the image
      // map to exist, so it is created second.
      eval("new zypImageMapDatablock(Sheet) { imageName = \"sheet.png\"; imageMode = \"CELL\"; cellWidth = 4;"
           " cellHeight = 4; filterPad = 0; };"
           "new zypAnimationDatablock(Spin) { imageMap = Sheet; animationFrames = \"0 1 2 3\"; animationTime = 1; };"
           "new LevelBuilderTileMapEditTool(TileTool); EditTools.addTool(TileTool); EditTools.setActiveTool(TileTool);");
      tileTool = dynamic_cast<LevelBuilderTileMapEditTool*>(Sim::findObject("TileTool"));
      ASSERT_TRUE(tileTool && tileTool->isActive());
      ASSERT_TRUE(Sim::findObject("Sheet"));
      undo = &sceneEdit->getUndoManager();
   }

   // The editor goes first, while the GL entry points are still there for its textures. The
   // resolver is a member of this fixture, so the loader must let go of it before the fixture
   // dies, and the record is reset for the next test.
   void TearDown() override
   {
      EditorHarness::TearDown();
      GLLoader::unload();
      GLLoader::setResolver(nullptr);
      FakeGL::gRecord = FakeGL::Record();
   }

   /// A layer of 2 x 2 unit tiles with its upper-left corner at a world point.
   zypTileLayer* makeLayer(S32 countX, S32 countY, const Point2F& upperLeft = Point2F(-40.0f, -30.0f))
   {
      zypTileMap* map = dynamic_cast<zypTileMap*>(scene->getGlobalTileMap());
      zypTileLayer* layer = dynamic_cast<zypTileLayer*>(Sim::findObject(map->createTileLayer(countX, countY, 2.0f, 2.0f)));
      EXPECT_TRUE(layer);
      // Two units per tile in each direction. The position is the layer's centre, so half the size
      // is added to the corner: 4 x 4 tiles from (-40, -30) measure 8 x 8 and are centred on (-36,
      // -26).
      const Point2F size(2.0f * F32(countX), 2.0f * F32(countY));
      layer->setSize(size);
      layer->setPosition(upperLeft + size * 0.5f);
      // The world corners that picking reads, as the next scene step would place them.
      layer->updateSpatialConfig(false);
      return layer;
   }
   void edit(zypTileLayer* layer) { eval(std::string("TileTool.editObject(") + layer->getIdString() + ");"); }

   /// The canvas pixel of a cell's centre.
   static Point2I cellPixel(zypTileLayer* layer, S32 column, S32 row)
   {
      // Goes back from the centre to the corner, then to the middle of the cell. Cell (0, 0) of a
      // default layer has its centre at (-39, -29), which is pixel (88, 68).
      const Point2F upperLeft = layer->getPosition() - layer->getSize() * 0.5f;
      const Point2F centre = upperLeft + Point2F(2.0f * F32(column) + 1.0f, 2.0f * F32(row) + 1.0f);
      return Point2I(S32(400.0f + 8.0f * centre.x), S32(300.0f + 8.0f * centre.y));
   }
   void press(zypTileLayer* l, S32 c, S32 r, U8 modifier = 0, U8 clicks = 1)
   {
      const Point2I p = cellPixel(l, c, r);
      window->onMouseDown(at(p.x, p.y, modifier, clicks));
   }
   // Drag and release carry no modifier; a gesture such as the Shift rectangle is decided by the
   // press alone.
   void drag(zypTileLayer* l, S32 c, S32 r)
   {
      const Point2I p = cellPixel(l, c, r);
      window->onMouseDragged(at(p.x, p.y));
   }
   void release(zypTileLayer* l, S32 c, S32 r)
   {
      const Point2I p = cellPixel(l, c, r);
      window->onMouseUp(at(p.x, p.y));
   }
   void click(zypTileLayer* l, S32 c, S32 r, U8 modifier = 0, U8 clicks = 1)
   {
      press(l, c, r, modifier, clicks);
      release(l, c, r);
   }
   // The tile described as text: empty for an empty cell, "static Sheet 2" for frame 2 of the
   // image map, "animated Spin" for an animation.
   static std::string type(zypTileLayer* l, S32 c, S32 r) { return l->getTileType(c, r); }
   static U32 tileCount(zypTileLayer* l)
   {
      U32 count = 0;
      for (U32 c = 0; c < l->getTileCountX(); c++)
         for (U32 r = 0; r < l->getTileCountY(); r++)
            count += type(l, S32(c), S32(r)).empty() ? 0 : 1;
      return count;
   }
   // Writes to the layer directly and not through the tool, so it leaves nothing to undo.
   static void fill(zypTileLayer* l, U32 frame)
   {
      for (U32 c = 0; c < l->getTileCountX(); c++)
         for (U32 r = 0; r < l->getTileCountY(); r++)
            l->setStaticTile(S32(c), S32(r), "Sheet", frame);
   }
};

TEST_F(TileMapEditToolTest, EditObjectStagesLayersAndFinishEditRestoresThem)
{
   EXPECT_STREQ(eval("return TileTool.getToolName();").c_str(), "Tile Map Tool");
   EXPECT_STREQ(eval("return TileTool.getTileSize();").c_str(), "0.000000 0.000000");
   zypTileLayer* before = makeLayer(2, 2);
   zypTileLayer* edited = makeLayer(3, 3);
   zypTileLayer* after = makeLayer(2, 2);
   // Three different alphas, so that a value given back to the wrong layer would show.
   const F32 alphas[3] = {0.8f, 0.7f, 0.6f};
   zypTileLayer* layers[3] = {before, edited, after};
   for (U32 i = 0; i < 3; i++)
      layers[i]->setBlendColor(ColorF(1.0f, 1.0f, 1.0f, alphas[i]));
   edited->setAutoPan(Point2F(3.0f, 4.0f));

   eval("new ScriptObject(NotALayer); TileTool.editObject(NotALayer);");
   EXPECT_TRUE(guiTest::printed("Invalid object passed to LevelBuilderTileMapEditTool::editObject"));
   EXPECT_EQ(tileTool->getEditedLayer(), nullptr);

   edit(edited);
   EXPECT_EQ(tileTool->getEditedLayer(), edited);
   // The layer made before the edited one fades to 0.25 and the one made after it to 0.1, while
   // the edited layer keeps its own alpha.
   EXPECT_FLOAT_EQ(before->getBlendColor().alpha, 0.25f);
   EXPECT_FLOAT_EQ(edited->getBlendColor().alpha, 0.7f);
   EXPECT_FLOAT_EQ(after->getBlendColor().alpha, 0.1f);
   EXPECT_FALSE(sceneEdit->getGridVisibility());
   EXPECT_TRUE(edited->getGridActive());
   EXPECT_EQ(edited->getDebugMask() & 0x20u, 0x20u);
   // Panning stops during the edit and the old speed comes back at the end.
   EXPECT_EQ(edited->getAutoPan(), Point2F(0.0f, 0.0f));
   EXPECT_STREQ(eval("return TileTool.getTileSize();").c_str(), "2.000000 2.000000");

   // Removed from the scene, the edited layer still gets every alpha back.
   scene->removeFromScene(edited);
   eval("TileTool.finishEdit();");
   EXPECT_EQ(tileTool->getEditedLayer(), nullptr);
   for (U32 i = 0; i < 3; i++)
      EXPECT_FLOAT_EQ(layers[i]->getBlendColor().alpha, alphas[i]);
   EXPECT_TRUE(sceneEdit->getGridVisibility());
   EXPECT_FALSE(edited->getGridActive());
   EXPECT_EQ(edited->getDebugMask() & 0x20u, 0u);
   EXPECT_EQ(edited->getAutoPan(), Point2F(3.0f, 4.0f));

   // A second editObject ends the first edit before staging the next layer.
   edit(before);
   // The first edit has to be finished before the alphas are saved again. Otherwise the faded 0.1
   // would be taken for this layer's own value, instead of the 0.6 checked below.
   edit(after);
   EXPECT_FLOAT_EQ(before->getBlendColor().alpha, 0.25f);
   EXPECT_FLOAT_EQ(after->getBlendColor().alpha, 0.6f);
   EXPECT_FALSE(before->getGridActive());
   // Switching to the harness's own tool ends the edit as finishEdit does.
   sceneEdit->setActiveTool(tool);
   // The original value returns, although this layer was staged twice, first as the edited one and
   // then as a faded one.
   EXPECT_FLOAT_EQ(before->getBlendColor().alpha, 0.8f);
   EXPECT_TRUE(sceneEdit->getGridVisibility());
}

TEST_F(TileMapEditToolTest, ClicksOffTheLayerLeaveNoUndoEntryInAnyMode)
{
   zypTileLayer* layer = makeLayer(4, 4);
   edit(layer);
   eval("TileTool.setImage(Sheet);");
   const char* modes[] = {"setSelectTool", "setPaintTool", "setEyeTool", "setFloodTool", "setEraserTool"};
   for (const char* mode : modes)
   {
      eval(std::string("TileTool.") + mode + "();");
      // The layer covers only pixels 80 to 144 across and 60 to 124 down, so this point is well
      // off it.
      window->onMouseDown(at(790, 590));
      // The press opens an action in each mode, even off the layer. The release must drop it when
      // it holds no records.
      EXPECT_NE(tileTool->getCurrentAction(), nullptr) << mode;
      window->onMouseUp(at(790, 590));
      EXPECT_EQ(tileTool->getCurrentAction(), nullptr) << mode;
      EXPECT_EQ(undo->getUndoCount(), 0u) << mode;
   }
   EXPECT_EQ(tileCount(layer), 0u);
}

TEST_F(TileMapEditToolTest, APaintDragRecordsEachTileOnceAndUndoRestoresIt)
{
   zypTileLayer* layer = makeLayer(4, 4);
   // One cell starts with a tile and the other empty, so the undo has to restore both kinds.
   layer->setStaticTile(1, 0, "Sheet", 3);
   edit(layer);
   // The callback counts its calls, to show that a whole drag, and later a whole undo, reports one
   // change and not one for each tile.
   eval("function zypTileLayer::onChanged(%this) { $changed++; }  $changed = 0;"
        "TileTool.setPaintTool(); TileTool.setImage(Sheet); TileTool.setFrame(2); TileTool.setCollision(1);"
        "TileTool.setCollisionPoly(3, \"-1 -1 1 -1 0 1\");");
   press(layer, 0, 0);
   // The path crosses both cells several times, yet each may have only one record.
   drag(layer, 1, 0);
   drag(layer, 0, 0);
   drag(layer, 1, 0);
   drag(layer, 0, 0);
   ASSERT_NE(tileTool->getCurrentAction(), nullptr);
   // Refers to the action still open in the tool, so it is read before the release ends the
   // gesture.
   const UndoTileEditAction& action = *tileTool->getCurrentAction();
   ASSERT_EQ(action.getRecordCount(), 2u);
   // The after state is the tile's final state, polygon included.
   UndoTileEditAction::TileState now;
   UndoTileEditAction::readState(layer, 0, 0, now);
   EXPECT_TRUE(action.getRecord(0).after == now);
   EXPECT_EQ(now.polygon.size(), 3u);
   EXPECT_STREQ(action.getRecord(1).before.image, "Sheet");
   // The before state is frame 3, from before the drag. Had a later pass over the cell written it
   // again, it would hold the brush's frame 2.
   EXPECT_EQ(action.getRecord(1).before.frame, 3);
   release(layer, 0, 0);
   EXPECT_EQ(undo->getUndoCount(), 1u);
   EXPECT_STREQ(undo->getNextUndoName(), "Tile Edit");
   EXPECT_STREQ(eval("return $changed;").c_str(), "1");
   EXPECT_EQ(type(layer, 0, 0), "static Sheet 2");

   sceneEdit->undo();
   EXPECT_EQ(type(layer, 0, 0), "");
   EXPECT_EQ(type(layer, 1, 0), "static Sheet 3");
   EXPECT_STREQ(eval("return $changed;").c_str(), "2");
   sceneEdit->redo();
   EXPECT_EQ(type(layer, 1, 0), "static Sheet 2");
   UndoTileEditAction::TileState redone;
   UndoTileEditAction::readState(layer, 0, 0, redone);
   // The full states are compared, so the redo has to bring back the collision polygon as well as
   // the image and frame.
   EXPECT_TRUE(redone == now);

   // A frame beyond the map's last (or negative) is reset to 0 in the brush.
   eval("TileTool.setFrame(-1);");
   // The image map has frames 0 to 3, so -1 is out of range. The paint uses frame 0 and also
   // writes it back to the brush.
   click(layer, 2, 2);
   EXPECT_EQ(type(layer, 2, 2), "static Sheet 0");
   EXPECT_EQ(tileTool->getFrame(), 0);
}

TEST_F(TileMapEditToolTest, FloodsStayWithinTheirBudgets)
{
   // With 2500 cells the layer is larger than both flood limits, so each flood stops at its limit
   // and not at the layer's edge.
   zypTileLayer* layer = makeLayer(50, 50);
   edit(layer);
   eval("TileTool.setFloodTool();");
   // No brush image: an empty region is left alone.
   click(layer, 3, 3);
   EXPECT_EQ(tileCount(layer), 0u);
   EXPECT_EQ(undo->getUndoCount(), 0u);

   eval("TileTool.setImage(Sheet); TileTool.setFrame(1);");
   click(layer, 3, 3);
   // The whole flood is one entry, and a single undo empties all 2001 cells.
   EXPECT_EQ(tileCount(layer), 2001u);
   ASSERT_EQ(undo->getUndoCount(), 1u);
   sceneEdit->undo();
   EXPECT_EQ(tileCount(layer), 0u);

   // A uniform region: flood select takes at most 1001 cells.
   fill(layer, 0);
   eval("TileTool.setSelectTool();");
   // The double click is what turns a selection of one cell into a flood.
   click(layer, 10, 10, 0, 2);
   EXPECT_EQ(tileTool->getSelectedCount(), 1001u);

   // A brush equal to the clicked tile stops after the first cell.
   eval("TileTool.setFloodTool(); TileTool.setFrame(0);");
   // Press and release are sent apart so that the open action can be looked at in between.
   press(layer, 5, 5);
   ASSERT_NE(tileTool->getCurrentAction(), nullptr);
   EXPECT_EQ(tileTool->getCurrentAction()->getRecordCount(), 1u);
   release(layer, 5, 5);
   // The one record has the same state before and after, and an action without a real change does
   // not enter the history.
   EXPECT_EQ(undo->getUndoCount(), 0u) << "nothing changed";
}

TEST_F(TileMapEditToolTest, FlipApplyFlagsAndThePolygonMirror)
{
   zypTileLayer* layer = makeLayer(4, 4);
   layer->setStaticTile(0, 0, "Sheet", 0);
   layer->setTileFlip(0, 0, true, false);
   // Same image and frame as the first tile but without the flip, so the two clicks differ only in
   // what the brush takes from the tile.
   layer->setStaticTile(1, 0, "Sheet", 0);
   edit(layer);
   // For a flip, -1 leaves the tile's own value and 0 turns it off. No image is set, so painting
   // changes only the flips and the collision. The polygon has a point at x = 0.5 and none at
   // -0.5, which makes a mirrored copy easy to tell.
   eval("TileTool.setPaintTool(); TileTool.setFlipX(-1); TileTool.setFlipY(0); TileTool.setCollision(true);"
        "TileTool.setCollisionPoly(3, \"-1 -1 0.5 -1 0 1\");");
   click(layer, 0, 0);
   // Both start as the opposite of what is expected, so the checks fail if the call does not write
   // them.
   bool flipX = false, flipY = true;
   ASSERT_TRUE(layer->getTileFlipValues(0, 0, flipX, flipY));
   EXPECT_TRUE(flipX) << "flip X is left to the tile";
   EXPECT_FALSE(flipY);
   EXPECT_TRUE(tileTool->getBrushFlipX()) << "the tile's flip X went into the brush";
   UndoTileEditAction::TileState state;
   UndoTileEditAction::readState(layer, 0, 0, state);
   // Mirrored in x (the body may store the points in its own order).
   auto hasX = [&](F32 x) {
      // Comparing floats exactly is fine here, since 0.5 and its negative have exact
      // representations. The lambda holds the state by reference, so it also serves the second
      // tile once the state is read again.
      for (const Point2F& p : state.polygon)
         if (p.x == x)
            return true;
      return false;
   };
   ASSERT_EQ(state.polygon.size(), 3u);
   EXPECT_TRUE(hasX(-0.5f) && !hasX(0.5f));
   // The next tile is not flipped: the brush follows it and the polygon stays unmirrored.
   click(layer, 1, 0);
   UndoTileEditAction::readState(layer, 1, 0, state);
   ASSERT_EQ(state.polygon.size(), 3u);
   EXPECT_TRUE(hasX(0.5f) && !hasX(-0.5f));

   // A wrong point list changes nothing.
   eval("TileTool.setCollisionPoly(3, \"1 2 3\");");
   // Three points need six numbers and the list has three, so the call is refused with this
   // message.
   EXPECT_TRUE(guiTest::printed("Invalid Polygon specified in LevelBuilderTileMapEditTool::setCollisionPoly()."));
   click(layer, 2, 0);
   EXPECT_EQ(type(layer, 2, 0), "") << "no image applied to an empty cell";
}

TEST_F(TileMapEditToolTest, DeleteErasesTheSelectionUnlessTheMouseIsPressed)
{
   zypTileLayer* layer = makeLayer(4, 4);
   fill(layer, 2);
   edit(layer);
   click(layer, 1, 1);
   click(layer, 2, 1, 4);
   // Modifier bits 4 and 8 both add a cell to the selection, where a plain click starts it.
   click(layer, 3, 3, 8);
   ASSERT_EQ(tileTool->getSelectedCount(), 3u);
   press(layer, 0, 0, 4);
   // Sent while the mouse is held, so nothing is erased and all 16 tiles remain.
   window->onKeyDown(keyEvent(21));
   EXPECT_EQ(tileCount(layer), 16u);
   release(layer, 0, 0);
   // The pressed cell joins the selection, which makes four.
   ASSERT_EQ(tileTool->getSelectedCount(), 4u);

   // The return value is false even though the tiles are erased, so it does not tell whether the
   // key had an effect.
   EXPECT_FALSE(tileTool->onKeyDown(window, keyEvent(21)));
   EXPECT_EQ(tileCount(layer), 12u);
   EXPECT_EQ(tileTool->getSelectedCount(), 4u) << "the selection stays";
   EXPECT_EQ(undo->getUndoCount(), 1u);
   sceneEdit->undo();
   EXPECT_EQ(tileCount(layer), 16u);

   // Shift drags a rectangle: releasing erases every cell in it.
   eval("TileTool.setEraserTool();");
   press(layer, 0, 0, 1);
   drag(layer, 1, 2);
   release(layer, 1, 2);
   // The rectangle covers columns 0 to 1 and rows 0 to 2, which is 6 cells, and 16 - 6 = 10.
   EXPECT_EQ(tileCount(layer), 10u);
}

TEST_F(TileMapEditToolTest, EyedropperReportsTheCell)
{
   zypTileLayer* layer = makeLayer(4, 4);
   edit(layer);
   // The callback is defined in the namespace of the tool's own name and gets the layer's id and
   // the cell as column and row.
   eval("function TileTool::onTilePicked(%this, %layer, %cell) { $picked = %layer @ \"/\" @ %cell; }"
        "TileTool.setEyeTool();");
   click(layer, 3, 2);
   EXPECT_EQ(eval("return $picked;"), std::string(layer->getIdString()) + "/3 2");
}

TEST_F(TileMapEditToolTest, UndoStopsAtANameThatNoLongerNamesADatablock)
{
   zypTileLayer* layer = makeLayer(4, 4);
   edit(layer);
   eval("new zypImageMapDatablock(Other) { imageName = \"sheet.png\"; imageMode = \"CELL\"; cellWidth = 4;"
        " cellHeight = 4; };"
        "TileTool.setPaintTool(); TileTool.setImage(Other);");
   click(layer, 0, 0);
   eval("TileTool.setImage(Spin);");
   click(layer, 1, 0);
   EXPECT_EQ(type(layer, 1, 0), "animated Spin");
   sceneEdit->undo();
   EXPECT_EQ(type(layer, 1, 0), "");
   sceneEdit->undo();
   eval("Other.delete();");
   // The next step to redo is the first paint, whose record knows its image map only by name.
   // Nothing has that name any more, so the cell stays empty.
   sceneEdit->redo();
   EXPECT_EQ(type(layer, 0, 0), "") << "the redo stopped at the lost name";
}

TEST_F(TileMapEditToolTest, EachPaintFindsWhatTheBrushNameNamesThen)
{
   zypTileLayer* layer = makeLayer(4, 4);
   edit(layer);
   // Kept as a string because the same datablock is created twice, with its name used for an
   // animation in between.
   const std::string swapMap = "new zypImageMapDatablock(Swap) { imageName = \"sheet.png\"; imageMode = \"CELL\";"
                               " cellWidth = 4; cellHeight = 4; };";
   eval(swapMap + "TileTool.setPaintTool(); TileTool.setImage(Swap);");
   click(layer, 0, 0);
   EXPECT_EQ(type(layer, 0, 0), "static Swap 0");
   // The name now belongs to an animation. The brush is not set again, so the next paint shows
   // that it keeps the name and looks it up each time.
   eval("Swap.delete(); new zypAnimationDatablock(Swap) { imageMap = Sheet; animationFrames = \"0 1\";"
        " animationTime = 1; };");
   click(layer, 1, 0);
   EXPECT_EQ(type(layer, 1, 0), "animated Swap");
   eval("Swap.delete();");
   // Here the name finds nothing, and the paint leaves the cell empty.
   click(layer, 2, 0);
   EXPECT_EQ(type(layer, 2, 0), "");
   eval(swapMap);
   click(layer, 3, 0);
   EXPECT_EQ(type(layer, 3, 0), "static Swap 0");
   // The undo of the last paint and its redo find the new map too.
   sceneEdit->undo();
   EXPECT_EQ(type(layer, 3, 0), "");
   sceneEdit->redo();
   EXPECT_EQ(type(layer, 3, 0), "static Swap 0");
}

TEST_F(TileMapEditToolTest, LayersDeletedMidEditRunClean)
{
   zypTileLayer* layer = makeLayer(4, 4);
   zypTileLayer* other = makeLayer(2, 2);
   other->setBlendColor(ColorF(1.0f, 1.0f, 1.0f, 0.5f));
   edit(layer);
   eval("TileTool.setPaintTool(); TileTool.setImage(Sheet);");
   click(layer, 0, 0);
   EXPECT_EQ(undo->getUndoCount(), 1u);
   // Leaves a second paint open, so the layer is deleted with one action in the history and
   // another still in the tool.
   press(layer, 1, 1);
   drag(layer, 2, 1);
   layer->deleteObject();
   EXPECT_EQ(tileTool->getEditedLayer(), nullptr);
   EXPECT_EQ(tileTool->getCurrentAction(), nullptr);
   // The finished paint goes as well, since its records belong to the deleted layer.
   EXPECT_EQ(undo->getUndoCount(), 0u);
   // The edit ends properly even though its own layer is gone: the other layer gets its alpha back
   // and the grid shows again.
   EXPECT_FLOAT_EQ(other->getBlendColor().alpha, 0.5f);
   EXPECT_TRUE(sceneEdit->getGridVisibility());
   // The release of the cut-off drag arrives with no layer being edited, and the undo after it
   // finds an empty history. Both only have to return.
   window->onMouseUp(at(100, 100));
   sceneEdit->undo();

   // A layer that left its scene ends the edit at the next drawing.
   edit(other);
   scene->removeFromScene(other);
   // Leaving the scene does not end the edit by itself; the tool notices when it draws. That is
   // why a layer taken out of its scene can still be finished by script if no drawing comes first.
   tileTool->onRenderGraph(window);
   EXPECT_EQ(tileTool->getEditedLayer(), nullptr);
   other->deleteObject();
}

}  // namespace
