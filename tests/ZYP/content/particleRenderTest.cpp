// Particles drawn in a real GL window: quads of the emitter's frame in the
// particles' colours, the order of old and new particles, and the same pixels as
// each particle's quad drawn on its own.
#include "ZYP/render/sceneGLFixture.h"

#include "math/mathRandom.h"
#include "ZYP/content/zypParticleEffect.h"
#include "ZYP/content/zypParticleEmitter.h"
#include "ZYP/content/zypAnimationDatablock.h"
#include "ZYP/core/zypDebugStats.h"

#include <cstring>

namespace {

class ParticleRender : public SceneGLTest
{
protected:
   /// The whole frame, RGBA rows from the bottom.
   std::vector<U8> frame() const
   {
      std::vector<U8> rgba(Size * Size * 4);
      glFinish();
      glReadBuffer(GL_BACK);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, Size, Size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      return rgba;
   }

   /// Each live particle as a quad of its own, in drawing order, with the
   /// emitter's blending and the texture and frame corners given per particle.
   template <class TextureOf>
   static void drawEachQuad(const zypParticleEmitter& emitter, bool newestFirst, TextureOf textureOf)
   {
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glEnable(GL_BLEND);
      glBlendFunc(GLenum(emitter.getSrcBlendFactor()), GLenum(emitter.getDstBlendFactor()));
      glEnable(GL_TEXTURE_2D);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      const zypParticlePool& pool = emitter.getParticlePool();
      const U32 count = pool.getActiveCount();
      for (U32 k = 0; k < count; k++)
      {
         const zypParticle* p = pool.begin() + (newestFirst ? count - 1 - k : k);
         const zypFrameTexCoords uv = textureOf(*p);
         const F32 us[4] = {uv.uMin, uv.uMax, uv.uMax, uv.uMin};
         const F32 vs[4] = {uv.vMin, uv.vMin, uv.vMax, uv.vMax};
         glBegin(GL_QUADS);
         for (U32 i = 0; i < 4; i++)
         {
            glColor4f(p->colour.red, p->colour.green, p->colour.blue, p->colour.alpha);
            glTexCoord2f(us[i], vs[i]);
            glVertex2f(p->corners[i].x, p->corners[i].y);
         }
         glEnd();
      }
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   }
};

TEST_F(ParticleRender, DrawOrderOfOldAndNewParticles)
{
   zypImageMapDatablock* map = solidMap("white.png", ColorI(255, 255, 255), ColorI(255, 255, 255));
   ASSERT_TRUE(map);
   zypParticleEffect* effect = make<zypParticleEffect>();
   effect->getPhysics().setPosition(Point2F(50.0f, 50.0f));
   graph->addToScene(effect);
   zypParticleEmitter* emitter = dynamic_cast<zypParticleEmitter*>(Sim::findObject(effect->addEmitter(nullptr)));
   ASSERT_TRUE(emitter);
   ASSERT_TRUE(emitter->setImageMap(map->getIdString(), 0));
   emitter->getGraph(zypParticleEmitter::SizeXBase).setDataKeyValue(0, 20.0f);
   emitter->getGraph(zypParticleEmitter::SpeedBase).setDataKeyValue(0, 0.0f);
   // Red at birth fading to blue: the older particle is bluer.
   emitter->getGraph(zypParticleEmitter::RedLife).addDataKey(1.0f, 0.0f);
   emitter->getGraph(zypParticleEmitter::GreenLife).setDataKeyValue(0, 0.0f);
   emitter->getGraph(zypParticleEmitter::BlueLife).setDataKeyValue(0, 0.0f);
   emitter->getGraph(zypParticleEmitter::BlueLife).addDataKey(1.0f, 1.0f);
   emitter->setBlending(false, nullptr, nullptr);
   ASSERT_TRUE(effect->playEffect(true));
   step();
   zypDebugStats stats;
   // Two particles, 1 s apart, both at the effect's position.
   emitter->integrateEmitter(0.1f, stats);
   emitter->stopEmission();
   emitter->integrateEmitter(1.0f, stats);
   emitter->resetForPlay(false);
   emitter->integrateEmitter(0.1f, stats);
   emitter->stopEmission();
   ASSERT_EQ(emitter->getActiveParticleCount(), 2u);

   // Without firstInFrontOrder the newest (red) is drawn last, on top.
   clear();
   render();
   const ColorI newest = pixel(50, 50);
   EXPECT_GT(newest.red, 200);
   EXPECT_LT(newest.blue, 100);
   emitter->setFirstInFrontOrder(true);
   clear();
   render();
   const ColorI oldest = pixel(50, 50);
   EXPECT_GT(oldest.blue, 100);
   EXPECT_LT(oldest.red, 200);
   // A stopped effect draws nothing.
   effect->stopEffect(false, false);
   clear();
   render();
   EXPECT_EQ(pixel(50, 50).red, 0);
}

// Hundreds of spun, scaled, translucent particles over a patterned frame, from a
// map frame and from an animation of four frames, both drawing orders: the
// engine's draw gives exactly the pixels of every quad drawn by itself.
TEST_F(ParticleRender, ManyParticlesDrawTheSamePixelsAsEachQuadOnItsOwn)
{
   // 16 x 16 cells of their own pattern, so every texel differs from its neighbours.
   writeTestPng("pattern.png", 64, 16, [](S32 x, S32 y) {
      return ColorI(U8(x * 37 + y * 11), U8(y * 53 + x * 5), U8((x ^ y) * 29), U8(128 + ((x + y) % 8) * 16));
   });
   zypImageMapDatablock* map = cellMap("Pattern", "pattern.png", 16, 16);
   ASSERT_TRUE(map);
   ASSERT_TRUE(fourFrameLoop("PatternLoop", "Pattern", "0.5"));

   struct Case
   {
      bool animated;
      bool newestFirst;
   };
   const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "animated " << c.animated << ", newest first " << c.newestFirst);
      Math::scriptRandom.setSeed(7);
      zypParticleEffect* effect = make<zypParticleEffect>();
      effect->getPhysics().setPosition(Point2F(50.0f, 50.0f));
      effect->setSize(Point2F(90.0f, 90.0f));
      graph->addToScene(effect);
      zypParticleEmitter* emitter = dynamic_cast<zypParticleEmitter*>(Sim::findObject(effect->addEmitter(nullptr)));
      ASSERT_TRUE(emitter);
      if (c.animated)
         ASSERT_TRUE(emitter->setAnimationName("PatternLoop"));
      else
         ASSERT_TRUE(emitter->setImageMap(map->getIdString(), 2));
      emitter->setEmitterType(zypParticleEmitter::AREA);
      emitter->setOrientationMode(zypParticleEmitter::RANDOM);
      emitter->setRandomArc(360.0f);
      emitter->setFirstInFrontOrder(c.newestFirst);
      emitter->getGraph(zypParticleEmitter::QuantityBase).setDataKeyValue(0, 1000.0f);
      emitter->getGraph(zypParticleEmitter::ParticleLifeBase).setDataKeyValue(0, 10.0f);
      emitter->getGraph(zypParticleEmitter::SizeXBase).setDataKeyValue(0, 7.0f);
      emitter->getGraph(zypParticleEmitter::SizeXVar).setDataKeyValue(0, 8.0f);
      emitter->getGraph(zypParticleEmitter::SpeedBase).setDataKeyValue(0, 3.0f);
      emitter->getGraph(zypParticleEmitter::SpinBase).setDataKeyValue(0, 45.0f);
      emitter->getGraph(zypParticleEmitter::SpinVar).setDataKeyValue(0, 90.0f);
      emitter->getGraph(zypParticleEmitter::GreenLife).addDataKey(1.0f, 0.2f);
      emitter->getGraph(zypParticleEmitter::VisibilityLife).setDataKeyValue(0, 0.7f);
      ASSERT_TRUE(effect->playEffect(true));
      for (U32 i = 0; i < 40; i++)
         step();
      ASSERT_GT(emitter->getActiveParticleCount(), 300u);

      clear();
      render();
      const std::vector<U8> drawn = frame();
      effect->setVisible(false);
      clear();
      render();
      drawEachQuad(*emitter, c.newestFirst, [&](const zypParticle& p) {
         if (!c.animated)
         {
            map->bindFrameTexture(2);
            return map->getFrame(2).texCoords;
         }
         glBindTexture(GL_TEXTURE_2D, p.animation->getTexture().getGLName());
         return p.animation->getTexCoords();
      });
      const std::vector<U8> expected = frame();
      U32 lit = 0;
      for (size_t i = 0; i < expected.size(); i += 4)
         lit += expected[i] || expected[i + 1] || expected[i + 2];
      EXPECT_GT(lit, U32(Size * Size / 2));
      EXPECT_TRUE(drawn == expected);
      effect->deleteObject();
   }
}

}  // namespace
