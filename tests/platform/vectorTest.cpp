/*
 * Checks the Vector template and the two free functions beside it, VectorResize and
 * VectorGrowCount: capacity rounding, growth, overflow, editing, sorting and element lifetime.
 * Number tests compare contents through joined(), which turns a vector into one string, so order
 * and values are checked together. Lifetime tests fill vectors with Tracked, whose live count must
 * match the number of elements the vectors hold at that moment. The capacity tests rest on two
 * rules: a requested size is rounded up to a multiple of 16, while adding single elements at least
 * doubles the capacity.
 */
#include "platform/tVector.h"
#include <gtest/gtest.h>
#include <string>

namespace
{
// Owns a heap block and counts live instances, so leaks, double destruction
// and missed construction all show.
struct Tracked
{
   // Shared by all instances, so a test that compares it must set it to 0 while no Tracked is
   // alive.
   static S32 sLive;
   S32* mValue;

   Tracked() : mValue(new S32(0)) { sLive++; }
   explicit Tracked(S32 v) : mValue(new S32(v)) { sLive++; }
   Tracked(const Tracked& o) : mValue(new S32(*o.mValue)) { sLive++; }
   // The source gives up its block but still counts as live, because its destructor will run later
   // and lower the count.
   Tracked(Tracked&& o) noexcept : mValue(o.mValue) { o.mValue = nullptr; sLive++; }
   // Writes into the block already owned, so neither side may be a moved-from object. The live
   // count stays, as no object begins or ends here.
   Tracked& operator=(const Tracked& o)
   {
      *mValue = *o.mValue;
      return *this;
   }
   ~Tracked()
   {
      // A moved-from object holds null here, and deleting null does nothing; the count must still
      // drop.
      delete mValue;
      sLive--;
   }
   // -1 stands for a moved-from object, so reading one shows up as a wrong value and not as a
   // crash.
   S32 value() const { return mValue ? *mValue : -1; }
   bool operator==(const Tracked& o) const { return value() == o.value(); }
};
S32 Tracked::sLive = 0;

// Puts a comma after each element, the last one too: {1, 2} gives "1,2,", and an empty vector
// gives an empty string.
template <class T>
std::string joined(const Vector<T>& v)
{
   std::string s;
   for (const T& x : v)
      s += std::to_string(x) + ",";
   return s;
}
} // namespace

TEST(VectorResize, CapacityInStepsOfSixteen)
{
   struct Case
   {
      U32 count;
      U32 capacity;
   };
   // The rows run on the same array, so each one resizes what the row before left. 17 needs two
   // steps of 16 and gives 32; 1000 needs 63 steps and gives 1008. The 0 row comes last and must
   // bring the pointer back to null.
   const Case cases[] = {{1, 16}, {16, 16}, {17, 32}, {33, 48}, {1000, 1008}, {0, 0}};
   void* array = nullptr;
   U32 capacity = 0, count = 0;
   for (const Case& c : cases)
   {
      EXPECT_TRUE(VectorResize(c.count, &array, &capacity, &count, 4));
      EXPECT_EQ(capacity, c.capacity) << "count " << c.count;
      EXPECT_EQ(count, c.count);
      EXPECT_EQ(array == nullptr, c.count == 0);
   }
}

TEST(VectorResize, KeepsContentsAcrossReallocation)
{
   Vector<U32> v;
   for (U32 i = 0; i < 100; i++)
      v.push_back(i * 3);
   // Pushing doubles 16, 32, 64, 128. compact() then drops to the smallest multiple of 16 that
   // holds 100, which is 112.
   EXPECT_EQ(v.capacity(), 128u);
   v.compact();
   EXPECT_EQ(v.capacity(), 112u);
   v.setSize(5);
   v.compact();
   EXPECT_EQ(v.capacity(), 16u);
   EXPECT_EQ(joined(v), "0,3,6,9,12,");
   v.clear();
   v.compact();
   EXPECT_EQ(v.capacity(), 0u);
   EXPECT_EQ(v.address(), nullptr);
}

TEST(Vector, AppendsGrowTheCapacityGeometrically)
{
   // Every way of adding one element at a time: each must reallocate a number
   // of times that grows with the log of the count, and keep order and contents.
   struct Way
   {
      const char* name;
      void (*add)(Vector<U32>&, U32);
      // True when the newest element lands in slot 0, which reverses the order expected at the
      // end.
      bool atFront;
   };
   const Way ways[] = {
      {"push_back", [](Vector<U32>& v, U32 i) { v.push_back(i); }, false},
      {"insert at end", [](Vector<U32>& v, U32 i) { v.insert(v.size(), i); }, false},
      {"push_front", [](Vector<U32>& v, U32 i) { v.push_front(i); }, true},
      {"increment", [](Vector<U32>& v, U32 i) { v.increment(); v.last() = i; }, false},
      {"merge", [](Vector<U32>& v, U32 i) { Vector<U32> one; one.push_back(i); v.merge(one); }, false},
   };
   for (const Way& way : ways)
   {
      Vector<U32> v;
      U32 growths = 0, capacity = 0;
      const U32 count = way.atFront ? 5000 : 100000;
      for (U32 i = 0; i < count; i++)
      {
         way.add(v, i);
         if (v.capacity() != capacity)
         {
            // The first growth starts from capacity 0, so it passes with any size; the later ones
            // must at least double.
            EXPECT_GE(v.capacity(), capacity * 2) << way.name << " at " << i;
            capacity = v.capacity();
            growths++;
         }
      }
      // The first allocation of 16 counts as one growth, and 13 doublings reach 131072, the first
      // capacity to hold 100000: 14 in total.
      EXPECT_LE(growths, 14u) << way.name;
      ASSERT_EQ(v.size(), count) << way.name;
      bool ordered = true;
      // Stops at the first mismatch, so a broken order gives one failure and not thousands. After
      // 5000 front insertions slot 0 must hold 4999.
      for (U32 i = 0; i < count && ordered; i++)
         ordered = v[i] == (way.atFront ? count - 1 - i : i);
      EXPECT_TRUE(ordered) << way.name;
   }

   // The first element still takes 16, the seventeenth 32; exact requests
   // (setSize, reserve, compact) stay exact to the step of 16.
   Vector<U32> v;
   v.push_back(1);
   EXPECT_EQ(v.capacity(), 16u);
   v.setSize(17);
   EXPECT_EQ(v.capacity(), 32u);
   // 40 rounds to 48; doubling the 32 would have given 64.
   v.setSize(40);
   EXPECT_EQ(v.capacity(), 48u);
   v.reserve(100);
   EXPECT_EQ(v.capacity(), 112u);
   v.setSize(113);
   EXPECT_EQ(v.capacity(), 128u);
   // The 114th element still fits in 128, so nothing grows.
   v.push_back(7);
   EXPECT_EQ(v.capacity(), 128u);
   EXPECT_EQ(v.last(), 7u);
}

TEST(VectorGrowCount, DoublesUnlessTheHeapCannotTakeIt)
{
   // Doubling wins when it covers the wanted count and its byte size fits in 32 bits: 0x20000000 *
   // 4 = 0x80000000 fits, but 0x40000000 * 4 does not, so the wanted count comes back unchanged.
   // In the last row the doubled count itself would wrap.
   const U32 table[][4] = {
      // capacity, wanted, element size, count to resize to
      {0, 1, 4, 1},
      {16, 17, 4, 32},
      {16, 40, 4, 40},
      {1024, 1025, 8, 2048},
      {0x40000000u, 0x40000001u, 4, 0x40000001u},
      {0x10000000u, 0x10000001u, 4, 0x20000000u},
      {0x20000000u, 0x20000001u, 4, 0x20000001u},
      {0x80000000u, 0x80000001u, 1, 0x80000001u},
   };
   for (const auto& row : table)
      EXPECT_EQ(VectorGrowCount(row[0], row[1], row[2]), row[3]) << row[0] << " " << row[1];
}

TEST(VectorResizeDeathTest, ByteSizeOverflowFailsInsteadOfWrapping)
{
   // 0x10000010 elements of 16 bytes wrap to a tiny size in 32 bits.
   void* array = nullptr;
   U32 capacity = 0, count = 0;
   // 0x10000010 * 16 = 0x100000100, which 32 bits would cut to 0x100, a block of 256 bytes.
   EXPECT_DEATH(VectorResize(0x10000010u, &array, &capacity, &count, 16), "");
   // The byte size fits here, but rounding the count up to a multiple of 16 would wrap.
   EXPECT_DEATH(VectorResize(U32_MAX, &array, &capacity, &count, 1), "");
}

TEST(Vector, EditingOperations)
{
   Vector<S32> v = {1, 2, 3, 4, 5};
   v.push_front(0);
   v.insert(3, 99);
   EXPECT_EQ(joined(v), "0,1,2,99,3,4,5,");
   v.erase(3);
   v.erase_fast(0); // last (5) moves into slot 0
   EXPECT_EQ(joined(v), "5,1,2,3,4,");
   v.pop_front();
   v.pop_back();
   EXPECT_EQ(joined(v), "1,2,3,");
   EXPECT_EQ(v.first(), 1);
   EXPECT_EQ(v.last(), 3);
   v.insert(v.size(), 7); // insert at the end appends
   v.increment(2);        // new elements are zero
   EXPECT_EQ(joined(v), "1,2,3,7,0,0,");
   v.decrement(3);
   EXPECT_EQ(joined(v), "1,2,3,");
   EXPECT_EQ(v.find_next(2), 1);
   // The search starts at index 2, past the only 2 at index 1.
   EXPECT_EQ(v.find_next(2, 2), -1);
   EXPECT_TRUE(v.contains(3));
   EXPECT_FALSE(v.contains(4));
   // Source and target are the same vector, so the number of elements to copy must be the one from
   // before the append.
   v.merge(v);
   EXPECT_EQ(joined(v), "1,2,3,1,2,3,");
}

TEST(Vector, PopFrontNeverGoesBelowZero)
{
   Vector<const char*> v;
   // The size is unsigned: going below zero would wrap to a huge count.
   v.popFront();
   EXPECT_EQ(v.size(), 0u);
   const char* a = "a";
   const char* b = "b";
   v.push_back(a);
   v.push_back(b);
   v.popFront();
   ASSERT_EQ(v.size(), 1u);
   EXPECT_EQ(v[0], b);
   v.popFront();
   v.popFront();
   EXPECT_TRUE(v.empty());
}

TEST(Vector, PushBackOfOwnElementSurvivesGrowth)
{
   Vector<Tracked> v;
   // Fills the first capacity step exactly, so the next push_back has to reallocate.
   v.setSize(16);
   v[0] = Tracked(42);
   v.push_back(v[0]); // grows: the source lives in the old array
   // 17 elements leave room in 32, so nothing reallocates, but the shift moves the source from
   // slot 16 to 17 while it is being inserted.
   v.insert(0, v[16]);
   EXPECT_EQ(v[0].value(), 42);
   EXPECT_EQ(v[17].value(), 42);
}

TEST(Vector, NonTrivialElementsAreConstructedAndDestroyed)
{
   Tracked::sLive = 0;
   {
      Vector<Tracked> v;
      for (S32 i = 0; i < 40; i++)
         v.push_back(Tracked(i));
      EXPECT_EQ(Tracked::sLive, 40);
      // Opens a default element of value 0 at slot 5; the insertion at the front then pushes it to
      // slot 6.
      v.insert(5);
      v.insert(0, Tracked(-7));
      EXPECT_EQ(v[0].value(), -7);
      EXPECT_EQ(v[6].value(), 0);
      v.erase(6);
      v.erase_fast(0);
      v.pop_back();
      v.pop_front();
      // 40 + 2 inserted - 4 removed leaves 38.
      EXPECT_EQ(Tracked::sLive, S32(v.size()));
      v.setSize(60);
      EXPECT_EQ(Tracked::sLive, 60);
      EXPECT_EQ(v[59].value(), 0);
      v.setSize(10);
      EXPECT_EQ(Tracked::sLive, 10);

      Vector<Tracked> copy(v);
      Vector<Tracked> assigned;
      assigned = copy;
      // Three vectors of 10 elements each.
      EXPECT_EQ(Tracked::sLive, 30);
      EXPECT_EQ(assigned.find_next(Tracked(5)), copy.find_next(Tracked(5)));
      Vector<Tracked> moved(std::move(copy));
      // Reads the source after the move on purpose: it must be empty, and the total stays 30.
      EXPECT_TRUE(copy.empty());
      EXPECT_EQ(Tracked::sLive, 30);

      // Subtracting a from b sorts in descending order.
      v.sort([](const Tracked* a, const Tracked* b) { return b->value() - a->value(); });
      for (U32 i = 1; i < v.size(); i++)
         EXPECT_GE(v[i - 1].value(), v[i].value());
      EXPECT_EQ(Tracked::sLive, 30);
      v.clear();
      // The 20 left belong to assigned and moved.
      EXPECT_EQ(Tracked::sLive, 20);
   }
   EXPECT_EQ(Tracked::sLive, 0);
}

TEST(Vector, SortIsStableAndSurvivesInconsistentCompare)
{
   struct Pair
   {
      // order records the push position, so among equal keys it must still rise after a stable
      // sort.
      S32 key, order;
   };
   Vector<Pair> v;
   // The keys run 0, 2, 4, 1, 3 and repeat, so each key occurs seven or eight times.
   for (S32 i = 0; i < 37; i++)
      v.push_back({(i * 7) % 5, i});
   v.sort([](const Pair* a, const Pair* b) { return a->key - b->key; });
   for (U32 i = 1; i < v.size(); i++)
   {
      ASSERT_LE(v[i - 1].key, v[i].key);
      if (v[i - 1].key == v[i].key)
      {
         EXPECT_LT(v[i - 1].order, v[i].order);
      }
   }

   // A qsort-style callback that answers at random keeps every element.
   Vector<S32> w;
   for (S32 i = 0; i < 100; i++)
      w.push_back(i);
   // Static, because a lambda without captures can still use it.
   static U32 seed = 1;
   w.sort([](const void*, const void*) { seed = seed * 1103515245u + 12345u; return S32(seed >> 16) % 3 - 1; });
   S64 sum = 0;
   for (S32 x : w)
      sum += x;
   // 0 + 1 + ... + 99 = 4950; losing or doubling an element other than 0 would change the sum.
   EXPECT_EQ(sum, 4950);
}
