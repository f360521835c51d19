// Scene files ("2DSG": the scene's settings and the blocks of its objects) and the
// scene written as script text, with the mount ids that let performPostInit
// re-mount the objects of an executed script.
#include "ZYP/core/zypSceneGraph.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypStreamBlock.h"
#include "ZYP/zypStringElements.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const char* const Who = "zypSceneGraph";
const U32 SceneVersion = 2;
const U32 SceneTag = zypStreamTag('2', 'D', 'S', 'G');
/// The fewest bytes an object record can take: name length, serial, tag, version.
const U32 MinRecordSize = 13;

/// The class representative named className when it derives from zypSceneObject.
AbstractClassRep* findSceneObjectClass(const char* className)
{
   AbstractClassRep* base = zypSceneObject::getStaticClassRep();
   // The first class with that exact, case-sensitive name decides: when it does not derive from
   // zypSceneObject the answer is null at once, as for an unknown name.
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (std::strcmp(rep->getClassName(), className) == 0)
         return rep->isClass(base) ? rep : nullptr;
   return nullptr;
}

}  // namespace

/// The version table's handlers; a friend of the graph.
struct zypSceneFile
{
   struct Settings
   {
      F32 binSize;
      U32 binCount;
      bool useLayerSorting, lastInFrontSorting;
      S32 layerOrderCounter;
      F32 sceneTime;
      bool paused;
      Point2F constantForce;
      bool gravitic;
      F32 limitFPS, targetFPS;
      U32 maxIterations;
   };

   // Writes the settings, the object count, then for each object that is not a child its class
   // name and its own record. Order and types are the file format: readSettings and load must read
   // back exactly this sequence.
   static bool save(zypSceneGraph& g, Stream& s, U32, U32 serial)
   {
      const zypSceneContainer& container = g.mContainer;
      U32 count = 0;
      zypSceneObject* head = g.mRingHead;
      // Starts behind the sentinel and stops on reaching it again; without a sentinel both
      // pointers are null and the loop does not run. The filter must match that of the writing
      // loop below, or the stored count and the number of records would differ.
      for (zypSceneObject* walk = head ? head->getRingNext() : head; walk != head; walk = walk->getRingNext())
         if (!walk->getIsChild())
            count++;
      bool ok = s.write(container.getBinSize()) && s.write(container.getBinCount()) && s.write(g.mUseLayerSorting) &&
                s.write(g.mLastInFrontSorting) && s.write(g.mLayerOrderCounter) && s.write(g.mSceneTime) &&
                s.write(g.mScenePause) && s.write(g.mConstantForce.x) && s.write(g.mConstantForce.y) &&
                s.write(g.mConstantForceGravitic) && s.write(g.mPhysicsLimitFPS) && s.write(g.mPhysicsTargetFPS) &&
                s.write(U32(g.mPhysicsMaxIterations)) && s.write(count);
      if (!ok)
         return false;
      for (zypSceneObject* walk = head ? head->getRingNext() : head; walk != head; walk = walk->getRingNext())
      {
         if (walk->getIsChild())
            continue;
         if (!s.writeString(walk->getClassName()) || !walk->saveStream(s, g.mSaveKey, serial))
         {
            Con::warnf("zypSceneGraph::saveScene() - Could not Write Object Class '%s'(%d) to File for Scene-Save.",
                       walk->getClassName(), S32(walk->getId()));
            return false;
         }
         // Serials run on from the caller's: saveScene passes 1, so three objects get 1, 2 and 3.
         serial++;
      }
      return true;
   }

   static bool readSettings(zypBlockReader& in, zypSceneGraph& g, Settings& v)
   {
      if (!in.read(v.binSize) || !in.read(v.binCount) || !in.read(v.useLayerSorting) ||
          !in.read(v.lastInFrontSorting) || !in.read(v.layerOrderCounter))
         return false;
      // addToScene leaves this counter alone while mLoading is set, so after a load new objects go
      // on counting from the saved value.
      g.mLayerOrderCounter = v.layerOrderCounter;
      if (!in.read(v.sceneTime))
         return false;
      g.mSceneTime = v.sceneTime;
      return in.read(v.paused) && in.read(v.constantForce) && in.read(v.gravitic) && in.read(v.limitFPS) &&
             in.read(v.targetFPS) && in.read(v.maxIterations);
   }

   /// Settings the scene's own setters would refuse are refused here, before any
   /// of the file is applied.
   static bool checkSettings(const Settings& v)
   {
      // The same limits as the scene's setters. The iteration count is stored unsigned, so it is
      // cast back first: 4294967295 reads as -1 and is refused, 0 passes. Bin size and bin count
      // are left to initialise.
      if (!(std::isfinite(v.limitFPS) && v.limitFPS > 0.0f))
         Con::warnf("zypSceneGraph::setScenePhysicsLimitFPS() - Invalid value '%g'!", v.limitFPS);
      else if (!(std::isfinite(v.targetFPS) && v.targetFPS > 0.0f))
         Con::warnf("zypSceneGraph::setScenePhysicsTargetFPS() - Invalid value '%g'!", v.targetFPS);
      else if (S32(v.maxIterations) < 0)
         Con::warnf("zypSceneGraph::setScenePhysicsMaxIterations() - Invalid value '%d'!", S32(v.maxIterations));
      else
         return true;
      return false;
   }

   // Reads one object: class name, creation, registration, joining the scene, then the object's
   // own record. Joining comes before loadStream, so the object already belongs to the graph when
   // it reads its data.
   static bool loadObject(zypSceneGraph& g, Stream& stream, Vector<zypSceneObject*>& loaded)
   {
      char className[StreamStringBufferSize];
      className[0] = 0;
      if (!stream.readString(className))
         return false;
      AbstractClassRep* rep = findSceneObjectClass(className);
      ConsoleObject* created = rep ? ConsoleObject::create(className) : nullptr;
      zypSceneObject* object = dynamic_cast<zypSceneObject*>(created);
      if (!object)
      {
         delete created;
         Con::warnf("zypSceneGraph::loadScene() - Could not create Classname '%s' for Scene-Load.", className);
         return false;
      }
      if (!object->registerObject())
      {
         Con::warnf("zypSceneGraph::loadScene() - Could not register object-class '%s' for Scene Load.", className);
         // Registration failed, so a plain delete; once registered, as in the failure further
         // down, the object goes through deleteObject instead.
         delete object;
         return false;
      }
      g.addToScene(object);
      loaded.reserveGrowing(loaded.size() + 1);
      loaded.push_back(object);
      if (!object->loadStream(stream, &g, loaded, false))
      {
         Con::warnf("zypSceneGraph::loadScene() - Could not read object-class '%s' for Scene-Load.", className);
         loaded.pop_back();
         object->deleteObject();
         return false;
      }
      adoptTileMap(g, object);
      return true;
   }

   /// A load whose initialise deleted the scene's own tile map takes the first one
   /// the file brings back.
   static void adoptTileMap(zypSceneGraph& g, zypSceneObject* object)
   {
      AbstractClassRep* const tileMapClass = findSceneObjectClass("zypTileMap");
      if (!tileMapClass || !object->getClassRep()->isClass(tileMapClass))
         return;
      zypSceneObject* current = dynamic_cast<zypSceneObject*>(g.mGlobalTileMap);
      if (current && !current->isRemoved() && current->getSceneGraph() == &g)
         return;
      // The old map holds the address of this pointer, so it must give that up before the pointer
      // names another object; the new map is then registered for the same address.
      if (g.mGlobalTileMap)
         g.mGlobalTileMap->unregisterReference(&g.mGlobalTileMap);
      g.mGlobalTileMap = object;
      object->registerReference(&g.mGlobalTileMap);
   }

   static bool load(zypSceneGraph& g, Stream& stream, zypSceneGraph*, Vector<zypSceneObject*>& loaded, bool)
   {
      zypBlockReader in(stream, Who);
      Settings v;
      // The order matters: initialise empties the scene and deletes its objects, so it runs only
      // after the settings were read and accepted. It also checks the bin geometry, and fails when
      // a script deletes the graph while the scene is emptied.
      if (!readSettings(in, g, v) || !checkSettings(v) ||
          !g.initialise(v.binSize, v.binCount, v.useLayerSorting, v.lastInFrontSorting))
         return false;
      g.mScenePause = v.paused;
      // Goes through the setter because the file does not hold the flag that tells whether the
      // force is active; the setter works it out from the force.
      g.setConstantForce(v.constantForce, v.gravitic);
      g.setScenePhysicsLimitFPS(v.limitFPS);
      g.setScenePhysicsTargetFPS(v.targetFPS);
      g.setScenePhysicsMaxIterations(S32(v.maxIterations));

      U32 count;
      if (!in.readCount(count, MinRecordSize, U32(-1)))
         return false;
      for (U32 i = 0; i < count; i++)
         if (!loadObject(g, stream, loaded))
         {
            // If the third of five records fails, the two objects already loaded leave the scene
            // as well and are sent for deletion.
            g.clearScene(true);
            return false;
         }
      return true;
   }
};

namespace {

bool loadVersion2(zypSceneGraph& g, Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded,
                  bool copyMode)
{
   return zypSceneFile::load(g, stream, graph, loaded, copyMode);
}

const zypStreamVersionEntry<zypSceneGraph> SceneVersions[] = {
   {2, false, &loadVersion2, &zypSceneFile::save},
};

}  // namespace

bool zypSceneGraph::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   // The key marks one save operation: a graph met again under the same key reports success
   // without writing a second copy. It is stored before the writing starts, so this also holds for
   // a call made from within an object's saveStream.
   if (saveKey == mLastSaveKey)
      return true;
   mLastSaveKey = saveKey;
   return zypStreamBlock::save(*this, stream, Who, SceneTag, SceneVersions, SceneVersion, saveKey, serial);
}

bool zypSceneGraph::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
{
   return zypStreamBlock::load(*this, stream, Who, SceneTag, SceneVersions, graph, loaded, copyMode);
}

bool zypSceneGraph::saveScene(const char* fileName)
{
   char buffer[1024];
   const char* name = zypStreamBlock::expandFileName(fileName, buffer, sizeof(buffer));
   const zypStreamBlock::FileWrite result = zypStreamBlock::writeFile(name, [this](Stream& stream) {
      // Forces out pending deletes first, so that objects waiting for deletion are not written to
      // the file.
      processDeleteRequests(true);
      return saveStream(stream, takeSaveKey(), 1);
   });
   if (result == zypStreamBlock::FileWrite::CannotOpen)
      Con::warnf("zypSceneGraph::saveScene() - Could not open File '%s' for Scene-Save.", name);
   else if (result == zypStreamBlock::FileWrite::Failed)
      Con::warnf("zypSceneGraph::saveScene() - Could not write SceneGraph contents to file '%s' for Scene-Save.", name);
   return result == zypStreamBlock::FileWrite::Written;
}

bool zypSceneGraph::loadScene(const char* fileName)
{
   // Switched on for the whole load and off again on both ways out; left on, later objects would
   // join without a layer order key from the counter.
   setLoading(true);
   char buffer[1024];
   const char* name = zypStreamBlock::expandFileName(fileName, buffer, sizeof(buffer));
   Stream* stream = zypStreamBlock::openFile(name);
   if (!stream)
   {
      Con::warnf("zypSceneGraph::loadScene() - Could not Open File '%s' for Scene-Load.", name);
      setLoading(false);
      return false;
   }
   Vector<zypSceneObject*> loaded;
   const bool ok = loadStream(*stream, this, loaded, false);
   zypStreamBlock::closeFile(stream);
   if (!ok)
   {
      Con::warnf("zypSceneGraph::loadScene() - Could not read SceneGraph contents from file '%s' for Scene-Load.", name);
      clearScene(true);
   }
   setLoading(false);
   return ok;
}

// ---- Script text ----

namespace {

void clearMountFields(zypSceneGraph& graph)
{
   StringTableEntry mountId = StringTable->insert("mountID");
   StringTableEntry mountToId = StringTable->insert("mountToID");
   zypSceneObject* head = graph.getRingHead();
   for (zypSceneObject* walk = head ? head->getRingNext() : head; walk != head; walk = walk->getRingNext())
   {
      walk->setDataField(mountId, nullptr, "");
      walk->setDataField(mountToId, nullptr, "");
   }
}

}  // namespace

void zypSceneGraph::write(Stream& stream, U32 tabStop, U32 flags)
{
   // Out of the parent set while the text is written, so the scene's own tile map, which onAdd
   // creates anyway, does not appear in it. It stays in the ring and is numbered like the others.
   SimObject* tileMap = mGlobalTileMap;
   if (tileMap)
      Parent::removeObject(tileMap);
   StringTableEntry mountId = StringTable->insert("mountID");
   // Mount ids are positions in the ring, counted from 1 because performPostInit takes a mountToID
   // of 0 to mean not mounted.
   U32 position = 1;
   for (zypSceneObject* walk = mRingHead ? mRingHead->getRingNext() : mRingHead; walk != mRingHead;
        walk = walk->getRingNext())
   {
      char text[16];
      std::snprintf(text, sizeof(text), "%u", position++);
      walk->setDataField(mountId, nullptr, text);
   }
   Parent::write(stream, tabStop, flags);
   clearMountFields(*this);
   // Put back only if it is still the scene's tile map. The map's graph is already this one, so
   // addObject just restores the membership and does not join it anew.
   if (tileMap && mGlobalTileMap == tileMap)
      addObject(tileMap);
}

void zypSceneGraph::performPostInit()
{
   // Objects that mount onto others go last: they find their parents where the other
   // restores put them (a path puts its riders at their start nodes).
   Vector<SimObjectId> ids, mounting;
   StringTableEntry mountTo = StringTable->insert("mountToID");
   for (zypSceneObject* walk = mRingHead ? mRingHead->getRingNext() : mRingHead; walk != mRingHead;
        walk = walk->getRingNext())
   {
      // An object without dynamic fields, or whose mountToID reads as 0, counts as not mounting.
      // With A, B and C in the ring and B mounting, the order becomes A, C, B.
      const bool mounts = walk->getFieldDictionary() && zypReadInt(walk->getDataField(mountTo, nullptr)) != 0;
      (mounts ? mounting : ids).push_back(walk->getId());
   }
   for (SimObjectId id : mounting)
      ids.push_back(id);
   // Ids are looked up one by one because an onPostInit may delete an object whose turn has not
   // come.
   for (SimObjectId id : ids)
      if (zypSceneObject* object = dynamic_cast<zypSceneObject*>(Sim::findObject(id)))
         object->onPostInit();
   clearMountFields(*this);
   clearMostRecentSceneGraph();
}

// ---- Script methods ----

ConsoleMethod(zypSceneGraph, saveScene, bool, 3, 3, "(sceneFile$) - Saves the scene to a file.")
{
   return object->saveScene(argv[2]);
}

ConsoleMethod(zypSceneGraph, loadScene, bool, 3, 3, "(sceneFile$) - Loads a scene file into the scene.")
{
   return object->loadScene(argv[2]);
}

ConsoleMethod(zypSceneGraph, performPostInit, void, 2, 2, "() - Restores the mounts after a scene script ran.")
{
   object->performPostInit();
}
