// The scene graph: defaults, the object ring, membership, container set-up,
// layer-order keys, draw-order commands, constant force and deferred deletes.
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneGraphDatablock.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneTicker.h"
#include "ZYP/core/sceneTestSupport.h"

#include <cmath>

namespace {

/// A scene object whose layer may be set outside 0..31.
class LooseLayerObject : public zypSceneObject
{
   // The class registration macros refer to the base class by the name Parent.
   typedef zypSceneObject Parent;

public:
   // Writes the member directly and so gets round the range check in setLayer, which would refuse
   // the value and keep the old layer.
   void forceLayer(S32 layer) { mLayer = layer; }
   DECLARE_CONOBJECT(LooseLayerObject);
};

}  // namespace

IMPLEMENT_CONOBJECT(LooseLayerObject);

namespace {

class SceneGraph : public SceneTest
{
protected:
   // The layer is set before the object joins the graph. Keys are handed out on joining, so the
   // order of calls to this helper is the order of the keys.
   zypSceneObject* add(S32 layer = 0)
   {
      zypSceneObject* object = make<zypSceneObject>();
      object->setLayer(layer);
      graph->addToScene(object);
      return object;
   }

   // Keys are stored unsigned but read as signed, because graphs that count downwards go below
   // zero: a stored 0xFFFFFFFE is key -2.
   static S32 key(zypSceneObject* object) { return S32(object->getLayerOrderKey()); }
};

TEST_F(SceneGraph, NewGraphDefaults)
{
   EXPECT_EQ(graph->getContainer().getBinSize(), 20.0f);
   EXPECT_EQ(graph->getContainer().getBinCount(), 256u);
   EXPECT_TRUE(graph->getUseLayerSorting());
   EXPECT_TRUE(graph->getLastInFrontSorting());
   EXPECT_EQ(method(graph, "getScenePhysicsLimitFPS"), "0.5");
   EXPECT_EQ(method(graph, "getScenePhysicsTargetFPS"), "80");
   EXPECT_EQ(method(graph, "getScenePhysicsMaxIterations"), "3");
   EXPECT_EQ(method(graph, "getScenePhysicsFPSActive"), "0");
   // The fixture deleted the graph's own tile map; a new graph holds only its own.
   EXPECT_EQ(method(graph, "getSceneObjectCount"), "0");
   EXPECT_EQ(method(graph, "getGlobalTileMap"), "0");
   EXPECT_TRUE(zypSceneTicker::isListed(graph));
   EXPECT_EQ(zypSceneGraph::getMostRecentSceneGraph(), graph);
   // Deleting the graph must take it off the ticker's list and clear the record of the most recent
   // graph, or both would keep pointers to a deleted object.
   graph->deleteObject();
   EXPECT_FALSE(zypSceneTicker::isListed(graph));
   EXPECT_EQ(zypSceneGraph::getMostRecentSceneGraph(), nullptr);
   zypSceneGraph* fresh = make<zypSceneGraph>();
   SimObject* tileMap = fresh->getGlobalTileMap();
   ASSERT_TRUE(tileMap);
   EXPECT_STREQ(tileMap->getClassName(), "zypTileMap");
   EXPECT_EQ(method(fresh, "getSceneObjectCount"), "1");
   EXPECT_EQ(method(fresh, "getGlobalTileMap"), idText(tileMap));
   // The list puts a space after every id, including the last, so even a single id is followed by
   // one.
   EXPECT_EQ(method(fresh, "getSceneObjectList"), idText(tileMap) + " ");
   fresh->deleteObject();
}

TEST_F(SceneGraph, ConfigDatablockIsAppliedOnAdd)
{
   zypSceneGraphDatablock* config = make<zypSceneGraphDatablock>();
   config->mContainerBinSize = 50.0f;
   config->mContainerBinCount = 16;
   config->mLastInFrontSorting = false;
   config->mScenePhysicsTargetFPS = 30.0f;
   config->mScenePhysicsFPSActive = true;
   zypSceneGraph* configured = new zypSceneGraph;
   // The field is set before registration because the settings are taken over while the graph is
   // being added. Each value in the datablock differs from the defaults checked in the test above.
   configured->setDataField(StringTable->insert("config"), nullptr, config->getIdString());
   ASSERT_TRUE(configured->registerObject());
   EXPECT_EQ(configured->getContainer().getBinSize(), 50.0f);
   EXPECT_EQ(configured->getContainer().getBinCount(), 16u);
   EXPECT_FALSE(configured->getLastInFrontSorting());
   EXPECT_EQ(configured->getScenePhysicsTargetFPS(), 30.0f);
   EXPECT_TRUE(configured->getScenePhysicsFPSActive());
   EXPECT_EQ(configured->getConfigDatablock(), config);
   EXPECT_EQ(std::string(configured->getDataField(StringTable->insert("config"), nullptr)), config->getIdString());

   // Deleting the datablock clears the field: reading it afterwards touches no
   // freed memory, and the settings it gave stay.
   config->deleteObject();
   EXPECT_EQ(configured->getConfigDatablock(), nullptr);
   EXPECT_STREQ(configured->getDataField(StringTable->insert("config"), nullptr), "");
   EXPECT_EQ(configured->getContainer().getBinSize(), 50.0f);
   configured->deleteObject();
}

TEST_F(SceneGraph, LayerOrderKeysFollowTheSortingFlag)
{
   zypSceneObject* a = add();
   zypSceneObject* b = add();
   zypSceneObject* c = add();
   // The graph's own tile map took key 0.
   EXPECT_EQ(key(a), 1);
   EXPECT_EQ(key(b), 2);
   EXPECT_EQ(key(c), 3);
   // The counter is the next key to hand out: the tile map took 0 and the three objects 1 to 3,
   // which leaves 4.
   EXPECT_EQ(graph->getLayerOrderCounter(), 4);

   // The last argument turns off last-in-front sorting, so the counter now runs downwards.
   ASSERT_TRUE(graph->initialise(20.0f, 256, true, false));
   // The old objects were deleted with the old container.
   EXPECT_EQ(graph->getSceneObjectCount(), 0u);
   // The counter carries on, now downwards: new objects go behind.
   zypSceneObject* d = add();
   zypSceneObject* e = add();
   // Counting down lowers the counter first and then uses it: 4 becomes 3 for the first object and
   // 2 for the second. Counting up uses the value first and raises it afterwards.
   EXPECT_EQ(key(d), 3);
   EXPECT_EQ(key(e), 2);
}

TEST_F(SceneGraph, DescendingKeysStartBelowZero)
{
   zypSceneGraph* other = new zypSceneGraph;
   // Initialised before registration, so that the descending order already holds when the graph
   // creates its tile map. The counter goes from 0 to -1 for the map, and the three objects get
   // -2, -3 and -4.
   ASSERT_TRUE(other->initialise(20.0f, 256, true, false));
   ASSERT_TRUE(other->registerObject());
   zypSceneObject* objects[3];
   for (zypSceneObject*& object : objects)
   {
      object = make<zypSceneObject>();
      other->addToScene(object);
   }
   // The graph's own tile map took key -1.
   EXPECT_EQ(key(objects[0]), -2);
   EXPECT_EQ(key(objects[1]), -3);
   EXPECT_EQ(key(objects[2]), -4);
   other->deleteObject();
}

TEST_F(SceneGraph, TheRingKeepsTheAddingOrder)
{
   zypSceneObject* a = add();
   zypSceneObject* b = add();
   zypSceneObject* c = add();
   EXPECT_EQ(graph->getSceneObject(0), a);
   EXPECT_EQ(graph->getSceneObject(2), c);
   EXPECT_EQ(method(graph, "getSceneObject", {"1"}), b->getIdString());
   lines().clear();
   // Both indexes lie just outside the valid range 0 to 2. The answer is "0", the text for no
   // object, together with a message.
   EXPECT_EQ(method(graph, "getSceneObject", {"-1"}), "0");
   EXPECT_EQ(method(graph, "getSceneObject", {"3"}), "0");
   EXPECT_TRUE(printed("zypSceneGraph::getSceneObject() - Cannot retrieve specified object index (3)!"));
   EXPECT_EQ(method(graph, "getSceneObjectList"),
             std::string(a->getIdString()) + " " + b->getIdString() + " " + c->getIdString() + " ");

   // Moving the first object behind the last turns a, b, c into b, c, a. Once c is removed, b, a
   // remain, so a is found at index 1.
   graph->moveInRingAfter(a, c);
   EXPECT_EQ(graph->getSceneObject(0), b);
   EXPECT_EQ(graph->getSceneObject(2), a);
   graph->removeFromScene(c);
   EXPECT_EQ(graph->getSceneObjectCount(), 2u);
   EXPECT_EQ(graph->getSceneObject(1), a);
   // Removal has to clear the object's link to the graph and its membership in the set as well as
   // its place in the ring.
   EXPECT_EQ(c->getSceneGraph(), nullptr);
   EXPECT_FALSE(graph->isMember(c));
}

TEST_F(SceneGraph, MembershipMovesBetweenGraphsAndRefusesBadLayers)
{
   zypSceneObject* object = add();
   zypSceneGraph* other = make<zypSceneGraph>();
   // Without its tile map the second graph is empty, so the counts below refer only to the object
   // that is moved.
   other->getGlobalTileMap()->deleteObject();
   Con::setVariable("$pref::ZYP::warnSceneOccupancy", "1");
   lines().clear();
   // Adding an object that belongs to another graph moves it: it leaves the old graph and joins
   // the new one. The message appears here with the occupancy preference switched on.
   other->addToScene(object);
   EXPECT_EQ(object->getSceneGraph(), other);
   EXPECT_EQ(graph->getSceneObjectCount(), 0u);
   EXPECT_EQ(other->getSceneObjectCount(), 1u);
   EXPECT_TRUE(printed(std::string("zypSceneGraph::addToScene() - Object '") + object->getIdString() +
                       "' is already in a SceneGraph!."));
   Con::setVariable("$pref::ZYP::warnSceneOccupancy", "");

   // Removing through the wrong graph changes nothing.
   graph->removeFromScene(object);
   EXPECT_EQ(other->getSceneObjectCount(), 1u);

   LooseLayerObject* bad = make<LooseLayerObject>();
   // 32 is the first value above the valid layers 0 to 31. The object must be refused outright and
   // stay without a graph, not be moved to some valid layer.
   bad->forceLayer(32);
   lines().clear();
   graph->addToScene(bad);
   EXPECT_TRUE(printed(std::string("zypSceneGraph::addToScene() - Object '") + bad->getIdString() +
                       "' has invalid layer!"));
   EXPECT_EQ(bad->getSceneGraph(), nullptr);
   EXPECT_EQ(graph->getSceneObjectCount(), 0u);

   // Objects added through the set operation join the scene.
   zypSceneObject* viaSet = make<zypSceneObject>();
   graph->addObject(viaSet);
   EXPECT_EQ(viaSet->getSceneGraph(), graph);
   EXPECT_TRUE(graph->isMember(viaSet));
}

TEST_F(SceneGraph, ClearSceneKeepsOrDeletesTheObjects)
{
   zypSceneObject* a = add();
   zypSceneObject* b = add();
   // The ids are noted because the objects are deleted further down. Looking an id up is still
   // valid then, while using the old pointer would not be.
   const SimObjectId idA = a->getId(), idB = b->getId();
   graph->clearScene(false);
   EXPECT_EQ(graph->getSceneObjectCount(), 0u);
   EXPECT_EQ(graph->size(), 0u);
   EXPECT_EQ(Sim::findObject(idA), a);
   EXPECT_EQ(a->getSceneGraph(), nullptr);
   // After clearing without deletion the objects are whole and can be added again. The script call
   // without an argument then takes the other way and deletes them.
   graph->addToScene(a);
   graph->addToScene(b);
   method(graph, "clearScene");
   EXPECT_EQ(Sim::findObject(idA), nullptr);
   EXPECT_EQ(Sim::findObject(idB), nullptr);
}

TEST_F(SceneGraph, DeletingTheGraphDeletesItsObjects)
{
   zypSceneObject* a = add();
   const SimObjectId id = a->getId();
   graph->deleteObject();
   EXPECT_EQ(Sim::findObject(id), nullptr);
}

TEST_F(SceneGraph, InitialiseRefusesBadGeometry)
{
   // This object shows whether a refused call had side effects. A successful initialise deletes
   // the objects in the scene, so the values must be checked before the old container is given up.
   zypSceneObject* keep = add();
   const struct
   {
      F32 size;
      U32 count;
   } bad[] = {{20.0f, 0}, {20.0f, 65536}, {20.0f, 4097}, {0.0f, 16}, {-5.0f, 16}, {std::nanf(""), 16},
              {INFINITY, 16}};
   for (const auto& c : bad)
   {
      lines().clear();
      EXPECT_FALSE(graph->initialise(c.size, c.count, true, true));
      EXPECT_FALSE(lines().empty());
   }
   EXPECT_EQ(graph->getContainer().getBinCount(), 256u);
   EXPECT_EQ(graph->getSceneObjectCount(), 1u);
   EXPECT_EQ(keep->getSceneGraph(), graph);
   // The same limits are reached through the script method, where the values arrive as text,
   // including a negative count and "nan".
   method(graph, "initialise", {"20", "-1"});
   method(graph, "initialise", {"nan", "16"});
   EXPECT_EQ(graph->getSceneObjectCount(), 1u);
   // Flags are accepted as words and as digits, here "false" and "0". This call is valid, so the
   // object that outlived the refused ones is now deleted.
   method(graph, "initialise", {"10", "8", "false", "0"});
   EXPECT_EQ(graph->getContainer().getBinCount(), 8u);
   EXPECT_FALSE(graph->getUseLayerSorting());
   EXPECT_FALSE(graph->getLastInFrontSorting());
   EXPECT_EQ(graph->getSceneObjectCount(), 0u);
}

TEST_F(SceneGraph, PhysicsSettingsRefuseBadValues)
{
   lines().clear();
   method(graph, "setScenePhysicsTargetFPS", {"0"});
   method(graph, "setScenePhysicsLimitFPS", {"-3"});
   method(graph, "setScenePhysicsMaxIterations", {"-1"});
   // Setting the field from text must pass the same check as the method and print the same kind of
   // message, or a NaN could get in by this way.
   graph->setDataField(StringTable->insert("scenePhysicsTargetFPS"), nullptr, "nan");
   EXPECT_TRUE(printed("zypSceneGraph::setScenePhysicsTargetFPS() - Invalid value '0'!"));
   EXPECT_TRUE(printed("zypSceneGraph::setScenePhysicsMaxIterations() - Invalid value '-1'!"));
   EXPECT_TRUE(printed("zypSceneGraph::setScenePhysicsTargetFPS() - Invalid value 'nan'!"));
   EXPECT_EQ(graph->getScenePhysicsTargetFPS(), 80.0f);
   EXPECT_EQ(graph->getScenePhysicsLimitFPS(), 0.5f);
   EXPECT_EQ(graph->getScenePhysicsMaxIterations(), 3u);
   method(graph, "setScenePhysicsTargetFPS", {"60"});
   graph->setDataField(StringTable->insert("scenePhysicsMaxIterations"), nullptr, "5");
   EXPECT_EQ(graph->getScenePhysicsTargetFPS(), 60.0f);
   EXPECT_EQ(graph->getScenePhysicsMaxIterations(), 5u);
}

TEST_F(SceneGraph, ConstantForce)
{
   // A force this small, about 0.007 long, is stored exactly but does not count as active.
   method(graph, "setConstantForce", {"0.005 0.005"});
   EXPECT_FALSE(graph->getConstantForceActive());
   EXPECT_EQ(graph->getConstantForce(), Point2F(0.005f, 0.005f));
   // Angle 0 points along negative y, so a force of 10 becomes (0, -10).
   method(graph, "setConstantForcePolar", {"0", "10"});
   EXPECT_EQ(method(graph, "getConstantForce"), "0.000000 -10.000000");
   EXPECT_TRUE(graph->getConstantForceActive());
   method(graph, "setConstantForce", {"3", "4", "true"});
   EXPECT_EQ(method(graph, "getConstantForce"), "3.000000 4.000000");
   EXPECT_TRUE(graph->getConstantForceGravitic());
   lines().clear();
   // One argument may hold the two components as "x y", but three numbers in a single text are
   // refused. The gravitic flag has to be an argument of its own, as in the call above.
   method(graph, "setConstantForce", {"1 2 3"});
   EXPECT_TRUE(printed("zypSceneGraph::setConstantForce() - Invalid number of parameters!"));
   method(graph, "stopConstantForce");
   EXPECT_FALSE(graph->getConstantForceActive());
   EXPECT_FALSE(graph->getConstantForceGravitic());
}

TEST_F(SceneGraph, DebugModes)
{
   // Modes may come as one text separated by spaces or as separate arguments. Each call adds its
   // bits to the mask: 1 + 8 + 32 + 128 = 169.
   method(graph, "setDebugOn", {"0 3"});
   method(graph, "setDebugOn", {"5", "7"});
   EXPECT_EQ(graph->getDebugMask(), (1u << 0) | (1u << 3) | (1u << 5) | (1u << 7));
   lines().clear();
   // Only 0 to 7 are valid here. Each bad mode is skipped with its own message, and the rest of
   // the list is still processed.
   method(graph, "setDebugOn", {"8 -1"});
   EXPECT_TRUE(printed("zypSceneGraph::setDebugOn() - Invalid debug mode specified (8); skipped!"));
   EXPECT_TRUE(printed("zypSceneGraph::setDebugOn() - Invalid debug mode specified (-1); skipped!"));
   method(graph, "setDebugOff", {"3"});
   EXPECT_EQ(method(graph, "getDebugOn", {"3"}), "0");
   EXPECT_EQ(method(graph, "getDebugOn", {"5"}), "1");
}

// ---- Draw order ----

struct OrderCase
{
   const char* command;
   U32 target;           // index of the object the command moves
   S32 expected[3];      // keys of the objects that had 5, 7 and 9
   bool changed;
};

// Higher keys are further in front. With keys 5, 7 and 9, BACK on the third object gives it 5, and
// the other two move up to 7 and 9, hence {7, 9, 5}. FORWARD on the first swaps only with its
// neighbour: {7, 5, 9}. The same three values are always reused, and an object that is already at
// the end gives "0".
TEST_F(SceneGraph, LayerDrawOrderCommandsPermuteTheKeys)
{
   const OrderCase cases[] = {
      {"BACK", 2, {7, 9, 5}, true},     {"front", 0, {9, 5, 7}, true},   {"FORWARD", 0, {7, 5, 9}, true},
      {"BACKWARD", 2, {5, 9, 7}, true}, {"FRONT", 2, {5, 7, 9}, false},  {"BACK", 0, {5, 7, 9}, false},
      {"FORWARD", 2, {5, 7, 9}, false}, {"BACKWARD", 0, {5, 7, 9}, false},
   };
   zypSceneObject* objects[3] = {add(2), add(2), add(2)};
   add(1);  // another layer is left alone
   for (const OrderCase& c : cases)
   {
      const S32 keys[3] = {5, 7, 9};
      // The keys are set anew for every case, since the one before may have permuted them. The
      // object on layer 1 has key 4, so if it were wrongly included, that value would turn up
      // among the results.
      for (U32 i = 0; i < 3; i++)
         objects[i]->setLayerOrderKey(U32(keys[i]));
      EXPECT_EQ(method(graph, "setLayerDrawOrder", {objects[c.target]->getIdString(), c.command}),
                c.changed ? "1" : "0")
         << c.command;
      for (U32 i = 0; i < 3; i++)
         EXPECT_EQ(key(objects[i]), c.expected[i]) << c.command << " object " << i;
   }
   lines().clear();
   EXPECT_EQ(method(graph, "setLayerDrawOrder", {objects[0]->getIdString(), "TOP"}), "0");
   EXPECT_TRUE(printed("zypSceneGraph::setLayerDrawOrder - Invalid Draw-Order Command! 'TOP'."));
   EXPECT_EQ(method(graph, "setSceneDrawOrder", {"nothing", "FRONT"}), "0");
   EXPECT_TRUE(printed("zypSceneGraph::setSceneDrawOrder - Couldn't find/Invalid object 'nothing'."));
}

TEST_F(SceneGraph, FrontOnTheFirstAddedCyclesTheKeys)
{
   zypSceneObject* first = add();
   zypSceneObject* second = add();
   zypSceneObject* third = add();
   // The three keys are k, k + 1 and k + 2. The first object takes the highest and the others each
   // move down one, so no new key is created.
   const S32 k = key(first);
   EXPECT_TRUE(graph->setLayerDrawOrder(first, zypSceneGraph::DrawOrderFront));
   EXPECT_EQ(key(first), k + 2);
   EXPECT_EQ(key(second), k);
   EXPECT_EQ(key(third), k + 1);
   // The set follows the draw order.
   EXPECT_EQ(graph->last(), first);
}

TEST_F(SceneGraph, SceneDrawOrderMovesAcrossLayers)
{
   zypSceneObject* alone = add(3);
   zypSceneObject* below = add(2);
   // Layer 0 is the front and 31 the back. The object is alone on layer 3, so a step forward takes
   // it to layer 2, where it is placed in front of the object already there even though it had the
   // lower key.
   EXPECT_EQ(method(graph, "setSceneDrawOrder", {alone->getIdString(), "FORWARD"}), "1");
   EXPECT_EQ(alone->getLayer(), 2);
   EXPECT_GT(key(alone), key(below));

   EXPECT_TRUE(graph->setSceneDrawOrder(alone, zypSceneGraph::DrawOrderBack));
   EXPECT_EQ(alone->getLayer(), 31);
   // The mask is kept beside the layer number, so a move between layers has to update both.
   EXPECT_EQ(alone->getLayerMask(), 1u << 31);
   EXPECT_TRUE(graph->setSceneDrawOrder(alone, zypSceneGraph::DrawOrderFront));
   EXPECT_EQ(alone->getLayer(), 0);
   // Already in front of the front layer: nothing changes.
   EXPECT_FALSE(graph->setSceneDrawOrder(alone, zypSceneGraph::DrawOrderFront));
   // Backward from layer 0 with layer 1 empty runs down to layer 31.
   EXPECT_TRUE(graph->setSceneDrawOrder(alone, zypSceneGraph::DrawOrderBackward));
   // Layer 1 is empty, so the object is placed on layer 2, the next one in use, and gets a key
   // below that of the object already there.
   EXPECT_EQ(alone->getLayer(), 2);
   EXPECT_LT(key(alone), key(below));

   zypSceneGraph* other = make<zypSceneGraph>();
   zypSceneObject* stranger = make<zypSceneObject>();
   other->addToScene(stranger);
   lines().clear();
   // An object that belongs to another graph must be refused, as its key and layer are ordered
   // against the objects of that graph.
   EXPECT_FALSE(graph->setSceneDrawOrder(stranger, zypSceneGraph::DrawOrderFront));
   EXPECT_TRUE(printed(std::string("zypSceneGraph::setSceneDrawOrder - Selected object is not in specified scene! '") +
                       stranger->getIdString() + "'."));
}

TEST_F(SceneGraph, SafeDeleteWaitsForTheNextUpdate)
{
   zypSceneObject* object = add();
   const SimObjectId id = object->getId();
   object->safeDelete();
   EXPECT_EQ(Sim::findObject(id), object);
   EXPECT_TRUE(object->getDeleteRequested());
   // A second request for the same object must not be queued again, so the count stays at one.
   object->safeDelete();
   EXPECT_EQ(graph->getDeleteRequestCount(), 1u);
   // An object that is not ready outlives the pass, and its request stays pending. It is deleted
   // by the next pass after it has become ready, with no new call to safeDelete.
   object->setSafeDeleteReady(false);
   graph->processDeleteRequests(false);
   EXPECT_EQ(Sim::findObject(id), object);
   object->setSafeDeleteReady(true);
   graph->processDeleteRequests(false);
   EXPECT_EQ(Sim::findObject(id), nullptr);
   // One more pass must cope with the object being gone already, and the list of requests is empty
   // after it.
   graph->processDeleteRequests(false);
   EXPECT_EQ(graph->getDeleteRequestCount(), 0u);
}

}  // namespace
