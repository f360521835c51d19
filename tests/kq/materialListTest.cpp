// Shape material lists by file version, frame materials, and animated materials
// expanded from ".ifl" files through the resource manager.
#include "shapeTestSupport.h"

#include "kq/kqShapeInstance.h"

#include "core/resManager.h"
#include "platform/platformFile.h"
#include "ygl/gTexManager.h"

#include <filesystem>
#include <fstream>

using namespace shapeTest;

namespace {

std::string listBytes(const std::vector<MaterialDesc>& materials, uint32_t version)
{
   std::string out;
   writeMaterialList(out, materials, version);
   return out;
}

class ShapeMaterials : public ShapeFixture
{
protected:
   KQMaterialList list;

   bool read(const std::string& bytes, S32 version)
   {
      kqSetCurrentReadVersion(version);
      BytesStream stream(bytes);
      return list.read(stream);
   }
};

TEST_F(ShapeMaterials, VersionOneHasDefaults)
{
   // Version 1 stores names only.
   std::string bytes(1, '\1');
   put32(bytes, 2);
   bytes += std::string(1, '\1') + "a" + std::string(1, '\1') + "b";
   ASSERT_TRUE(read(bytes, 1));
   ASSERT_EQ(list.size(), 2u);
   for (U32 i = 0; i < 2; i++)
   {
      EXPECT_EQ(list.flags[i], 3u);
      EXPECT_EQ(list.reflectanceMaps[i], S32(i));
      EXPECT_EQ(list.bumpMaps[i], -1);
      EXPECT_EQ(list.detailMaps[i], -1);
      EXPECT_EQ(list.detailScales[i], 1.0f);
      EXPECT_EQ(list.reflectionAmounts[i], 1.0f);
   }
}

TEST_F(ShapeMaterials, ArraysByVersion)
{
   MaterialDesc glass{"glass", 3 | 4, 0, 1, 0, 2.0f, 0.5f};
   ASSERT_TRUE(read(listBytes({glass}, 15), 15));
   EXPECT_EQ(list.flags[0], 3u | 4u | 0x40u);
   EXPECT_EQ(list.detailScales[0], 2.0f);
   EXPECT_EQ(list.bumpMaps[0], 1);
   EXPECT_EQ(list.reflectionAmounts[0], 1.0f);

   ASSERT_TRUE(read(listBytes({glass}, 24), 24));
   EXPECT_EQ(list.flags[0], 3u | 4u);
   EXPECT_EQ(list.reflectionAmounts[0], 0.5f);

   // A list cut inside its arrays fails.
   const std::string whole = listBytes({glass}, 24);
   EXPECT_FALSE(read(whole.substr(0, whole.size() - 2), 24));
}

TEST_F(ShapeMaterials, AnimatedMaterialNamesAreDropped)
{
   MaterialDesc upper{"water.IFL", 3};
   ASSERT_TRUE(read(listBytes({upper}, 5), 5));
   EXPECT_EQ(list.getMaterialName(0), nullptr);
   ASSERT_TRUE(read(listBytes({upper}, 6), 6));
   EXPECT_STREQ(list.getMaterialName(0), "water.IFL");
   upper.flags |= KQMaterialList::IflMaterial;
   ASSERT_TRUE(read(listBytes({upper}, 6), 6));
   EXPECT_EQ(list.getMaterialName(0), nullptr);
}

TEST_F(ShapeMaterials, FrameMaterialsAndTextureTypes)
{
   const U32 index = list.push_back("frame");
   EXPECT_EQ(index, 0u);
   EXPECT_EQ(list.flags[0], 0x10000000u);
   EXPECT_EQ(list.reflectanceMaps[0], 0);
   EXPECT_EQ(list.detailMaps[0], -1);
   EXPECT_EQ(list.detailScales[0], 1.0f);

   const struct
   {
      U32 flags;
      S32 type;
   } cases[] = {{0x80, 0}, {0x100, 11}, {0x180, 0}, {3, 4}};
   for (const auto& c : cases)
   {
      list.flags[0] = c.flags;
      list.loadMaterial(0, "nowhere");
      EXPECT_EQ(list.getTextureType(), c.type) << c.flags;
   }
   KQMaterialList copy(list);
   EXPECT_EQ(copy.size(), 1u);
   EXPECT_EQ(copy.flags[0], 3u);
}

// ---- Animated materials through the resource manager ----------------------------------------------

class IflSetup : public ShapeFilesFixture
{
protected:
   /// A shape with animated materials on the given names, each on its own slot.
   static ShapeDesc withIfls(const std::vector<std::string>& files)
   {
      ShapeDesc s;
      for (size_t i = 0; i < files.size(); i++)
      {
         s.names.push_back(files[i]);
         s.ifls.push_back({int32_t(3 + i), int32_t(i), 0, 0, 0});
         s.materials.push_back({files[i], 3 | KQMaterialList::IflMaterial});
      }
      return s;
   }
};

TEST_F(IflSetup, FramesAndOffTimesFromTheFile)
{
   writeFile("shapes/anim/frames.ifl", "a.png 3\r\n\tb.png\r\n\r\n");
   ShapePtr shape = load(withIfls({"Anim\\Frames.ifl", "missing.ifl"}));
   ASSERT_TRUE(shape);
   const char* interned = shape->names[3];
   shape->setupIflMaterials("shapes");

   const KQShape::IflMaterial& first = shape->iflMaterials[0];
   EXPECT_EQ(first.firstFrame, 2);
   EXPECT_EQ(first.frameCount, 2);
   EXPECT_EQ(first.firstFrameOffTime, 0);
   ASSERT_EQ(shape->materialList->size(), 4u);
   EXPECT_STREQ(shape->materialList->getMaterialName(2), "a");
   EXPECT_STREQ(shape->materialList->getMaterialName(3), "b");
   EXPECT_EQ(shape->materialList->flags[3], 0x10000000u);
   ASSERT_EQ(shape->iflFrameOffTimes.size(), 2u);
   EXPECT_FLOAT_EQ(shape->iflFrameOffTimes[0], 0.1f);
   EXPECT_FLOAT_EQ(shape->iflFrameOffTimes[1], 0.13333334f);
   // The interned name keeps its backslash: the path was built from a copy.
   EXPECT_EQ(shape->names[3], interned);
   EXPECT_STREQ(shape->names[3], "Anim\\Frames.ifl");

   // A missing file shows the material's own slot as its only frame.
   const KQShape::IflMaterial& second = shape->iflMaterials[1];
   EXPECT_EQ(second.firstFrame, 1);
   EXPECT_EQ(second.frameCount, 0);
   EXPECT_EQ(shape->getIflFrame(second, 1.0f), 0);
   EXPECT_TRUE(shape->flags & KQShape::IflSetUp);

   // Set up once only.
   shape->setupIflMaterials("shapes");
   EXPECT_EQ(shape->materialList->size(), 4u);
}

TEST_F(IflSetup, HugeFrameCountsSaturateTheTotal)
{
   // Counts beyond 32 bits, at the limit, negative and not numbers.
   writeFile("shapes/anim/huge.ifl",
             "a.png 99999999999999999999\r\nb.png 2147483647\r\nc.png -5\r\nd.png x\r\ne.png 2147483646\r\n");
   ShapePtr shape = load(withIfls({"anim/huge.ifl"}));
   ASSERT_TRUE(shape);
   shape->setupIflMaterials("shapes");
   const KQShape::IflMaterial& ifl = shape->iflMaterials[0];
   EXPECT_EQ(ifl.frameCount, 5);
   ASSERT_EQ(shape->iflFrameOffTimes.size(), 5u);
   const F32 longest = F32(S32_MAX) * 0.033333335f;
   for (U32 i = 0; i < 5; i++)
      EXPECT_FLOAT_EQ(shape->iflFrameOffTimes[i], longest) << i;
   EXPECT_EQ(shape->getIflFrame(ifl, 1.0f), 0);
}

TEST_F(IflSetup, InstanceShowsTheCurrentFrameInTheAnimatedSlot)
{
   writeFile("shapes/anim/frames.ifl", "a.png\r\nb.png\r\n");
   ResourceHandle handle = loadShape(withIfls({"anim/frames.ifl"}));
   ASSERT_TRUE(handle);
   KQShapeInstance instance(handle);
   KQMaterialList* list = instance.materialList;
   ASSERT_EQ(list->size(), 3u);
   ASSERT_EQ(instance.iflMaterialInstances.size(), 1u);
   EXPECT_EQ(instance.iflMaterialInstances[0].frame, 0);
   list->showFrame(0, 2);
   EXPECT_STREQ(list->getMaterialName(0), "b");
   list->showFrame(0, 1);
   EXPECT_STREQ(list->getMaterialName(0), "a");
   // Out of range: nothing changes.
   list->showFrame(0, 3);
   list->showFrame(5, 1);
   EXPECT_STREQ(list->getMaterialName(0), "a");
}

}  // namespace
