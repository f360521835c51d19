// The frame allocator: water mark arithmetic, bounds, the scope helpers.
#include "core/frameAllocator.h"
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

// The allocator is static state shared by the whole process, so every test gets a fresh block and
// gives it back.
class FrameAllocatorTest : public testing::Test {
protected:
   void SetUp() override { FrameAllocator::init(4096); }
   void TearDown() override { FrameAllocator::destroy(); }
};

TEST_F(FrameAllocatorTest, AllocRaisesTheMarkInSixteenByteSteps)
{
   EXPECT_EQ(FrameAllocator::getWaterMark(), 0u);
   EXPECT_EQ(FrameAllocator::getHighWaterMark(), 4096u);
   // 5 bytes are rounded up to 16, so b starts at offset 16. A size of 0 returns the current mark,
   // 32, without raising it.
   U8* a = static_cast<U8*>(FrameAllocator::alloc(5));
   U8* b = static_cast<U8*>(FrameAllocator::alloc(16));
   U8* c = static_cast<U8*>(FrameAllocator::alloc(0));
   EXPECT_EQ(reinterpret_cast<uintptr_t>(a) & 15, 0u);
   EXPECT_EQ(b, a + 16);
   EXPECT_EQ(c, a + 32);
   EXPECT_EQ(FrameAllocator::getWaterMark(), 32u);

   FrameAllocator::setWaterMark(16);
   EXPECT_EQ(FrameAllocator::alloc(1), b);   // restoring the mark gives the space back
}

TEST_F(FrameAllocatorTest, RoomIsCheckedBeforeHandingOutSpace)
{
   // Sizes are rounded up to 16 before the comparison: 1 byte at 4080 just fits, 17 would need 32.
   // Rounding 0xFFFFFFF8 up would wrap to 0 in 32 bits, so such sizes must be caught as too large.
   const struct { U32 mark; U32 size; bool fits; } cases[] = {
      { 0, 4096, true },   { 0, 4097, false },      { 4080, 16, true },   { 4080, 1, true },
      { 4080, 17, false }, { 4096, 0, true },       { 4096, 1, false },   { 0, 0xFFFFFFFFu, false },
      { 16, 0xFFFFFFF8u, false },
   };
   for (auto c : cases)
   {
      FrameAllocator::setWaterMark(c.mark);
      EXPECT_EQ(FrameAllocator::canAllocate(c.size), c.fits) << "mark " << c.mark << " size " << c.size;
   }
}

// Running past the block is a fatal error: the process ends in the assert handler,
// or, should the handler return, alloc hands out nothing and leaves the mark alone.
bool endedOrRefused(int status)
{
   // 42 is what the child returns when the call was refused. A child that got space or a moved
   // mark exits with 0 and fails the test.
   return WIFEXITED(status) && (WEXITSTATUS(status) == 1 || WEXITSTATUS(status) == 42);
}

TEST_F(FrameAllocatorTest, OverrunsNeverHandOutSpaceBeyondTheBlock)
{
   // In this style the child runs the test program anew instead of continuing from a fork, so
   // SetUp runs there too.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
      {
         FrameAllocator::setWaterMark(4080);
         void* p = FrameAllocator::alloc(17);
         std::exit(p == nullptr && FrameAllocator::getWaterMark() == 4080 ? 42 : 0);
      },
      endedOrRefused, "");
   EXPECT_EXIT(
      {
         FrameAllocator::setWaterMark(8);
         FrameAllocator::setWaterMark(4097);
         std::exit(FrameAllocator::getWaterMark() == 8 ? 42 : 0);
      },
      endedOrRefused, "");
}

TEST_F(FrameAllocatorTest, MarkerRestoresTheMark)
{
   FrameAllocator::alloc(32);
   {
      FrameAllocatorMarker outer;
      outer.alloc(100);
      {
         FrameAllocatorMarker inner;
         inner.alloc(200);
         // 100 and 200 bytes take 112 and 208 after rounding. Leaving a scope drops only what was
         // allocated inside it, so markers must be nested.
         EXPECT_EQ(FrameAllocator::getWaterMark(), 32u + 112 + 208);
      }
      EXPECT_EQ(FrameAllocator::getWaterMark(), 32u + 112);
   }
   EXPECT_EQ(FrameAllocator::getWaterMark(), 32u);
}

TEST_F(FrameAllocatorTest, FrameTempFallsBackToTheHeap)
{
   {
      // Ten values are 40 bytes, rounded up to 48.
      FrameTemp<U32> small(10);
      EXPECT_FALSE(small.isFromHeap());
      EXPECT_EQ(FrameAllocator::getWaterMark(), 48u);
      small[9] = 7;
      {
         FrameTemp<U32> large(2000);   // 8000 bytes: more than the block
         EXPECT_TRUE(large.isFromHeap());
         large[1999] = 1;
         // A heap fallback takes nothing from the block, so the mark stays where small left it.
         EXPECT_EQ(FrameAllocator::getWaterMark(), 48u);
      }
      EXPECT_EQ(small[9], 7u);
   }
   EXPECT_EQ(FrameAllocator::getWaterMark(), 0u);
}

// Does not use the fixture, since it calls init and destroy itself. Without a block a request for
// 0 bytes still fits, as it needs no room.
TEST(FrameAllocator, DestroyedAllocatorHasNoRoom)
{
   FrameAllocator::init(64);
   FrameAllocator::destroy();
   EXPECT_EQ(FrameAllocator::getHighWaterMark(), 0u);
   EXPECT_EQ(FrameAllocator::getWaterMark(), 0u);
   EXPECT_FALSE(FrameAllocator::canAllocate(1));
   EXPECT_TRUE(FrameAllocator::canAllocate(0));
}

}  // namespace
