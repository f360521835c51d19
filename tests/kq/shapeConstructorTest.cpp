// The shape constructor datablock: sequence files imported into a base shape at
// preload (renamed, missing ones skipped, the walk ending at the first unassigned
// field), played on a 3D shape object, and its fields over a bit stream.
#include "../gui/guiWindowFixture.h"
#include "oldShapeWriter.h"
#include "shapeFixtures.h"

#include "core/bitStream.h"
#include "kq/kqShape.h"
#include "kq/kqShapeConstructor.h"
#include "kq/kqShapeInstance.h"
#include "kq/kqThread.h"
#include "ZYP/shape3D/zypShape3D.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneStep.h"

#include <filesystem>
#include <fstream>

using namespace guiTest;

namespace {

// Declares shape constructor datablocks through script and checks what their preload did to the
// base shape. SetUp writes copies of one cube and a few sequence files into the test folder. A
// test then evaluates a datablock, fetches the shape through the resource manager and looks its
// sequences up by name. Whether the datablock can be found afterwards tells if preload succeeded.
// The sequencesImported flag belongs to the shape: once set, a later constructor imports nothing,
// and after a missing file it stays clear.
class ShapeConstructorTest : public GuiWindowFixture
{
protected:
   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      // A skip or fatal failure in the base SetUp ends that function alone, so it has to be asked
      // about here before files are written.
      if (IsSkipped() || HasFatalFailure())
         return;
      ResourceManager->registerExtension(".kqf", constructKQShape);
      std::filesystem::create_directories(dir / "anims");
      for (const char* name : {"cube.kqf", "cube2.kqf", "cube3.kqf", "cube4.kqf"})
         std::ofstream(dir / name, std::ios::binary) << shapeTest::writeShape(shapeTest::demoCube());
      for (const char* name : {"walk", "jump", "swim"})
      {
         shapeTest::SequenceFileDesc file;
         file.sequences = {{name, shapeTest::SequenceDesc()}};
         file.sequences[0].second.flags = 0x10;
         std::ofstream(dir / "anims" / (std::string(name) + ".kqs"), std::ios::binary)
            << shapeTest::writeSequenceFile(file);
      }
      // The explicit length 5 keeps the embedded zero bytes; a plain literal would end at the
      // first one.
      std::ofstream(dir / "anims" / "broken.kqs", std::ios::binary) << std::string("\x18\0\0\0\x05", 5);
   }

   static KQShape* shapeOf(const char* path)
   {
      ResourceHandle handle(ResourceManager->load(path));
      return dynamic_cast<KQShape*>(handle.getInstance());
   }
   // Compares name indices instead of text, so findName's matching rules apply. A name missing
   // from the table gives a negative index, the loop does not run and the result is -1.
   static S32 sequenceNamed(KQShape* shape, const char* name)
   {
      const S32 nameIndex = shape->findName(name);
      for (U32 i = 0; nameIndex >= 0 && i < shape->sequences.size(); i++)
         if (shape->sequences[i].nameIndex == nameIndex)
            return S32(i);
      return -1;
   }
};

TEST_F(ShapeConstructorTest, ImportedAndRenamedSequencePlaysOnAShapeObject)
{
   // Blanks after the path separate it from the new sequence name; the file itself calls it
   // "walk".
   eval("datablock KQShapeConstructor(CubeAnims) { baseShape = \"cube.kqf\"; sequence0 = \"anims/walk.kqs  Run\"; };");
   ASSERT_NE(Sim::findObject("CubeAnims"), nullptr);
   KQShape* shape = shapeOf("cube.kqf");
   ASSERT_NE(shape, nullptr);
   EXPECT_TRUE(shape->sequencesImported);
   ASSERT_EQ(shape->sequences.size(), 2u);
   // Index 0 is the cube's own "spin"; imports are appended behind it.
   EXPECT_EQ(sequenceNamed(shape, "Run"), 1);
   EXPECT_EQ(sequenceNamed(shape, "walk"), -1);

   eval("new zypSceneGraph(Scene); $shape = new zypShape3D(Cube) { scenegraph = Scene; Size = \"20 20\"; };");
   zypShape3D* object = dynamic_cast<zypShape3D*>(Sim::findObject("Cube"));
   ASSERT_NE(object, nullptr);
   ASSERT_TRUE(object->setShape("cube.kqf"));
   ASSERT_TRUE(object->playAnimation("Run", 0.0f, 0.0f));
   EXPECT_EQ(object->getThread()->sequenceIndex, 1);
   zypUpdateScene(dynamic_cast<zypSceneGraph*>(Sim::findObject("Scene")), 0.25f);
   EXPECT_GT(object->getThread()->position, 0.0f);

   // A second constructor of the same shape imports nothing more.
   eval("datablock KQShapeConstructor(MoreAnims) { baseShape = \"cube.kqf\"; sequence0 = \"anims/jump.kqs\"; };");
   EXPECT_NE(Sim::findObject("MoreAnims"), nullptr);
   EXPECT_EQ(shape->sequences.size(), 2u);
}

TEST_F(ShapeConstructorTest, MissingFileDoesNotStopTheOthers)
{
   eval("datablock KQShapeConstructor(Gapped) { baseShape = \"cube2.kqf\"; sequence0 = \"anims/walk.kqs\";"
        " sequence1 = \"anims/none.kqs\"; sequence2 = \"anims/jump.kqs\"; };");
   // One missing file fails the preload and the datablock goes away, yet the imports that worked
   // stay in the shape: "spin", "walk" and "jump" make 3.
   EXPECT_EQ(Sim::findObject("Gapped"), nullptr);
   EXPECT_TRUE(printed("Missing sequence anims/none.kqs for cube2.kqf"));
   KQShape* shape = shapeOf("cube2.kqf");
   ASSERT_NE(shape, nullptr);
   // Left clear, so the next constructor of this shape still tries to import.
   EXPECT_FALSE(shape->sequencesImported);
   EXPECT_EQ(shape->sequences.size(), 3u);
   EXPECT_GE(sequenceNamed(shape, "jump"), 0);

   // A failed import stops at once.
   eval("datablock KQShapeConstructor(Broken) { baseShape = \"cube2.kqf\"; sequence0 = \"anims/broken.kqs\";"
        " sequence1 = \"anims/swim.kqs\"; };");
   EXPECT_EQ(Sim::findObject("Broken"), nullptr);
   EXPECT_TRUE(printed("Load sequence anims/broken.kqs failed for cube2.kqf"));
   EXPECT_EQ(sequenceNamed(shape, "swim"), -1);
}

TEST_F(ShapeConstructorTest, WalkEndsAtTheFirstUnassignedField)
{
   // Field 0 is unassigned, so the walk ends before sequence1 is looked at. That counts as
   // success: the datablock stays and the flag is set with just "spin" in the shape.
   eval("datablock KQShapeConstructor(Late) { baseShape = \"cube3.kqf\"; sequence1 = \"anims/walk.kqs\"; };");
   EXPECT_NE(Sim::findObject("Late"), nullptr);
   KQShape* shape = shapeOf("cube3.kqf");
   ASSERT_NE(shape, nullptr);
   EXPECT_EQ(shape->sequences.size(), 1u);
   EXPECT_TRUE(shape->sequencesImported);
}

TEST_F(ShapeConstructorTest, PathsResolveWithoutCaseAndWithBackslashes)
{
   // Escapes are taken off twice: four backslashes here are two in the script and one in the path.
   // The tab is already a real one in the script text and separates path and name.
   eval("datablock KQShapeConstructor(Mixed) { baseShape = \"CUBE4.kqf\"; sequence0 = \"Anims\\\\SWIM.KQS\tSwim\"; };");
   EXPECT_NE(Sim::findObject("Mixed"), nullptr);
   // Asking in lower case must reach the same loaded shape that CUBE4.kqf named, not a second
   // copy.
   KQShape* shape = shapeOf("cube4.kqf");
   ASSERT_NE(shape, nullptr);
   EXPECT_GE(sequenceNamed(shape, "Swim"), 0);
}

TEST_F(ShapeConstructorTest, PreloadWhileAShapeObjectPlaysKeepsItPlaying)
{
   eval("new zypSceneGraph(Scene); new zypShape3D(Cube) { scenegraph = Scene; Size = \"20 20\"; };");
   zypShape3D* object = dynamic_cast<zypShape3D*>(Sim::findObject("Cube"));
   zypSceneGraph* scene = dynamic_cast<zypSceneGraph*>(Sim::findObject("Scene"));
   ASSERT_TRUE(object && scene);
   ASSERT_TRUE(object->setShape("cube.kqf"));
   ASSERT_TRUE(object->playAnimation("spin", 0.0f, 0.0f));
   zypUpdateScene(scene, 0.5f);
   const F32 before = object->getThread()->position;
   // Appending three sequences may move the list in memory while a thread plays from it. Index 0
   // still means "spin" because the new ones go behind it.
   eval("datablock KQShapeConstructor(Live) { baseShape = \"cube.kqf\"; sequence0 = \"anims/walk.kqs\";"
        " sequence1 = \"anims/jump.kqs\"; sequence2 = \"anims/swim.kqs\"; };");
   ASSERT_NE(Sim::findObject("Live"), nullptr);
   EXPECT_EQ(object->getInstance()->shape->sequences.size(), 4u);
   zypUpdateScene(scene, 0.5f);
   EXPECT_EQ(object->getThread()->sequenceIndex, 0);
   // Two steps of 0.5 s stay well inside the 4 s "spin", so the position cannot have wrapped
   // round.
   EXPECT_GT(object->getThread()->position, before);
   gCanvas->renderFrame(false, false);
}

TEST_F(ShapeConstructorTest, ErrorTextIsCutToThePreloadBuffer)
{
   // 6 + 400 + 4 = 410 characters, well over the 255 that the report keeps.
   const std::string name = "anims/" + std::string(400, 'x') + ".kqs";
   eval("datablock KQShapeConstructor(Long) { baseShape = \"cube3.kqf\"; sequence0 = \"" + name + "\"; };");
   EXPECT_EQ(Sim::findObject("Long"), nullptr);
   bool found = false;
   for (const std::string& line : lines())
   {
      const size_t at = line.find("Missing sequence anims/xxx");
      if (at == std::string::npos)
         continue;
      found = true;
      // 255 characters of text, then the closing "." of the report.
      EXPECT_EQ(line.size() - at, 256u);
   }
   EXPECT_TRUE(found);
}

TEST_F(ShapeConstructorTest, FieldsCrossABitStream)
{
   KQShapeConstructor from;
   from.mBaseShape = StringTable->insert("shapes/base.kqf");
   const char* fields[] = {"a.kqs", "b.kqs  Walk", ""};
   for (U32 i = 0; i < 3; i++)
      from.mSequences[i] = StringTable->insert(fields[i]);
   // Index 3 stays unassigned, so this entry sits behind the gap and must not arrive.
   from.mSequences[4] = StringTable->insert("past the gap");
   U8 buffer[2048];
   BitStream out(buffer, sizeof(buffer));
   from.packData(&out);

   KQShapeConstructor to;
   // Filled beforehand so that the last check shows unpackData clearing the entries it does not
   // receive.
   for (U32 i = 0; i < KQShapeConstructor::MaxSequences; i++)
      to.mSequences[i] = StringTable->insert("old");
   BitStream in(buffer, sizeof(buffer));
   to.unpackData(&in);
   EXPECT_STREQ(to.mBaseShape, "shapes/base.kqf");
   for (U32 i = 0; i < 3; i++)
      EXPECT_STREQ(to.mSequences[i], fields[i]) << i;
   for (U32 i = 3; i < KQShapeConstructor::MaxSequences; i++)
      EXPECT_EQ(to.mSequences[i], nullptr) << i;
}

}  // namespace
