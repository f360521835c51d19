#pragma once
// A running simulation with one registered scene graph for each test, without
// the graph's own tile map.
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "console/simTestSupport.h"

class SceneTest : public SimTest
{
protected:
   zypSceneGraph* graph = nullptr;

   void SetUp() override
   {
      SimTest::SetUp();
      graph = make<zypSceneGraph>();
      // Core tests count and query their own objects only: the graph's own tile
      // map (a content object) is deleted.
      if (SimObject* tileMap = graph->getGlobalTileMap())
         tileMap->deleteObject();
   }
};
