#pragma once
// Shared set-up of the shape tests: the console with a capture of its lines, a
// read stream over bytes in memory, and loading a shape from written bytes.
#include "core/stream.h"
#include "kq/kqMaterialList.h"
#include "kq/kqMesh.h"
#include "kq/kqShape.h"
#include "kq/kqShapeAlloc.h"
#include "platform/fakeGL.h"
#include "shapeWriter.h"

#include <gtest/gtest.h>

#include <memory>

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

}  // namespace shapeTest
