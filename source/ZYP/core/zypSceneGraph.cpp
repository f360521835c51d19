/*
 * Runs the life of a scene: which objects belong to it, in what order they draw and when they are
 * deleted. Members sit in a circular list around a sentinel object (the ring), in the container's
 * bins, and in the parent set either directly or through a group. addToScene and removeFromScene
 * keep these in step. onAdd sets up the container and the sentinel before the ticker sees the
 * graph; onRemove empties the ring before the parent's own onRemove. Scripts called on the way may
 * delete objects or the graph itself, hence the object ids and Hold.
 */
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObjectGroup.h"
#include "ZYP/core/zypBaseDatablock.h"
#include "ZYP/core/zypSceneGraphDatablock.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/core/zypSceneView.h"
#include "ZYP/core/zypSceneTicker.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleTypes.h"
#include "platform/platformString.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

IMPLEMENT_CONOBJECT(zypSceneGraph);

U32 zypSceneGraph::mSaveKey = 2;
// One count for all graphs, so the number stamped on an object tells which of two joined a ring
// later, even across scenes.
U64 zypSceneGraph::sRingJoins = 0;
U64 zypSceneGraph::sRingMoves = 0;

namespace {

// Set near the end of onAdd, just before the script callback. The graph's onRemove and destructor
// reset it, so it does not point at a graph that is gone.
zypSceneGraph* gMostRecentSceneGraph = nullptr;

const EnumTable::Entry gLayerSortModeEntries[] = {
   {0, "Normal"}, {1, "Y Axis"}, {2, "X Axis"}, {3, "-Y Axis"}, {4, "-X Axis"},
};
const EnumTable gLayerSortModeTable(5, gLayerSortModeEntries);

bool warnSceneOccupancy()
{
   return Con::getBoolVariable("$pref::ZYP::warnSceneOccupancy", false);
}

}  // namespace

//-----------------------------------------------------------------------------

zypSceneGraph::zypSceneGraph()
   : mClassName(StringTable->insert("")), mSuperClassName(StringTable->insert("")), mInitialised(false),
     mSceneObjectCount(0), mSceneTime(0.0f), mScenePause(false), mPhysicsLimitFPS(0.5f), mPhysicsTargetFPS(80.0f),
     mPhysicsMaxIterations(3), mPhysicsFPSActive(false), mConstantForceActive(false), mConstantForceGravitic(false),
     mDebugMask(0), mRingHead(nullptr), mStepCounter(1), mGlobalTileMap(nullptr), mLayerOrderCounter(0),
     mUseLayerSorting(true), mLastInFrontSorting(true), mLoading(false), mEditWindowCount(0),
     mConfigDataBlock(nullptr)
{
   for (S32& mode : mLayerSortMode)
      mode = 0;
   mContainer.setStatistics(&mDebugStats);
}

zypSceneGraph::~zypSceneGraph()
{
   // A graph that was never registered may still hold objects.
   if (mRingHead)
      emptyRing(false);
   // Comes after emptyRing: this frees the reference blocks, and an object still entered would
   // keep pointers into them.
   mContainer.clear();
   delete mRingHead;
   mRingHead = nullptr;
   if (mGlobalTileMap)
      mGlobalTileMap->unregisterReference(&mGlobalTileMap);
   if (gMostRecentSceneGraph == this)
      gMostRecentSceneGraph = nullptr;
}

// ---- Fields ------------------------------------------------------------------------

namespace {

bool setLimitFPSField(ConsoleObject* object, const char* data)
{
   if (!static_cast<zypSceneGraph*>(object)->setScenePhysicsLimitFPS(zypReadFloat(data)))
      Con::warnf("zypSceneGraph::setScenePhysicsLimitFPS() - Invalid value '%s'!", data);
   // False tells the console not to store the text itself: the setter has already stored a good
   // value, and a refused one leaves the old value in place.
   return false;
}
bool setTargetFPSField(ConsoleObject* object, const char* data)
{
   if (!static_cast<zypSceneGraph*>(object)->setScenePhysicsTargetFPS(zypReadFloat(data)))
      Con::warnf("zypSceneGraph::setScenePhysicsTargetFPS() - Invalid value '%s'!", data);
   return false;
}
bool setMaxIterationsField(ConsoleObject* object, const char* data)
{
   if (!static_cast<zypSceneGraph*>(object)->setScenePhysicsMaxIterations(zypReadInt(data)))
      Con::warnf("zypSceneGraph::setScenePhysicsMaxIterations() - Invalid value '%s'!", data);
   return false;
}

}  // namespace

void zypSceneGraph::initPersistFields()
{
   Parent::initPersistFields();
   addField("config", TypezypBaseDatablockPtr, FIELD_OFFSET(zypSceneGraph, mConfigDataBlock));
   addField("class", TypeString, FIELD_OFFSET(zypSceneGraph, mClassName));
   addField("superclass", TypeString, FIELD_OFFSET(zypSceneGraph, mSuperClassName));
   addField("scenePhysicsFPSActive", TypeBool, FIELD_OFFSET(zypSceneGraph, mPhysicsFPSActive));
   addProtectedField("scenePhysicsTargetFPS", TypeF32, FIELD_OFFSET(zypSceneGraph, mPhysicsTargetFPS),
                     &setTargetFPSField, &defaultProtectedGetFn);
   addProtectedField("scenePhysicsLimitFPS", TypeF32, FIELD_OFFSET(zypSceneGraph, mPhysicsLimitFPS),
                     &setLimitFPSField, &defaultProtectedGetFn);
   addProtectedField("scenePhysicsMaxIterations", TypeS32, FIELD_OFFSET(zypSceneGraph, mPhysicsMaxIterations),
                     &setMaxIterationsField, &defaultProtectedGetFn);
   addField("UseLayerSorting", TypeBool, FIELD_OFFSET(zypSceneGraph, mUseLayerSorting));
   for (U32 layer = 0; layer < LayerCount; layer++)
   {
      char name[32];
      // The name is built in a local buffer, so the string table's lasting copy is what gets
      // registered. Layer 3 becomes layerSortMode3, 12 bytes into the array of S32.
      std::snprintf(name, sizeof(name), "layerSortMode%u", layer);
      addField(StringTable->insert(name), TypeEnum,
               FIELD_OFFSET(zypSceneGraph, mLayerSortMode) + layer * sizeof(S32), 1, &gLayerSortModeTable);
   }
}

bool zypSceneGraph::setScenePhysicsLimitFPS(F32 fps)
{
   // Refuses NaN and infinity as well as 0 and below; the old rate stays and the caller does the
   // warning.
   if (!std::isfinite(fps) || fps <= 0.0f)
   {
      return false;
   }
   mPhysicsLimitFPS = fps;
   return true;
}

bool zypSceneGraph::setScenePhysicsTargetFPS(F32 fps)
{
   if (!std::isfinite(fps) || fps <= 0.0f)
   {
      return false;
   }
   mPhysicsTargetFPS = fps;
   return true;
}

bool zypSceneGraph::setScenePhysicsMaxIterations(S32 iterations)
{
   if (iterations < 0)
   {
      return false;
   }
   mPhysicsMaxIterations = iterations;
   return true;
}

// ---- Life ------------------------------------------------------------------------------

bool zypSceneGraph::onAdd()
{
   if (!Parent::onAdd())
      return false;
   zypSceneGraphDatablock* config = dynamic_cast<zypSceneGraphDatablock*>(mConfigDataBlock.getObject());
   if (config && config->isProperlyAdded())
   {
      // The answer is not needed: when the data block's geometry is refused, mInitialised stays
      // false and the defaults are used further down.
      initialise(config->mContainerBinSize, U32(config->mContainerBinCount), config->mUseLayerSorting,
                 config->mLastInFrontSorting);
      if (!setScenePhysicsLimitFPS(config->mScenePhysicsLimitFPS))
         Con::warnf("zypSceneGraph::setScenePhysicsLimitFPS() - Invalid value '%g'!", config->mScenePhysicsLimitFPS);
      if (!setScenePhysicsTargetFPS(config->mScenePhysicsTargetFPS))
         Con::warnf("zypSceneGraph::setScenePhysicsTargetFPS() - Invalid value '%g'!", config->mScenePhysicsTargetFPS);
      if (!setScenePhysicsMaxIterations(config->mScenePhysicsMaxIterations))
         Con::warnf("zypSceneGraph::setScenePhysicsMaxIterations() - Invalid value '%d'!",
                    config->mScenePhysicsMaxIterations);
      mPhysicsFPSActive = config->mScenePhysicsFPSActive;
   }
   // Links the script namespaces before the onAdd callback at the end, which is looked up through
   // them.
   mNameSpace = mLinks.link(StringTable->insert(getClassName()), mSuperClassName, mClassName, getName());
   if (!mInitialised)
      initialise(zypSceneContainer::DefaultBinSize, zypSceneContainer::DefaultBinCount, true, true);
   // The sentinel of the ring. It is not registered or counted as a scene object; an addToScene
   // before onAdd may have made it already.
   if (!mRingHead)
      mRingHead = new zypSceneObject();
   zypSceneTicker::addSceneGraph(this);

   // The scene's own tile map, when that class exists.
   if (ConsoleObject* created = ConsoleObject::create("zypTileMap"))
   {
      zypSceneObject* tileMap = dynamic_cast<zypSceneObject*>(created);
      if (tileMap && tileMap->registerObject())
      {
         addToScene(tileMap);
         mGlobalTileMap = tileMap;
         // Gives the map the address of this pointer, so that it is cleared when the map is
         // deleted.
         tileMap->registerReference(&mGlobalTileMap);
      }
      else
      {
         delete created;
      }
   }
   gMostRecentSceneGraph = this;
   Con::executef(this, 1, "onAdd");
   return true;
}

void zypSceneGraph::onRemove()
{
   Con::executef(this, 1, "onRemove");
   clearFlags(FlagAdded);
   emptyRing(true);
   mLinks.unlink();
   // emptyRing calls safeDelete on the objects; forcing the queue here deletes those that are
   // waiting, ready or not, before the ticker lets go of the graph.
   processDeleteRequests(true);
   zypSceneTicker::removeSceneGraph(this);
   if (gMostRecentSceneGraph == this)
      gMostRecentSceneGraph = nullptr;
   Parent::onRemove();
}

zypSceneGraph* zypSceneGraph::getMostRecentSceneGraph()
{
   return gMostRecentSceneGraph;
}

void zypSceneGraph::clearMostRecentSceneGraph()
{
   gMostRecentSceneGraph = nullptr;
}

bool zypSceneGraph::initialise(F32 binSize, U32 binCount, bool useLayerSorting, bool lastInFrontSorting)
{
   if (!zypSceneContainer::isValidGeometry(binSize, binCount))
   {
      Con::warnf("zypSceneGraph::initialise() - Invalid container bin size (%g) or bin count (%u); the bin size "
                 "must be above 0 and the bin count 1 to %u!",
                 binSize, binCount, zypSceneContainer::MaxBinCount);
      return false;
   }
   // Emptying the ring runs script callbacks that may delete this graph. Hold keeps it readable,
   // and removed() then ends the call before the container is touched.
   Hold self(this);
   if (mInitialised)
   {
      emptyRing(true);
      if (self.removed())
         return false;
      mContainer.clear();
      mInitialised = false;
   }
   mContainer.setup(this, binSize, binCount);
   mContainer.setStatistics(&mDebugStats);
   mUseLayerSorting = useLayerSorting;
   mLastInFrontSorting = lastInFrontSorting;
   mInitialised = true;
   // Objects added before the container existed are binned now.
   if (mRingHead)
      for (zypSceneObject* walk = mRingHead->getRingNext(); walk != mRingHead; walk = walk->getRingNext())
         mContainer.BinRelocation(walk);
   return true;
}

// ---- Membership ----------------------------------------------------------------------

void zypSceneGraph::addToScene(zypSceneObject* object)
{
   if (!object)
      return;
   // The other scene may also be this one: the object then leaves and joins again at the end of
   // the ring. addObject avoids that for members.
   if (zypSceneGraph* other = object->getSceneGraph())
   {
      if (!object->getIsChild() && warnSceneOccupancy())
         Con::warnf("zypSceneGraph::addToScene() - Object '%s' is already in a SceneGraph!.", object->getIdString());
      other->removeFromScene(object);
   }
   // A negative layer turns into a huge unsigned number, so one comparison covers both ends. An
   // object refused here has already left its former scene.
   if (U32(object->getLayer()) >= LayerCount)
   {
      Con::warnf("zypSceneGraph::addToScene() - Object '%s' has invalid layer!", object->getIdString());
      return;
   }
   if (!mRingHead)
      mRingHead = new zypSceneObject();
   object->setSceneGraph(this);
   if (!mStepState.thirdPassUsed && zypHasOwnThirdPass(object))
      mStepState.thirdPassUsed = true;
   // Leaving a scene took the object out of its container: bin it again even if it never moved.
   object->getPhysics().setSpatialDirty();
   object->updateSpatialConfig(true);
   if (!isInRing(object))
   {
      linkRingBefore(object, mRingHead);
      object->mRingJoin = ++sRingJoins;
      object->mPassStamp = mStepState.passCount;
      mSceneObjectCount++;
   }
   if (!mLoading)
   {
      // Larger keys are nearer the front. Starting from 0, three joining objects get 0, 1, 2 when
      // the last goes in front, otherwise -1, -2, -3. The negative keys are held as U32 and
      // compared as S32 in collectLayer.
      if (mLastInFrontSorting)
         object->setLayerOrderKey(U32(mLayerOrderCounter++));
      else
         object->setLayerOrderKey(U32(--mLayerOrderCounter));
   }
   if (!isDirectMember(object) && !inMemberGroup(object))
      Parent::addObject(object);
   object->onSceneJoined();
}

bool zypSceneGraph::inMemberGroup(SimObject* object) const
{
   // Climbs through nested groups until one is a direct member; reaching the top without one
   // answers false.
   for (zypSceneObjectGroup* group = zypSceneObjectGroup::getParentGroup(object); group;
        group = zypSceneObjectGroup::getParentGroup(group))
      if (isDirectMember(group))
         return true;
   return false;
}

void zypSceneGraph::addToScene(zypSceneObjectGroup* group)
{
   if (!group)
      return;
   if (zypSceneGraph* other = group->getSceneGraph())
      other->removeFromScene(group);
   group->setSceneGraph(this);
   // The group becomes a member before its objects join, so that inMemberGroup finds it and they
   // are not listed singly.
   if (!isDirectMember(group) && !inMemberGroup(group))
      Parent::addObject(group);
   // A copy, because joining can change the group's own list during the walk.
   Vector<SimObject*> members;
   for (SimObject* member : *group)
      members.push_back(member);
   for (SimObject* member : members)
   {
      if (zypSceneObject* object = dynamic_cast<zypSceneObject*>(member))
         addToScene(object);
      else if (zypSceneObjectGroup* nested = dynamic_cast<zypSceneObjectGroup*>(member))
         addToScene(nested);
   }
}

void zypSceneGraph::removeFromScene(zypSceneObjectGroup* group)
{
   if (!group)
      return;
   if (!group->getSceneGraph())
   {
      Con::warnf("zypSceneGraph::removeFromScene() - Object '%s' is not in a SceneGraph!.", group->getIdString());
      return;
   }
   // Cleared before the objects leave: removeFromScene takes an object out of its group when the
   // group still belongs to the scene, so this keeps the group's contents together.
   group->setSceneGraph(nullptr);
   Vector<SimObject*> members;
   for (SimObject* member : *group)
      members.push_back(member);
   for (SimObject* member : members)
   {
      if (zypSceneObject* object = dynamic_cast<zypSceneObject*>(member))
      {
         if (zypSceneGraph* graph = object->getSceneGraph())
            graph->removeFromScene(object);
      }
      else if (zypSceneObjectGroup* nested = dynamic_cast<zypSceneObjectGroup*>(member))
         removeFromScene(nested);
   }
   if (isDirectMember(group))
      Parent::removeObject(group);
}

void zypSceneGraph::removeFromScene(zypSceneObject* object)
{
   if (!object)
      return;
   if (object->getSceneGraph() != this)
   {
      if (!object->getSceneGraph())
         Con::warnf("zypSceneGraph::removeFromScene() - Object '%s' is not in a SceneGraph!.", object->getIdString());
      else
         Con::warnf("zypSceneGraph::removeFromScene() - Object '%s' is not in this SceneGraph!.",
                    object->getIdString());
      return;
   }
   zypSceneObjectMount::notifyParentGone(object);
   if (object->mpCameraView)
      object->mpCameraView->releaseFollowedObject(object);
   if (isInRing(object))
   {
      if (object->getIsMounted())
         zypSceneObjectMount::dismount(object);
      unlinkRing(object);
      mSceneObjectCount--;
   }
   mContainer.removeSceneObject(object);
   object->setSceneGraph(nullptr);
   if (isDirectMember(object))
      Parent::removeObject(object);
   else if (zypSceneObjectGroup* group = object->getSceneObjectGroup())
   {
      if (group->getSceneGraph() == this)
         group->removeObject(object);
   }
}

void zypSceneGraph::addObject(SimObject* simObject)
{
   zypSceneObject* object = dynamic_cast<zypSceneObject*>(simObject);
   if (!object)
      return;
   if (object->getSceneGraph() == this)
   {
      if (!isDirectMember(object))
         Parent::addObject(object);
      return;
   }
   addToScene(object);
}

bool zypSceneGraph::isDirectMember(SimObject* object) const
{
   return listContains(object);
}

void zypSceneGraph::emptyRing(bool deleteObjects)
{
   // Taken by ring position, so an object whose scene reference was already
   // cleared still leaves the ring and the loop ends.
   while (mRingHead && mRingHead->mpRingPrev != mRingHead)
   {
      zypSceneObject* object = mRingHead->mpRingPrev;
      if (object->getSceneGraph() == this)
         removeFromScene(object);
      if (isInRing(object) && mRingHead->mpRingPrev == object)
      {
         unlinkRing(object);
         mContainer.removeSceneObject(object);
         // An unsigned count of 0 would wrap round to 4294967295.
         if (mSceneObjectCount > 0)
            mSceneObjectCount--;
      }
      if (deleteObjects)
         object->safeDelete();
   }
}

void zypSceneGraph::clearScene(bool deleteObjects)
{
   // An object's "onRemove" may delete this graph: it stays readable until the walk ends.
   Hold self(this);
   emptyRing(deleteObjects);
}

zypSceneObject* zypSceneGraph::getSceneObject(U32 index) const
{
   if (!mRingHead || index >= mSceneObjectCount)
      return nullptr;
   zypSceneObject* walk = mRingHead->getRingNext();
   for (U32 i = 0; i < index && walk != mRingHead; i++)
      walk = walk->getRingNext();
   return walk == mRingHead ? nullptr : walk;
}

void zypSceneGraph::moveInRingAfter(zypSceneObject* object, zypSceneObject* anchor)
{
   if (!isInRing(object) || object == anchor)
      return;
   // Unlinked before the anchor's next is read: if the object already follows the anchor, that
   // field names the object itself, and it would be linked before itself.
   unlinkRing(object);
   linkRingBefore(object, anchor->mpRingNext);
   sRingMoves++;
}

// ---- Constant force -------------------------------------------------------------------------

void zypSceneGraph::setConstantForce(const Point2F& force, bool gravitic)
{
   mConstantForce = force;
   mConstantForceGravitic = gravitic;
   // The squared length is compared, so a force counts from a length of about 0.01: (0.02, 0)
   // gives 0.0004 and is active, (0.005, 0) gives 0.000025 and is not.
   mConstantForceActive = force.x * force.x + force.y * force.y >= 0.0001f;
}

// ---- Draw order --------------------------------------------------------------------------------

zypSceneGraph::DrawOrderCommand zypSceneGraph::getDrawOrderCommand(const char* text)
{
   // Must stay in the order of the enum, since the index found is cast to the command.
   static const char* const names[] = {"FRONT", "BACK", "FORWARD", "BACKWARD"};
   for (S32 i = 0; i < 4; i++)
      if (text && strEqualsNoCase(text, names[i]))
         return DrawOrderCommand(i);
   return DrawOrderInvalid;
}

void zypSceneGraph::collectLayer(U32 layer, Vector<zypSceneObject*>& objects) const
{
   objects.clear();
   for (zypSceneObject* walk = mRingHead->getRingNext(); walk != mRingHead; walk = walk->getRingNext())
      if (U32(walk->getLayer()) == layer)
         objects.push_back(walk);
   // Back to front. Equal keys keep their ring order, and the signed comparison puts -1 before 0.
   std::stable_sort(objects.begin(), objects.end(), [](zypSceneObject* a, zypSceneObject* b) {
      return S32(a->getLayerOrderKey()) < S32(b->getLayerOrderKey());
   });
}

bool zypSceneGraph::setLayerDrawOrder(zypSceneObject* object, DrawOrderCommand command)
{
   if (!object || object->getSceneGraph() != this)
   {
      Con::warnf("zypSceneGraph::setLayerDrawOrder - Selected object is not in specified scene! '%s'.",
                 object ? object->getIdString() : "0");
      return false;
   }
   if (mSceneObjectCount == 1)
      return false;
   Vector<zypSceneObject*> layer;
   collectLayer(U32(object->getLayer()), layer);
   const U32 n = layer.size();
   U32 i = 0;
   while (i < n && layer[i] != object)
      i++;
   if (i == n)
      i = 0;
   switch (command)
   {
   case DrawOrderFront:
   {
      // Already in front, or the layer is empty; written as a sum because n - 1 would wrap for 0.
      if (i + 1 >= n)
         return false;
      const U32 kept = layer[n - 1]->getLayerOrderKey();
      // Shifts the keys up by one place, from the front down so that each is read before it is
      // overwritten. With keys 1, 4, 7, 9 and the object at 4, the two in front of it get 4 and 7
      // and it takes 9; the layer keeps the same set of keys.
      for (U32 k = n - 1; k > i; k--)
         layer[k]->setLayerOrderKey(layer[k - 1]->getLayerOrderKey());
      object->setLayerOrderKey(kept);
      // The parent set follows the keys; null stands for the end of its list.
      reOrder(object, nullptr);
      return true;
   }
   case DrawOrderBack:
   {
      if (i == 0)
         return false;
      const U32 kept = layer[0]->getLayerOrderKey();
      for (U32 k = 0; k < i; k++)
         layer[k]->setLayerOrderKey(layer[k + 1]->getLayerOrderKey());
      object->setLayerOrderKey(kept);
      reOrder(object, first());
      return true;
   }
   case DrawOrderForward:
   {
      if (i + 1 >= n)
         return false;
      const U32 key = object->getLayerOrderKey();
      object->setLayerOrderKey(layer[i + 1]->getLayerOrderKey());
      layer[i + 1]->setLayerOrderKey(key);
      reOrder(object, i + 2 < n ? layer[i + 2] : nullptr);
      return true;
   }
   case DrawOrderBackward:
   {
      if (i == 0)
         return false;
      const U32 key = object->getLayerOrderKey();
      object->setLayerOrderKey(layer[i - 1]->getLayerOrderKey());
      layer[i - 1]->setLayerOrderKey(key);
      reOrder(object, layer[i - 1]);
      return true;
   }
   default:
      return false;
   }
}

bool zypSceneGraph::changeLayer(zypSceneObject* object, S32 layer)
{
   if (layer < 0 || layer >= S32(LayerCount))
   {
      Con::warnf("zypSceneObject::setLayer() - Invalid Layer '%d' (0-31).", layer);
      return false;
   }
   object->mLayer = layer;
   // The mask must go with the layer, as queries filter by mask: layer 5 gives 32. The unsigned
   // shift keeps layer 31 well defined.
   object->mLayerMask = 1u << U32(layer);
   return true;
}

bool zypSceneGraph::setSceneDrawOrder(zypSceneObject* object, DrawOrderCommand command)
{
   if (!object || object->getSceneGraph() != this)
   {
      Con::warnf("zypSceneGraph::setSceneDrawOrder - Selected object is not in specified scene! '%s'.",
                 object ? object->getIdString() : "0");
      return false;
   }
   bool layerChanged = false;
   switch (command)
   {
   case DrawOrderFront:
      if (object->getLayer() != 0)
         layerChanged = changeLayer(object, 0);
      // The reordering stands left of the or, so it runs even when the layer has already changed.
      return setLayerDrawOrder(object, DrawOrderFront) || layerChanged;
   case DrawOrderBack:
      if (object->getLayer() != S32(LayerCount) - 1)
         layerChanged = changeLayer(object, S32(LayerCount) - 1);
      return setLayerDrawOrder(object, DrawOrderBack) || layerChanged;
   case DrawOrderForward:
      if (setLayerDrawOrder(object, DrawOrderForward))
         return true;
      // Already in front of its layer, so it moves on to the next lower layer, which draws further
      // forward. Empty layers make both calls below answer false and are passed over; with nothing
      // ahead, the object ends in layer 0.
      while (object->getLayer() > 0)
      {
         if (!changeLayer(object, object->getLayer() - 1))
            break;
         layerChanged = true;
         // To the back, then one step forward, so the object passes exactly one other: entering a
         // layer that holds A and B, it ends between them.
         setLayerDrawOrder(object, DrawOrderBack);
         if (setLayerDrawOrder(object, DrawOrderForward))
            return true;
      }
      return layerChanged;
   case DrawOrderBackward:
      if (setLayerDrawOrder(object, DrawOrderBackward))
         return true;
      // The same walk towards layer 31, entering at the front and stepping back past one object.
      while (object->getLayer() < S32(LayerCount) - 1)
      {
         if (!changeLayer(object, object->getLayer() + 1))
            break;
         layerChanged = true;
         setLayerDrawOrder(object, DrawOrderFront);
         if (setLayerDrawOrder(object, DrawOrderBackward))
            return true;
      }
      return layerChanged;
   default:
      return false;
   }
}

// ---- The ring ------------------------------------------------------------------------

bool zypSceneGraph::isInRing(const zypSceneObject* object)
{
   // An unlinked object points at itself. So does a sentinel without members, which therefore also
   // reads as not in a ring.
   return object->mpRingNext != object;
}

// The object must be unlinked, or its former neighbours would go on pointing at it. The old
// predecessor of before is used twice, so before->mpRingPrev is changed last.
void zypSceneGraph::linkRingBefore(zypSceneObject* object, zypSceneObject* before)
{
   object->mpRingNext = before;
   object->mpRingPrev = before->mpRingPrev;
   before->mpRingPrev->mpRingNext = object;
   before->mpRingPrev = object;
}

void zypSceneGraph::unlinkRing(zypSceneObject* object)
{
   object->mpRingPrev->mpRingNext = object->mpRingNext;
   object->mpRingNext->mpRingPrev = object->mpRingPrev;
   // Pointing at itself is what isInRing tests, and it makes a second unlink do nothing.
   object->mpRingNext = object;
   object->mpRingPrev = object;
}

// ---- Deferred deletes ---------------------------------------------------------------------

void zypSceneGraph::addDeleteRequest(zypSceneObject* object)
{
   if (object->getDeleteRequested())
      return;
   // The queue keeps the id because the object may be deleted by other means before its turn.
   mDeleteRequests.push_back(DeleteRequest{object->getId(), nullptr, false});
   object->setDeleteRequested(true);
}

void zypSceneGraph::processDeleteRequests(bool force)
{
   U32 ready = 0;
   for (U32 i = 0; i < mDeleteRequests.size();)
   {
      DeleteRequest& request = mDeleteRequests[i];
      zypSceneObject* object = dynamic_cast<zypSceneObject*>(Sim::findObject(request.id));
      if (!object)
      {
         // The last request fills the gap and i stays put, so that the moved one is examined next.
         request = mDeleteRequests.last();
         mDeleteRequests.pop_back();
         continue;
      }
      request.object = object;
      request.ready = force || object->getSafeDeleteReady();
      if (request.ready)
         ready++;
      i++;
   }
   if (mDeleteRequests.empty() || ready == 0)
      return;
   // Worked from a copy, since callbacks may add requests. The finished ones stay in
   // mDeleteRequests until the next call no longer finds their objects and drops them.
   mDeleteWorkList = mDeleteRequests;
   if (ready == mDeleteWorkList.size())
   {
      // A local copy in request order, out of reach of a nested call that refills mDeleteWorkList.
      const Vector<DeleteRequest> work = mDeleteWorkList;
      mDeleteWorkList.clear();
      for (const DeleteRequest& request : work)
         deleteRequested(request.id);
      return;
   }
   for (U32 i = 0; i < mDeleteWorkList.size();)
   {
      if (!mDeleteWorkList[i].ready)
      {
         i++;
         continue;
      }
      // Taken out of the list before the callback runs, as a nested call may rewrite it. With A,
      // C, D ready and B not, the list A, B, C, D is deleted in the order A, D, C.
      const SimObjectId id = mDeleteWorkList[i].id;
      mDeleteWorkList[i] = mDeleteWorkList.last();
      mDeleteWorkList.pop_back();
      deleteRequested(id);
   }
}

void zypSceneGraph::deleteRequested(SimObjectId id)
{
   // A callback may have deleted the object already: it is looked up each time.
   if (!Sim::findObject(id))
      return;
   char text[16];
   std::snprintf(text, sizeof(text), "%u", id);
   Con::executef(this, 2, "onSafeDelete", text);
   if (SimObject* object = Sim::findObject(id))
      object->deleteObject();
}
