/*
 * Keeps the simulation's clock and its queue of timed events, builds and ends the fixed set of
 * root objects, and finds objects by id, name or path. A posted event is inserted by time;
 * advancing the clock takes due events off the front, runs each at its own time and deletes it.
 * Posting works only between Sim::init and Sim::shutdown, and a refused event is deleted at once.
 * The script functions at the end turn their text arguments into calls on these parts.
 */
#include "console/simManager.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleRegistry.h"
#include "console/compiler.h"
#include "console/scriptLexer.h"
#include "console/simDatablock.h"
#include "console/simDictionary.h"
#include "console/simSet.h"
#include "host/host.h"
#include "platform/platformMemory.h"
#include <cstring>

namespace {

// ---- Event queue ------------------------------------------------------------------
// The lock guards the list, the sequence counter, both times and the running
// flag. It is re-entrant, so running events may post and cancel events.
Host::Mutex& queueLock()
{
   // Made on first use, so it is ready even for a caller that runs during static initialization.
   static Host::Mutex sLock;
   return sLock;
}

// Sorted by time, and by order of posting among equal times, so the head is the next event due.
SimEvent* gEventQueue = nullptr;
U32 gEventSequence = 1;
// While events run this is the time of the running event, not the time being advanced to.
SimTime gCurrentTime = 0;
SimTime gTargetTime = 0;
bool gRunning = false;

// Unlinks every queued event that matches and returns them as a list.
template <class Match>
SimEvent* unlinkEvents(Match match, bool firstOnly)
{
   // The caller holds the queue lock and owns the returned list, which keeps the queue's order.
   SimEvent* taken = nullptr;
   SimEvent** tail = &taken;
   // walk points at the link that leads to the event, so taking the head needs no special case.
   for (SimEvent** walk = &gEventQueue; *walk;)
   {
      SimEvent* event = *walk;
      if (match(event))
      {
         *walk = event->nextEvent;
         event->nextEvent = nullptr;
         *tail = event;
         tail = &event->nextEvent;
         if (firstOnly)
            break;
      }
      else
         walk = &event->nextEvent;
   }
   return taken;
}

// Callers release their own hold on the lock first, because an event's destructor may wake a
// waiting thread.
void destroyEvents(SimEvent* list)
{
   while (list)
   {
      SimEvent* next = list->nextEvent;
      delete list;
      list = next;
   }
}

// Needs the queue lock held. An event that is being processed has already left the queue and is
// not found.
SimEvent* findEvent(U32 sequenceCount)
{
   for (SimEvent* walk = gEventQueue; walk; walk = walk->nextEvent)
      if (walk->sequenceCount == sequenceCount)
         return walk;
   return nullptr;
}

// ---- Named roots ------------------------------------------------------------------
enum RootIndex
{
   // The order must match gRootDefinitions, which is indexed by these values, and the root group
   // must stay first because init starts its loop just after it.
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
// Null before init and after shutdown; isInitialized and the root getters rely on that.
Roots* gRoots = nullptr;

template <class T>
T* root(RootIndex index)
{
   // The cast is unchecked: T must fit what the create function at this index makes. The result is
   // also null once the root object has ended.
   return gRoots ? static_cast<T*>(gRoots->object[index].getObject()) : nullptr;
}

// ---- Cross-thread calls -------------------------------------------------------------
bool postThreadCall(Con::ThreadCall* call)
{
   Host::MutexLock guard(queueLock());
   // The roots are only read while running; shutdown stops that under the lock.
   SimGroup* rootGroup = gRunning ? root<SimGroup>(RootGroupIndex) : nullptr;
   // On false no event was made, so the call is neither run nor released here.
   if (!rootGroup)
      return false;
   // The lock is taken again inside postEvent; holding it here keeps gCurrentTime and the running
   // state unchanged until the event is queued.
   Sim::postEvent(new SimConsoleThreadExecEvent(call), gCurrentTime, rootGroup);
   return true;
}

// Milliseconds of a delay text: truncated toward zero; a negative delay runs
// at the next advance rather than wrapping around the clock.
SimTime delayOf(const char* text)
{
   F64 delay = Compiler::scriptAtof(text);
   // Written as a negated test so that a NaN also gives 0.
   if (!(delay > 0.0))
      return 0;
   // Capped before the conversion, which is undefined for values that do not fit. The cap also
   // lets the delay fit the S32 results of the time queries.
   if (delay >= 2147483647.0)
      return 2147483647u;
   return SimTime(delay);
}

// A heap copy of argv: argc pointers followed by the texts.
char** copyArguments(S32 argc, const char** argv)
{
   // Pointers and texts share one block, so a single memoryFree releases them all. For "echo" and
   // "hi" it holds two pointers and 5 + 3 bytes.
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
   return memoryAlloc(size);
}

void SimEvent::operator delete(void* ptr)
{
   memoryFree(ptr);
}

// Copies the arguments, so the caller's array and texts may go once the event exists. A negative
// count becomes 0, and process then does nothing.
SimConsoleEvent::SimConsoleEvent(S32 argc, const char** argv, bool onObject)
   : mArgc(argc > 0 ? argc : 0), mArgv(copyArguments(argc > 0 ? argc : 0, argv)), mOnObject(onObject)
{
}

SimConsoleEvent::~SimConsoleEvent()
{
   memoryFree(mArgv);
}

// Runs the command as a method of the object, as a function of a named namespace or as a plain
// function, in that order of choice.
void SimConsoleEvent::process(SimObject* object)
{
   if (mArgc < 1)
      return;
   if (mOnObject)
   {
      Con::execute(object, mArgc, getArgv());
      return;
   }

   char* separator = std::strstr(mArgv[0], "::");
   if (separator)
   {
      // "Namespace::function": the stored name is cut at the separator.
      *separator = 0;
      // For "Foo::bar" the stored text is now "Foo" and separator + 2 still points at "bar". The
      // cut is permanent, and the function receives "Foo" as its argument 0.
      StringTableEntry nsName = StringTable->lookup(mArgv[0]);
      StringTableEntry functionName = StringTable->lookup(separator + 2);
      if (!nsName || !functionName)
         return;
      Namespace::Entry* entry = Namespace::lookup(Namespace::find(nsName), functionName);
      if (entry)
         entry->execute(mArgc, getArgv(), &gEvalState);
      return;
   }
   Con::execute(mArgc, getArgv());
}

// The base class keeps copies of the arguments, but process works through mCall, which has to stay
// valid until the destructor releases it.
SimConsoleThreadExecEvent::SimConsoleThreadExecEvent(Con::ThreadCall* call)
   : SimConsoleEvent(call->getArgc(), call->getArgv(), false), mCall(call)
{
}

// Runs on every way out: after process, on cancelling, at shutdown and when postEvent refuses the
// event.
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

// The destination decides only whether the event still runs; the text is not evaluated on it.
void SimConsoleEvaluateEvent::process(SimObject* object)
{
   Con::evaluate(mText);
}

//-----------------------------------------------------------------------------

namespace Sim {

void init()
{
   if (gRoots)
      return;
   {
      Host::MutexLock guard(queueLock());
      gCurrentTime = 0;
      gTargetTime = 0;
      gEventSequence = 1;
      // Nothing is lost here: postEvent refuses events while gRunning is false, and shutdown
      // empties the queue.
      gEventQueue = nullptr;
   }

   // The dictionaries are set up before the first object registers and, in shutdown, outlast the
   // last root.
   initDictionaries();
   gRoots = engineNew<Roots>();

   SimGroup* rootGroup = new SimGroup;
   rootGroup->setId(RootGroupId);
   rootGroup->assignName(gRootDefinitions[RootGroupIndex].name);
   rootGroup->registerObject();
   rootGroup->setDeleteProtected(true);
   gRoots->object[RootGroupIndex] = rootGroup;
   // Comes after the root group has its fixed id, and before the other roots are registered.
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
      Host::MutexLock guard(queueLock());
      // Set last, so that no event can be queued before all roots exist.
      gRunning = true;
   }
   Con::setThreadCallPoster(postThreadCall);
}

void shutdown()
{
   if (!gRoots)
      return;
   {
      // From here on nothing new is queued; calls from other threads get "".
      Host::MutexLock guard(queueLock());
      // postEvent tests the flag under the same lock, so a post is either queued before this point
      // or refused.
      gRunning = false;
   }
   Con::setThreadCallPoster(nullptr);

   // Protection is lifted from all roots before the first deletion, since ending the root group
   // also ends the roots inside it.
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

   shutdownDictionaries();
   SimDataBlock::resetCounters();

   // What is still queued is destroyed without being run; this also wakes threads whose calls were
   // waiting.
   SimEvent* pending;
   {
      Host::MutexLock guard(queueLock());
      pending = gEventQueue;
      gEventQueue = nullptr;
   }
   destroyEvents(pending);
}

bool isInitialized()
{
   return gRoots != nullptr;
}

// ---- Named roots --------------------------------------------------------------------

SimGroup* getRootGroup() { return root<SimGroup>(RootGroupIndex); }
// Like the other getters here, gives null outside init and shutdown or once the object has ended.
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
   // A leading '/' starts the path at the root group: "/A/B" is looked up there as "A/B".
   if (name[0] == '/')
   {
      SimGroup* rootGroup = getRootGroup();
      return rootGroup ? rootGroup->findObject(name + 1) : nullptr;
   }
   // A text starting with a digit is always taken as an id, never as a name.
   if (name[0] >= '0' && name[0] <= '9')
   {
      // An id, or an id followed by a path. Plain ids are read here; the
      // reading saturates at S32_MAX like scriptAtoi.
      const char* p = name;
      U64 id = 0;
      while (*p >= '0' && *p <= '9')
      {
         // Further digits are skipped once the limit is passed, so 4294967297 reads as S32_MAX
         // instead of wrapping to id 1.
         if (id <= U64(S32_MAX))
            id = id * 10 + U32(*p - '0');
         p++;
      }
      SimObject* object = findObject(SimObjectId(id > U64(S32_MAX) ? U32(S32_MAX) : U32(id)));
      // Text between the digits and the slash is ignored: "12abc/x" looks for "x" under object 12.
      const char* slash = *p ? std::strchr(p, '/') : nullptr;
      if (!slash || !object)
         return object;
      return object->findObject(slash + 1);
   }
   const char* slash = std::strchr(name, '/');
   // Only the part before the slash is looked up: "Group/child" gives length 5, and "child" is
   // then sought in the object found.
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
   Host::MutexLock guard(queueLock());
   return gCurrentTime;
}

SimTime getTargetTime()
{
   return gTargetTime;
}

void advanceToTime(SimTime time)
{
   // Held for the whole advance, so other threads wait to post while events run; the running
   // events themselves can still post and cancel.
   Host::MutexLock guard(queueLock());
   gTargetTime = time;
   // The head is read afresh each time, so events posted by a running event also run now if they
   // are due by the target time.
   while (gEventQueue && gEventQueue->time <= time)
   {
      SimEvent* event = gEventQueue;
      // Unlinked before it runs, so an event that cancels itself, or its object's events, is not
      // deleted while in use.
      gEventQueue = event->nextEvent;
      event->nextEvent = nullptr;
      // Delays count from the event's own time: in an advance to 200, an event at 100 that
      // schedules 50 ahead posts for 150, which still runs in this advance.
      gCurrentTime = event->time;
      SimObject* destination = event->destObject;
      if (!(destination->getFlags() & SimObject::FlagDeleted))
         event->process(destination);
      // The destination may have ended during process, so it is not touched again.
      delete event;
   }
   gCurrentTime = time;
}

void advanceTime(SimTime delta)
{
   // Keeps reading the clock and advancing it one step for other threads.
   Host::MutexLock guard(queueLock());
   advanceToTime(gCurrentTime + delta);
}

// ---- Events -------------------------------------------------------------------------

U32 postEvent(SimEvent* event, SimTime time, SimObject* destination)
{
   // Takes ownership of the event whatever happens; 0 means it was not queued. The time is
   // absolute, not a delay.
   if (!event)
      return 0;
   // Locked by hand so that a refused event is deleted after the unlock.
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
   SimEvent** walk = &gEventQueue;
   // With 10, 20 and 30 queued, a new event for 20 goes in just before 30.
   while (*walk && (*walk)->time <= time)
      walk = &(*walk)->nextEvent;
   event->nextEvent = *walk;
   *walk = event;
   // Read before unlocking, because another thread may then run and delete the event.
   U32 sequence = event->sequenceCount;
   queueLock().unlock();
   return sequence;
}

U32 postCurrentEvent(SimEvent* event, SimObject* destination)
{
   Host::MutexLock guard(queueLock());
   return postEvent(event, gCurrentTime, destination);
}

// An unknown number, or that of the event now running, has no effect.
void cancelEvent(U32 sequenceCount)
{
   SimEvent* taken;
   {
      Host::MutexLock guard(queueLock());
      taken = unlinkEvents([sequenceCount](SimEvent* e) { return e->sequenceCount == sequenceCount; }, true);
   }
   destroyEvents(taken);
}

// advanceToTime reads the destination's flags, so an object's events must be gone before its
// memory is.
void cancelPendingEvents(SimObject* object)
{
   SimEvent* taken;
   {
      Host::MutexLock guard(queueLock());
      taken = unlinkEvents([object](SimEvent* e) { return e->destObject == object; }, false);
   }
   destroyEvents(taken);
}

bool isEventPending(U32 sequenceCount)
{
   Host::MutexLock guard(queueLock());
   return sequenceCount != 0 && findEvent(sequenceCount) != nullptr;
}

// An unknown event gives 0, the same as one due now. For an event posted at 300 for 500, at clock
// 380 this gives 120, getTimeSinceStart 80 and getScheduleDuration 200.
S32 getEventTimeLeft(U32 sequenceCount)
{
   Host::MutexLock guard(queueLock());
   SimEvent* event = sequenceCount ? findEvent(sequenceCount) : nullptr;
   return event ? S32(event->time - gCurrentTime) : 0;
}

S32 getTimeSinceStart(U32 sequenceCount)
{
   Host::MutexLock guard(queueLock());
   SimEvent* event = sequenceCount ? findEvent(sequenceCount) : nullptr;
   return event ? S32(gCurrentTime - event->startTime) : 0;
}

S32 getScheduleDuration(U32 sequenceCount)
{
   Host::MutexLock guard(queueLock());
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
   // "0" and the empty text mean no object, without a lookup.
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
   SimObject* reference = Sim::findObject(argv[2]);
   if (!reference)
   {
      // Only a reference text starting with '0' falls back to the root group; another unknown
      // reference schedules nothing.
      if (argv[2][0] != '0')
         return 0;
      reference = Sim::getRootGroup();
   }
   // Skips the function name, time and reference: schedule(100, 0, "echo", "hi") has argc 5 and
   // passes on 2 arguments.
   SimConsoleEvent* event = new SimConsoleEvent(argc - 3, argv + 3, false);
   return S32(Sim::postEvent(event, Sim::getCurrentTime() + delay, reference));
}

ConsoleMethod(SimObject, schedule, S32, 4, 0, "object.schedule(time, command, <arg1...argN>);")
{
   SimTime delay = delayOf(argv[2]);
   // command, object id, further arguments
   const S32 count = argc - 2;
   const char* stackArgs[16];
   const char** args = count <= 16 ? stackArgs : static_cast<const char**>(memoryAlloc(sizeof(char*) * count));
   // The id takes the place after the command: with argc 5 and the arguments "foo" and "a", count
   // is 3 and args holds "foo", the id and "a", the last from argv[4].
   args[0] = argv[3];
   args[1] = argv[1];
   for (S32 i = 2; i < count; i++)
      args[i] = argv[i + 2];
   // The event makes its own copies, so args can be freed right after.
   SimConsoleEvent* event = new SimConsoleEvent(count, args, true);
   if (args != stackArgs)
      memoryFree(args);
   return S32(Sim::postEvent(event, Sim::getCurrentTime() + delay, object));
}
