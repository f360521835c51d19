#pragma once
// Shared set-up of the shape tests: the console with a capture of its lines, a
// read stream over bytes in memory, and loading a shape from written bytes.
#include "core/resManager.h"
#include "platform/stream.h"
#include "platform/glTestWindow.h"
#include "platform/platformFile.h"
#include "platform/videoManager.h"
#include "ygl/gBitmap.h"
#include "ygl/gTexManager.h"
#include "kq/kqMaterialList.h"
#include "kq/kqMesh.h"
#include "kq/kqShape.h"
#include "kq/kqShapeAlloc.h"
#include "platform/fakeGL.h"
#include "shapeWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdlib.h>

namespace shapeTest {

/// A read stream over bytes in memory; a short read sets EOS.
class BytesStream : public Stream
{
public:
   explicit BytesStream(std::string bytes) : mData(std::move(bytes)) { setStatus(Ok); }
   bool _read(U32 size, void* dst) override
   {
      const U32 left = U32(mData.size()) - mPos;
      const U32 n = size < left ? size : left;
      if (n)
         std::memcpy(dst, mData.data() + mPos, n);
      mPos += n;
      if (n < size)
         setStatus(EOS);
      return n == size;
   }
   bool _write(U32, const void*) override { return false; }
   bool hasCapability(Capability) const override { return true; }
   U32 getPosition() const override { return mPos; }
   bool setPosition(U32 p) override
   {
      mPos = p < mData.size() ? p : U32(mData.size());
      return true;
   }
   U32 getStreamSize() override { return U32(mData.size()); }

private:
   std::string mData;
   U32 mPos = 0;
};

struct ShapeDeleter
{
   void operator()(ResourceInstance* shape) const { delete shape; }
};
typedef std::unique_ptr<KQShape, ShapeDeleter> ShapePtr;

inline ShapePtr load(const std::string& bytes)
{
   BytesStream stream(bytes);
   return ShapePtr(static_cast<KQShape*>(constructKQShape(stream)));
}

inline ShapePtr load(const ShapeDesc& desc)
{
   return load(writeShape(desc));
}

class ShapeFixture : public testing::Test
{
protected:
   std::unique_ptr<FakeGL::Capture> capture;

   void SetUp() override
   {
      FakeGL::startConsole();
      capture = std::make_unique<FakeGL::Capture>();
   }
   void TearDown() override { capture.reset(); }

   static bool refused(const std::string& bytes)
   {
      FakeGL::Capture::lines.clear();
      ShapePtr shape = load(bytes);
      return !shape && FakeGL::Capture::count("Error: bad shape file.") == 1;
   }
   static bool refused(const ShapeDesc& desc) { return refused(writeShape(desc)); }
};

/// Two sequences "run" (cyclic) and "idle" with empty sets.
inline ShapeDesc withTwoSequences()
{
   ShapeDesc s;
   s.names.push_back("run");
   s.names.push_back("idle");
   SequenceDesc run;
   run.name = 3;
   run.flags = 0x10;
   SequenceDesc idle;
   idle.name = 4;
   s.sequences = {run, idle};
   return s;
}

/// Node 0 animated over k keyframes of rotation and translation.
inline ShapeDesc withKeys(int k)
{
   ShapeDesc s = withTwoSequences();
   for (int i = 0; i < k; i++)
   {
      s.nodeRotations.push_back(Q16{0, 0, int16_t(i), 32767});
      s.nodeTranslations.push_back(V3{float(i), 0, 0});
   }
   s.sequences[0].keyframes = k;
   s.sequences[0].sets[0] = {1};
   s.sequences[0].sets[1] = {1};
   return s;
}

inline uint32_t floatBits(float f)
{
   uint32_t v;
   std::memcpy(&v, &f, 4);
   return v;
}

/// The objectDetail word of a billboard level.
inline uint32_t billboardWord(uint32_t equatorSteps, uint32_t polarSteps, uint32_t polarAngle, uint32_t level,
                              uint32_t dimension, bool poles)
{
   return equatorSteps | polarSteps << 7 | polarAngle << 13 | level << 19 | dimension << 23 | (poles ? 1u << 31 : 0);
}

/// Appends a billboard level named "billboard" of the given word and size.
inline ShapeDesc withBillboard(ShapeDesc s, uint32_t word, float size = 16.0f)
{
   s.names.push_back("billboard");
   s.details.push_back({uint32_t(s.names.size() - 1), 0xFFFFFFFFu, word, floatBits(size), 0xBF800000u, 0xBF800000u, 0});
   return s;
}

/// One mesh: a square of half side h in the plane normal to axis (0 x, 1 y, 2 z),
/// both windings, drawn with material 0.
inline MeshDesc squareMesh(float h, int axis, uint32_t material = 0)
{
   MeshDesc m;
   const float c[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
   m.verts.clear();
   for (const auto& p : c)
      m.verts.push_back(axis == 2 ? V3{p[0], p[1], 0} : axis == 1 ? V3{p[0], 0, p[1]} : V3{0, p[0], p[1]});
   m.normals.assign(4, V3{0, 0, 1});
   m.tverts = {0, 0, 1, 0, 1, 1, 0, 1};
   m.vertsPerFrame = 4;
   m.indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
   m.prims = {{0, 12, material}};
   m.bounds[0] = m.bounds[1] = -h;
   m.bounds[3] = m.bounds[4] = h;
   return m;
}

/// A temporary working directory with the resource manager loading ".kqf" files.
class ShapeFilesFixture : public ShapeFixture
{
protected:
   std::filesystem::path dir;
   std::string oldCwd;

   void SetUp() override
   {
      ShapeFixture::SetUp();
      std::string pattern = (std::filesystem::temp_directory_path() / "kqShape.XXXXXX").string();
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      dir = std::filesystem::canonical(pattern);
      oldCwd = std::filesystem::current_path().string();
      ASSERT_TRUE(Platform::setCurrentDirectory(dir.string().c_str()));
      ResourceManager::create();
      ResourceManager->registerExtension(".kqf", constructKQShape);
   }
   void TearDown() override
   {
      ResourceManager::destroy();
      Platform::setCurrentDirectory(oldCwd.c_str());
      std::filesystem::remove_all(dir);
      ShapeFixture::TearDown();
   }
   void writeFile(const std::string& rel, const std::string& bytes)
   {
      std::filesystem::create_directories((dir / rel).parent_path());
      std::ofstream(dir / rel, std::ios::binary) << bytes;
   }
   /// Writes the shape to rel and loads it; a null handle when it does not load.
   ResourceHandle loadShape(const ShapeDesc& desc, const std::string& rel = "shapes/box.kqf")
   {
      writeFile(rel, writeShape(desc));
      return ResourceHandle(ResourceManager->load(rel.c_str()));
   }
};

/// A real 800 x 600 window as the current mode, the texture manager, and a texture of
/// one colour in "shapes/paint.png".
class ShapePixelsFixture : public ShapeFilesFixture
{
protected:
   static constexpr U8 Paint[3] = {200, 100, 50};
   GLTestWindow window;

   void SetUp() override
   {
      ShapeFilesFixture::SetUp();
      const std::string error = window.open("kq", 800, 600);
      if (!error.empty())
         GTEST_SKIP() << error;
      GLLoader::detectExtensions();
      Video::gCurrentMode = Resolution(800, 600, 32);
      GBitmap::registerResourceTypes();
      TextureManager::create();
      writePaint();
   }
   void TearDown() override
   {
      // Shapes hold textures: they go before the texture manager.
      if (ResourceManager)
         ResourceManager->purge();
      TextureManager::destroy();
      Video::gCurrentMode = Resolution();
      window.close();
      ShapeFilesFixture::TearDown();
   }

   void writePaint()
   {
      GBitmap bitmap(4, 4, false, GBitmap::RGB);
      for (S32 y = 0; y < 4; y++)
         for (S32 x = 0; x < 4; x++)
            std::memcpy(bitmap.getAddress(x, y), Paint, 3);
      std::filesystem::create_directories(dir / "shapes");
      FileStream out;
      ASSERT_TRUE(out.open((dir / "shapes/paint.png").string().c_str(), File::Write));
      ASSERT_TRUE(GBitmap::writePNGDefault(out, bitmap));
      ASSERT_TRUE(out.close());
   }

   /// A painted square of half side h normal to axis, in a shape of radius 2.
   static ShapeDesc paintedSquare(float h, int axis, uint32_t materialFlags = 3)
   {
      ShapeDesc s;
      s.meshes = {squareMesh(h, axis)};
      s.materials = {{"paint", materialFlags}};
      s.radius = 2.0f;
      return s;
   }

   static void expectPaint(const U8* p, const char* what)
   {
      for (int c = 0; c < 3; c++)
         EXPECT_NEAR(p[c], Paint[c], 2) << what << " channel " << c;
   }
};

}  // namespace shapeTest
