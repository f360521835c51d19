// Stream blocks of scene objects and physics records, copies and scene files:
// exact byte layouts, the older versions, and crafted input that must be refused.
#include "ZYP/core/sceneTestSupport.h"

#include "ZYP/core/zypStreamBlock.h"
#include "core/resManager.h"
#include "core/vectorStream.h"
#include "platform/platformFile.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

typedef std::vector<U8> Bytes;


// Copies through memcpy because fields sit at unaligned offsets, such as the scene time at 22 in a
// scene file. The value comes out in the host's byte order. Nothing checks the range, so at + 4
// must not pass the end of the buffer; tests assert the size before they read.
U32 u32At(const Bytes& b, size_t at)
{
   U32 v;
   std::memcpy(&v, b.data() + at, 4);
   return v;
}
F32 f32At(const Bytes& b, size_t at)
{
   F32 v;
   std::memcpy(&v, b.data() + at, 4);
   return v;
}
// Overwrites four bytes in place and never grows the buffer, so the offsets of all later fields
// stay valid after a patch.
void putU32(Bytes& b, size_t at, U32 v) { std::memcpy(b.data() + at, &v, 4); }
void putF32(Bytes& b, size_t at, F32 v) { std::memcpy(b.data() + at, &v, 4); }
std::string text(const Bytes& b, size_t at, size_t n) { return std::string(b.begin() + at, b.begin() + at + n); }

}  // namespace

class StreamBlockTest : public SceneTest
{
protected:
   zypSceneObject* object()
   {
      zypSceneObject* o = make<zypSceneObject>();
      graph->addToScene(o);
      return o;
   }
   // Each call takes a new save key, since a second save under the same key would write nothing.
   // The serial is fixed at 1. The check is an EXPECT because an ASSERT cannot be used in a
   // function that returns a value.
   Bytes save(zypSceneObject* o)
   {
      VectorStream s;
      EXPECT_TRUE(o->saveStream(s, graph->takeSaveKey(), 1));
      return s.data;
   }
   // Reads the block into an existing object. The list of loaded objects is thrown away, so only
   // the return value and the state of the object can be checked afterwards.
   bool load(zypSceneObject* o, const Bytes& b, bool copyMode = true)
   {
      VectorStream s(b);
      Vector<zypSceneObject*> loaded;
      return o->loadStream(s, graph, loaded, copyMode);
   }
};

// Offsets of a copy of a plain object: serial, tag, version, then the payload.
TEST_F(StreamBlockTest, PlainObjectCopyLayout)
{
   // The expected offsets add up as follows: 4 bytes each of serial, tag and version put the
   // payload at 12. The physics block starts at 99 and is 8 + 178 = 186 bytes long, so it ends at
   // 285, where one last byte closes the 286.
   zypSceneObject* a = object();
   a->setBlendColor(ColorF(0.5f, 0.5f, 0.5f, 1.0f));
   a->setPosition(Point2F(3.0f, -4.0f));
   const Bytes b = save(a);
   ASSERT_EQ(286u, b.size());
   EXPECT_EQ(1u, u32At(b, 0));
   EXPECT_EQ("2DSO", text(b, 4, 4));
   EXPECT_EQ(11u, u32At(b, 8));
   EXPECT_EQ(770u, u32At(b, 82));
   EXPECT_EQ(771u, u32At(b, 86));
   // Colours are stored as one byte per channel: 0.5 * 255 = 127.5, which is rounded up to 128.
   // Reading it back gives 128/255 and not 0.5, which is why the check after the load compares
   // with that fraction.
   EXPECT_EQ((Bytes{128, 128, 128, 255}), Bytes(b.begin() + 90, b.begin() + 94));
   EXPECT_EQ(a->getLayerOrderKey(), u32At(b, 94));
   EXPECT_EQ(0, b[98]);
   EXPECT_EQ("2DPM", text(b, 99, 4));
   EXPECT_EQ(5u, u32At(b, 103));
   // The physics payload starts at 99 + 8 = 107, and the position lies 30 bytes into it, at 137.
   // The physics tests further down use the same distance as P + 30.
   EXPECT_EQ(3.0f, f32At(b, 137));
   EXPECT_EQ(-4.0f, f32At(b, 141));
   EXPECT_EQ(10.0f, f32At(b, 145));
   EXPECT_EQ(10.0f, f32At(b, 149));
   EXPECT_EQ(0, b[285]);

   zypSceneObject* c = object();
   // The key is noted before the load because the block carries the key of the source object at
   // offset 94, which differs from this one.
   const U32 key = c->getLayerOrderKey();
   ASSERT_TRUE(load(c, b));
   EXPECT_FLOAT_EQ(128.0f / 255.0f, c->getBlendColor().red);
   EXPECT_EQ(Point2F(3.0f, -4.0f), c->getPosition());
   EXPECT_EQ(key, c->getLayerOrderKey());  // copy mode keeps the graph's key
}

TEST_F(StreamBlockTest, SavedOncePerKeyAndColourBytesWrap)
{
   zypSceneObject* a = object();
   VectorStream s;
   const U32 key = graph->takeSaveKey();
   ASSERT_TRUE(a->saveStream(s, key, 1));
   const size_t once = s.data.size();
   // The second call has the same key but another serial. It must report success and add no bytes,
   // so that an object reached twice in one pass is stored once, under its first serial.
   EXPECT_TRUE(a->saveStream(s, key, 2));
   EXPECT_EQ(once, s.data.size());

   // The results fit scaling by 255, adding a half, cutting off the fraction and keeping the low
   // eight bits. For 2.0 that is 510, and 510 - 256 = 254; for -1.0 it is -254, and 256 - 254 = 2.
   // Out-of-range colours therefore wrap and are not clamped, while NaN and infinity give 0.
   EXPECT_EQ(128, zypStreamBlock::colorByte(0.5f));
   EXPECT_EQ(254, zypStreamBlock::colorByte(2.0f));
   EXPECT_EQ(0, zypStreamBlock::colorByte(std::numeric_limits<F32>::quiet_NaN()));
   EXPECT_EQ(0, zypStreamBlock::colorByte(std::numeric_limits<F32>::infinity()));
   EXPECT_EQ(2, zypStreamBlock::colorByte(-1.0f));  // -254: the low bits of the negative value
}

// Save keys come from one counter for the whole process: an object saved in one
// graph's pass is written again in the next pass of another graph.
TEST_F(StreamBlockTest, SaveKeysAreSharedByEveryGraph)
{
   zypSceneObject* a = object();
   zypSceneGraph* other = make<zypSceneGraph>();
   const U32 first = graph->takeSaveKey();
   const U32 second = other->takeSaveKey();
   EXPECT_EQ(second, first + 1);
   EXPECT_EQ(graph->getSaveKey(), second);
   EXPECT_GE(first, 3u);

   VectorStream s;
   // The same object is written under both keys into one stream. If the graphs counted separately,
   // both could hand out equal keys and the second save would be skipped, leaving the size at one
   // block.
   ASSERT_TRUE(a->saveStream(s, first, 1));
   const size_t once = s.data.size();
   ASSERT_TRUE(a->saveStream(s, second, 1));
   EXPECT_EQ(s.data.size(), 2 * once);
}

// Versions 8 and 10 lack fields; what they lack keeps its current value.
TEST_F(StreamBlockTest, OlderVersionsKeepWhatTheyLack)
{
   zypSceneObject* a = object();
   // All three fields get values that differ from those of a new object, so a field that was read
   // can be told from one that kept its value.
   a->setPaused(true);
   a->setSortPoint(Point2F(0.5f, 0.25f));
   a->setDataField(StringTable->insert("UseMouseEvents"), nullptr, "1");
   const Bytes v11 = save(a);
   Bytes v10 = v11;
   // The sort point is two floats at payload offset 10, which is 12 + 10 = 22 in the block. Taking
   // out these 8 bytes moves everything behind it forward, so the mouse-event byte goes from 98 to
   // 90.
   v10.erase(v10.begin() + 22, v10.begin() + 30);  // the sort point
   putU32(v10, 8, 10);
   Bytes v8 = v10;
   // The later byte goes first. Erasing offset 14 before it would shift the mouse-event byte to
   // 89, and the wrong byte would be removed.
   v8.erase(v8.begin() + 90);  // use mouse events
   v8.erase(v8.begin() + 14);  // paused
   putU32(v8, 8, 8);
   ASSERT_EQ(286u - 8u - 2u, v8.size());

   struct Case
   {
      const Bytes* bytes;
      bool paused, mouse, sortPoint;
   };
   // Each row names a block and which of the three settings should arrive. A fresh object is used
   // per row, so false and (0, 0) are the values it had before the load.
   for (const Case& c : {Case{&v11, true, true, true}, Case{&v10, true, true, false}, Case{&v8, false, false, false}})
   {
      zypSceneObject* o = object();
      ASSERT_TRUE(load(o, *c.bytes));
      EXPECT_EQ(c.paused, o->getPaused());
      EXPECT_EQ(c.mouse, o->getUseMouseEvents());
      EXPECT_EQ(c.sortPoint ? Point2F(0.5f, 0.25f) : Point2F(0.0f, 0.0f), o->getSortPoint());
   }

   const std::string deprecated = "zypSceneObject::loadStream() - Loading Deprecated Version 8! (Save as higher version!)";
   // Earlier loads have already run, so the captured output is emptied first. The old version is
   // then loaded twice, with the preference off and on, to show that the message depends on the
   // preference and the result does not.
   lines().clear();
   ASSERT_TRUE(load(object(), v8));
   EXPECT_FALSE(printed(deprecated));
   Con::setBoolVariable("$pref::ZYP::warnFileDeprecated", true);
   ASSERT_TRUE(load(object(), v8));
   EXPECT_TRUE(printed(deprecated));
   Con::setBoolVariable("$pref::ZYP::warnFileDeprecated", false);
}

TEST_F(StreamBlockTest, UnknownVersionsAndTagsAreRefused)
{
   const Bytes b = save(object());
   // 12 is one above the current version and 7 is one below the oldest one loaded in the test
   // above. Both must be refused with a message that names the number.
   for (U32 version : {12u, 7u})
   {
      Bytes v = b;
      putU32(v, 8, version);
      EXPECT_FALSE(load(object(), v));
      EXPECT_TRUE(printed("zypSceneObject::loadStream() - Could not find handler for Version " + std::to_string(version) + "!"));
   }
   Bytes wrong = b;
   // Offset 7 is the last letter of the object's tag, so a comparison of only the first three
   // letters would let this block through.
   wrong[7] = 'X';
   EXPECT_FALSE(load(object(), wrong));
   EXPECT_TRUE(printed("zypSceneObject::loadStream() - Invalid Stream Header ID!"));
   Bytes physics = b;
   // This is the last letter of the nested physics tag at 99 to 102. The object's own header is
   // intact, so the case shows that a refusal inside the physics block makes the load of the whole
   // object fail.
   physics[102] = 'X';
   EXPECT_FALSE(load(object(), physics));
   EXPECT_TRUE(printed("zypPhysics::loadStream() - Invalid Stream Header ID!"));
}

TEST_F(StreamBlockTest, BadValuesWarnAndTheRestApplies)
{
   zypSceneObject* a = object();
   a->setPosition(Point2F(7.0f, 8.0f));
   Bytes b = save(a);
   // Payload fields are given as 12 plus their offset. Both values go through checks that print a
   // message and leave the current value, here layer 0 and factor 770. Neither stops the load, and
   // the position, which is stored much later in the block, still arrives.
   putU32(b, 12 + 18, 40);      // layer
   putU32(b, 12 + 70, 12345);   // source blend factor
   zypSceneObject* o = object();
   ASSERT_TRUE(load(o, b));
   EXPECT_TRUE(printed("zypSceneObject::setLayer() - Invalid Layer '40' (0-31)."));
   EXPECT_TRUE(printed("zypSceneObject::loadStream() - Invalid source blend factor '12345'!"));
   EXPECT_EQ(0, o->getLayer());
   EXPECT_EQ(770, o->getSrcBlendFactor());
   EXPECT_EQ(Point2F(7.0f, 8.0f), o->getPosition());
}

/// A scene object whose block cannot be written.
class UnwritableObject : public zypSceneObject
{
public:
   bool saveStream(Stream& stream, U32, U32) override
   {
      // Four bytes are written before the failure is reported, so callers meet a stream that
      // already holds part of a block and cannot rely on an empty stream to notice the error.
      stream.write(U32(0xDEAD));
      return false;
   }
};

TEST_F(StreamBlockTest, CloneTakesTheGraphsKeyAndAFailedCloneLeavesNothing)
{
   zypSceneObject* a = object();
   a->setPosition(Point2F(2.0f, 3.0f));
   zypSceneObject* clone = a->clone(false);
   ASSERT_TRUE(clone);
   EXPECT_TRUE(clone->isProperlyAdded());
   EXPECT_EQ(graph, clone->getSceneGraph());
   EXPECT_EQ(Point2F(2.0f, 3.0f), clone->getPosition());
   // With the default sorting the counter holds the next key to hand out, so the newest object has
   // the counter minus one. A copy that took over the stored key would share it with the original,
   // and the order of the two would be undefined.
   EXPECT_EQ(U32(graph->getLayerOrderCounter() - 1), clone->getLayerOrderKey());
   EXPECT_NE(a->getLayerOrderKey(), clone->getLayerOrderKey());

   UnwritableObject* broken = new UnwritableObject;
   ASSERT_TRUE(broken->registerObject());
   Sim::getRootGroup()->addObject(broken);
   graph->addToScene(broken);
   // The number of scene objects and the size of the set are both noted, because a half-made clone
   // could stay behind in either of them.
   const U32 count = graph->getSceneObjectCount();
   const U32 members = graph->size();
   EXPECT_EQ(nullptr, broken->clone(true));
   EXPECT_TRUE(printed("zypSceneObject::clone() - Error saving Clone-stream!"));
   EXPECT_EQ(count, graph->getSceneObjectCount());
   EXPECT_EQ(members, graph->size());
}

// ---- physics record ----

class PhysicsBlockTest : public StreamBlockTest
{
protected:
   // Four bytes of tag and four of version. A physics block has no serial in front, unlike an
   // object block, whose payload starts at 12.
   static const size_t P = 8;  // payload start inside a "2DPM" block

   Bytes savePhysics(zypPhysics& p)
   {
      VectorStream s;
      // The key is always 7, so saving the same record a second time through this helper gives an
      // empty buffer. Use a new record for every call.
      EXPECT_TRUE(p.saveStream(s, 7, 1));
      return s.data;
   }
   // Works without a scene graph and with copy mode off, so only the record itself takes part in
   // the load.
   bool loadPhysics(zypPhysics& p, const Bytes& b)
   {
      VectorStream s(b);
      Vector<zypSceneObject*> loaded;
      return p.loadStream(s, nullptr, loaded, false);
   }
   static zypPhysics fresh()
   {
      zypPhysics p;
      p.initialise(nullptr, nullptr);
      return p;
   }
};

// The loader must take a minimum speed of 80 together with a maximum of 50 and keep both as
// stored, without lowering the minimum to the maximum.
TEST_F(PhysicsBlockTest, VersionFiveRoundTripAndUncappedMinimum)
{
   zypPhysics a = fresh();
   const Bytes b = savePhysics(a);
   EXPECT_EQ(8u + 178u, b.size());
   VectorStream again;
   EXPECT_TRUE(a.saveStream(again, 7, 1));
   EXPECT_TRUE(again.data.empty());  // same key: written once

   Bytes speeds = b;
   putF32(speeds, P + 116, 80.0f);  // minimum linear speed
   putF32(speeds, P + 124, 50.0f);  // maximum linear speed
   putF32(speeds, P + 30, 1.5f);    // position x
   zypPhysics c = fresh();
   ASSERT_TRUE(loadPhysics(c, speeds));
   EXPECT_EQ(80.0f, c.getMinLinearVelocity());
   EXPECT_EQ(50.0f, c.getMaxLinearVelocity());
   EXPECT_EQ(1.5f, c.getPosition().x);
}

// Versions 3 and 4 rebuilt from a version 5 block by their stated differences.
TEST_F(PhysicsBlockTest, VersionsThreeAndFourReadTheirLayouts)
{
   zypPhysics a = fresh();
   // Every value set here differs from that of a fresh record, so the checks after loading cannot
   // pass on defaults.
   a.setPosition(Point2F(1.25f, -2.5f));
   a.setAutoMassInertia(false);
   a.setMass(3.0f);
   a.setCollisionResponse(COLLISION_RESPONSE_BOUNCE);
   a.setCollisionDetection(COLLISION_DETECTION_CIRCLE);
   a.setMaxAngularVelocity(77.0f);
   const Bytes v5 = savePhysics(a);
   // Cuts bytes from one payload offset up to, but not including, another. Both are counted from
   // P, so the header is never part of a piece.
   auto part = [&](size_t from, size_t to) { return Bytes(v5.begin() + P + from, v5.begin() + P + to); };
   const Bytes reserved = {0, 0, 0, 0};
   // Keeps the 8 header bytes of the version 5 block, replaces the version at offset 4 and appends
   // the pieces in order. The result has to match the old layout byte for byte, as one piece too
   // long or short shifts all fields behind it.
   auto join = [&](U32 version, std::initializer_list<Bytes> parts) {
      Bytes b(v5.begin(), v5.begin() + P);
      putU32(b, 4, version);
      for (const Bytes& piece : parts)
         b.insert(b.end(), piece.begin(), piece.end());
      return b;
   };
   // Version 4 has four more bytes at 16 and at 104 and lacks the byte at 82: 178 + 8 - 1 = 185
   // payload bytes.
   const Bytes v4 = join(4, {part(0, 16), reserved, part(16, 82), part(83, 104), reserved, part(104, v5.size() - P)});
   // Version 3 leaves out 12 to 16, 54 to 83, 132 to 136 and 140 to 145, and has four extra bytes
   // before 104: 178 - 42 + 4 = 140. The detection mode at 140 is among the missing fields, so the
   // record keeps the polygon mode it started with.
   const Bytes v3 = join(3, {part(0, 12), part(16, 54), part(83, 104), reserved, part(104, 132), part(136, 140),
                             part(145, v5.size() - P)});
   for (const Bytes* b : {&v4, &v3})
   {
      zypPhysics p = fresh();
      ASSERT_TRUE(loadPhysics(p, *b)) << (b == &v4 ? 4 : 3);
      EXPECT_EQ(Point2F(1.25f, -2.5f), p.getPosition());
      EXPECT_EQ(3.0f, p.getMass());
      EXPECT_EQ(COLLISION_RESPONSE_BOUNCE, p.getCollisionResponse());
      EXPECT_EQ(77.0f, p.getMaxAngularVelocity());
      EXPECT_EQ(b == &v4 ? COLLISION_DETECTION_CIRCLE : COLLISION_DETECTION_POLYGON, p.getCollisionDetection());
   }
}

// The block is written by hand because version 2 differs too much to be cut from a newer one.
// Modes, mass and the position target are set before the load, and they must survive since this
// layout does not carry them.
TEST_F(PhysicsBlockTest, VersionTwoKeepsModesMassAndTargets)
{
   Bytes b;
   VectorStream s;
   s.write(zypStreamTag('2', 'D', 'P', 'M'));
   s.write(U32(2));
   // This is the number of polygon points and must agree with the four coordinate pairs written
   // below, or the reader would take the wrong bytes for the rest.
   s.write(U32(4));
   for (F32 v : {1.0f, 1.0f, 0.0f, 0.0f, 1.0f})  // poly scale, constant force, force scale
      s.write(v);
   s.write(false);
   s.write(false);
   // The position (1, 2) leads this run, and the maximum linear speed checked at the end is one of
   // the two closing values of 100.
   for (F32 v : {1.0f, 2.0f, 4.0f, 4.0f, 0.0f, 0.0f, 0.01f, 0.3f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f,
                 100.0f})
      s.write(v);
   for (F32 v : {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f})
      s.write(v);
   s.writeString("");

   zypPhysics p = fresh();
   p.setCollisionDetection(COLLISION_DETECTION_CIRCLE);
   p.setCollisionResponse(COLLISION_RESPONSE_BOUNCE);
   p.setAutoMassInertia(false);
   p.setMass(5.0f);
   p.setPositionTarget(false, Point2F(9.0f, 9.0f), false, false, 1.0f);
   Con::setBoolVariable("$pref::ZYP::warnFileDeprecated", true);
   ASSERT_TRUE(loadPhysics(p, s.data));
   Con::setBoolVariable("$pref::ZYP::warnFileDeprecated", false);
   EXPECT_TRUE(printed("zypPhysics::loadStream() - Loading Deprecated Version 2! (Save as higher version!)"));
   EXPECT_EQ(COLLISION_DETECTION_CIRCLE, p.getCollisionDetection());
   EXPECT_EQ(COLLISION_RESPONSE_BOUNCE, p.getCollisionResponse());
   EXPECT_EQ(5.0f, p.getMass());
   EXPECT_TRUE(p.getPositionTarget().active);
   EXPECT_EQ(Point2F(1.0f, 2.0f), p.getPosition());
   EXPECT_EQ(100.0f, p.getMaxLinearVelocity());
}

TEST_F(PhysicsBlockTest, DetectionModesOutsideTheTableKeepTheMode)
{
   // 0xFFFFFFFF reads as -1 when taken as signed, so the lower end of the range is tried as well
   // as the upper. In each case the load succeeds, a message is printed and the polygon mode
   // stays.
   for (U32 mode : {4u, 5u, 0xFFFFFFFFu})
   {
      zypPhysics p = fresh();
      Bytes b = savePhysics(p);
      putU32(b, P + 140, mode);
      lines().clear();
      ASSERT_TRUE(loadPhysics(p, b));
      EXPECT_TRUE(printed("zypPhysics::setCollisionDetection() - Invalid collision-detection mode!"));
      EXPECT_EQ(COLLISION_DETECTION_POLYGON, p.getCollisionDetection());
   }
}

TEST_F(PhysicsBlockTest, MalformedBlocksAreRefusedBeforeAnythingIsApplied)
{
   zypPhysics source = fresh();
   const Bytes b = savePhysics(source);
   struct Case
   {
      const char* name;
      size_t at;
      U32 value;
   };
   // Bit patterns for a quiet NaN and positive infinity. Writing all bad values as raw 32-bit
   // words lets one table hold counts and floats alike.
   const U32 nan = 0x7FC00000u, inf = 0x7F800000u;
   for (const Case& c : {Case{"65 points", P + 0, 65}, Case{"no points", P + 0, 0}, Case{"huge count", P + 0, 0xFFFFFFFFu},
                         Case{"NaN position", P + 30, nan}, Case{"infinite size", P + 38, inf},
                         Case{"point outside -1..1", P + 145, 0x40000000u /* 2.0 */}})
   {
      Bytes bad = b;
      putU32(bad, c.at, c.value);
      zypPhysics p = fresh();
      // A marker that differs from the stored position. The bad size at 38 and the bad point at
      // 145 come after the position at 30, so a reader that applied fields while reading would
      // have overwritten the marker before it found the fault.
      p.setPosition(Point2F(6.0f, 6.0f));
      lines().clear();
      EXPECT_FALSE(loadPhysics(p, bad)) << c.name;
      EXPECT_FALSE(lines().empty()) << c.name;
      EXPECT_EQ(Point2F(6.0f, 6.0f), p.getPosition()) << c.name;
   }
   // Tries every proper prefix, from the empty block to one that lacks only its last byte. A short
   // read must be noticed at each field, including the final one.
   for (size_t cut = 0; cut < b.size(); cut++)
   {
      zypPhysics p = fresh();
      EXPECT_FALSE(loadPhysics(p, Bytes(b.begin(), b.begin() + cut))) << cut;
   }
}

// ---- scene files ----

class SceneFileTest : public SceneTest
{
protected:
   fs::path dir;
   std::string oldCwd;

   void SetUp() override
   {
      SceneTest::SetUp();
      // The process id in the name keeps test programs that run at the same time out of each
      // other's folder. Leftovers of an earlier process with the same id are removed first.
      dir = fs::temp_directory_path() / ("zypSceneFile" + std::to_string(::getpid()));
      fs::remove_all(dir);
      fs::create_directories(dir / "out");
      oldCwd = fs::current_path().string();
      // The tests save under relative paths such as "out/scene.scn", so the working directory has
      // to be the temporary folder before any scene is saved or loaded.
      ASSERT_TRUE(Platform::setCurrentDirectory(dir.string().c_str()));
      ResourceManager::create();
   }
   void TearDown() override
   {
      // Undoes the set-up in reverse order. The old working directory is restored before the
      // folder is removed, so the process does not stand in a deleted directory.
      ResourceManager::destroy();
      Platform::setCurrentDirectory(oldCwd.c_str());
      fs::remove_all(dir);
      SceneTest::TearDown();
   }
   Bytes read(const char* name)
   {
      // A file that cannot be opened gives an empty buffer, so comparisons of contents need a size
      // check or a successful save beside them.
      std::ifstream in(dir / name, std::ios::binary);
      return Bytes(std::istreambuf_iterator<char>(in), {});
   }
   void write(const char* name, const Bytes& b)
   {
      std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
   }
   zypSceneObject* add(zypSceneGraph* g, const Point2F& position)
   {
      zypSceneObject* o = make<zypSceneObject>();
      g->addToScene(o);
      o->setPosition(position);
      return o;
   }
};

TEST_F(SceneFileTest, SavedTwiceIdenticalAndReloaded)
{
   graph->setSceneTime(2.5f);
   graph->setScenePause(true);
   graph->setConstantForce(Point2F(0.0f, 9.8f), true);
   graph->setScenePhysicsLimitFPS(20.0f);
   graph->setScenePhysicsTargetFPS(60.0f);
   graph->setScenePhysicsMaxIterations(5);
   add(graph, Point2F(1.0f, 1.0f));
   zypSceneObject* b = add(graph, Point2F(2.0f, 2.0f));
   // Objects marked as children are not written on their own, which is why the file below counts
   // two objects although the graph holds three.
   add(graph, Point2F(3.0f, 3.0f))->setIsChild(true);
   const U32 keyB = b->getLayerOrderKey();

   ASSERT_TRUE(graph->saveScene("out/scene.scn"));
   const U32 saveKey = graph->getSaveKey();
   const Bytes first = read("out/scene.scn");
   ASSERT_TRUE(graph->saveScene("out/scene.scn"));
   // One save of a scene takes exactly one key, shared by all its objects. The key is not part of
   // the file, and serials start at 1 again, so saving an unchanged scene gives the same bytes.
   EXPECT_EQ(saveKey + 1, graph->getSaveKey());
   EXPECT_EQ(first, read("out/scene.scn"));
   // 52 bytes of scene header, then for each object one length byte, the 14 letters of the class
   // name and a 286-byte block: 52 + 2 * 301 = 654.
   ASSERT_EQ(52u + 2u * (1u + 14u + 286u), first.size());
   EXPECT_EQ("2DSG", text(first, 0, 4));
   EXPECT_EQ(2u, u32At(first, 4));
   EXPECT_EQ(2.5f, f32At(first, 22));
   EXPECT_EQ(1, first[26]);
   EXPECT_EQ(9.8f, f32At(first, 31));
   EXPECT_EQ(2u, u32At(first, 48));
   EXPECT_EQ(14, first[52]);
   EXPECT_EQ("zypSceneObject", text(first, 53, 14));
   EXPECT_EQ(1u, u32At(first, 67));  // first serial

   zypSceneGraph* other = make<zypSceneGraph>();
   // The saved graph has this setting off. It is switched on here and must still be on after the
   // load, which shows that loading a scene leaves it alone.
   other->setScenePhysicsFPSActive(true);
   ASSERT_TRUE(other->loadScene("out/scene.scn"));
   // A new graph starts with its own tile map, so a count of two also shows that the load replaced
   // what was there before.
   EXPECT_EQ(2u, other->getSceneObjectCount());
   EXPECT_EQ(2.5f, other->getSceneTime());
   EXPECT_TRUE(other->getScenePause());
   EXPECT_EQ(Point2F(0.0f, 9.8f), other->getConstantForce());
   EXPECT_TRUE(other->getConstantForceGravitic());
   EXPECT_EQ(20.0f, other->getScenePhysicsLimitFPS());
   EXPECT_EQ(60.0f, other->getScenePhysicsTargetFPS());
   EXPECT_EQ(5u, other->getScenePhysicsMaxIterations());
   EXPECT_TRUE(other->getScenePhysicsFPSActive());
   EXPECT_EQ(graph->getLayerOrderCounter(), other->getLayerOrderCounter());
   // Unlike a copy, a scene load restores the stored layer-order key, and the counter with it, so
   // objects added later continue the saved order.
   EXPECT_EQ(keyB, other->getSceneObject(1)->getLayerOrderKey());
   EXPECT_EQ(Point2F(2.0f, 2.0f), other->getSceneObject(1)->getPosition());
}

TEST_F(SceneFileTest, MountsComeBackBySerial)
{
   zypSceneObject* parent = add(graph, Point2F(0.0f, 0.0f));
   zypSceneObject* child = add(graph, Point2F(5.0f, 0.0f));
   // The mount call answers with a number as text, and a negative one would mean failure.
   ASSERT_GE(std::stoi(method(child, "mount", {parent->getIdString(), "0.5 0"})), 0);
   ASSERT_TRUE(graph->saveScene("out/mounted.scn"));
   zypSceneGraph* other = make<zypSceneGraph>();
   ASSERT_TRUE(other->loadScene("out/mounted.scn"));
   ASSERT_EQ(2u, other->getSceneObjectCount());
   // The loaded objects are new ones, so the link cannot rest on an object id from the first
   // graph. It must lead to the parent inside the loaded scene.
   EXPECT_EQ(other->getSceneObject(0), other->getSceneObject(1)->getMountParent());
}

TEST_F(SceneFileTest, CraftedFilesAreRefusedAndLeaveTheSceneEmpty)
{
   add(graph, Point2F(1.0f, 2.0f));
   ASSERT_TRUE(graph->saveScene("out/good.scn"));
   const Bytes good = read("out/good.scn");

   // Replaces the class name of the only object: 52 header bytes, the new length and name, then
   // the old block from 52 + 1 + 14 = 67 on. Only the name is wrong, so the refusal can have no
   // other cause.
   auto renamed = [&](const char* name) {
      Bytes b(good.begin(), good.begin() + 52);
      b.push_back(U8(std::strlen(name)));
      b.insert(b.end(), name, name + std::strlen(name));
      b.insert(b.end(), good.begin() + 67, good.end());
      return b;
   };
   struct Case
   {
      const char* name;
      Bytes bytes;
      std::string message;
   };
   Bytes badTag = good, binCount = good, binSize = good, fps = good, count = good;
   badTag[3] = 'X';
   // Header offsets used here: bin size at 8, bin count at 12, target FPS at 40 and object count
   // at 48. One field is changed per copy, and each copy has its own expected message.
   putU32(binCount, 12, 0);
   putU32(binSize, 8, 0x7FC00000u);
   putF32(fps, 40, 0.0f);
   putU32(count, 48, 1000000);
   const std::vector<Case> cases = {
      {"unknown class", renamed("NoSuchClass"), "zypSceneGraph::loadScene() - Could not create Classname 'NoSuchClass' for Scene-Load."},
      {"not a scene object", renamed("GuiCanvas"), "zypSceneGraph::loadScene() - Could not create Classname 'GuiCanvas' for Scene-Load."},
      {"datablock class", renamed("zypSceneObjectDatablock"), "zypSceneGraph::loadScene() - Could not create Classname 'zypSceneObjectDatablock' for Scene-Load."},
      {"header", badTag, "zypSceneGraph::loadStream() - Invalid Stream Header ID!"},
      {"bin count 0", binCount, "zypSceneGraph::loadScene() - Could not read SceneGraph contents from file 'out/crafted.scn' for Scene-Load."},
      {"NaN bin size", binSize, "zypSceneGraph::loadStream() - Invalid number in stream!"},
      {"target FPS 0", fps, "zypSceneGraph::setScenePhysicsTargetFPS() - Invalid value '0'!"},
      {"object count", count, "zypSceneGraph::loadStream() - Invalid count in stream!"},
   };
   for (const Case& c : cases)
   {
      // An object is added before every load, as the failed load before it emptied the graph.
      // Without it the check for zero objects would pass even if the load had touched nothing.
      add(graph, Point2F(0.0f, 0.0f));
      write("out/crafted.scn", c.bytes);
      lines().clear();
      EXPECT_FALSE(graph->loadScene("out/crafted.scn")) << c.name;
      EXPECT_TRUE(printed(c.message)) << c.name;
      EXPECT_EQ(0u, graph->getSceneObjectCount()) << c.name;
   }
   // Cuts the file at every length, through the header, the class name and the object block. Each
   // prefix must be refused, and objects already created by then must be gone again.
   for (size_t cut = 0; cut < good.size(); cut++)
   {
      write("out/cut.scn", Bytes(good.begin(), good.begin() + cut));
      EXPECT_FALSE(graph->loadScene("out/cut.scn")) << cut;
      EXPECT_EQ(0u, graph->getSceneObjectCount()) << cut;
   }
   // After all the refusals the same graph still loads the intact file, so no failed attempt may
   // leave it in a state that blocks later loads.
   EXPECT_TRUE(graph->loadScene("out/good.scn"));
   EXPECT_EQ(1u, graph->getSceneObjectCount());
}

TEST_F(SceneFileTest, FailedSaveKeepsTheOldFile)
{
   add(graph, Point2F(1.0f, 2.0f));
   ASSERT_TRUE(graph->saveScene("out/keep.scn"));
   const Bytes before = read("out/keep.scn");
   // The plain object is added first and this one second, so the save fails after part of the
   // scene has been written. The earlier file must keep its exact bytes all the same.
   UnwritableObject* broken = new UnwritableObject;
   ASSERT_TRUE(broken->registerObject());
   Sim::getRootGroup()->addObject(broken);
   graph->addToScene(broken);
   EXPECT_FALSE(graph->saveScene("out/keep.scn"));
   EXPECT_TRUE(printed("zypSceneGraph::saveScene() - Could not write SceneGraph contents to file 'out/keep.scn' for Scene-Save."));
   EXPECT_EQ(before, read("out/keep.scn"));
   EXPECT_FALSE(graph->saveScene("scene.scn"));  // no folder
   EXPECT_TRUE(printed("zypSceneGraph::saveScene() - Could not open File 'scene.scn' for Scene-Save."));
}
