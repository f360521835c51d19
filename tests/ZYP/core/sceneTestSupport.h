#pragma once
// A running simulation with one registered scene graph for each test.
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
   }
};
