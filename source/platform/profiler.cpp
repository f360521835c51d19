// The profiler's call tree, timing and dumps.
//
// The profiler keeps its nodes and dump buffers on the C runtime heap, not the
// engine heap: the engine heap's own calls are profiled, and zones are entered
// during static construction before anything else is set up.
#include "platform/profiler.h"
#include "platform/platformFile.h"
#include "host/hostLog.h"
#include "platform/fileStream.h"
#include "host/hostClock.h"
#include "host/hostProcess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace {

// The global profiler is constant-initialised, so it is usable from any static
// constructor, and it is never destroyed, so zones still work during exit.
union GlobalProfilerStorage
{
   constexpr GlobalProfilerStorage() : profiler() {}
   // A union does not destroy its members by itself. The empty body leaves ~Profiler uncalled, so
   // the nodes stay allocated at exit.
   ~GlobalProfilerStorage() {}
   Profiler profiler;
};
// constinit makes the build fail if this ever needs run-time initialisation, which would let a
// zone in an earlier static constructor meet an unbuilt profiler.
constinit GlobalProfilerStorage sGlobalProfiler;

// ---- Main thread ------------------------------------------------------------------

std::thread::id mainThreadId()
{
   // The first caller's id is kept for good, so that first call has to come from the main thread.
   static const std::thread::id id = std::this_thread::get_id();
   return id;
}
// Static construction runs on the main thread: take its id then, before any
// other thread can enter a zone.
[[maybe_unused]] const std::thread::id sMainThreadAtStart = mainThreadId();

inline bool onMainThread()
{
   // The answer is cached per thread. While it is 0 it equals neither value of mCountOnly (1 or
   // 2), so a thread's first zone always takes the slow path and gets here.
   if (tProfilerThread == 0)
      tProfilerThread = std::this_thread::get_id() == mainThreadId() ? 1 : -1;
   return tProfilerThread > 0;
}

// ---- Time -------------------------------------------------------------------------

inline U64 readTimeStamp()
{
#if defined(__x86_64__) || defined(__i386__)
   // The unit is raw counts. The dump prints only ratios of them, so no conversion to seconds is
   // needed.
   return __rdtsc();
#else
   return Host::nowNanoseconds();
#endif
}

// ---- Names ------------------------------------------------------------------------

// The string table's case-insensitive hash. Computed here because zones register
// during static construction, before the string table exists.
struct NameHashTable
{
   U8 entry[256];
   constexpr NameHashTable() : entry()
   {
      for (U32 i = 0; i < 256; i++)
      {
         U32 c = (i >= 'A' && i <= 'Z') ? i + ('a' - 'A') : i;
         // The square is cut to 8 bits: 'A' folds to 97, and 97 * 97 = 9409 leaves 193, the same
         // entry as for 'a'.
         entry[i] = U8(c * c);
      }
   }
};
constexpr NameHashTable sNameHashTable;

// Each step shifts the hash left by one and mixes in the next entry. "ab" gives (193 << 1) ^ 132 =
// 262, which falls in bucket 262 % 32 = 6. Different names may share a hash, so callers must still
// compare zones.
U32 hashNameNoCase(const char* name)
{
   U32 h = 0;
   for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++)
      h = (h << 1) ^ sNameHashTable.entry[*p];
   return h;
}


// A dump with nothing measured has a total of 0; it prints 0 rather than dividing by it.
inline F64 percentOf(F64 value, F64 total) { return total > 0.0 ? 100.0 * value / total : 0.0; }

// The meaning of the two percentages is up to the caller: the zone section passes own time first,
// the tree section total time first. The indent goes after the numbers, so the columns stay
// aligned at any depth.
void appendLine(std::vector<std::string>& lines, F64 first, F64 second, U32 invokeCount, const std::string& indent,
                const char* name)
{
   char numbers[96];
   std::snprintf(numbers, sizeof(numbers), "%7.3f %7.3f %8d ", first, second, S32(invokeCount));
   std::string line(numbers);
   line += indent;
   line += name;
   lines.push_back(std::move(line));
}

// One node of the tree section: prints it, clears its statistics and descends
// into the children that ran, largest total first.
void dumpNode(std::vector<std::string>& lines, ProfilerNode* node, const std::string& indent, F64 grandTotal)
{
   appendLine(lines, percentOf(node->mTotalTime, grandTotal),
              percentOf(node->mTotalTime - node->mSubTime, grandTotal), node->mInvokeCount, indent,
              node->mZone ? node->mZone->mName : "ROOT");
   // Clearing after printing makes each dump cover only the time since the last one. The node
   // itself stays in the tree for reuse.
   node->mTotalTime = 0.0;
   node->mSubTime = 0.0;
   node->mInvokeCount = 0;

   std::vector<ProfilerNode*> children;
   for (ProfilerNode* child = node->mFirstChild; child; child = child->mNextSibling)
      children.push_back(child);
   // The children must be sorted before the descent, because each recursive call clears the totals
   // compared here. Sorting a separate vector leaves the sibling links alone.
   std::stable_sort(children.begin(), children.end(),
                    [](const ProfilerNode* a, const ProfilerNode* b) { return a->mTotalTime > b->mTotalTime; });

   std::string childIndent = indent + "  ";
   for (ProfilerNode* child : children)
      if (child->mInvokeCount > 0)
         dumpNode(lines, child, childIndent, grandTotal);
}

Profiler::FileOpener sFileOpener = nullptr;

bool openDumpFile(const char* path, FileStream& stream)
{
   if (sFileOpener)
      return sFileOpener(path, stream);
   Platform::createPath(path);
   return stream.open(path, FileStream::Write);
}

bool writeDumpFile(const char* path, const std::string& text)
{
   // Written beside the target and renamed over it only when complete, so a
   // failed dump leaves an older file as it was.
   FileStream stream;
   if (!openDumpFile(path, stream))
   {
      LogSink::errorf("Profiler::dumpToFile - could not open \"%s\" for writing.", path);
      return false;
   }
   bool ok = true;
   size_t offset = 0;
   while (ok && offset < text.size())
   {
      // The size goes to write as a U32, so very large texts are written in pieces of at most 1
      // GiB.
      U32 chunk = U32(std::min<size_t>(text.size() - offset, 1u << 30));
      ok = stream.write(chunk, text.data() + offset);
      offset += chunk;
   }
   // close() stands first so that it runs even after a failed write; its own failure also fails
   // the dump.
   ok = stream.close() && ok;
   if (!ok)
      LogSink::errorf("Profiler::dumpToFile - could not write \"%s\".", path);
   return ok;
}

}  // namespace

constinit Profiler* gProfiler = &sGlobalProfiler.profiler;

ProfilerZone::ProfilerZone(const char* name)
{
   gProfiler->registerZone(this, name);
}

// ---- Life and registration ----------------------------------------------------------

Profiler::~Profiler()
{
   // createNode links every node into mNodeList, so this one walk frees the whole tree. The root
   // is a member of the profiler and is not in the list. Nodes hold only plain values and
   // pointers, so no destructor call is needed before free.
   while (ProfilerNode* node = mNodeList)
   {
      mNodeList = node->mNextNode;
      std::free(node);
   }
}

void Profiler::registerZone(ProfilerZone* zone, const char* name)
{
   bool listed = false;
   // Looks for the zone itself, which must not be linked twice since that would make the list
   // loop, and for another zone with the same name, compared case-sensitively.
   for (ProfilerZone* other = getFirstZone(); other; other = other->mNextZone)
   {
      if (other == zone)
         listed = true;
      else if (other->mName && name && std::strcmp(other->mName, name) == 0)
         Host::debugBreakIfAttached();   // two sites with one name
   }

   zone->mName = name ? name : "";
   zone->mNameHash = hashNameNoCase(zone->mName);
   zone->mTotalTime = 0.0;
   zone->mSubTime = 0.0;
   zone->mInvokeCount = 0;
   zone->mFirstNode = nullptr;
   zone->mEnabled = true;
   if (listed)
      return;

   // Sites on other threads may register at the same time.
   ProfilerZone* head = mZoneList.load(std::memory_order_relaxed);
   // A failed exchange loads the current head into head, so mNextZone has to be set again on each
   // round. The release order pairs with the acquire in getFirstZone: a thread that sees the zone
   // also sees its fields filled in.
   do
      zone->mNextZone = head;
   while (!mZoneList.compare_exchange_weak(head, zone, std::memory_order_release, std::memory_order_relaxed));
}

Profiler::TimeSource Profiler::setTimeSource(TimeSource source)
{
   TimeSource previous = mTimeSource;
   // The change takes effect at once. Switch sources only while no timed zone is open, or an
   // elapsed time would be the difference of two unrelated counters.
   mTimeSource = source;
   return previous;
}

Profiler::LineOutput Profiler::setConsoleOutput(LineOutput output)
{
   LineOutput previous = mConsoleOutput;
   mConsoleOutput = output;
   return previous;
}

U64 Profiler::now() const
{
   return mTimeSource ? mTimeSource() : readTimeStamp();
}

// ---- Zones --------------------------------------------------------------------------

void Profiler::startZoneSlow(ProfilerZone* zone)
{
   if (!onMainThread())
      return;
   // The depth is counted even while profiling is off, as on the inline path, so that endZoneSlow
   // can tell when the outermost zone closes.
   mStackDepth++;
   if (mEnabled)
      startZoneEnabled(zone);
}

void Profiler::startZoneEnabled(ProfilerZone* zone)
{
   ProfilerNode* current = mCurrent;
   // A disabled zone, or the current zone entered again, counts as part of the current node.
   if (!zone->mEnabled || current->mZone == zone)
   {
      // endZoneSlow takes this count back before it closes the node. A zone that calls itself
      // directly five deep gives one timed entry and a count of 4. Leaving never looks at mEnabled
      // of the zone, so a flag changed while the zone is open does not upset the nesting.
      current->mReentryCount++;
      return;
   }

   // Tries the child entered last before searching the bucket, which pays off when a loop enters
   // the same zone repeatedly.
   ProfilerNode* child = current->mLastChild;
   if (!child || child->mZone != zone)
   {
      // The hash only picks the bucket; the match is by zone address, so zones with equal hashes
      // keep separate nodes.
      child = current->mChildBuckets[zone->mNameHash % ProfilerNode::BucketCount];
      while (child && child->mZone != zone)
         child = child->mNextInBucket;
      if (!child)
      {
         child = createNode(current, zone);
         if (!child)
         {
            current->mReentryCount++;   // out of memory: leave this zone untimed
            return;
         }
      }
   }

   // Only timed entries are counted; the early returns above leave both counts as they were.
   zone->mInvokeCount++;
   child->mInvokeCount++;
   current->mLastChild = child;
   mCurrent = child;
   // The clock is read last, so the search and any allocation are charged to the parent and not to
   // this zone.
   child->mStartTime = now();
}

// Returns null when memory runs out, before any list has been touched. Otherwise the node goes to
// the head of four lists: its zone's, the list of all nodes, the parent's bucket and the parent's
// children.
ProfilerNode* Profiler::createNode(ProfilerNode* parent, ProfilerZone* zone)
{
   void* memory = std::malloc(sizeof(ProfilerNode));
   if (!memory)
      return nullptr;
   ProfilerNode* node = new (memory) ProfilerNode;
   node->mZone = zone;
   node->mHash = zone->mNameHash;
   node->mParent = parent;

   node->mNextForZone = zone->mFirstNode;
   zone->mFirstNode = node;
   node->mNextNode = mNodeList;
   mNodeList = node;
   ProfilerNode*& bucket = parent->mChildBuckets[node->mHash % ProfilerNode::BucketCount];
   node->mNextInBucket = bucket;
   bucket = node;
   node->mNextSibling = parent->mFirstChild;
   parent->mFirstChild = node;
   return node;
}

void Profiler::endZoneSlow()
{
   // An end without a matching start is ignored, which keeps the unsigned depth from wrapping
   // around.
   if (!onMainThread() || mStackDepth == 0)
      return;
   mStackDepth--;

   if (mEnabled)
   {
      ProfilerNode* current = mCurrent;
      if (current->mReentryCount > 0)
         current->mReentryCount--;
      else if (ProfilerNode* parent = current->mParent)
      {
         // A zone open for 100 counts around a child of 30 ends with total 100 and sub 30, so its
         // own time is 70. The sums are kept twice: per node for the call tree, and per zone
         // across all its nodes.
         F64 elapsed = F64(now() - current->mStartTime);
         current->mTotalTime += elapsed;
         parent->mSubTime += elapsed;
         current->mZone->mTotalTime += elapsed;
         // The root has no zone to charge.
         if (parent->mZone)
            parent->mZone->mSubTime += elapsed;
         mCurrent = parent;
      }
   }

   // The node has been closed by now and mCurrent is the root again, so a pending reset can free
   // the tree.
   if (mStackDepth == 0 && mPending)
      endOfPass();
}

// ---- Controls -----------------------------------------------------------------------

void Profiler::requestApply()
{
   mPending = true;
   if (mStackDepth == 0 && onMainThread())
      endOfPass();
}

void Profiler::enable(bool enabled)
{
   mEnabledNext = enabled;
   requestApply();
}

// The flags belong to the zones and outlast the reset. Only zones registered so far are matched;
// one registered later starts enabled.
void Profiler::markerEnable(const char* name, bool enabled)
{
   reset();
   if (!name || !*name)
      return;
   size_t length = std::strlen(name);
   bool prefix = name[length - 1] == '*';
   // For "Render*" the length is 7 and the first 6 characters are compared. A lone "*" compares
   // none and so matches every zone.
   for (ProfilerZone* zone = getFirstZone(); zone; zone = zone->mNextZone)
   {
      bool match = prefix ? std::strncmp(zone->mName, name, length - 1) == 0 : std::strcmp(zone->mName, name) == 0;
      if (match)
         zone->mEnabled = enabled;
   }
}

void Profiler::dump()
{
   mDumpToConsole = true;
   requestApply();
}

void Profiler::setFileOpener(FileOpener opener)
{
   sFileOpener = opener;
}

bool Profiler::dumpToFile(const char* fileName)
{
   std::string path;
   if (fileName && std::strlen(fileName) > MaxFileNameLength)
   {
      LogSink::errorf("Profiler::dumpToFile - file name longer than %u characters refused.", MaxFileNameLength);
      return false;
   }
   if (!Platform::makeWritePath(fileName, path))
   {
      LogSink::errorf("Profiler::dumpToFile - refused file name \"%s\" (a relative path without ':' or \"..\" is needed).",
                  fileName ? fileName : "");
      return false;
   }
   // The path is copied because the file may be written long after this returns. True means the
   // request was accepted, not that the file exists. A second request before the dump replaces the
   // first one's path.
   std::snprintf(mDumpFileName, sizeof(mDumpFileName), "%s", path.c_str());
   mDumpToFile = true;
   requestApply();
   return true;
}

void Profiler::reset()
{
   // Nodes on the zone stack are in use until the stack is empty.
   mResetRequested = true;
   requestApply();
}

// ---- End of a pass --------------------------------------------------------------------

void Profiler::endOfPass()
{
   // Such zones bring the depth back to 0 and would start a second pass inside the first.
   if (mInEndOfPass)
      return;   // zones entered while printing a dump
   mInEndOfPass = true;
   // Cleared before the work starts, so a control requested during the dump sets it again and is
   // taken up when a later outermost zone ends.
   mPending = false;

   // The reset comes before the dump: when both are pending, the dump shows cleared statistics.
   if (mResetRequested)
   {
      mResetRequested = false;
      resetNow();
   }
   if (mDumpToConsole || mDumpToFile)
   {
      writeDump();
      // The dump has cleared the statistics, so the root's time starts afresh with them.
      mRoot.mStartTime = now();
   }
   if (!mEnabled && mEnabledNext)
      mRoot.mStartTime = now();
   mEnabled = mEnabledNext;
   // No thread ever has the value 2, so while profiling is on every zone goes through the slow
   // path and can be timed.
   mCountOnly = mEnabled ? 2 : 1;

   mInEndOfPass = false;
}

// May run only with no zone open, since mCurrent and the open zones' nodes would otherwise point
// to freed memory. Zones stay registered and keep their enabled flags.
void Profiler::resetNow()
{
   while (ProfilerNode* node = mNodeList)
   {
      mNodeList = node->mNextNode;
      std::free(node);
   }
   for (ProfilerZone* zone = getFirstZone(); zone; zone = zone->mNextZone)
   {
      zone->mTotalTime = 0.0;
      zone->mSubTime = 0.0;
      zone->mInvokeCount = 0;
      zone->mFirstNode = nullptr;
   }
   // The root is not in the freed list, so its links to the nodes are cleared by hand; the next
   // zone lookup would follow them otherwise.
   mRoot.mFirstChild = nullptr;
   mRoot.mLastChild = nullptr;
   std::fill(std::begin(mRoot.mChildBuckets), std::end(mRoot.mChildBuckets), nullptr);
   mRoot.mReentryCount = 0;
   mRoot.mInvokeCount = 0;
   mRoot.mTotalTime = 0.0;
   mRoot.mSubTime = 0.0;
   mRoot.mStartTime = now();
   mCurrent = &mRoot;
}

void Profiler::writeDump()
{
   // Zones entered while the report is built and printed are not measured.
   bool wasEnabled = mEnabled;
   // mCountOnly is left alone, so while profiling is on these zones still take the slow path,
   // which tests this flag and only counts the depth.
   mEnabled = false;

   std::vector<ProfilerZone*> zones;
   F64 grandTotal = 0.0;
   for (ProfilerZone* zone = getFirstZone(); zone; zone = zone->mNextZone)
   {
      zones.push_back(zone);
      // Summing own times counts nothing twice, even in recursion. A (100) around B (60) around A
      // (20) gives A total 120, sub 60 and B total 60, sub 20: 60 + 40 = 100, the time of the
      // outermost zone.
      grandTotal += zone->mTotalTime - zone->mSubTime;
   }
   std::stable_sort(zones.begin(), zones.end(), [](const ProfilerZone* a, const ProfilerZone* b) {
      return a->mTotalTime - a->mSubTime > b->mTotalTime - b->mSubTime;
   });

   std::vector<std::string> lines;
   lines.push_back("Profiler Data Dump:");
   lines.push_back("Ordered by non-sub total time -");
   lines.push_back("%NSTime  % Time  Invoke #  Name");
   static const std::string noIndent;
   for (ProfilerZone* zone : zones)
   {
      appendLine(lines, percentOf(zone->mTotalTime - zone->mSubTime, grandTotal),
                 percentOf(zone->mTotalTime, grandTotal), zone->mInvokeCount, noIndent, zone->mName);
      // The zones can be cleared here because they are already sorted and grandTotal is known; the
      // tree section reads the nodes' own sums.
      zone->mTotalTime = 0.0;
      zone->mSubTime = 0.0;
      zone->mInvokeCount = 0;
   }
   lines.push_back("");
   lines.push_back("Ordered by stack trace total time -");
   lines.push_back("% Time  % NSTime  Invoke #  Name");

   // No zone end ever closes the root, so its total is taken here from its start time.
   mRoot.mTotalTime = F64(now() - mRoot.mStartTime);
   dumpNode(lines, &mRoot, noIndent, grandTotal);

   if (mDumpToConsole)
   {
      for (const std::string& line : lines)
      {
         // Each line is passed as data and never as a format, since the headings contain '%'.
         if (mConsoleOutput)
            mConsoleOutput(line.c_str());
         else
            LogSink::printf("%s", line.c_str());
      }
   }

   if (mDumpToFile)
   {
      std::string text;
      for (const std::string& line : lines)
      {
         text += line;
         text += '\n';
      }
      writeDumpFile(mDumpFileName, text);
   }

   mDumpToConsole = false;
   mDumpToFile = false;
   mDumpFileName[0] = '\0';
   mEnabled = wasEnabled;
}
