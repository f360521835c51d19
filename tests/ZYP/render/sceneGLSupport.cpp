// The drawing object and batch of the scene drawing tests.
#include "sceneGLFixture.h"

std::vector<SimObjectId>& sceneDrawLog()
{
   static std::vector<SimObjectId> log;
   return log;
}

zypQuadBatch& sceneSpriteBatch()
{
   static zypQuadBatch batch;
   return batch;
}

IMPLEMENT_CONOBJECT(QuadSprite);
