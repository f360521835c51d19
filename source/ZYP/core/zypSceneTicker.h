#pragma once
// zypSceneTicker: the one tickable object that advances every scene graph each
// client step. Scene graphs enter its list when added and leave it when removed;
// it is registered as a simulation object while its list is not empty.
#include "console/objects/simSet.h"
#include "core/iTickable.h"

class zypSceneGraph;

class zypSceneTicker : public SimObject, public ITickable
{
   typedef SimObject Parent;

public:
   /// What one update of a graph runs (the scene stepping installs it).
   typedef void (*UpdateFunction)(zypSceneGraph* graph, F32 elapsed);

   /// The process's ticker (made on first use, never destroyed).
   static zypSceneTicker* get();
   /// Registers the ticker when needed and appends the graph to its list.
   static void addSceneGraph(zypSceneGraph* graph);
   /// Takes the graph off the list; unregisters the ticker when the list is empty.
   static void removeSceneGraph(zypSceneGraph* graph);
   static bool isListed(zypSceneGraph* graph);
   static void setUpdateFunction(UpdateFunction function);

   void interpolateTick(F32) override {}
   void processTick() override {}
   /// Updates every listed graph, in list order; a graph deleted meanwhile is skipped.
   void advanceTime(F32 seconds) override;

   U32 getGraphCount() const { return mGraphs.size(); }

private:
   zypSceneTicker() = default;
   Vector<zypSceneGraph*> mGraphs;
   UpdateFunction mUpdate = nullptr;
};
