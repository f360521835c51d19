#pragma once
// The simulation manager: the named root sets and groups, lookup of objects by
// name, id or path, simulated time and the timed event queue through which
// scripts schedule calls and other threads hand calls to the main thread.
#include "console/objects/simBase.h"

class SimSet;
class SimGroup;
class SimDataBlockGroup;
namespace Con {
class ThreadCall;
}

/// A timed event addressed to an object. The queue owns an event from
/// Sim::postEvent until it runs, is cancelled or the queue shuts down; whoever
/// posts it never touches it again.
class SimEvent
{
public:
   /// Neighbours in the queue (time order), null at its ends and outside it.
   SimEvent* nextEvent = nullptr;
   SimEvent* prevEvent = nullptr;
   /// Simulated time when the event was posted.
   SimTime startTime = 0;
   /// Absolute simulated time at which the event runs.
   SimTime time = 0;
   /// The event's id as scripts see it.
   U32 sequenceCount = 0;
   /// Never null while queued.
   SimObject* destObject = nullptr;

   SimEvent() = default;
   virtual ~SimEvent() = default;
   SimEvent(const SimEvent&) = delete;
   SimEvent& operator=(const SimEvent&) = delete;

   /// Runs the event on its destination.
   virtual void process(SimObject* object) = 0;

   static void* operator new(dsize_t size);
   static void operator delete(void* ptr);
};

/// A scheduled script call: a method of the destination (on-object) or a
/// global function, "Namespace::function" included.
class SimConsoleEvent : public SimEvent
{
public:
   /// Copies argv[0..argc-1] (argv[0] the function or method name; for a
   /// method call argv[1] is the object's id text).
   SimConsoleEvent(S32 argc, const char** argv, bool onObject);
   ~SimConsoleEvent() override;

   /// The same event with the copied arguments in the event's own block, so
   /// that posting takes one allocation. Null when memory runs out.
   static SimConsoleEvent* create(S32 argc, const char** argv, bool onObject);

   void process(SimObject* object) override;

   S32 getArgc() const { return mArgc; }
   const char** getArgv() const { return const_cast<const char**>(mArgv); }
   bool isOnObject() const { return mOnObject; }

protected:
   S32 mArgc;
   /// argc pointers followed by the copied texts: a heap block of its own, or
   /// the end of the event's block for an event made by create().
   char** mArgv;
   bool mOnObject;
   bool mArgvInline = false;
   /// Where the script stood that posted the call (a null file when unknown);
   /// the call's messages name it.
   StringTableEntry mPlaceFile = nullptr;
   U32 mPlaceLine = 0;

private:
   struct InlineArguments
   {
   };
   void rememberPlace();
   SimConsoleEvent(S32 argc, char** argv, bool onObject, InlineArguments);
};

/// A global call made on another thread. Running it hands the result to the
/// waiting thread; an event destroyed without running (cancelled, or the
/// queue shutting down) wakes that thread with the empty result.
class SimConsoleThreadExecEvent : public SimConsoleEvent
{
public:
   explicit SimConsoleThreadExecEvent(Con::ThreadCall* call);
   ~SimConsoleThreadExecEvent() override;

   void process(SimObject* object) override;

private:
   Con::ThreadCall* mCall;
};

/// Evaluates a line of script text (console input) in the global scope.
class SimConsoleEvaluateEvent : public SimEvent
{
public:
   explicit SimConsoleEvaluateEvent(const char* text);
   ~SimConsoleEvaluateEvent() override;

   void process(SimObject* object) override;

private:
   char* mText;
};

namespace Sim {

// ---- Start and end -------------------------------------------------------------
/// Time 0, an empty queue, the dictionaries, "RootGroup" (id -1) and the other
/// named roots in their fixed order; the next object id is 1027 before the
/// roots other than "RootGroup" are registered. A second call does nothing.
void init();
/// Deletes "RootGroup" and with it every object of the tree, frees the
/// dictionaries and destroys every event still queued without running it.
void shutdown();
bool isInitialized();

// ---- Named roots (null outside init/shutdown) ---------------------------------
SimGroup* getRootGroup();
SimSet* getActiveActionMapSet();
SimSet* getGhostAlwaysSet();
SimSet* getLightSet();
SimSet* getWayPointSet();
SimSet* getfxReplicatorSet();
SimSet* getfxFoliageSet();
SimGroup* getActionMapGroup();
SimGroup* getClientGroup();
SimGroup* getGuiGroup();
SimGroup* getScriptClassGroup();
SimGroup* getGuiDataGroup();
SimGroup* getTCPGroup();
SimGroup* getClientConnectionGroup();
SimGroup* getChunkFileGroup();
SimDataBlockGroup* getDataBlockGroup();

// ---- Clock ------------------------------------------------------------------------
/// The time of the event being run, or the time last advanced to.
SimTime getCurrentTime();
/// The time being advanced to, or last advanced to (main thread only).
SimTime getTargetTime();
/// Runs every event due by time, in time order (equal times in posting order),
/// including events posted meanwhile for a time not after it; the current
/// time then becomes time.
void advanceToTime(SimTime time);
/// advanceToTime(current time + delta).
void advanceTime(SimTime delta);
/// The time of the earliest queued event; false when the queue is empty.
bool getNextEventTime(SimTime* time);

// ---- Events -----------------------------------------------------------------------
/// Queues event to run at time on destination; returns its sequence number.
/// A null destination, or a simulation not running, destroys the event and
/// returns 0. Any thread may post.
U32 postEvent(SimEvent* event, SimTime time, SimObject* destination);
/// postEvent at the current time.
U32 postCurrentEvent(SimEvent* event, SimObject* destination);
/// Destroys the queued event of that number; nothing when there is none.
void cancelEvent(U32 sequenceCount);
bool isEventPending(U32 sequenceCount);
/// Event time minus current time; 0 when no such event is queued.
S32 getEventTimeLeft(U32 sequenceCount);
/// Current time minus the event's posting time; 0 when none.
S32 getTimeSinceStart(U32 sequenceCount);
/// Event time minus posting time; 0 when none.
S32 getScheduleDuration(U32 sequenceCount);

/// Deletes every datablock of "DataBlockGroup" (last first) and restarts the
/// datablock ids at 3 and the modification keys at 0.
void deleteDataBlocks();

}  // namespace Sim
