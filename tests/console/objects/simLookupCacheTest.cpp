// SimLookupCache: the object a text names, kept only while the registry is unchanged:
// deleting, renaming or registering objects, ids, and group paths (never kept).
#include "console/objects/simLookupCache.h"
#include "console/simTestSupport.h"

namespace {

class SimLookupCacheTest : public SimTest
{
};

TEST_F(SimLookupCacheTest, AnswersAsFindObjectWhateverChangesBetweenLookups)
{
   SimLookupCache cache;
   SimObject* first = make<SimObject>("Brush");
   EXPECT_EQ(cache.find("Brush"), first);
   EXPECT_EQ(cache.find("brush"), first);
   EXPECT_EQ(cache.find(idText(first).c_str()), first);
   EXPECT_EQ(cache.find(nullptr), nullptr);

   // A missing name stays missing only until an object takes it.
   EXPECT_EQ(cache.find("Later"), nullptr);
   SimObject* later = make<SimObject>("Later");
   EXPECT_EQ(cache.find("Later"), later);

   // Deleted, then the name given to another object.
   EXPECT_EQ(cache.find("Brush"), first);
   first->deleteObject();
   EXPECT_EQ(cache.find("Brush"), nullptr);
   SimObject* second = make<SimObject>("Other");
   EXPECT_EQ(cache.find("Brush"), nullptr);
   second->assignName("Brush");
   EXPECT_EQ(cache.find("Brush"), second);
   later->assignName("Brush");
   EXPECT_EQ(cache.find("Brush"), Sim::findObject("Brush"));
   EXPECT_EQ(cache.find("Later"), nullptr);
}

TEST_F(SimLookupCacheTest, PathsFollowGroupMembership)
{
   SimLookupCache cache;
   SimGroup* one = make<SimGroup>("One");
   SimGroup* two = make<SimGroup>("Two");
   SimObject* item = make<SimObject>("Item", one);
   EXPECT_EQ(cache.find("/One/Item"), item);
   EXPECT_EQ(cache.find("One/Item"), Sim::findObject("One/Item"));
   // Moving between groups enters and leaves no dictionary.
   two->addObject(item);
   EXPECT_EQ(cache.find("/One/Item"), nullptr);
   EXPECT_EQ(cache.find("/Two/Item"), item);
   cache.clear();
   EXPECT_EQ(cache.find("Item"), item);
}

}  // namespace
