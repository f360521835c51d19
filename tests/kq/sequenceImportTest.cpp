// Sequence files imported into a loaded shape: node names mapped, key indices moved
// past the shape's keys, and every failing file leaving the shape as it was.
#include "oldShapeWriter.h"
#include "shapeTestSupport.h"

#include <random>

using namespace shapeTest;

namespace {

// Builds sequence files in memory, feeds their bytes to KQShape::importSequences and looks at what
// the loaded shape gained. twoNodes gives the base shape and armWave the usual file, which a test
// alters by field or by byte before importing it. A successful import is judged by the new
// sequence's indices and the appended keys. A failed one is judged by the captured log lines and
// by Counts taken before and after. The capture has to be cleared before an import whose messages
// are counted.
class SequenceImport : public ShapeFixture
{
protected:
   static bool import(KQShape& shape, const std::string& bytes)
   {
      BytesStream stream(bytes);
      return shape.importSequences(stream);
   }
   static bool import(KQShape& shape, const SequenceFileDesc& file) { return import(shape, writeSequenceFile(file)); }
};

/// Nodes "root" and "arm" (child of root) and `keys` rotation and translation keys.
ShapeDesc twoNodes(int keys)
{
   ShapeDesc s = keys ? withKeys(keys) : withTwoSequences();
   // Name index 5 must be the slot "arm" gets on the next line, so the base description has to
   // bring exactly five names. The second value makes node 0 the parent.
   s.nodes.push_back({5, 0, -1, -1, -1});
   s.names.push_back("arm");
   s.defaultRotations.push_back(Q16());
   s.defaultTranslations.push_back(V3());
   // Word 3 is the subtree's node count and has to grow with the node list.
   s.subtrees[0][3] = 2;
   return s;
}

/// "arm" animated over two keyframes.
SequenceFileDesc armWave()
{
   SequenceFileDesc f;
   f.nodeNames = {"arm"};
   // One node over two keyframes needs 1 x 2 = 2 keys of both kinds. Their values differ so that a
   // test can tell which key landed where.
   f.rotations = {Q16{0, 0, 100, 32767}, Q16{0, 0, 200, 32767}};
   f.translations = {V3{1, 0, 0}, V3{2, 0, 0}};
   SequenceDesc wave;
   wave.keyframes = 2;
   wave.flags = 0x10;
   // Sets are bit masks over the file's own node list, not the shape's: bit 0 is "arm". Set 0
   // picks nodes with rotation keys, set 1 those with translation keys.
   wave.sets[0] = {1};
   wave.sets[1] = {1};
   wave.triggerCount = 1;
   f.sequences = {{"wave", wave}};
   f.triggers = {{0x80000001u, 0.5f}};
   return f;
}

/// What an import may append to, to compare before and after.
struct Counts
{
   U32 sequences, names, rotations, translations, triggers, ground;
   explicit Counts(const KQShape& s)
      : sequences(s.sequences.size()), names(s.names.size()), rotations(s.nodeRotations.size()),
        translations(s.nodeTranslations.size()), triggers(s.triggers.size()), ground(s.groundTranslations.size())
   {
   }
   bool operator==(const Counts& o) const
   {
      return sequences == o.sequences && names == o.names && rotations == o.rotations &&
             translations == o.translations && triggers == o.triggers && ground == o.ground;
   }
};

TEST_F(SequenceImport, SequenceMovesPastTheShapesKeys)
{
   ShapePtr shape = load(twoNodes(10));
   ASSERT_TRUE(shape);
   ASSERT_EQ(shape->nodeRotations.size(), 10u);
   ASSERT_TRUE(import(*shape, armWave()));
   ASSERT_EQ(shape->sequences.size(), 3u);
   const KQShape::Sequence& wave = shape->sequences[2];
   EXPECT_STREQ(shape->getName(wave.nameIndex), "wave");
   EXPECT_EQ(wave.baseRotation, 10);
   EXPECT_EQ(wave.baseTranslation, 10);
   EXPECT_EQ(wave.firstTrigger, 0);
   // File node 0 is the shape's node 1.
   EXPECT_FALSE(wave.rotationMatters.test(0));
   // Bit 0 of the file's set became bit 1, because "arm" is found at shape node 1. Copying the
   // mask unchanged would animate "root".
   EXPECT_TRUE(wave.rotationMatters.test(1));
   EXPECT_TRUE(wave.translationMatters.test(1));
   EXPECT_EQ(wave.dirtyFlags, U32(KQShape::TransformDirty));
   ASSERT_EQ(shape->nodeRotations.size(), 12u);
   EXPECT_EQ(shape->nodeRotations[11].z, 200);
   EXPECT_EQ(shape->nodeTranslations[10], Point3F(1, 0, 0));
   ASSERT_EQ(shape->triggers.size(), 1u);
   EXPECT_EQ(shape->triggers[0].position, 0.5f);

   // A second file adds after the first; its trigger after the first's.
   ASSERT_TRUE(import(*shape, armWave()));
   EXPECT_EQ(shape->sequences[3].baseRotation, 12);
   EXPECT_EQ(shape->sequences[3].firstTrigger, 1);
   EXPECT_EQ(shape->nodes[0].firstChild, 1);
}

TEST_F(SequenceImport, RepeatedNamesMapToSuccessiveNodes)
{
   ShapeDesc s = twoNodes(0);
   // Slot 5 is the name of node 1, so both nodes answer to "root" when case is ignored.
   s.names[5] = "ROOT";
   ShapePtr shape = load(s);
   ASSERT_TRUE(shape);
   SequenceFileDesc f = armWave();
   // The first "root" takes shape node 0 and the second node 1. Were the search restarted from the
   // top, both would land on node 0.
   f.nodeNames = {"root", "root"};
   f.sequences[0].second.sets[0] = {2};
   f.sequences[0].second.sets[1] = {2};
   ASSERT_TRUE(import(*shape, f));
   EXPECT_TRUE(shape->sequences.last().rotationMatters.test(1));
   EXPECT_FALSE(shape->sequences.last().rotationMatters.test(0));
}

TEST_F(SequenceImport, OldFileCountsItsNodeDefaults)
{
   // Before version 22 the file's key indices count its nodes' defaults first, and
   // ground frames sit among the node keys.
   ShapePtr shape = load(twoNodes(10));
   ASSERT_TRUE(shape);
   SequenceFileDesc f = armWave();
   f.version = 21;
   f.rotations = {Q16{0, 0, 100, 32767}, Q16{0, 0, 200, 32767}, Q16{0, 0, 300, 32767}};
   f.translations = {V3{1, 0, 0}, V3{2, 0, 0}, V3{3, 0, 0}};
   SequenceDesc& wave = f.sequences[0].second;
   // One file node means one default in front, so stored index 1 is the first real key: 1 - 1 + 10
   // existing keys = 10.
   wave.baseRotation = 1;
   // Stored index 3 less the one default is 2, the third key, with z 300 and x 3. It goes to the
   // ground arrays, where it becomes frame 0.
   wave.firstGround = 3;
   wave.groundCount = 1;
   ASSERT_TRUE(import(*shape, f));
   const KQShape::Sequence& imported = shape->sequences.last();
   EXPECT_EQ(imported.baseRotation, 10);
   EXPECT_EQ(imported.baseTranslation, 10);
   ASSERT_EQ(shape->groundTranslations.size(), 1u);
   EXPECT_EQ(shape->groundTranslations[0], Point3F(3, 0, 0));
   EXPECT_EQ(shape->groundRotations[0].z, 300);
   EXPECT_EQ(imported.firstGroundFrame, 0);
}

TEST_F(SequenceImport, Version16KeysAreReordered)
{
   ShapePtr shape = load(twoNodes(0));
   ASSERT_TRUE(shape);
   SequenceFileDesc f;
   f.version = 16;
   f.nodeNames = {"root", "arm"};
   // Keyframe-major: root k0, arm k0, root k1, arm k1; the table counts two defaults.
   for (int16_t tag : {10, 11, 20, 21})
   {
      f.rotations.push_back(Q16{0, 0, tag, 32767});
      f.translations.push_back(V3{float(tag), 0, 0});
   }
   // The leading 2 counts the defaults of both nodes, so it points at key 2 - 2 = 0 of the list
   // above.
   f.keyframeTable = {{2, 0, 0}};
   SequenceDesc walk;
   walk.keyframes = 2;
   walk.sets[0] = {3};
   f.sequences = {{"walk", walk}};
   f.oldFirstKeyframes = {0};
   ASSERT_TRUE(import(*shape, f));
   ASSERT_EQ(shape->nodeRotations.size(), 4u);
   // The wanted order is node by node: the key at k * 2 + n moves to n * 2 + k. Tag 11, arm at
   // keyframe 0, goes from index 1 to index 2.
   const int16_t order[] = {10, 20, 11, 21};
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(shape->nodeRotations[i].z, order[i]) << i;
   EXPECT_EQ(shape->sequences.last().baseRotation, 0);
}

struct ImportFailure
{
   const char* what;
   void (*apply)(SequenceFileDesc&);
   const char* message;
};

const char* const kBad = "Sequence import failed:  bad sequence file.";

// Three keyframes for one node ask for 3 keys where the file holds 2. Two triggers are claimed
// where it holds 1. Mask 2 is node 1 in a file with a single node.
const ImportFailure kFailures[] = {
   {"unknown node", [](SequenceFileDesc& f) { f.nodeNames = {"ghost"}; },
    "Sequence import failed:  sequence node \"ghost\" not found in base shape."},
   {"node named twice", [](SequenceFileDesc& f) { f.nodeNames = {"arm", "arm"}; },
    "Sequence import failed: sequence node \"arm\" duplicated more in sequence than in shape."},
   {"version 25", [](SequenceFileDesc& f) { f.version = 25; },
    "Sequence import failed:  shape exporter newer than running executable."},
   {"name over 255 bytes", [](SequenceFileDesc& f) { f.sequences[0].first = std::string(256, 'w'); }, kBad},
   {"node name over 255 bytes", [](SequenceFileDesc& f) { f.nodeNames = {std::string(300, 'a')}; }, kBad},
   {"duration 0", [](SequenceFileDesc& f) { f.sequences[0].second.duration = 0; }, kBad},
   {"keys past the appended keys", [](SequenceFileDesc& f) { f.sequences[0].second.keyframes = 3; }, kBad},
   {"trigger out of range", [](SequenceFileDesc& f) { f.sequences[0].second.triggerCount = 2; }, kBad},
   {"set of a node the file lacks", [](SequenceFileDesc& f) { f.sequences[0].second.sets[0] = {2}; }, kBad},
   {"set of seven words", [](SequenceFileDesc& f) { f.sequences[0].second.sets[5] = {0, 0, 0, 0, 0, 0, 0}; }, kBad},
   {"sequence count past the file", [](SequenceFileDesc& f) { f.sequenceCountOverride = 1000000; }, kBad},
   {"node count past the file", [](SequenceFileDesc& f) { f.nameCountOverride = 1000000; }, kBad},
   {"rotation count past the file", [](SequenceFileDesc& f) { f.rotationCountOverride = 1000000; }, kBad},
   {"ground frames past the keys", [](SequenceFileDesc& f) {
       f.version = 21;
       f.sequences[0].second.firstGround = 2;
       f.sequences[0].second.groundCount = 2;
    }, kBad},
};

TEST_F(SequenceImport, FailedFilesLeaveTheShapeAsItWas)
{
   ShapePtr shape = load(twoNodes(10));
   ASSERT_TRUE(shape);
   // An earlier import stays through the later failures.
   ASSERT_TRUE(import(*shape, armWave()));
   const Counts before(*shape);
   for (const ImportFailure& failure : kFailures)
   {
      SequenceFileDesc f = armWave();
      failure.apply(f);
      // Without this, a message shared by several rows would be counted from the earlier ones too.
      FakeGL::Capture::lines.clear();
      EXPECT_FALSE(import(*shape, f)) << failure.what;
      EXPECT_EQ(FakeGL::Capture::count(failure.message), 1) << failure.what;
      EXPECT_TRUE(Counts(*shape) == before) << failure.what;
   }
   EXPECT_EQ(shape->findName("ghost"), -1);
   EXPECT_STREQ(shape->getName(shape->sequences.last().nameIndex), "wave");
}

TEST_F(SequenceImport, EveryTruncationFails)
{
   ShapePtr shape = load(twoNodes(10));
   ASSERT_TRUE(shape);
   const std::string bytes = writeSequenceFile(armWave());
   const Counts before(*shape);
   // Runs over the proper prefixes, from no bytes up to one short of the whole file. One shape
   // serves them all, so anything left behind by a prefix would also upset the later comparisons.
   for (size_t n = 0; n < bytes.size(); n++)
   {
      FakeGL::Capture::lines.clear();
      EXPECT_FALSE(import(*shape, bytes.substr(0, n))) << n;
      EXPECT_EQ(FakeGL::Capture::count(kBad), 1) << n;
      EXPECT_TRUE(Counts(*shape) == before) << n;
   }
}

TEST_F(SequenceImport, MutatedFilesImportOrFailCleanly)
{
   std::mt19937 random(106);
   SequenceFileDesc old = armWave();
   old.version = 21;
   int imported = 0, failed = 0;
   // Two formats, with the bytes changed in three ways: all bits set, the top bit alone, or one
   // bit flipped. The first two may equal the original byte, which leaves the file as it was.
   for (const std::string& original : {writeSequenceFile(armWave()), writeSequenceFile(old)})
      for (size_t pos = 0; pos < original.size(); pos++)
         for (uint8_t value : {uint8_t(0xFF), uint8_t(0x80), uint8_t(original[pos] ^ (1u << (random() % 8)))})
         {
            // A fresh shape per file, because a successful import grows it.
            ShapePtr shape = load(twoNodes(3));
            ASSERT_TRUE(shape);
            const Counts before(*shape);
            std::string bytes = original;
            bytes[pos] = char(value);
            FakeGL::Capture::lines.clear();
            if (import(*shape, bytes))
            {
               imported++;
               continue;
            }
            failed++;
            // The text depends on which check trips, so the number of lines is compared instead.
            EXPECT_EQ(FakeGL::Capture::lines.size(), 1u) << pos;
            EXPECT_TRUE(Counts(*shape) == before) << pos;
         }
   EXPECT_GT(imported, 0);
   EXPECT_GT(failed, 0);
}

}  // namespace
