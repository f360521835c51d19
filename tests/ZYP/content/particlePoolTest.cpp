// The particle pool's array: order kept through deaths, room made by moving the
// live records down or by growing, every slot with a controller of its own.
#include "console/simTestSupport.h"

#include "ZYP/content/zypParticlePool.h"

#include <set>
#include <vector>

namespace {

/// The controllers need the engine's string table.
class ParticlePool : public SimTest
{
};

/// Records carry their number in lifetime.
std::vector<F32> oldestFirst(const zypParticlePool& pool)
{
   std::vector<F32> ids;
   for (const zypParticle* p = pool.begin(); p != pool.end(); ++p)
      ids.push_back(p->lifetime);
   return ids;
}

/// Each live record's controller, which must differ from every other one's.
std::set<const zypAnimationController*> controllers(const zypParticlePool& pool)
{
   std::set<const zypAnimationController*> seen;
   for (const zypParticle* p = pool.begin(); p != pool.end(); ++p)
   {
      EXPECT_NE(p->animation, nullptr);
      EXPECT_TRUE(seen.insert(p->animation).second) << "record " << p->lifetime;
   }
   return seen;
}

void makeRecords(zypParticlePool& pool, F32 first, F32 last)
{
   for (F32 id = first; id <= last; id++)
      pool.create()->lifetime = id;
}

TEST_F(ParticlePool, DeathsAnywhereKeepTheOrderAndEveryControllerStays)
{
   zypParticlePool pool;
   makeRecords(pool, 1, 40);
   EXPECT_EQ(pool.newest().lifetime, 40.0f);

   // A controller's state goes with its particle when the record moves.
   for (zypParticle* p = pool.begin(); p != pool.end(); ++p)
      p->animation->setTime(p->lifetime);

   // Visited newest first; every third one dies, the oldest too.
   std::vector<F32> visited;
   pool.update([&](zypParticle& p) {
      visited.push_back(p.lifetime);
      return S32(p.lifetime) % 3 != 0 && p.lifetime != 1.0f;
   });
   ASSERT_EQ(visited.size(), 40u);
   for (U32 i = 0; i < 40; i++)
      EXPECT_EQ(visited[i], F32(40 - i));
   std::vector<F32> expected;
   for (F32 id = 2; id <= 40; id++)
      if (S32(id) % 3 != 0)
         expected.push_back(id);
   EXPECT_EQ(oldestFirst(pool), expected);
   EXPECT_EQ(pool.getActiveCount(), U32(expected.size()));
   for (const zypParticle* p = pool.begin(); p != pool.end(); ++p)
      EXPECT_EQ(p->animation->getTime(), p->lifetime);
   controllers(pool);

   // New records come after the newest: first into the room at the end, then
   // the live ones move down to the start of the array, then the array grows.
   makeRecords(pool, 41, 200);
   for (F32 id = 41; id <= 200; id++)
      expected.push_back(id);
   EXPECT_EQ(oldestFirst(pool), expected);
   EXPECT_EQ(controllers(pool).size(), expected.size());
   for (const zypParticle* p = pool.begin(); p != pool.end(); ++p)
   {
      if (p->lifetime <= 40.0f)
      {
         EXPECT_EQ(p->animation->getTime(), p->lifetime);
      }
   }

   pool.update([](zypParticle&) { return false; });
   EXPECT_EQ(pool.getActiveCount(), 0u);
   makeRecords(pool, 1, 3);
   EXPECT_EQ(oldestFirst(pool), (std::vector<F32>{1, 2, 3}));
   pool.releaseAll();
   EXPECT_EQ(pool.begin(), pool.end());
}

TEST_F(ParticlePool, RecordsAreCountedInBlocksOfSixteenAsTheyWereNeeded)
{
   // A block is counted whenever a record is made while as many live as were
   // counted; the count never drops.
   zypParticlePool pool;
   EXPECT_EQ(pool.getAllocatedCount(), 0u);
   makeRecords(pool, 1, 1);
   EXPECT_EQ(pool.getAllocatedCount(), 16u);
   makeRecords(pool, 2, 16);
   EXPECT_EQ(pool.getAllocatedCount(), 16u);
   makeRecords(pool, 17, 17);
   EXPECT_EQ(pool.getAllocatedCount(), 32u);
   pool.update([](zypParticle& p) { return p.lifetime > 10.0f; });
   makeRecords(pool, 18, 40);
   EXPECT_EQ(pool.getActiveCount(), 30u);
   EXPECT_EQ(pool.getAllocatedCount(), 32u);
   pool.releaseAll();
   EXPECT_EQ(pool.getAllocatedCount(), 32u);
}

}  // namespace
