#pragma once
// The profiler: named zones bracket the engine's long-running steps. While
// profiling is enabled, the zones entered on the main thread build a call tree
// timed with the processor's time-stamp counter; a dump prints the statistics,
// ordered by each zone's own time and as the call tree, to the console or a file.
//
//    PROFILE_SCOPE(RenderFrame);          // the zone "RenderFrame" until the scope ends
//    PROFILE_START(MainLoop); ... PROFILE_END();
//
// The profiler object exists from static construction on and is never
// destroyed, so zones may be entered at any time. While profiling is disabled,
// entering and leaving a zone only counts the nesting depth.
#include "platform/types.h"
#include <atomic>

struct ProfilerNode;
class Profiler;
class FileStream;

/// One zone site. Registered with the profiler at its first use.
struct ProfilerZone
{
   const char* mName = nullptr;
   U32 mNameHash = 0;               ///< case-insensitive name hash (buckets of the call tree)
   ProfilerNode* mFirstNode = nullptr;   ///< call-tree nodes of this zone
   ProfilerZone* mNextZone = nullptr;    ///< all zones, newest first
   F64 mTotalTime = 0.0;            ///< time-stamp counts inside the zone
   F64 mSubTime = 0.0;              ///< of that, counts spent in child zones
   U32 mInvokeCount = 0;
   bool mEnabled = false;

   constexpr ProfilerZone() = default;
   /// Registers the zone with the global profiler (used by the zone macros).
   explicit ProfilerZone(const char* name);
};

/// One node of the call tree: a zone under a given chain of parents.
struct ProfilerNode
{
   static const U32 BucketCount = 32;

   ProfilerZone* mZone = nullptr;        ///< null for the root
   ProfilerNode* mNextForZone = nullptr;
   ProfilerNode* mNextNode = nullptr;    ///< list of all nodes
   ProfilerNode* mNextInBucket = nullptr;
   ProfilerNode* mParent = nullptr;
   ProfilerNode* mNextSibling = nullptr;
   ProfilerNode* mFirstChild = nullptr;
   ProfilerNode* mChildBuckets[BucketCount] = {};
   ProfilerNode* mLastChild = nullptr;   ///< one-entry lookup cache
   U32 mHash = 0;
   U32 mReentryCount = 0;
   U32 mInvokeCount = 0;
   U64 mStartTime = 0;
   F64 mTotalTime = 0.0;
   F64 mSubTime = 0.0;
};

/// The calling thread for the profiler: 0 not known yet, 1 the main thread, -1
/// another. Set by the first zone a thread enters.
inline constinit thread_local S8 tProfilerThread = 0;

class Profiler
{
public:
   /// A time source returning a counter that only moves forwards.
   typedef U64 (*TimeSource)();
   /// Receives each line of a console dump (the line holds single '%' signs).
   typedef void (*LineOutput)(const char* line);

   static const U32 MaxFileNameLength = 255;

   constexpr Profiler() : mCurrent(&mRoot) {}
   ~Profiler();
   Profiler(const Profiler&) = delete;
   Profiler& operator=(const Profiler&) = delete;

   /// Called once per zone site, at its first use.
   void registerZone(ProfilerZone* zone, const char* name);
   /// Entered and left around each step; zones must nest. Only calls on the
   /// main thread count, all others return at once. While profiling is off, a
   /// zone on the main thread only counts the depth, inline.
   void startZone(ProfilerZone* zone)
   {
      if (__builtin_expect(tProfilerThread == mCountOnly, 1))
      {
         mStackDepth++;
         return;
      }
      startZoneSlow(zone);
   }
   void endZone()
   {
      // Leaving the outermost zone may apply a pending control: not inline.
      if (__builtin_expect(tProfilerThread == mCountOnly && mStackDepth > 1, 1))
      {
         mStackDepth--;
         return;
      }
      endZoneSlow();
   }

   // Controls. Each takes effect when the zone stack is empty: at once when no
   // zone is open, else when the outermost zone ends (the end of the main-loop pass).
   /// Turns profiling on or off.
   void enable(bool enabled);
   /// Resets, then sets the enabled flag of the zone called name, or of every
   /// zone whose name starts with the text before a final '*' (case-sensitive).
   /// An empty name only resets. The flags change at once.
   void markerEnable(const char* name, bool enabled);
   /// Requests a dump to the console.
   void dump();
   /// Requests a dump into fileName (a relative path, at most 255 characters).
   /// Returns false, with a console error, when the name is refused.
   bool dumpToFile(const char* fileName);
   /// Opens a dump file for writing. The resource manager installs one at start-up that
   /// also lists the new file; without one the folders are made and the file opened here.
   using FileOpener = bool (*)(const char* path, FileStream& stream);
   static void setFileOpener(FileOpener opener);
   /// Frees the call tree and clears every zone's statistics.
   void reset();

   bool isEnabled() const { return mEnabled; }
   bool isEnabledNext() const { return mEnabledNext; }
   U32 getStackDepth() const { return mStackDepth; }
   const ProfilerNode* getRoot() const { return &mRoot; }
   const ProfilerNode* getCurrent() const { return mCurrent; }
   ProfilerZone* getFirstZone() const { return mZoneList.load(std::memory_order_acquire); }

   /// Replaces the time-stamp counter (null restores it). Returns the previous source.
   TimeSource setTimeSource(TimeSource source);
   /// Sends console dumps to output instead of the console (null restores it).
   LineOutput setConsoleOutput(LineOutput output);

private:
   ProfilerNode mRoot;
   ProfilerNode* mCurrent;
   ProfilerNode* mNodeList = nullptr;
   std::atomic<ProfilerZone*> mZoneList{nullptr};
   TimeSource mTimeSource = nullptr;
   LineOutput mConsoleOutput = nullptr;
   U32 mStackDepth = 0;
   bool mEnabled = false;
   bool mEnabledNext = false;
   bool mResetRequested = false;
   bool mDumpToConsole = false;
   bool mDumpToFile = false;
   bool mInEndOfPass = false;
   bool mPending = false;           ///< a control waits for the zone stack to empty
   /// The thread (as tProfilerThread) whose zones only count the depth: the main
   /// thread while profiling is off, none (2) while it is on.
   S8 mCountOnly = 1;
   char mDumpFileName[MaxFileNameLength + 1] = {};

   U64 now() const;
   void startZoneSlow(ProfilerZone* zone);
   void endZoneSlow();
   void startZoneEnabled(ProfilerZone* zone);
   ProfilerNode* createNode(ProfilerNode* parent, ProfilerZone* zone);
   void requestApply();
   void endOfPass();
   void resetNow();
   void writeDump();
};

/// The engine's profiler.
extern Profiler* gProfiler;

/// Keeps a zone open for the life of the object.
class ProfilerScope
{
public:
   explicit ProfilerScope(ProfilerZone* zone) { gProfiler->startZone(zone); }
   ~ProfilerScope() { gProfiler->endZone(); }
   ProfilerScope(const ProfilerScope&) = delete;
   ProfilerScope& operator=(const ProfilerScope&) = delete;
};

/// Opens the zone called name (an identifier) until the matching PROFILE_END().
#define PROFILE_START(name) \
   do \
   { \
      static ProfilerZone profileZone_##name(#name); \
      gProfiler->startZone(&profileZone_##name); \
   } while (0)
/// Closes the zone opened last.
#define PROFILE_END() gProfiler->endZone()
/// Opens the zone called name (an identifier) until the enclosing scope ends.
#define PROFILE_SCOPE(name) \
   static ProfilerZone profileZone_##name(#name); \
   ProfilerScope profileScope_##name(&profileZone_##name)
