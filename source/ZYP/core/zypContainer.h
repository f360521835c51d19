#pragma once
// The spatial container: the broad phase of a scene graph. A square grid of
// bins that repeats every bin size x bin count world units; every enabled scene
// object is entered once in each bin its bin box covers.
#include "math/mathPoint.h"
#include "math/mathRect.h"
#include "platform/tVector.h"
#include "platform/types.h"

#include <vector>

class zypSceneObject;
class zypSceneGraph;
struct zypDebugStats;

typedef Vector<zypSceneObject*> typeSceneObjectVector;

/// One entry of an object in a bin (or in the overflow list). Unlinking is
/// constant time: the back link addresses the pointer that points at this entry.
/// The entry holds a copy of the object's bin box, so that a query walking a bin
/// touches an object only when its box passes.
struct zypSceneBinReference
{
   /// The object's bin box when last binned or moved, as its edges: left and top,
   /// then right and bottom negated (so one maximum gives the overlap's four edges).
   F32 mEdges[4];
   void setBox(const RectF& box)
   {
      mEdges[0] = box.point.x;
      mEdges[1] = box.point.y;
      mEdges[2] = -(box.point.x + box.extent.x);
      mEdges[3] = -(box.point.y + box.extent.y);
   }
   F32 left() const { return mEdges[0]; }
   F32 top() const { return mEdges[1]; }
   F32 right() const { return -mEdges[2]; }
   F32 bottom() const { return -mEdges[3]; }
   zypSceneObject* mpSceneObject;
   zypSceneBinReference* mpNextBinReference;    ///< next entry of the same bin or list
   zypSceneBinReference** mppBackLink;          ///< the field that points at this entry
   zypSceneBinReference* mpNextObjectReference; ///< next entry of the same object
};

/// Bins covered by an interval on one axis.
struct zypBinRange
{
   U32 first = 0;
   U32 last = 0;
};

class zypSceneContainer
{
public:
   static const U32 ReferenceBlockSize = 4096;
   static const U32 DefaultBinCount = 256;
   static const U32 MaxBinCount = 4096;
   static constexpr F32 DefaultBinSize = 20.0f;

   zypSceneContainer();
   virtual ~zypSceneContainer();
   zypSceneContainer(const zypSceneContainer&) = delete;
   zypSceneContainer& operator=(const zypSceneContainer&) = delete;

   // ---- Set-up ----------------------------------------------------------------
   /// True when a grid of that geometry may be built: a finite bin size above 0
   /// and a bin count of 1 to MaxBinCount.
   static bool isValidGeometry(F32 binSize, U32 binCount);
   /// Sets the geometry (which must be valid) and builds empty bins.
   void setup(zypSceneGraph* owner, F32 binSize, U32 binCount);
   /// Allocates bin count x bin count empty bins; empties the free list, the
   /// overflow list and the block list.
   void initialiseBins();
   /// Frees every reference block and the bins. Objects still entered must
   /// have been removed first.
   void clear();

   // ---- Geometry -----------------------------------------------------------------
   /// First and last bin index of [a, b] on one axis; false (nothing written)
   /// when either end is not finite.
   bool calculateBinRange(F32 a, F32 b, zypBinRange& range) const
   {
      // Both ends within one span of 0 and shorter than the span (which also
      // makes them finite): the wrap needs no division. The same steps as the
      // general case, so the answers are the same.
      if (!(a > -mSpan && a < mSpan && b > -mSpan && b < mSpan && b - a < mSpan))
         return calculateBinRangeGeneral(a, b, range);
      const U32 lastIndex = mBinCount - 1;
      const F32 wa = wrapNear(a);
      const F32 wb = wrapNear(b);
      U32 first = U32(wa * mInvBinSize);
      U32 last = U32(wb * mInvBinSize);
      first = first < lastIndex ? first : lastIndex;
      last = last < lastIndex ? last : lastIndex;
      if (a != b && wb < wa)
         last += mBinCount;
      if (last < first)
         last = first;
      if (last - first > lastIndex)
         last = first + lastIndex;
      range.first = first;
      range.last = last;
      return true;
   }
   F32 getBinSize() const { return mBinSize; }
   U32 getBinCount() const { return mBinCount; }
   F32 getSpan() const { return mSpan; }

   // ---- Objects ---------------------------------------------------------------------
   /// Enters the object by its bin box (an always-in-scope object joins its list).
   void addSceneObject(zypSceneObject* object);
   /// Takes the object out of its bins or lists.
   void removeSceneObject(zypSceneObject* object);
   /// Moves the object's entries after it moved or changed size.
   void BinRelocation(zypSceneObject* object);

   // ---- Queries ------------------------------------------------------------------------
   /// Objects whose world box (or bin box) overlaps the rectangle with a positive
   /// width and height, sorted into 32 per-layer lists; always-in-scope objects
   /// are added without the test. The answer is the number added.
   U32 findObjects(const RectF& rect, U32 layerMask, U32 groupMask, bool showInvisible, bool requireQueryable,
                   typeSceneObjectVector* layerResults, zypSceneObject* excluded, bool useWorldBox);
   /// Objects whose collision shape the segment crosses, appended to the list.
   bool findObjectsLine(const Point2F& start, const Point2F& end, U32 layerMask, U32 groupMask,
                        bool showInvisible, typeSceneObjectVector& results, zypSceneObject* excluded);
   /// Candidates for a collision of the object moving for elapsed seconds,
   /// appended to the list; sweptArea receives the area swept.
   U32 findPotentialCollisions(zypSceneObject* object, F32 elapsed, typeSceneObjectVector& results,
                               RectF& sweptArea);

   // ---- Inspection ---------------------------------------------------------------------
   /// Number of entries of the object (1 for an always-in-scope or overflow object).
   U32 countReferences(const zypSceneObject* object) const;
   bool isInOverflow(const zypSceneObject* object) const;
   U32 getAlwaysInScopeCount() const { return U32(mAlwaysInScope.size()); }
   dsize_t getReferenceBlockCount() const { return mReferenceBlocks.size(); }
   /// Once enough references were taken from the free list since the last time,
   /// copies every reference into fresh blocks in bin order, so that a query walks
   /// each bin through adjacent memory. Entries keep their order in every list.
   /// Answers whether it compacted. No reference may be held across the call.
   bool compactReferences();
   /// The counters go to these statistics (the owner's; a private record by default).
   void setStatistics(zypDebugStats* stats);

   // ---- Prefetching ------------------------------------------------------------------
   // A scene step keeps, for the objects ahead of the one it works on, the first bin
   // each queried last time, and loads that bin ahead of the query. A bin index is
   // only a hint: any value is accepted, and one not of the current grid does nothing.
   static constexpr U32 NoBin = 0xFFFFFFFFu;
   /// The object's first bin (its lowest row and column); NoBin when it is not binned.
   U32 getFirstBin(const zypSceneObject* object) const;
   /// Starts loading the head of the bin.
   __attribute__((always_inline)) void prefetchBinHead(U32 bin) const
   {
      if (bin < mBins.size())
         __builtin_prefetch(&mBins[bin]);
   }
   /// Starts loading the first entries of the bin (a regrouped bin lies in adjacent
   /// memory from its head on). Reads the bin's head.
   __attribute__((always_inline)) void prefetchBinEntries(U32 bin) const
   {
      if (bin >= mBins.size())
         return;
      const char* entry = reinterpret_cast<const char*>(mBins[bin]);
      if (!entry)
         return;
      __builtin_prefetch(entry);
      __builtin_prefetch(entry + 64);
      __builtin_prefetch(entry + 128);
      __builtin_prefetch(entry + 192);
   }
   zypSceneGraph* getOwner() const { return mOwner; }

   /// True when both rectangles overlap with a positive width and height.
   static bool overlaps(const RectF& a, const RectF& b);
   /// overlaps(a, the reference's box), to the same answer.
   static bool overlaps(const RectF& a, const zypSceneBinReference& b);

private:
   zypSceneGraph* mOwner;
   F32 mBinSize;
   U32 mBinCount;
   F32 mSpan;
   F32 mInvBinSize;
   std::vector<zypSceneBinReference*> mReferenceBlocks;
   /// The blocks the last compaction emptied, reused by the next one.
   std::vector<zypSceneBinReference*> mSpareBlocks;
   zypSceneBinReference* mFreeList;
   /// References in use, and taken from the free list since the last compaction.
   dsize_t mReferencesInUse;
   dsize_t mReferencesTaken;
   /// Bin heads: the first entry of each bin.
   std::vector<zypSceneBinReference*> mBins;
   zypSceneBinReference* mOverflow;
   typeSceneObjectVector mAlwaysInScope;
   zypSceneBinReference mAlwaysInScopeMarker;
   U32 mQueryKey;
   zypDebugStats* mStats;

   F32 wrap(F32 value) const;
   /// wrap for a value within one span of 0.
   F32 wrapNear(F32 value) const
   {
      F32 m = value < 0.0f ? value + mSpan : value;
      return m >= mSpan ? mSpan - 0.01f : m;
   }
   bool calculateBinRangeGeneral(F32 a, F32 b, zypBinRange& range) const;
   /// The bin of a pair of indices of a range (below twice the bin count).
   zypSceneBinReference** binHead(U32 x, U32 y)
   {
      x = x >= mBinCount ? x - mBinCount : x;
      y = y >= mBinCount ? y - mBinCount : y;
      return &mBins[dsize_t(y) * mBinCount + x];
   }
   U32 nextQueryKey();
   zypSceneBinReference* allocateSceneBinReference();
   void addSceneReferenceBlock();
   void freeSceneBinReference(zypSceneBinReference* reference);
   /// Links the reference at the front of the list at head.
   static void linkFront(zypSceneBinReference** head, zypSceneBinReference* reference);
   /// Bins the object (not always in scope) over its stored range.
   void insertByRange(zypSceneObject* object);
   static void setRange(zypSceneObject* object, const zypBinRange& x, const zypBinRange& y);
   /// The ranges of the object's bin box; false when it is not finite.
   bool objectRange(zypSceneObject* object, zypBinRange& x, zypBinRange& y) const;
   /// The filters of the rectangle query (queryable as asked), then the query
   /// key: true for an object seen first by this query and in the masks.
   bool admit(zypSceneObject* object, U32 key, U32 layerMask, U32 groupMask, bool showInvisible,
              bool requireQueryable, zypSceneObject* excluded) const;
   /// The physics line test of the segment against the object's collision shape;
   /// stores the hit time and normal in the object.
   static bool lineHits(zypSceneObject* object, const Point2F& start, const Point2F& end);
   /// Visits the references of every bin of the ranges, then of the overflow list;
   /// answers the bins and overflow entries visited.
   template <class F> U32 visitRange(const zypBinRange& x, const zypBinRange& y, F&& visit);
   /// Visits every bin the segment may cross, each grid column at most once.
   template <class F> void walkLineBins(const Point2F& start, const Point2F& end, F&& visitBin);
};
