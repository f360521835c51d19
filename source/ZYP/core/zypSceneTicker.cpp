#include "ZYP/core/zypSceneTicker.h"
#include "ZYP/core/zypSceneGraph.h"

zypSceneTicker* zypSceneTicker::get()
{
   static zypSceneTicker* ticker = new zypSceneTicker;
   return ticker;
}

void zypSceneTicker::addSceneGraph(zypSceneGraph* graph)
{
   zypSceneTicker* ticker = get();
   if (!ticker->isProperlyAdded())
   {
      // A fresh id each time: the simulation may have been restarted meanwhile.
      ticker->setId(0);
      ticker->registerObject();
      // It lives as long as the process: a script may not delete it.
      ticker->setDeleteProtected(true);
   }
   if (!isListed(graph))
      ticker->mGraphs.push_back(graph);
}

void zypSceneTicker::removeSceneGraph(zypSceneGraph* graph)
{
   zypSceneTicker* ticker = get();
   for (U32 i = 0; i < ticker->mGraphs.size(); i++)
   {
      if (ticker->mGraphs[i] == graph)
      {
         ticker->mGraphs.erase(i);
         break;
      }
   }
   if (ticker->mGraphs.empty() && ticker->isProperlyAdded())
      ticker->unregisterObject();
}

bool zypSceneTicker::isListed(zypSceneGraph* graph)
{
   for (zypSceneGraph* listed : get()->mGraphs)
      if (listed == graph)
         return true;
   return false;
}

void zypSceneTicker::setUpdateFunction(UpdateFunction function)
{
   get()->mUpdate = function;
}

void zypSceneTicker::advanceTime(F32 seconds)
{
   if (!mUpdate || mGraphs.empty())
      return;
   // A graph's update may delete graphs: walk ids, each looked up again.
   Vector<SimObjectId> ids;
   for (zypSceneGraph* graph : mGraphs)
      ids.push_back(graph->getId());
   for (SimObjectId id : ids)
      if (zypSceneGraph* graph = dynamic_cast<zypSceneGraph*>(Sim::findObject(id)))
         if (isListed(graph))
            mUpdate(graph, seconds);
}
