// The shape and sequence files kept in the tree (the demo cube, the script tests'
// shapes and animations) are exactly what the writers make of their descriptions.
// ENGINE_WRITE_SHAPES=1 rewrites them.
#include "oldShapeWriter.h"
#include "shapeFixtures.h"
#include "shapeTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace shapeTest;

namespace {

// Compares files kept in the tree byte for byte with what the writers produce from descriptions in
// code. treePath finds the tree from the test data folder and readAll fetches the stored bytes.
// With ENGINE_WRITE_SHAPES set to whatever value, a file is rewritten just before it is read, so
// the comparison then checks the fresh copy.
std::string treePath(const char* rel)
{
   // The test data folder is <tree>/tests/data.
   const char* data = std::getenv("ENGINE_TEST_DATA");
   // Goes two steps up from the data folder, so ENGINE_TEST_DATA must not end in a slash. The
   // default gives an empty root, and paths then count from the working directory.
   const std::filesystem::path root = std::filesystem::path(data ? data : "tests/data").parent_path().parent_path();
   return (root / rel).string();
}

std::string readAll(const std::string& path)
{
   // A file that cannot be opened reads as empty and so shows up as a mismatch.
   std::ifstream in(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ShapeFixture, TreeShapeFilesMatchTheWriter)
{
   struct File
   {
      const char* path;
      ShapeDesc desc;
   };
   const File files[] = {{"demo/cube.kqf", demoCube()},
                         {"tests/scripts/zypShape3D/shapes/trigger.kqf", scriptTriggerShape()},
                         {"tests/scripts/shapeConstructor/shapes/box.kqf", scriptTriggerShape()}};
   for (const File& f : files)
   {
      SCOPED_TRACE(f.path);
      const std::string bytes = writeShape(f.desc);
      // The temporary stream closes at the end of its statement, so the bytes are written before
      // readAll opens the file.
      if (std::getenv("ENGINE_WRITE_SHAPES"))
         std::ofstream(treePath(f.path), std::ios::binary) << bytes;
      EXPECT_EQ(readAll(treePath(f.path)), bytes);
      ShapePtr shape = load(bytes);
      ASSERT_TRUE(shape);
      EXPECT_EQ(shape->sequences.size(), f.desc.sequences.size());
   }
}

TEST_F(ShapeFixture, TreeSequenceFilesMatchTheWriter)
{
   SequenceFileDesc walk, jump, ghost;
   walk.sequences[0].first = "walk";
   jump.sequences[0].first = "jump";
   ghost.nodeNames = {"ghost"};
   const std::pair<const char*, SequenceFileDesc> files[] = {{"walk", walk}, {"jump", jump}, {"ghost", ghost}};
   for (const auto& [name, desc] : files)
   {
      const std::string path = std::string("tests/scripts/shapeConstructor/anims/") + name + ".kqs";
      SCOPED_TRACE(path);
      const std::string bytes = writeSequenceFile(desc);
      if (std::getenv("ENGINE_WRITE_SHAPES"))
         std::ofstream(treePath(path.c_str()), std::ios::binary) << bytes;
      EXPECT_EQ(readAll(treePath(path.c_str())), bytes);
   }
}

}  // namespace
