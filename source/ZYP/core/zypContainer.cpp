/*
 * Finds the scene objects near a rectangle, a line or a moving object without looking at the whole
 * scene. The plane is wrapped onto a square grid of bins, and an object gets one reference in each
 * bin its box covers, chained both through the bin and through the object. Objects covering the
 * whole grid go to one overflow list, and always-in-scope objects to a separate list. setup() must
 * run before objects can be binned; BinRelocation() then keeps the bins in step with movement.
 * Each query draws a new key and stamps the objects it meets, so an object spread over several
 * bins is reported once.
 */
#include "ZYP/core/zypContainer.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/collision/zypCollision.h"
#include "ZYP/zypGeometry.h"
#include "ZYP/core/zypDebugStats.h"
#include "console/console.h"
#include "platform/profiler.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace {

// Stands in while a container has no statistics of its own, so the counters can be raised without
// a null test.
zypDebugStats gUnownedStats;

inline bool isFinite(F32 value)
{
   return std::isfinite(value);
}

}  // namespace

//-----------------------------------------------------------------------------

zypSceneContainer::zypSceneContainer()
   : mOwner(nullptr), mBinSize(DefaultBinSize), mBinCount(DefaultBinCount), mSpan(DefaultBinSize * DefaultBinCount),
     mInvBinSize(1.0f / DefaultBinSize), mFreeList(nullptr), mReferencesInUse(0), mReferencesTaken(0),
     mOverflow(nullptr), mAlwaysInScopeMarker{}, mQueryKey(1), mStats(&gUnownedStats)
{
}

zypSceneContainer::~zypSceneContainer()
{
   clear();
}

// The product is tested as well as the factors, because the span is what wrap() divides by: a
// large bin size can be finite while its span is not. NaN fails the first test.
bool zypSceneContainer::isValidGeometry(F32 binSize, U32 binCount)
{
   return isFinite(binSize) && binSize > 0.0f && binCount >= 1 && binCount <= MaxBinCount &&
          isFinite(binSize * F32(binCount));
}

// Takes the geometry as given, so it must already satisfy isValidGeometry(); a bin size of 0 would
// make the inverse infinite. Everything binned before is dropped and nothing is put back, so
// objects have to be added again afterwards.
void zypSceneContainer::setup(zypSceneGraph* owner, F32 binSize, U32 binCount)
{
   clear();
   mOwner = owner;
   mBinSize = binSize;
   mBinCount = binCount;
   mSpan = binSize * F32(binCount);
   mInvBinSize = 1.0f / binSize;
   initialiseBins();
}

// Forgets the reference blocks without deleting them, so clear() has to come first, as it does in
// setup().
void zypSceneContainer::initialiseBins()
{
   mBins.assign(dsize_t(mBinCount) * dsize_t(mBinCount), nullptr);
   mFreeList = nullptr;
   mReferencesInUse = 0;
   mReferencesTaken = 0;
   mOverflow = nullptr;
   mReferenceBlocks.clear();
}

void zypSceneContainer::clear()
{
   for (zypSceneBinReference* block : mReferenceBlocks)
      delete[] block;
   mReferenceBlocks.clear();
   for (zypSceneBinReference* block : mSpareBlocks)
      delete[] block;
   mSpareBlocks.clear();
   mFreeList = nullptr;
   mReferencesInUse = 0;
   mReferencesTaken = 0;
   mOverflow = nullptr;
   // Swapping with a temporary releases the memory and leaves mBins empty, which is the state the
   // other methods read as "no grid yet".
   std::vector<zypSceneBinReference*>().swap(mBins);
   for (zypSceneObject* object : mAlwaysInScope)
      object->mpBinReference = nullptr;
   mAlwaysInScope.clear();
}

// The pointer is kept, not the contents, so the statistics must outlive the container or be
// replaced before they go. Null returns to the shared fallback.
void zypSceneContainer::setStatistics(zypDebugStats* stats)
{
   mStats = stats ? stats : &gUnownedStats;
}

// ---- Geometry ------------------------------------------------------------------

F32 zypSceneContainer::wrap(F32 value) const
{
   // Within one span of 0, fmod gives the value itself: skip the division.
   F32 m = value > -mSpan && value < mSpan ? value : std::fmod(value, mSpan);
   // fmod keeps the sign of its first argument. With a span of 80, -90 becomes -10 here and then
   // 70, the same place on the grid.
   if (m < 0.0f)
      m += mSpan;
   // A value just below 0 can round up to the span itself: keep it in the last bin.
   if (m >= mSpan)
      m = mSpan - 0.01f;
   return m;
}

// Turns an interval into grid columns or rows. The first index lies inside the grid, but the last
// may run past its end when the interval crosses the seam, so loops can simply count upwards. With
// 4 bins of 20, the interval 70 to 90 wraps to 70 and 10, giving 3 to 4: column 3, then column 0
// again.
bool zypSceneContainer::calculateBinRangeGeneral(F32 a, F32 b, zypBinRange& range) const
{
   if (!isFinite(a) || !isFinite(b))
      return false;
   const U32 lastIndex = mBinCount - 1;
   // An interval as long as the grid covers every bin of the axis.
   if (b - a >= mSpan)
   {
      // Starting at the wrapped begin and running one full turn reaches every column once: with 4
      // bins and a first index of 2, the range is 2 to 5.
      range.first = std::min(U32(wrap(a) / mBinSize), lastIndex);
      range.last = range.first + lastIndex;
      return true;
   }
   const F32 wa = wrap(a);
   const F32 wb = wrap(b);
   range.first = std::min(U32(wa * mInvBinSize), lastIndex);
   range.last = std::min(U32(wb * mInvBinSize), lastIndex);
   if (a != b && wb < wa)
      range.last += mBinCount;
   // Never the same column twice.
   if (range.last < range.first)
      range.last = range.first;
   // An interval slightly shorter than the span can begin and end in the same column. With 4 bins
   // of 20, 10 to 85 gives 0 to 4, which would link or visit column 0 twice; it is cut to 0 to 3.
   if (range.last - range.first > lastIndex)
      range.last = range.first + lastIndex;
   return true;
}

// Fails when either axis is not finite; x may already be filled in by then, so neither range may
// be used after a false result.
bool zypSceneContainer::objectRange(zypSceneObject* object, zypBinRange& x, zypBinRange& y) const
{
   const RectF& box = object->getBinBox();
   return calculateBinRange(box.point.x, box.point.x + box.extent.x, x) &&
          calculateBinRange(box.point.y, box.point.y + box.extent.y, y);
}

// Only a shared area counts. Boxes that merely touch, such as 0 to 10 and 10 to 20, give a width
// of 0 and do not overlap, and neither does a rectangle without width or height.
bool zypSceneContainer::overlaps(const RectF& a, const zypSceneBinReference& b)
{
   const F32 left = std::max(a.point.x, b.left());
   const F32 top = std::max(a.point.y, b.top());
   const F32 right = std::min(a.point.x + a.extent.x, b.right());
   const F32 bottom = std::min(a.point.y + a.extent.y, b.bottom());
   return right - left > 0.0f && bottom - top > 0.0f;
}

bool zypSceneContainer::overlaps(const RectF& a, const RectF& b)
{
   const F32 left = std::max(a.point.x, b.point.x);
   const F32 top = std::max(a.point.y, b.point.y);
   const F32 right = std::min(a.point.x + a.extent.x, b.point.x + b.extent.x);
   const F32 bottom = std::min(a.point.y + a.extent.y, b.point.y + b.extent.y);
   return right - left > 0.0f && bottom - top > 0.0f;
}

// ---- References ------------------------------------------------------------------

void zypSceneContainer::addSceneReferenceBlock()
{
   PROFILE_SCOPE(zypSceneContainer_addSceneReferenceBlock);
   zypSceneBinReference* block = new zypSceneBinReference[ReferenceBlockSize];
   mReferenceBlocks.push_back(block);
   for (U32 i = 0; i < ReferenceBlockSize; i++)
   {
      block[i] = zypSceneBinReference{};
      // The entries are threaded in address order, so neighbours in memory are handed out one
      // after another. The last one leads on to whatever the free list held before.
      block[i].mpNextObjectReference = i + 1 < ReferenceBlockSize ? &block[i + 1] : mFreeList;
   }
   mFreeList = block;
}

// mpNextObjectReference has two uses: it links free entries here, and the entries of one object
// once taken. It is cleared on the way out so that the newest entry ends its object's chain.
zypSceneBinReference* zypSceneContainer::allocateSceneBinReference()
{
   if (!mFreeList)
      addSceneReferenceBlock();
   zypSceneBinReference* reference = mFreeList;
   mFreeList = reference->mpNextObjectReference;
   reference->mpNextObjectReference = nullptr;
   mReferencesInUse++;
   // Counts every entry taken since the last compaction and is not lowered when one is freed,
   // which makes it a measure of how much the lists have been reshuffled.
   mReferencesTaken++;
   return reference;
}

// The entry must already be out of its bin list, since its links are wiped here. Its memory stays
// in the block for the next allocation.
void zypSceneContainer::freeSceneBinReference(zypSceneBinReference* reference)
{
   reference->mpSceneObject = nullptr;
   reference->mpNextBinReference = nullptr;
   reference->mppBackLink = nullptr;
   reference->mpNextObjectReference = mFreeList;
   mFreeList = reference;
   mReferencesInUse--;
}

// Goes ahead only when the entries taken since the last run reach half of those in use: with 1000
// in use, 499 are too few. Entries change address, so no reference pointer may be held across a
// call, nor may a query be running. Returns whether anything was moved.
bool zypSceneContainer::compactReferences()
{
   // Freed entries are taken again first, so after a while the entries of one
   // bin lie scattered over the blocks and a query chases them through memory.
   // Below a few blocks everything stays in the caches anyway.
   if (mReferencesInUse < 2 * ReferenceBlockSize || mReferencesTaken * 2 < mReferencesInUse)
      return false;
   PROFILE_SCOPE(zypSceneContainer_compactReferences);
   mReferencesTaken = 0;
   std::vector<zypSceneBinReference*> oldBlocks;
   oldBlocks.swap(mReferenceBlocks);
   zypSceneBinReference* block = nullptr;
   // Starting as if a block were full makes the first copy fetch one, so the same branch serves
   // the start and every later block.
   U32 used = ReferenceBlockSize;
   // Each list is copied in order; the old entry keeps the address of its copy in
   // its bin link, through which the object links are translated afterwards.
   auto copyList = [&](zypSceneBinReference** head) {
      // Points at the place where the next copy's address must be written: the list head at first,
      // then the bin link of the previous copy.
      zypSceneBinReference** link = head;
      zypSceneBinReference* old = *head;
      while (old)
      {
         if (used == ReferenceBlockSize)
         {
            if (!mSpareBlocks.empty())
            {
               block = mSpareBlocks.back();
               mSpareBlocks.pop_back();
            }
            else
            {
               block = new zypSceneBinReference[ReferenceBlockSize];
            }
            mReferenceBlocks.push_back(block);
            used = 0;
         }
         zypSceneBinReference* copy = &block[used++];
         *copy = *old;
         copy->mppBackLink = link;
         *link = copy;
         link = &copy->mpNextBinReference;
         zypSceneObject* object = old->mpSceneObject;
         // Only the first entry of an object's chain is reached from the object itself; the later
         // ones are corrected through the object links below.
         if (object->mpBinReference == old)
            object->mpBinReference = copy;
         // The next entry has to be read first, because the following line overwrites that link
         // with the copy's address.
         zypSceneBinReference* next = old->mpNextBinReference;
         old->mpNextBinReference = copy;
         old = next;
      }
      *link = nullptr;
   };
   for (zypSceneBinReference*& head : mBins)
      if (head)
         copyList(&head);
   copyList(&mOverflow);
   // Needs a second pass once all lists are copied: an object's chain runs across bins, so the
   // next entry may not have had a copy yet while the first was being moved. Copied links still
   // point at old entries, whose bin link now leads to the copy.
   for (zypSceneBinReference* copies : mReferenceBlocks)
   {
      // Blocks are filled one after another, so only the current one can be partly used. The
      // entries behind its used part hold nothing valid yet.
      const U32 count = copies == block ? used : ReferenceBlockSize;
      for (U32 i = 0; i < count; i++)
         if (copies[i].mpNextObjectReference)
            copies[i].mpNextObjectReference = copies[i].mpNextObjectReference->mpNextBinReference;
   }
   // The rest of the last block is the free list.
   mFreeList = nullptr;
   if (block)
   {
      // Going backwards leaves the free list in ascending address order, so later allocations
      // continue right behind the last copy.
      for (U32 i = ReferenceBlockSize; i > used; i--)
      {
         block[i - 1] = zypSceneBinReference{};
         block[i - 1].mpNextObjectReference = mFreeList;
         mFreeList = &block[i - 1];
      }
   }
   // The emptied blocks serve the next compaction (fresh memory is slow to touch).
   for (zypSceneBinReference* old : mSpareBlocks)
      delete[] old;
   // The old blocks can be given up only here, since the object links were translated through
   // them. Their stale contents do no harm: a reused entry is overwritten by a copy or reset
   // before it joins the free list.
   mSpareBlocks.swap(oldBlocks);
   return true;
}

// The back link stores the address of the pointer that leads to this entry, whether that is a list
// head or a neighbour's bin link. Removal therefore needs neither a search nor the bin's index. It
// also means mBins must not be reallocated while entries are linked.
void zypSceneContainer::linkFront(zypSceneBinReference** head, zypSceneBinReference* reference)
{
   reference->mpNextBinReference = *head;
   reference->mppBackLink = head;
   if (*head)
      (*head)->mppBackLink = &reference->mpNextBinReference;
   *head = reference;
}

// ---- Objects ---------------------------------------------------------------------

void zypSceneContainer::addSceneObject(zypSceneObject* object)
{
   // The marker is a non-null address that is never a real entry. It records membership of this
   // list even if the object's flag changes later, and it works before there is a grid.
   if (object->getAlwaysInScope())
   {
      mAlwaysInScope.push_back(object);
      object->mpBinReference = &mAlwaysInScopeMarker;
      return;
   }
   if (mBins.empty())
      return;
   zypBinRange x, y;
   if (!objectRange(object, x, y))
   {
      Con::warnf("zypSceneContainer::addSceneObject() - Object '%s' has no finite area; not binned!",
                 object->getIdString());
      return;
   }
   // The object must not be binned already, because insertByRange() starts a new chain over the
   // old one.
   setRange(object, x, y);
   insertByRange(object);
}

// Kept on the object so that BinRelocation() can tell a move within the same bins from one that
// changes them. The last indices are stored unwrapped.
void zypSceneContainer::setRange(zypSceneObject* object, const zypBinRange& x, const zypBinRange& y)
{
   object->mBinRange[0] = x.first;
   object->mBinRange[1] = y.first;
   object->mBinRange[2] = x.last;
   object->mBinRange[3] = y.last;
}

void zypSceneContainer::insertByRange(zypSceneObject* object)
{
   PROFILE_SCOPE(zypSceneContainer_allocateSceneBinReference);
   const U32* range = object->mBinRange;
   // Covering the grid on both axes costs one overflow entry instead of one per bin: on a 4 by 4
   // grid, 1 instead of 16. Covering it on one axis only, say 4 by 1, still uses 4 ordinary
   // entries.
   if (range[2] - range[0] + 1 >= mBinCount && range[3] - range[1] + 1 >= mBinCount)
   {
      zypSceneBinReference* reference = allocateSceneBinReference();
      reference->mpSceneObject = object;
      reference->setBox(object->mBinBox);
      linkFront(&mOverflow, reference);
      object->mpBinReference = reference;
      return;
   }
   // Points at the link to fill next, first the object's own pointer and then the newest entry's,
   // so the chain keeps the order in which the bins are walked.
   zypSceneBinReference** chainEnd = &object->mpBinReference;
   for (U32 j = range[1]; j <= range[3]; j++)
   {
      for (U32 i = range[0]; i <= range[2]; i++)
      {
         zypSceneBinReference* reference = allocateSceneBinReference();
         reference->mpSceneObject = object;
         reference->setBox(object->mBinBox);
         linkFront(binHead(i, j), reference);
         *chainEnd = reference;
         chainEnd = &reference->mpNextObjectReference;
      }
   }
}

void zypSceneContainer::removeSceneObject(zypSceneObject* object)
{
   // An object binned before its always-in-scope flag was set leaves its bins.
   if (object->mpBinReference == &mAlwaysInScopeMarker || (object->getAlwaysInScope() && !object->mpBinReference))
   {
      for (U32 i = 0; i < mAlwaysInScope.size(); i++)
      {
         if (mAlwaysInScope[i] == object)
         {
            // The last element fills the gap, so removal moves nothing else but does not keep the
            // list's order.
            mAlwaysInScope[i] = mAlwaysInScope.last();
            mAlwaysInScope.pop_back();
            object->mpBinReference = nullptr;
            return;
         }
      }
      Con::warnf("zypSceneContainer::removeSceneObject() - Object 'Always Scope' but not in Scope-List! (%s)",
                 object->getIdString());
      return;
   }
   PROFILE_SCOPE(zypSceneContainer_freeSceneBinReference);
   // An object that was not binned has a null chain, and the loop then does nothing.
   zypSceneBinReference* reference = object->mpBinReference;
   object->mpBinReference = nullptr;
   while (reference)
   {
      // Read before the entry is freed, because freeing reuses this link for the free list.
      zypSceneBinReference* next = reference->mpNextObjectReference;
      *reference->mppBackLink = reference->mpNextBinReference;
      if (reference->mpNextBinReference)
         reference->mpNextBinReference->mppBackLink = reference->mppBackLink;
      freeSceneBinReference(reference);
      reference = next;
   }
}

// To be called when an object's box may have changed. It picks the cheapest sufficient step:
// nothing, refreshing the stored boxes, or a full removal and reinsertion.
void zypSceneContainer::BinRelocation(zypSceneObject* object)
{
   // A disabled object keeps its old entries and stored boxes; the queries pass it over by its
   // enabled flag.
   if (!object->getEnabled())
      return;
   if (!object->mpBinReference)
   {
      addSceneObject(object);
      return;
   }
   if (object->mpBinReference == &mAlwaysInScopeMarker)
      return;
   PROFILE_SCOPE(zypSceneContainer_BinRelocation);
   zypBinRange x, y;
   if (!objectRange(object, x, y))
   {
      // A box that is no longer finite leaves the bins.
      removeSceneObject(object);
      Con::warnf("zypSceneContainer::BinRelocation() - Object '%s' has no finite area; not binned!",
                 object->getIdString());
      return;
   }
   const U32* range = object->mBinRange;
   if (x.first == range[0] && y.first == range[1] && x.last == range[2] && y.last == range[3])
   {
      // The bins are the same but the box is not, and each reference carries its own copy for the
      // overlap tests. Without this refresh queries would test the old position.
      for (zypSceneBinReference* reference = object->mpBinReference; reference;
           reference = reference->mpNextObjectReference)
         reference->setBox(object->mBinBox);
      return;
   }
   // Removal comes first because it follows the old chain, which insertion would overwrite. The
   // statistic below counts only these real changes of bins.
   removeSceneObject(object);
   setRange(object, x, y);
   insertByRange(object);
   mStats->objectBinRelocations++;
}

// Drawn once per query. Objects remember the key that last met them, so a query must finish before
// another one starts on the same objects, or the second one's stamps would hide what the first has
// already seen.
U32 zypSceneContainer::nextQueryKey()
{
   // 0 is the key of objects never visited.
   if (++mQueryKey == 0)
      mQueryKey = 1;
   return mQueryKey;
}

// ---- Queries ------------------------------------------------------------------------

template <class F> U32 zypSceneContainer::visitRange(const zypBinRange& x, const zypBinRange& y, F&& visit)
{
   U32 visited = 0;
   for (U32 j = y.first; j <= y.last; j++)
   {
      for (U32 i = x.first; i <= x.last; i++)
      {
         // Bins are counted here, not the references in them, while each overflow entry further
         // down counts as one.
         visited++;
         for (zypSceneBinReference* ref = *binHead(i, j); ref; ref = ref->mpNextBinReference)
            visit(ref);
      }
   }
   // Overflow objects are in no bin, so they have to be offered to every query whatever its range.
   for (zypSceneBinReference* ref = mOverflow; ref; ref = ref->mpNextBinReference)
   {
      visited++;
      visit(ref);
   }
   return visited;
}

// Says yes at most once per object and key. It changes the object's stamp although it is const, so
// it is not a test to repeat.
bool zypSceneContainer::admit(zypSceneObject* object, U32 key, U32 layerMask, U32 groupMask, bool showInvisible,
                              bool requireQueryable, zypSceneObject* excluded) const
{
   if (object == excluded || !object->mEnabled || object->mDeleteRequested ||
       (requireQueryable && !object->mQueryable) || (!showInvisible && !object->mVisible))
      return false;
   if (object->mContainerQueryKey == key)
      return false;
   // Stamped before the masks are compared, so an object that fails them is turned away early at
   // its other references. The masks need one common bit each; a mask of 0 matches nothing.
   object->mContainerQueryKey = key;
   return (object->mGraphGroupMask & groupMask) != 0 && (object->mLayerMask & layerMask) != 0;
}

// Appends to the given lists without emptying them, one list per layer, so layerResults must point
// at 32 of them. With an area that is not finite the bins are skipped, yet always-in-scope objects
// are still returned.
U32 zypSceneContainer::findObjects(const RectF& rect, U32 layerMask, U32 groupMask, bool showInvisible,
                                   bool requireQueryable, typeSceneObjectVector* layerResults,
                                   zypSceneObject* excluded, bool useWorldBox)
{
   PROFILE_SCOPE(zypSceneContainer_findObjects);
   zypBinRange x, y;
   const bool binned = !mBins.empty() && calculateBinRange(rect.point.x, rect.point.x + rect.extent.x, x) &&
                       calculateBinRange(rect.point.y, rect.point.y + rect.extent.y, y);
   if (!binned && !mBins.empty())
      Con::warnf("zypSceneContainer::findObjects() - Query area is not finite!");
   const U32 key = nextQueryKey();
   U32 found = 0;
   auto take = [&](zypSceneObject* object) {
      layerResults[U32(object->mLayer) & 31].push_back(object);
      found++;
   };
   // The world box lies inside the bin box, so an entry whose bin box misses the
   // rectangle is passed over without touching its object.
   auto test = [&](const zypSceneBinReference* ref) {
      if (!overlaps(rect, *ref))
         return;
      zypSceneObject* object = ref->mpSceneObject;
      if (admit(object, key, layerMask, groupMask, showInvisible, requireQueryable, excluded) &&
          overlaps(rect, useWorldBox ? object->mWorldBox : object->mBinBox))
         take(object);
   };
   U32 searches = binned ? visitRange(x, y, test) : 0;
   // These objects pass without any comparison with the rectangle, only through the flags and
   // masks.
   for (zypSceneObject* object : mAlwaysInScope)
   {
      searches++;
      if (admit(object, key, layerMask, groupMask, showInvisible, requireQueryable, excluded))
         take(object);
   }
   mStats->objectBinSearches += searches;
   return found;
}

// Appends the queryable objects that the segment hits. The result tells whether this call added
// something, measured against the size on entry, as the list may already hold objects.
bool zypSceneContainer::findObjectsLine(const Point2F& start, const Point2F& end, U32 layerMask, U32 groupMask,
                                        bool showInvisible, typeSceneObjectVector& results,
                                        zypSceneObject* excluded)
{
   const U32 before = results.size();
   if (mBins.empty())
      return false;
   if (!isFinite(start.x) || !isFinite(start.y) || !isFinite(end.x) || !isFinite(end.y))
   {
      Con::warnf("zypSceneContainer::findObjectsLine() - Line is not finite!");
      return false;
   }
   const U32 key = nextQueryKey();
   // Overflow objects cover the whole grid, so they go straight to the filters and the exact test,
   // without the box test used for the bins.
   for (zypSceneBinReference* ref = mOverflow; ref; ref = ref->mpNextBinReference)
   {
      mStats->objectBinSearches++;
      zypSceneObject* object = ref->mpSceneObject;
      if (admit(object, key, layerMask, groupMask, showInvisible, true, excluded) && lineHits(object, start, end))
         results.push_back(object);
   }
   walkLineBins(start, end, [&](zypSceneBinReference* head) {
      for (zypSceneBinReference* ref = head; ref; ref = ref->mpNextBinReference)
      {
         mStats->objectBinSearches++;
         // The box first: an object whose box the segment misses is never admitted.
         if (!segmentIntersectsRectangle(start, end, Point2F(ref->left(), ref->top()),
                                         Point2F(ref->right(), ref->bottom())))
            continue;
         zypSceneObject* object = ref->mpSceneObject;
         if (admit(object, key, layerMask, groupMask, showInvisible, true, excluded) && lineHits(object, start, end))
            results.push_back(object);
      }
   });
   return results.size() > before;
}

// Visits the bins under a segment column by column, working out for each column only the rows the
// segment crosses there.
template <class F> void zypSceneContainer::walkLineBins(const Point2F& start, const Point2F& end, F&& visitBin)
{
   // Towards increasing x, in unwrapped grid columns. A grid column the segment
   // passes more than once (it is longer than the span) is visited once, over
   // the y extent from its first piece to its last.
   const bool swap = end.x < start.x;
   const F64 x0 = swap ? end.x : start.x, y0 = swap ? end.y : start.y;
   const F64 x1 = swap ? start.x : end.x, y1 = swap ? start.y : end.y;
   const F64 binSize = mBinSize;
   const F64 binCount = mBinCount;
   // floor rather than a cast, so that negative positions go to the column on their left: -5 with
   // bins of 20 is in column -1, not 0.
   const F64 firstColumn = std::floor(x0 / binSize);
   const F64 lastColumn = std::max(firstColumn, std::floor(x1 / binSize));
   const F64 columns = std::min(lastColumn - firstColumn + 1.0, binCount);
   // A vertical segment has no slope; it stays in one column and takes its full y extent below.
   const F64 slope = x1 > x0 ? (y1 - y0) / (x1 - x0) : 0.0;
   for (F64 c = 0.0; c < columns; c += 1.0)
   {
      const F64 column = firstColumn + c;
      // Number of further times the segment comes back to this grid column. With 4 bins of 20 and
      // x from 10 to 170, column 1 has lastColumn 8, so repeats is 1 and the piece runs from 20 to
      // 120, covering both passes in one visit.
      const F64 repeats = std::floor((lastColumn - column) / binCount);
      const F64 xa = std::max(x0, column * binSize);
      const F64 xb = std::min(x1, (column + repeats * binCount + 1.0) * binSize);
      F64 ya = y0, yb = y1;
      if (x1 > x0)
      {
         ya = y0 + (xa - x0) * slope;
         yb = y0 + (xb - x0) * slope;
      }
      zypBinRange rows;
      // A falling segment has ya above yb, so the ends are ordered before the rows are computed. A
      // piece whose rows cannot be computed is skipped.
      if (!calculateBinRange(F32(std::min(ya, yb)), F32(std::max(ya, yb)), rows))
         continue;
      // fmod can be negative here too: column -1 on 4 bins becomes 3.
      F64 wrapped = std::fmod(column, binCount);
      if (wrapped < 0.0)
         wrapped += binCount;
      const U32 gridColumn = std::min(U32(wrapped), mBinCount - 1);
      for (U32 j = rows.first; j <= rows.last; j++)
         visitBin(*binHead(gridColumn, j));
   }
}

// Collects what the object could touch within the elapsed time, judged by boxes alone. sweptArea
// receives the box stretched along the move; it is left as it was when the object cannot send
// collisions.
U32 zypSceneContainer::findPotentialCollisions(zypSceneObject* object, F32 elapsed, typeSceneObjectVector& results,
                                               RectF& sweptArea)
{
   PROFILE_SCOPE(zypSceneContainer_findPotentialCollisions);
   if (!object->mCollisionActiveSend || object->mCollisionSuppress || !object->mEnabled || mBins.empty())
      return 0;
   sweptArea = object->mBinBox;
   const zypPhysics& physics = object->getPhysics();
   Point2F move;
   // A forward-only object travels along its own heading, so its speed is applied to the rotated
   // local direction (0, -1) and the direction of its velocity is ignored.
   if (physics.getForwardOnly())
   {
      const Point2F velocity = physics.getLinearVelocity();
      const F32 speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
      const Point2F forward = physics.rotateToWorld(Point2F(0.0f, -1.0f));
      move = Point2F(forward.x * speed * elapsed, forward.y * speed * elapsed);
   }
   else
   {
      move = Point2F(physics.getLinearVelocity().x * elapsed, physics.getLinearVelocity().y * elapsed);
   }
   if (std::fabs(move.x) < 0.0001f)
      move.x = 0.0f;
   if (std::fabs(move.y) < 0.0001f)
      move.y = 0.0f;
   // The squared length is compared, so moves shorter than 0.01 leave the box unstretched.
   if (move.x * move.x + move.y * move.y >= 0.0001f)
   {
      // A move to the left shifts the edge and widens the box by the same amount, so the right
      // edge stays: 10 to 14 with a move of -1 becomes 9 to 14. A move to the right only widens
      // it.
      if (move.x < 0.0f)
         sweptArea.point.x += move.x;
      sweptArea.extent.x += std::fabs(move.x);
      if (move.y < 0.0f)
         sweptArea.point.y += move.y;
      sweptArea.extent.y += std::fabs(move.y);
   }
   zypBinRange x, y;
   if (!calculateBinRange(sweptArea.point.x, sweptArea.point.x + sweptArea.extent.x, x) ||
       !calculateBinRange(sweptArea.point.y, sweptArea.point.y + sweptArea.extent.y, y))
   {
      Con::warnf("zypSceneContainer::findPotentialCollisions() - Object '%s' has no finite swept area!",
                 object->getIdString());
      return 0;
   }
   const U32 key = nextQueryKey();
   const U32 collisionGroups = object->mCollisionGroups;
   const U32 collisionLayers = object->mCollisionLayers;
   U32 found = 0;
   // The box test first, on the reference's copy: it rejects most references
   // without touching their objects. Every test is a pure filter, so the order does not
   // change the result.
   // The area is copied: the result list could alias it.
   const RectF area = sweptArea;
#if defined(__SSE2__)
   // overlaps(area, box) in four lanes. The maximum of the entry's edges
   // (right and bottom negated) and the area's gives the overlap's left, top and
   // negated right and bottom, as the scalar minimum and maximum choose them
   // (ties included); left + -right is exactly -(right - left), so the overlap
   // has a positive width when that sum is below 0.
   const __m128 areaEdges = _mm_set_ps(-(area.point.y + area.extent.y), -(area.point.x + area.extent.x),
                                       area.point.y, area.point.x);
   const __m128 zero = _mm_setzero_ps();
#endif
   auto test = [&](const zypSceneBinReference* ref) {
#if defined(__SSE2__)
      const __m128 edges = _mm_max_ps(_mm_loadu_ps(ref->mEdges), areaEdges);
      // Adds the upper two lanes to the lower two, giving one sum per axis. For area 0 to 10 and
      // entry 8 to 20 the edges are 8 and -10, so the sum is -2: an overlap of 2.
      const __m128 sums = _mm_add_ps(edges, _mm_movehl_ps(edges, edges));
      // Only the two low lanes carry sums, and both must be below 0. Touching boxes give 0 and are
      // rejected, as in overlaps().
      if ((_mm_movemask_ps(_mm_cmplt_ps(sums, zero)) & 3) != 3)
         return;
#else
      if (!overlaps(area, *ref))
         return;
#endif
      zypSceneObject* other = ref->mpSceneObject;
      // Every reference of an object carries the same box, so stamping after the box test loses
      // nothing. Visibility is not asked: an invisible object can still be a candidate.
      if (other == object || other->mContainerQueryKey == key)
         return;
      other->mContainerQueryKey = key;
      if (!other->mEnabled || other->mDeleteRequested || (other->mGraphGroupMask & collisionGroups) == 0 ||
          (other->mLayerMask & collisionLayers) == 0)
         return;
      results.push_back(other);
      found++;
   };
   mStats->objectBinCollisions += visitRange(x, y, test);
   return found;
}

// ---- Inspection ---------------------------------------------------------------------

U32 zypSceneContainer::getFirstBin(const zypSceneObject* object) const
{
   const zypSceneBinReference* reference = object->mpBinReference;
   if (!reference || reference == &mAlwaysInScopeMarker || mBins.empty())
      return NoBin;
   const U32 x = object->mBinRange[0];
   const U32 y = object->mBinRange[1];
   if (x >= mBinCount || y >= mBinCount)
      return NoBin;
   return y * mBinCount + x;
}

// An always-in-scope object counts as 1 although it owns no entry, an overflow object has 1, and
// an object that is not in the container has 0.
U32 zypSceneContainer::countReferences(const zypSceneObject* object) const
{
   const zypSceneBinReference* reference = object->mpBinReference;
   if (reference == &mAlwaysInScopeMarker)
      return 1;
   U32 count = 0;
   for (; reference; reference = reference->mpNextObjectReference)
      count++;
   return count;
}

// Searches the whole overflow list, so its cost grows with the number of objects there.
bool zypSceneContainer::isInOverflow(const zypSceneObject* object) const
{
   for (zypSceneBinReference* ref = mOverflow; ref; ref = ref->mpNextBinReference)
      if (ref->mpSceneObject == object)
         return true;
   return false;
}

// The exact test against the object's physics. It runs after admit(), so within one line query
// castLine() is called at most once for an object.
bool zypSceneContainer::lineHits(zypSceneObject* object, const Point2F& start, const Point2F& end)
{
   return zypCollision::castLine(start, end, object->getPhysics(), object->mLinePickTime, object->mLinePickNormal);
}
