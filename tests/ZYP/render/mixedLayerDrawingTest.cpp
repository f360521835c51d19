// Objects of every kind drawn in one layer through a scene window's render: sprites,
// a tile layer that covers only part of the view, text, particles, a filled shape
// and a path. Whatever the order, each is drawn where it stands, and an object drawn
// later covers what was drawn before it at the same place, read back as pixels.
#include "ZYP/render/sceneGLFixture.h"

#include "ZYP/content/zypParticleEffect.h"
#include "ZYP/content/zypParticleEmitter.h"
#include "ZYP/content/zypPath.h"
#include "ZYP/content/zypShapeVector.h"
#include "ZYP/content/zypStaticSprite.h"
#include "ZYP/content/zypTextObject.h"
#include "ZYP/content/zypTileMap.h"
#include "gui/controls/mlFakeFont.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

enum Kind
{
   Sprite,
   Tiles,
   Text,
   Particles,
   Shape,
   Path,
   KindCount
};

const char* const KindNames[KindCount] = {"sprite", "tiles", "text", "particles", "shape", "path"};
const ColorI KindColours[KindCount] = {ColorI(255, 0, 0), ColorI(0, 255, 0),   ColorI(255, 0, 255),
                                       ColorI(0, 0, 255), ColorI(255, 255, 0), ColorI(0, 255, 255)};

class MixedLayer : public SceneGLTest
{
protected:
   zypTileMap* tileMap = nullptr;

   void SetUp() override
   {
      SceneGLTest::SetUp();
      if (!opened)
         return;
      installScripts();
      setPlatformFontFactory(guiTest::MLFakeFont::factory);
      Con::setVariable("$GUI::fontCacheDirectory", "");
      writeSolidPng("green.png", KindColours[Tiles], KindColours[Tiles]);
      ASSERT_TRUE(cellMap("GreenMap", "green.png", 2, 2));
      writeSolidPng("red.png", KindColours[Sprite], KindColours[Sprite]);
      ASSERT_TRUE(cellMap("RedMap", "red.png", 2, 2));
      writeSolidPng("blue.png", KindColours[Particles], KindColours[Particles]);
      ASSERT_TRUE(cellMap("BlueMap", "blue.png", 2, 2));
      restart();
   }

   /// An empty scene with a tile map.
   void restart()
   {
      graph->clearScene(true);
      tileMap = make<zypTileMap>();
      graph->addToScene(tileMap);
   }

   void TearDown() override
   {
      setPlatformFontFactory(nullptr);
      SceneGLTest::TearDown();
   }

   /// An object of the kind around the centre, about 20 units across; the centre's
   /// pixel shows it.
   zypSceneObject* add(Kind kind, const Point2F& centre)
   {
      switch (kind)
      {
      case Sprite:
      {
         zypStaticSprite* sprite = make<zypStaticSprite>();
         sprite->setSize(Point2F(20, 20));
         sprite->setPosition(centre);
         graph->addToScene(sprite);
         EXPECT_TRUE(sprite->setImageMap("RedMap", 0));
         return sprite;
      }
      case Tiles:
      {
         // 2 x 2 tiles of 10 units, far smaller than the view.
         zypTileLayer* layer =
            dynamic_cast<zypTileLayer*>(Sim::findObject(tileMap->createTileLayer(2, 2, 10.0f, 10.0f)));
         EXPECT_TRUE(layer);
         if (!layer)
            return nullptr;
         layer->setSize(Point2F(20, 20));
         layer->setPosition(centre);
         for (S32 y = 0; y < 2; y++)
            for (S32 x = 0; x < 2; x++)
               EXPECT_TRUE(layer->setStaticTile(x, y, "GreenMap", 0));
         return layer;
      }
      case Text:
      {
         // One glyph of the fake font: a solid box of 8 x 12 units around the centre.
         zypTextObject* text = make<zypTextObject>();
         graph->addToScene(text);
         text->setLineHeight(16);
         text->setFont("MLFake");
         EXPECT_TRUE(text->addFontSize(16));
         text->setText("a");
         text->setDataField(StringTable->insert("textColor"), nullptr, "1 0 1");
         text->setPosition(centre + Point2F(0, 2));
         return text;
      }
      case Particles:
      {
         zypParticleEffect* effect = make<zypParticleEffect>();
         effect->getPhysics().setPosition(centre);
         graph->addToScene(effect);
         zypParticleEmitter* emitter =
            dynamic_cast<zypParticleEmitter*>(Sim::findObject(effect->addEmitter(nullptr)));
         EXPECT_TRUE(emitter);
         if (!emitter)
            return effect;
         EXPECT_TRUE(emitter->setImageMap("BlueMap", 0));
         emitter->getGraph(zypParticleEmitter::QuantityBase).setDataKeyValue(0, 1000.0f);
         emitter->getGraph(zypParticleEmitter::ParticleLifeBase).setDataKeyValue(0, 100.0f);
         emitter->getGraph(zypParticleEmitter::SizeXBase).setDataKeyValue(0, 16.0f);
         emitter->getGraph(zypParticleEmitter::SpeedBase).setDataKeyValue(0, 0.0f);
         EXPECT_TRUE(effect->playEffect(true));
         return effect;
      }
      case Shape:
      {
         zypShapeVector* shape = make<zypShapeVector>();
         shape->setSize(Point2F(20, 20));
         shape->setPosition(centre);
         graph->addToScene(shape);
         shape->setPolyPrimitive(4);
         shape->setFillMode(true);
         shape->setFillColourString("1 1 0");
         shape->setLineColourString("1 1 0");
         return shape;
      }
      case Path:
      {
         // The path's debug drawing: a loop whose first segment runs through the
         // middle of the centre's pixel, inside the box of the nodes.
         zypPath* path = make<zypPath>();
         graph->addToScene(path);
         const Point2F nodes[4] = {Point2F(-10.0f, 0.5f), Point2F(10.0f, 0.5f), Point2F(10.0f, 10.0f),
                                   Point2F(-10.0f, -10.0f)};
         for (const Point2F& node : nodes)
            path->addNode(centre + node, -1, 0.0f, 1.0f);
         path->setDebugMask(2);
         return path;
      }
      default:
         return nullptr;
      }
   }

   /// Adds the kinds in order, each drawn after the one before (one layer, sorted by
   /// draw order), and steps the scene so that they count as placed and emit.
   std::vector<zypSceneObject*> addInOrder(const std::vector<Kind>& kinds, const std::vector<Point2F>& centres)
   {
      std::vector<zypSceneObject*> objects;
      for (size_t i = 0; i < kinds.size(); i++)
      {
         zypSceneObject* object = add(kinds[i], centres[i]);
         if (object)
            graph->setLayerDrawOrder(object, zypSceneGraph::DrawOrderFront);
         objects.push_back(object);
      }
      step();
      return objects;
   }

   void drawThroughWindow()
   {
      clear();
      graph->renderView(~0u, ~0u, renderArgs(RectF(0.0f, 0.0f, 100.0f, 100.0f), true), graph->getDebugStats());
   }

   static std::string describe(const std::vector<Kind>& kinds)
   {
      std::string text;
      for (Kind kind : kinds)
         text += std::string(text.empty() ? "" : ", ") + KindNames[kind];
      return text;
   }

   /// The pixel's colour, alpha left out.
   ColorI shown(S32 x, S32 y) const
   {
      const ColorI c = pixel(x, y);
      return ColorI(c.red, c.green, c.blue);
   }
};

TEST_F(MixedLayer, EveryKindIsDrawnInEveryOrder)
{
   // Each kind in a cell of its own, with sprites before and after the others; the
   // orders are every rotation of the kinds and the reversed list.
   std::vector<Kind> kinds = {Tiles, Text, Particles, Shape, Path};
   std::vector<std::vector<Kind>> orders;
   for (size_t r = 0; r < kinds.size(); r++)
   {
      orders.push_back(kinds);
      std::rotate(kinds.begin(), kinds.begin() + 1, kinds.end());
   }
   orders.push_back(std::vector<Kind>(kinds.rbegin(), kinds.rend()));
   for (std::vector<Kind> order : orders)
   {
      order.insert(order.begin(), Sprite);
      order.push_back(Sprite);
      SCOPED_TRACE(describe(order));
      std::vector<Point2F> centres;
      for (size_t i = 0; i < order.size(); i++)
         centres.push_back(Point2F(17.0f + 33.0f * F32(i % 3), 17.0f + 33.0f * F32(i / 3)));
      addInOrder(order, centres);
      drawThroughWindow();
      for (size_t i = 0; i < order.size(); i++)
         EXPECT_EQ(shown(S32(centres[i].x), S32(centres[i].y)), KindColours[order[i]])
            << KindNames[order[i]] << " at " << centres[i].x << " " << centres[i].y;
      restart();
   }
}

TEST_F(MixedLayer, ALaterObjectCoversAnEarlierOne)
{
   // Every pair of kinds at the same place, in both orders: the later one shows.
   const Point2F centre(50, 50);
   for (S32 a = 0; a < KindCount; a++)
      for (S32 b = 0; b < KindCount; b++)
      {
         if (a == b)
            continue;
         const std::vector<Kind> order = {Kind(a), Kind(b)};
         SCOPED_TRACE(describe(order));
         addInOrder(order, {centre, centre});
         drawThroughWindow();
         EXPECT_EQ(shown(50, 50), KindColours[b]);
         restart();
      }
}

}  // namespace
