#include "platform/gameInterface.h"
#include "platform/platformAssert.h"
#include "platform/platformMemory.h"
#include "console/console.h"
#include "core/fileStream.h"
#include "host/host.h"
#include <new>

GameInterface* gGame = nullptr;

namespace {

/// The queue lock: created by the first game object (during static construction)
/// and never destroyed, so producers may post until the process ends.
Host::Mutex& queueLock()
{
   alignas(Host::Mutex) static unsigned char storage[sizeof(Host::Mutex)];
   static Host::Mutex* lock = new (storage) Host::Mutex();
   return *lock;
}

}  // namespace

GameInterface::GameInterface()
{
   gGame = this;
   queueLock();
}

GameInterface::~GameInterface()
{
   {
      Host::MutexLock guard(queueLock());
      for (Vector<GameEvent*>* queue : {&mEventQueue1, &mEventQueue2})
      {
         for (GameEvent* event : *queue)
            memoryFree(event);
         queue->clear();
      }
   }
   if (gGame == this)
      gGame = nullptr;
}

S32 GameInterface::main(S32, const char**)
{
   return 0;
}

void GameInterface::textureKill() {}
void GameInterface::textureResurrect() {}
void GameInterface::refreshWindow() {}

void GameInterface::postEvent(const GameEvent& event)
{
   // During playback only the journal feeds the game; a quit request still gets through.
   if (mJournalMode == JournalPlay && event.type != QuitEventType)
      return;

   U32 size = event.size;
   if (size < sizeof(GameEvent) || size > MaxEventRecordSize)
   {
      Con::errorf("GameInterface::postEvent - refused a record of type %u with size %u.", U32(event.type), size);
      return;
   }

   Host::MutexLock guard(queueLock());
   // Written under the lock so that the journal's record order is the queue's order,
   // and flushed so that the file always ends with a whole record.
   if (mJournalMode == JournalSave && mJournalStream)
   {
      mJournalStream->write(size, &event);
      mJournalStream->flush();
   }

   GameEvent* copy = static_cast<GameEvent*>(memoryAlloc(size));
   std::memcpy(copy, &event, size);
   mCurrentQueue->push_back(copy);
}

void GameInterface::processEvents()
{
   Vector<GameEvent*>* taken;
   {
      Host::MutexLock guard(queueLock());
      taken = mCurrentQueue;
      mCurrentQueue = (taken == &mEventQueue1) ? &mEventQueue2 : &mEventQueue1;
   }

   // Handlers may post; those records land in the other queue and run next pass.
   for (U32 i = 0; i < taken->size(); i++)
   {
      GameEvent* event = (*taken)[i];
      processEvent(event);
      memoryFree(event);
   }
   taken->clear();
}

void GameInterface::processEvent(const GameEvent* event)
{
   if (!mRunning)
      return;
   if (PlatformAssert::processingAssert())
      return;
   if (!isEventRecordValid(event))
   {
      Con::errorf("GameInterface::processEvent - dropped a malformed record (type %u, size %u).",
                  U32(event->type), U32(event->size));
      return;
   }

   switch (event->type)
   {
      case InputEventType:
         processInputEvent(reinterpret_cast<const InputEvent*>(event));
         break;
      case MouseMoveEventType:
         processMouseMoveEvent(reinterpret_cast<const MouseMoveEvent*>(event));
         break;
      case PacketReceiveEventType:
         processPacketReceiveEvent(reinterpret_cast<const PacketReceiveEvent*>(event));
         break;
      case TimeEventType:
         processTimeEvent(reinterpret_cast<const TimeEvent*>(event));
         break;
      case QuitEventType:
         processQuitEvent();
         break;
      case ConsoleEventType:
         processConsoleEvent(reinterpret_cast<const ConsoleEvent*>(event));
         break;
      case ConnectedReceiveEventType:
         processConnectedReceiveEvent(reinterpret_cast<const ConnectedReceiveEvent*>(event));
         break;
      case ConnectionAcceptEventType:
         processConnectionAcceptEvent(reinterpret_cast<const ConnectionAcceptEvent*>(event));
         break;
      case ConnectionStateEventType:
         processConnectionStateEvent(reinterpret_cast<const ConnectionStateEvent*>(event));
         break;
      default:
         break;
   }
}

void GameInterface::processPacketReceiveEvent(const PacketReceiveEvent*) {}
void GameInterface::processMouseMoveEvent(const MouseMoveEvent*) {}
void GameInterface::processInputEvent(const InputEvent*) {}
void GameInterface::processQuitEvent() {}
void GameInterface::processTimeEvent(const TimeEvent*) {}
void GameInterface::processConsoleEvent(const ConsoleEvent*) {}
void GameInterface::processConnectionAcceptEvent(const ConnectionAcceptEvent*) {}
void GameInterface::processConnectedReceiveEvent(const ConnectedReceiveEvent*) {}
void GameInterface::processConnectionStateEvent(const ConnectionStateEvent*) {}

void GameInterface::setJournal(JournalMode mode, FileStream* stream, bool breakAtEnd)
{
   Host::MutexLock guard(queueLock());
   mJournalMode = mode;
   mJournalStream = stream;
   mJournalBreak = breakAtEnd;
}

void GameInterface::journalProcess()
{
   if (mJournalMode != JournalPlay)
      return;

   static EventRecordBuffer record;
   bool ok = mJournalStream && mJournalStream->read(sizeof(GameEvent), &record.header);
   if (ok)
   {
      // The size comes from the file: it must fit the record buffer and suit its type
      // before the rest is read or any handler sees the record.
      U32 size = record.header.size;
      ok = size >= sizeof(GameEvent) && size <= MaxEventRecordSize &&
           mJournalStream->read(size - sizeof(GameEvent), record.bytes + sizeof(GameEvent));
      if (ok && !isEventRecordValid(&record.header))
      {
         Con::errorf("Journal playback - malformed record (type %u, size %u); playback ends.",
                     U32(record.header.type), size);
         ok = false;
      }
      else if (!ok)
         Con::errorf("Journal playback - truncated or oversized record (size %u); playback ends.", size);
   }

   if (!ok)
   {
      if (mJournalBreak)
         mRunning = false;
      else
         mJournalMode = JournalOff;
      return;
   }

   if (mJournalBreak && mJournalStream->getPosition() == mJournalStream->getStreamSize())
      Host::debugBreakIfAttached();
   processEvent(&record.header);
}

U32 GameInterface::getPendingEventCount()
{
   Host::MutexLock guard(queueLock());
   return mCurrentQueue->size();
}
