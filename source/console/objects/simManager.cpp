#include "console/objects/simManager.h"
#include "console/scriptPlace.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleRegistry.h"
#include "console/numberText.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simDictionary.h"
#include "console/objects/simSet.h"
#include "console/shortDecimal.h"
#include "platform/platformMemory.h"
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// ---- Event queue ------------------------------------------------------------------
// Its address tells the threads apart.
thread_local char tThreadTag;

// The lock guards the list with its index and destination counts, the sequence
// counter, both times and the running flag. It is re-entrant, so running events may post and cancel events; the
// owner's nested holds only count.
class QueueLock
{
public:
   void lock()
   {
      // Only the owner can find its own tag here: others see null or another tag.
      const void* self = &tThreadTag;
      if (mOwner.load(std::memory_order_relaxed) == self)
      {
         mDepth++;
         return;
      }
      mMutex.lock();
      mOwner.store(self, std::memory_order_relaxed);
      mDepth = 1;
   }
   void unlock()
   {
      if (--mDepth)
         return;
      mOwner.store(nullptr, std::memory_order_relaxed);
      mMutex.unlock();
   }

private:
   std::mutex mMutex;
   std::atomic<const void*> mOwner{nullptr};
   U32 mDepth = 0;
};
constinit QueueLock gQueueLock;

QueueLock& queueLock()
{
   return gQueueLock;
}

class QueueGuard
{
public:
   QueueGuard() { gQueueLock.lock(); }
   ~QueueGuard() { gQueueLock.unlock(); }
   QueueGuard(const QueueGuard&) = delete;
   QueueGuard& operator=(const QueueGuard&) = delete;
};

// ---- Event memory -------------------------------------------------------------------
// Every event block starts with a prefix naming its size class. Freed blocks of
// the small classes are kept (a few per class) for the next events, so a script
// that keeps scheduling reuses them instead of going to the heap for each event.
const dsize_t EventPrefixBytes = 16;
const U32 EventClassCount = 3;
const dsize_t EventClassBytes[EventClassCount] = {128, 256, 512};
const U32 EventClassNone = EventClassCount;
const U32 EventBlocksKept = 32;

struct EventBlocks
{
   std::atomic_flag busy;
   U32 count[EventClassCount] = {};
   void* block[EventClassCount][EventBlocksKept] = {};
};
constinit EventBlocks gEventBlocks;

// Guards gEventBlocks; held for a few instructions, so waiting only yields.
class EventBlocksGuard
{
public:
   EventBlocksGuard()
   {
      while (gEventBlocks.busy.test_and_set(std::memory_order_acquire))
         std::this_thread::yield();
   }
   ~EventBlocksGuard() { gEventBlocks.busy.clear(std::memory_order_release); }
   EventBlocksGuard(const EventBlocksGuard&) = delete;
   EventBlocksGuard& operator=(const EventBlocksGuard&) = delete;
};

// A kept block is off limits until it is handed out again.
void poisonBlock(void* block, dsize_t size)
{
#if defined(__SANITIZE_ADDRESS__)
   ASAN_POISON_MEMORY_REGION(block, size);
#endif
}

void unpoisonBlock(void* block, dsize_t size)
{
#if defined(__SANITIZE_ADDRESS__)
   ASAN_UNPOISON_MEMORY_REGION(block, size);
#endif
}

void* allocEventBlock(dsize_t size)
{
   const dsize_t total = size + EventPrefixBytes;
   U32 sizeClass = 0;
   while (sizeClass < EventClassCount && total > EventClassBytes[sizeClass])
      sizeClass++;
   void* block = nullptr;
   if (sizeClass < EventClassCount)
   {
      {
         EventBlocksGuard guard;
         if (U32& count = gEventBlocks.count[sizeClass])
            block = gEventBlocks.block[sizeClass][--count];
      }
      if (block)
         unpoisonBlock(block, EventClassBytes[sizeClass]);
      else
         block = memoryAlloc(EventClassBytes[sizeClass]);
   }
   else
      block = memoryAlloc(total);
   if (!block)
      return nullptr;
   *static_cast<U32*>(block) = sizeClass;
   return static_cast<U8*>(block) + EventPrefixBytes;
}

void freeEventBlock(void* data)
{
   if (!data)
      return;
   void* block = static_cast<U8*>(data) - EventPrefixBytes;
   const U32 sizeClass = *static_cast<const U32*>(block);
   if (sizeClass < EventClassCount)
   {
      poisonBlock(block, EventClassBytes[sizeClass]);
      {
         EventBlocksGuard guard;
         U32& count = gEventBlocks.count[sizeClass];
         if (count < EventBlocksKept)
         {
            gEventBlocks.block[sizeClass][count++] = block;
            return;
         }
      }
      unpoisonBlock(block, EventClassBytes[sizeClass]);
   }
   memoryFree(block);
}

// Gives the kept blocks back to the heap.
void releaseEventBlocks()
{
   void* taken[EventClassCount * EventBlocksKept];
   U32 takenCount = 0;
   {
      EventBlocksGuard guard;
      for (U32 c = 0; c < EventClassCount; c++)
      {
         while (gEventBlocks.count[c])
         {
            void* block = gEventBlocks.block[c][--gEventBlocks.count[c]];
            unpoisonBlock(block, EventClassBytes[c]);
            taken[takenCount++] = block;
         }
      }
   }
   for (U32 i = 0; i < takenCount; i++)
      memoryFree(taken[i]);
}

SimEvent* gEventQueue = nullptr;
// The last queued event, null when the queue is empty: an event for a time not
// before its time is appended without walking the queue.
SimEvent* gEventQueueLast = nullptr;
U32 gEventSequence = 1;
SimTime gCurrentTime = 0;
SimTime gTargetTime = 0;
bool gRunning = false;

// ---- Index of queued events by number ------------------------------------------------
// Built when a search by number has walked a long queue, kept up to date while
// the queue holds events and put aside when it empties, so that searches by
// number stay short with many events queued and cost nothing with few. Open
// addressing with linear probing, at most half full.
const U32 IndexFromLength = 64;
const U32 IndexMinimumBits = 7;

struct EventIndex
{
   SimEvent** slots = nullptr;
   U32 bits = 0;   // capacity 2^bits
   U32 count = 0;
   bool active = false;
};
EventIndex gIndex;

inline U32 homeSlot(U32 sequence)
{
   return (sequence * 2654435769u) >> (32 - gIndex.bits);
}

SimEvent* indexFind(U32 sequence)
{
   const U32 mask = (1u << gIndex.bits) - 1;
   for (U32 i = homeSlot(sequence);; i = (i + 1) & mask)
   {
      SimEvent* event = gIndex.slots[i];
      if (!event || event->sequenceCount == sequence)
         return event;
   }
}

// False when the number is indexed already (the counter went all the way round
// while an event waited) or there is no room: the index must not be used then.
bool indexAdd(SimEvent* event)
{
   if ((gIndex.count + 1) * 2 > (1u << gIndex.bits))
   {
      const U32 oldBits = gIndex.bits;
      SimEvent** oldSlots = gIndex.slots;
      const U32 bits = oldBits ? oldBits + 1 : IndexMinimumBits;
      if (bits > 31)
         return false;
      SimEvent** slots = static_cast<SimEvent**>(memoryAlloc(sizeof(SimEvent*) << bits));
      if (!slots)
         return false;
      std::memset(slots, 0, sizeof(SimEvent*) << bits);
      gIndex.slots = slots;
      gIndex.bits = bits;
      const U32 mask = (1u << bits) - 1;
      for (U32 i = 0; oldBits && i < (1u << oldBits); i++)
      {
         if (SimEvent* moved = oldSlots[i])
         {
            U32 j = homeSlot(moved->sequenceCount);
            while (slots[j])
               j = (j + 1) & mask;
            slots[j] = moved;
         }
      }
      memoryFree(oldSlots);
   }
   const U32 mask = (1u << gIndex.bits) - 1;
   U32 i = homeSlot(event->sequenceCount);
   for (; gIndex.slots[i]; i = (i + 1) & mask)
      if (gIndex.slots[i]->sequenceCount == event->sequenceCount)
         return false;
   gIndex.slots[i] = event;
   gIndex.count++;
   return true;
}

void indexRemove(SimEvent* event)
{
   const U32 mask = (1u << gIndex.bits) - 1;
   U32 i = homeSlot(event->sequenceCount);
   while (gIndex.slots[i] != event)
      i = (i + 1) & mask;
   // Moves back every later entry of the run that may not be left behind a gap.
   for (U32 j = (i + 1) & mask; gIndex.slots[j]; j = (j + 1) & mask)
   {
      const U32 home = homeSlot(gIndex.slots[j]->sequenceCount);
      const bool reachable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
      if (reachable)
      {
         gIndex.slots[i] = gIndex.slots[j];
         i = j;
      }
   }
   gIndex.slots[i] = nullptr;
   gIndex.count--;
}

// Stops using the index; its table stays for the next time, emptied.
void indexSetAside()
{
   if (gIndex.count)
      std::memset(gIndex.slots, 0, sizeof(SimEvent*) << gIndex.bits);
   gIndex.count = 0;
   gIndex.active = false;
}

void indexBuild()
{
   gIndex.active = true;
   for (SimEvent* event = gEventQueue; event; event = event->nextEvent)
   {
      if (!indexAdd(event))
      {
         indexSetAside();
         return;
      }
   }
}

void indexRelease()
{
   indexSetAside();
   memoryFree(gIndex.slots);
   gIndex.slots = nullptr;
   gIndex.bits = 0;
}

// ---- Index of queued events by time --------------------------------------------------
// The last queued event of each time, kept on the same terms as the index by
// number (built when a post has walked a long queue, put aside when the queue
// empties), so that posting out of time order finds its place in logarithmic
// time while posts in time order, the common case, cost nothing more.
struct TimeIndex
{
   std::map<SimTime, SimEvent*> last;
   bool active = false;
};
TimeIndex gTimes;

void timesSetAside()
{
   gTimes.last.clear();
   gTimes.active = false;
}

// A queued event, the last of its time.
__attribute__((noinline)) void timesNote(SimEvent* event)
{
   gTimes.last[event->time] = event;
}

void timesBuild()
{
   gTimes.active = true;
   for (SimEvent* event = gEventQueue; event; event = event->nextEvent)
      gTimes.last[event->time] = event;
}

// The event after which an event for time goes: the last of an earlier or
// equal time, null when it goes first.
SimEvent* timesPlaceFor(SimTime time)
{
   auto after = gTimes.last.upper_bound(time);
   return after == gTimes.last.begin() ? nullptr : std::prev(after)->second;
}

// Before event leaves the queue (its links still in place); the index is put
// aside with the last event.
__attribute__((noinline)) void timesRemove(SimEvent* event)
{
   if (!event->prevEvent && !event->nextEvent)
   {
      timesSetAside();
      return;
   }
   auto found = gTimes.last.find(event->time);
   if (found == gTimes.last.end() || found->second != event)
      return;
   if (event->prevEvent && event->prevEvent->time == event->time)
      found->second = event->prevEvent;
   else
      gTimes.last.erase(found);
}

// Where an event for time goes when it does not go last: after the last event
// of an earlier or equal time, null when first. A long walk builds the index.
__attribute__((noinline)) SimEvent* placeBefore(SimTime time)
{
   if (gTimes.active)
      return timesPlaceFor(time);
   SimEvent* prev = nullptr;
   U32 steps = 0;
   for (SimEvent* walk = gEventQueue; walk && walk->time <= time; walk = walk->nextEvent, steps++)
      prev = walk;
   if (steps >= IndexFromLength)
      timesBuild();
   return prev;
}

// ---- Queued events by destination ------------------------------------------------------
// How many queued events each destination has, kept on the same terms as the
// index (built when a deletion has walked a long queue, put aside when the queue
// empties), so that deleting an object with nothing queued skips the walk.
struct DestinationCount
{
   SimObject* object;
   U32 count;
};

struct DestinationCounts
{
   DestinationCount* slots = nullptr;
   U32 bits = 0;   // capacity 2^bits
   U32 used = 0;
   bool active = false;
};
DestinationCounts gDestinations;

inline U32 destinationSlot(const SimObject* object)
{
   const U64 key = U64(reinterpret_cast<uintptr_t>(object));
   return U32((key * 0x9E3779B97F4A7C15ull) >> (64 - gDestinations.bits));
}

// The object's count of queued events, null when it has none.
const U32* destinationFind(const SimObject* object)
{
   const U32 mask = (1u << gDestinations.bits) - 1;
   for (U32 i = destinationSlot(object);; i = (i + 1) & mask)
   {
      const DestinationCount& slot = gDestinations.slots[i];
      if (!slot.object)
         return nullptr;
      if (slot.object == object)
         return &slot.count;
   }
}

// False when there is no room: the counts must not be used then.
bool destinationAdd(SimObject* object)
{
   if ((gDestinations.used + 1) * 2 > (1u << gDestinations.bits))
   {
      const U32 oldBits = gDestinations.bits;
      DestinationCount* oldSlots = gDestinations.slots;
      const U32 bits = oldBits ? oldBits + 1 : IndexMinimumBits;
      if (bits > 31)
         return false;
      auto* slots = static_cast<DestinationCount*>(memoryAlloc(sizeof(DestinationCount) << bits));
      if (!slots)
         return false;
      std::memset(slots, 0, sizeof(DestinationCount) << bits);
      gDestinations.slots = slots;
      gDestinations.bits = bits;
      const U32 mask = (1u << bits) - 1;
      for (U32 i = 0; oldBits && i < (1u << oldBits); i++)
      {
         if (oldSlots[i].object)
         {
            U32 j = destinationSlot(oldSlots[i].object);
            while (slots[j].object)
               j = (j + 1) & mask;
            slots[j] = oldSlots[i];
         }
      }
      memoryFree(oldSlots);
   }
   const U32 mask = (1u << gDestinations.bits) - 1;
   U32 i = destinationSlot(object);
   for (; gDestinations.slots[i].object; i = (i + 1) & mask)
   {
      if (gDestinations.slots[i].object == object)
      {
         gDestinations.slots[i].count++;
         return true;
      }
   }
   gDestinations.slots[i] = {object, 1};
   gDestinations.used++;
   return true;
}

void destinationRemove(const SimObject* object)
{
   const U32 mask = (1u << gDestinations.bits) - 1;
   U32 i = destinationSlot(object);
   while (gDestinations.slots[i].object != object)
      i = (i + 1) & mask;
   if (--gDestinations.slots[i].count)
      return;
   // Moves back every later entry of the run that may not be left behind a gap.
   for (U32 j = (i + 1) & mask; gDestinations.slots[j].object; j = (j + 1) & mask)
   {
      const U32 home = destinationSlot(gDestinations.slots[j].object);
      const bool reachable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
      if (reachable)
      {
         gDestinations.slots[i] = gDestinations.slots[j];
         i = j;
      }
   }
   gDestinations.slots[i] = {nullptr, 0};
   gDestinations.used--;
}

// Stops using the counts; their table stays for the next time, emptied.
void destinationsSetAside()
{
   if (gDestinations.used)
      std::memset(gDestinations.slots, 0, sizeof(DestinationCount) << gDestinations.bits);
   gDestinations.used = 0;
   gDestinations.active = false;
}

void destinationsBuild()
{
   gDestinations.active = true;
   for (SimEvent* event = gEventQueue; event; event = event->nextEvent)
   {
      if (!destinationAdd(event->destObject))
      {
         destinationsSetAside();
         return;
      }
   }
}

void destinationsRelease()
{
   destinationsSetAside();
   memoryFree(gDestinations.slots);
   gDestinations.slots = nullptr;
   gDestinations.bits = 0;
}

// Takes a queued event out of the queue, the index and the counts.
void unlinkEvent(SimEvent* event)
{
   if (gTimes.active)
      timesRemove(event);
   if (event->prevEvent)
      event->prevEvent->nextEvent = event->nextEvent;
   else
      gEventQueue = event->nextEvent;
   if (event->nextEvent)
      event->nextEvent->prevEvent = event->prevEvent;
   else
      gEventQueueLast = event->prevEvent;
   event->nextEvent = nullptr;
   event->prevEvent = nullptr;
   if (gIndex.active)
   {
      indexRemove(event);
      if (!gEventQueue)
         indexSetAside();
   }
   if (gDestinations.active)
   {
      destinationRemove(event->destObject);
      if (!gEventQueue)
         destinationsSetAside();
   }
}

// Unlinks the queued events of object and returns them as a list.
SimEvent* unlinkEventsOf(const SimObject* object)
{
   // Known counts end the walk at the object's last event, or spare it.
   U32 remaining = U32_MAX;
   if (gDestinations.active)
   {
      const U32* count = destinationFind(object);
      if (!count)
         return nullptr;
      remaining = *count;
   }
   SimEvent* taken = nullptr;
   SimEvent** tail = &taken;
   U32 steps = 0;
   for (SimEvent* event = gEventQueue; event && remaining; steps++)
   {
      SimEvent* next = event->nextEvent;
      if (event->destObject == object)
      {
         unlinkEvent(event);
         *tail = event;
         tail = &event->nextEvent;
         remaining--;
      }
      event = next;
   }
   if (steps >= IndexFromLength && !gDestinations.active && gEventQueue)
      destinationsBuild();
   return taken;
}

void destroyEvents(SimEvent* list)
{
   while (list)
   {
      SimEvent* next = list->nextEvent;
      delete list;
      list = next;
   }
}

SimEvent* findEvent(U32 sequenceCount)
{
   if (gIndex.active)
      return indexFind(sequenceCount);
   U32 steps = 0;
   SimEvent* found = nullptr;
   for (SimEvent* walk = gEventQueue; walk && !found; walk = walk->nextEvent, steps++)
      if (walk->sequenceCount == sequenceCount)
         found = walk;
   if (steps >= IndexFromLength)
      indexBuild();
   return found;
}

// ---- Named roots ------------------------------------------------------------------
enum RootIndex
{
   RootGroupIndex,
   ActiveActionMapSetIndex,
   GhostAlwaysSetIndex,
   LightSetIndex,
   WayPointSetIndex,
   fxReplicatorSetIndex,
   fxFoliageSetIndex,
   ActionMapGroupIndex,
   ClientGroupIndex,
   GuiGroupIndex,
   ScriptClassGroupIndex,
   GuiDataGroupIndex,
   TCPGroupIndex,
   ClientConnectionGroupIndex,
   ChunkFileGroupIndex,
   DataBlockGroupIndex,
   RootCount
};

SimObject* newSet() { return new SimSet; }
SimObject* newGroup() { return new SimGroup; }
SimObject* newDataBlockGroup() { return new SimDataBlockGroup; }

struct RootDefinition
{
   const char* name;
   SimObject* (*create)();
};

// In creation order; "RootGroup" is made first and separately.
const RootDefinition gRootDefinitions[RootCount] = {
   {"RootGroup", newGroup},
   {"ActiveActionMapSet", newSet},
   {"GhostAlwaysSet", newSet},
   {"LightSet", newSet},
   {"WayPointSet", newSet},
   {"fxReplicatorSet", newSet},
   {"fxFoliageSet", newSet},
   {"ActionMapGroup", newGroup},
   {"ClientGroup", newGroup},
   {"GuiGroup", newGroup},
   {"ScriptClassGroup", newGroup},
   {"GuiDataGroup", newGroup},
   {"TCPGroup", newGroup},
   {"ClientConnectionGroup", newGroup},
   {"ChunkFileGroup", newGroup},
   {"DataBlockGroup", newDataBlockGroup},
};

// Held through safe pointers, so that whatever ends a root clears its slot.
struct Roots
{
   SimObjectPtr<SimObject> object[RootCount];
};
Roots* gRoots = nullptr;

template <class T>
T* root(RootIndex index)
{
   return gRoots ? static_cast<T*>(gRoots->object[index].getObject()) : nullptr;
}

// ---- Cross-thread calls -------------------------------------------------------------
bool postThreadCall(Con::ThreadCall* call)
{
   QueueGuard guard;
   // The roots are only read while running; shutdown stops that under the lock.
   SimGroup* rootGroup = gRunning ? root<SimGroup>(RootGroupIndex) : nullptr;
   if (!rootGroup)
      return false;
   Sim::postEvent(new SimConsoleThreadExecEvent(call), gCurrentTime, rootGroup);
   return true;
}

// Milliseconds of a delay text: truncated toward zero; a negative delay runs
// at the next advance rather than wrapping around the clock.
SimTime delayOf(const char* text)
{
   if (text && *text)
   {
      // Plain digits, the usual delay, read directly (nine digits stay exact).
      SimTime plain = 0;
      const char* p = text;
      while (*p >= '0' && *p <= '9' && p - text < 9)
         plain = plain * 10 + SimTime(*p++ - '0');
      if (!*p)
         return plain;
   }
   F64 delay;
   S64 whole;
   if (!text || !ShortDecimal::read(text, delay, whole))
      delay = scriptAtof(text);
   if (!(delay > 0.0))
      return 0;
   if (delay >= 2147483647.0)
      return 2147483647u;
   return SimTime(delay);
}

// Posts event to run delay milliseconds after the current time, read under
// the same hold of the lock.
U32 postAfter(SimEvent* event, SimTime delay, SimObject* destination)
{
   QueueGuard guard;
   return Sim::postEvent(event, gCurrentTime + delay, destination);
}

// A heap copy of argv: argc pointers followed by the texts.
char** copyArguments(S32 argc, const char** argv)
{
   dsize_t size = sizeof(char*) * dsize_t(argc > 0 ? argc : 1);
   for (S32 i = 0; i < argc; i++)
      size += std::strlen(argv[i] ? argv[i] : "") + 1;
   char** block = static_cast<char**>(memoryAlloc(size));
   char* text = reinterpret_cast<char*>(block + (argc > 0 ? argc : 1));
   for (S32 i = 0; i < argc; i++)
   {
      const char* arg = argv[i] ? argv[i] : "";
      dsize_t length = std::strlen(arg) + 1;
      std::memcpy(text, arg, length);
      block[i] = text;
      text += length;
   }
   return block;
}

}  // namespace

//-----------------------------------------------------------------------------
// Events

void* SimEvent::operator new(dsize_t size)
{
   return allocEventBlock(size);
}

void SimEvent::operator delete(void* ptr)
{
   freeEventBlock(ptr);
}

SimConsoleEvent::SimConsoleEvent(S32 argc, const char** argv, bool onObject)
   : mArgc(argc > 0 ? argc : 0), mArgv(copyArguments(argc > 0 ? argc : 0, argv)), mOnObject(onObject)
{
   rememberPlace();
}

SimConsoleEvent::SimConsoleEvent(S32 argc, char** argv, bool onObject, InlineArguments)
   : mArgc(argc), mArgv(argv), mOnObject(onObject), mArgvInline(true)
{
   rememberPlace();
}

void SimConsoleEvent::rememberPlace()
{
   const ScriptPlace::Place place = ScriptPlace::current();
   mPlaceFile = place.file;
   mPlaceLine = place.line;
}

SimConsoleEvent* SimConsoleEvent::create(S32 argc, const char** argv, bool onObject)
{
   const S32 count = argc > 0 ? argc : 0;
   const S32 MaxInline = 16;
   if (count > MaxInline)
      return new SimConsoleEvent(count, argv, onObject);
   const dsize_t pointers = dsize_t(count > 0 ? count : 1);
   dsize_t lengths[MaxInline];
   dsize_t size = sizeof(SimConsoleEvent) + sizeof(char*) * pointers;
   for (S32 i = 0; i < count; i++)
   {
      lengths[i] = std::strlen(argv[i] ? argv[i] : "") + 1;
      size += lengths[i];
   }
   void* memory = SimEvent::operator new(size);
   if (!memory)
      return nullptr;
   char** block = reinterpret_cast<char**>(static_cast<U8*>(memory) + sizeof(SimConsoleEvent));
   char* text = reinterpret_cast<char*>(block + pointers);
   for (S32 i = 0; i < count; i++)
   {
      std::memcpy(text, argv[i] ? argv[i] : "", lengths[i]);
      block[i] = text;
      text += lengths[i];
   }
   return ::new (memory) SimConsoleEvent(count, block, onObject, InlineArguments{});
}

SimConsoleEvent::~SimConsoleEvent()
{
   if (!mArgvInline)
      memoryFree(mArgv);
}

void SimConsoleEvent::process(SimObject* object)
{
   if (mArgc < 1)
      return;
   const ScriptPlace::Scope place(ScriptPlace::Place{mPlaceFile, mPlaceLine});
   if (mOnObject)
   {
      Con::execute(object, mArgc, getArgv(), Con::TopEntry);
      return;
   }

   // A global or "Ns::fn" name: found, reported missing and run as a call() is.
   Con::execute(mArgc, getArgv(), Con::TopEntry);
}

SimConsoleThreadExecEvent::SimConsoleThreadExecEvent(Con::ThreadCall* call)
   : SimConsoleEvent(call->getArgc(), call->getArgv(), false), mCall(call)
{
}

SimConsoleThreadExecEvent::~SimConsoleThreadExecEvent()
{
   // Wakes the waiting thread (with "" when the call never ran).
   mCall->release();
}

void SimConsoleThreadExecEvent::process(SimObject* object)
{
   mCall->run();
}

SimConsoleEvaluateEvent::SimConsoleEvaluateEvent(const char* text)
{
   dsize_t length = std::strlen(text ? text : "") + 1;
   mText = static_cast<char*>(memoryAlloc(length));
   std::memcpy(mText, text ? text : "", length);
}

SimConsoleEvaluateEvent::~SimConsoleEvaluateEvent()
{
   memoryFree(mText);
}

void SimConsoleEvaluateEvent::process(SimObject* object)
{
   Con::evaluate(mText, nullptr, nullptr, Con::TopEntry);
}

//-----------------------------------------------------------------------------

namespace Sim {

void init()
{
   if (gRoots)
      return;
   {
      QueueGuard guard;
      gCurrentTime = 0;
      gTargetTime = 0;
      gEventSequence = 1;
      gEventQueue = nullptr;
      gEventQueueLast = nullptr;
   }

   initDictionaries();
   gRoots = engineNew<Roots>();

   SimGroup* rootGroup = new SimGroup;
   rootGroup->setId(RootGroupId);
   rootGroup->assignName(gRootDefinitions[RootGroupIndex].name);
   rootGroup->registerObject();
   rootGroup->setDeleteProtected(true);
   gRoots->object[RootGroupIndex] = rootGroup;
   setNextObjectId(DynamicObjectIdFirst);

   for (U32 i = RootGroupIndex + 1; i < RootCount; i++)
   {
      SimObject* object = gRootDefinitions[i].create();
      object->assignName(gRootDefinitions[i].name);
      object->registerObject();
      object->setDeleteProtected(true);
      rootGroup->addObject(object);
      gRoots->object[i] = object;
   }

   {
      QueueGuard guard;
      gRunning = true;
   }
   Con::setThreadCallPoster(postThreadCall);
}

/// Objects taken out of every group (a control that left its parent in
/// "onSleep", a scene cleared without deleting its objects) are still
/// registered: they go as well, with whatever their own deletion takes.
static void deleteUngroupedObjects()
{
   SimIdDictionary* ids = getIdDictionary();
   while (SimObject* object = ids ? ids->any() : nullptr)
   {
      const SimObjectId id = object->getId();
      // One the engine keeps (a member of a native object, a process-wide
      // object) is only taken out: its owner frees it.
      if (object->isDeleteProtected())
         object->unregisterObject();
      else
         object->deleteObject();
      // One that refuses (its owner frees it) only leaves the dictionary.
      if (ids->find(id) == object)
         ids->remove(object);
   }
}

void shutdown()
{
   if (!gRoots)
      return;
   SimObject::freeDeferred();
   {
      // From here on nothing new is queued; calls from other threads get "".
      QueueGuard guard;
      gRunning = false;
   }
   Con::setThreadCallPoster(nullptr);

   for (U32 i = 0; i < RootCount; i++)
      if (SimObject* object = gRoots->object[i])
         object->setDeleteProtected(false);
   if (SimObject* rootGroup = gRoots->object[RootGroupIndex])
      rootGroup->deleteObject();
   // Roots a script took out of the tree end on their own.
   for (U32 i = 0; i < RootCount; i++)
      if (SimObject* object = gRoots->object[i])
         object->deleteObject();
   engineDelete(gRoots);
   gRoots = nullptr;
   deleteUngroupedObjects();
   SimObject::freeDeferred();

   shutdownDictionaries();
   SimDataBlock::resetCounters();

   SimEvent* pending;
   {
      QueueGuard guard;
      pending = gEventQueue;
      gEventQueue = nullptr;
      gEventQueueLast = nullptr;
      indexRelease();
      destinationsRelease();
      timesSetAside();
   }
   destroyEvents(pending);
   releaseEventBlocks();
}

bool isInitialized()
{
   return gRoots != nullptr;
}

// ---- Named roots --------------------------------------------------------------------

SimGroup* getRootGroup() { return root<SimGroup>(RootGroupIndex); }
SimSet* getActiveActionMapSet() { return root<SimSet>(ActiveActionMapSetIndex); }
SimSet* getGhostAlwaysSet() { return root<SimSet>(GhostAlwaysSetIndex); }
SimSet* getLightSet() { return root<SimSet>(LightSetIndex); }
SimSet* getWayPointSet() { return root<SimSet>(WayPointSetIndex); }
SimSet* getfxReplicatorSet() { return root<SimSet>(fxReplicatorSetIndex); }
SimSet* getfxFoliageSet() { return root<SimSet>(fxFoliageSetIndex); }
SimGroup* getActionMapGroup() { return root<SimGroup>(ActionMapGroupIndex); }
SimGroup* getClientGroup() { return root<SimGroup>(ClientGroupIndex); }
SimGroup* getGuiGroup() { return root<SimGroup>(GuiGroupIndex); }
SimGroup* getScriptClassGroup() { return root<SimGroup>(ScriptClassGroupIndex); }
SimGroup* getGuiDataGroup() { return root<SimGroup>(GuiDataGroupIndex); }
SimGroup* getTCPGroup() { return root<SimGroup>(TCPGroupIndex); }
SimGroup* getClientConnectionGroup() { return root<SimGroup>(ClientConnectionGroupIndex); }
SimGroup* getChunkFileGroup() { return root<SimGroup>(ChunkFileGroupIndex); }
SimDataBlockGroup* getDataBlockGroup() { return root<SimDataBlockGroup>(DataBlockGroupIndex); }

// ---- Lookup -------------------------------------------------------------------------

SimObject* findObject(const char* name)
{
   if (!name)
      return nullptr;
   if (name[0] == '/')
   {
      SimGroup* rootGroup = getRootGroup();
      return rootGroup ? rootGroup->findObject(name + 1) : nullptr;
   }
   if (name[0] >= '0' && name[0] <= '9')
   {
      // An id, or an id followed by a path. Plain ids are read here; the
      // reading saturates at S32_MAX like scriptAtoi.
      const char* p = name;
      U64 id = 0;
      while (*p >= '0' && *p <= '9')
      {
         if (id <= U64(S32_MAX))
            id = id * 10 + U32(*p - '0');
         p++;
      }
      SimObject* object = findObject(SimObjectId(id > U64(S32_MAX) ? U32(S32_MAX) : U32(id)));
      const char* slash = *p ? std::strchr(p, '/') : nullptr;
      if (!slash || !object)
         return object;
      return object->findObject(slash + 1);
   }
   const char* slash = std::strchr(name, '/');
   S32 length = slash ? S32(slash - name) : S32(std::strlen(name));
   StringTableEntry interned = StringTable ? StringTable->lookupn(name, length) : nullptr;
   if (!interned)
      return nullptr;
   SimObject* object = findObjectByName(interned);
   if (!slash || !object)
      return object;
   return object->findObject(slash + 1);
}

// ---- Clock --------------------------------------------------------------------------

SimTime getCurrentTime()
{
   QueueGuard guard;
   return gCurrentTime;
}

SimTime getTargetTime()
{
   return gTargetTime;
}

void advanceToTime(SimTime time)
{
   QueueGuard guard;
   gTargetTime = time;
   while (gEventQueue && gEventQueue->time <= time)
   {
      SimEvent* event = gEventQueue;
      unlinkEvent(event);
      gCurrentTime = event->time;
      SimObject* destination = event->destObject;
      if (!(destination->getFlags() & SimObject::FlagDeleted))
         event->process(destination);
      delete event;
   }
   gCurrentTime = time;
}

void advanceTime(SimTime delta)
{
   QueueGuard guard;
   advanceToTime(gCurrentTime + delta);
}

bool getNextEventTime(SimTime* time)
{
   QueueGuard guard;
   if (!gEventQueue)
      return false;
   *time = gEventQueue->time;
   return true;
}

// ---- Events -------------------------------------------------------------------------

U32 postEvent(SimEvent* event, SimTime time, SimObject* destination)
{
   if (!event)
      return 0;
   queueLock().lock();
   if (!destination || !gRunning)
   {
      queueLock().unlock();
      delete event;
      return 0;
   }
   event->time = time;
   event->destObject = destination;
   event->startTime = gCurrentTime;
   event->sequenceCount = gEventSequence++;
   if (gEventSequence == 0)
      gEventSequence = 1;  // 0 is never an event's number

   // After every event of an earlier or equal time.
   SimEvent* prev = gEventQueueLast;
   if (prev && prev->time > time)
      prev = placeBefore(time);
   SimEvent*& link = prev ? prev->nextEvent : gEventQueue;
   event->prevEvent = prev;
   event->nextEvent = link;
   link = event;
   if (event->nextEvent)
      event->nextEvent->prevEvent = event;
   else
      gEventQueueLast = event;
   if (gTimes.active)
      timesNote(event);
   if (gIndex.active && !indexAdd(event))
      indexSetAside();
   if (gDestinations.active && !destinationAdd(destination))
      destinationsSetAside();
   U32 sequence = event->sequenceCount;
   queueLock().unlock();
   return sequence;
}

U32 postCurrentEvent(SimEvent* event, SimObject* destination)
{
   QueueGuard guard;
   return postEvent(event, gCurrentTime, destination);
}

void cancelEvent(U32 sequenceCount)
{
   SimEvent* taken;
   {
      QueueGuard guard;
      taken = sequenceCount ? findEvent(sequenceCount) : nullptr;
      if (taken)
         unlinkEvent(taken);
   }
   delete taken;
}

void cancelPendingEvents(SimObject* object)
{
   SimEvent* taken;
   {
      QueueGuard guard;
      taken = unlinkEventsOf(object);
   }
   destroyEvents(taken);
}

bool isEventPending(U32 sequenceCount)
{
   QueueGuard guard;
   return sequenceCount != 0 && findEvent(sequenceCount) != nullptr;
}

S32 getEventTimeLeft(U32 sequenceCount)
{
   QueueGuard guard;
   SimEvent* event = sequenceCount ? findEvent(sequenceCount) : nullptr;
   return event ? S32(event->time - gCurrentTime) : 0;
}

S32 getTimeSinceStart(U32 sequenceCount)
{
   QueueGuard guard;
   SimEvent* event = sequenceCount ? findEvent(sequenceCount) : nullptr;
   return event ? S32(gCurrentTime - event->startTime) : 0;
}

S32 getScheduleDuration(U32 sequenceCount)
{
   QueueGuard guard;
   SimEvent* event = sequenceCount ? findEvent(sequenceCount) : nullptr;
   return event ? S32(event->time - event->startTime) : 0;
}

}  // namespace Sim

//-----------------------------------------------------------------------------
// Script functions

ConsoleFunction(nameToID, S32, 2, 2, "nameToID(object)")
{
   SimObject* object = Sim::findObject(argv[1]);
   return object ? S32(object->getId()) : -1;
}

ConsoleFunction(isObject, bool, 2, 2, "isObject(object)")
{
   if (!std::strcmp(argv[1], "0") || !argv[1][0])
      return false;
   return Sim::findObject(argv[1]) != nullptr;
}

ConsoleFunction(cancel, void, 2, 2, "cancel(eventId)")
{
   Sim::cancelEvent(U32(scriptAtoi(argv[1])));
}

ConsoleFunction(isEventPending, bool, 2, 2, "isEventPending(%scheduleId);")
{
   return Sim::isEventPending(U32(scriptAtoi(argv[1])));
}

ConsoleFunction(getEventTimeLeft, S32, 2, 2,
                "getEventTimeLeft(scheduleId) Get the time left in ms until this event will trigger.")
{
   return Sim::getEventTimeLeft(U32(scriptAtoi(argv[1])));
}

ConsoleFunction(getScheduleDuration, S32, 2, 2, "getScheduleDuration(%scheduleId);")
{
   return Sim::getScheduleDuration(U32(scriptAtoi(argv[1])));
}

ConsoleFunction(getTimeSinceStart, S32, 2, 2, "getTimeSinceStart(%scheduleId);")
{
   return Sim::getTimeSinceStart(U32(scriptAtoi(argv[1])));
}

ConsoleFunction(schedule, S32, 4, 0, "schedule(time, refobject|0, command, <arg1...argN>)")
{
   SimTime delay = delayOf(argv[1]);
   // "0", the usual reference, read without parsing.
   SimObject* reference = argv[2][0] == '0' && !argv[2][1] ? Sim::findObject(SimObjectId(0)) : Sim::findObject(argv[2]);
   if (!reference)
   {
      if (argv[2][0] != '0')
         return 0;
      reference = Sim::getRootGroup();
   }
   return S32(postAfter(SimConsoleEvent::create(argc - 3, argv + 3, false), delay, reference));
}

ConsoleMethod(SimObject, schedule, S32, 4, 0, "object.schedule(time, command, <arg1...argN>);")
{
   SimTime delay = delayOf(argv[2]);
   // command, object id, further arguments
   const S32 count = argc - 2;
   const char* stackArgs[16];
   const char** args = count <= 16 ? stackArgs : static_cast<const char**>(memoryAlloc(sizeof(char*) * count));
   args[0] = argv[3];
   args[1] = argv[1];
   for (S32 i = 2; i < count; i++)
      args[i] = argv[i + 2];
   SimConsoleEvent* event = SimConsoleEvent::create(count, args, true);
   if (args != stackArgs)
      memoryFree(args);
   return S32(postAfter(event, delay, object));
}
