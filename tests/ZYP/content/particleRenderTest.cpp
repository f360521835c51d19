// Particles drawn in a real GL window: quads of the emitter's frame in the
// particles' colours, and the order of old and new particles.
#include "ZYP/render/sceneGLFixture.h"

#include "math/mathRandom.h"
#include "ZYP/content/zypParticleEffect.h"
#include "ZYP/content/zypParticleEmitter.h"
#include "ZYP/core/zypDebugStats.h"

namespace {

class ParticleRender : public SceneGLTest
{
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

}  // namespace
