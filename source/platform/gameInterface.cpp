#include "platform/gameInterface.h"
#include "platform/neverDestroyed.h"
#include "platform/platformAssert.h"
#include "platform/platformFile.h"
#include "platform/platformMemory.h"
#include "host/hostLog.h"
#include "platform/fileStream.h"
#include "host/hostProcess.h"
#include "host/hostSync.h"
#include "host/hostFiles.h"
#include <string>

GameInterface* gGame = nullptr;
bool gRedrawEnabled = true;

namespace {

/// The queue lock: created by the first game object (during static construction)
/// and never destroyed, so producers may post until the process ends.
Host::Mutex& queueLock()
{
   static NeverDestroyed<Host::Mutex> lock;
   return lock.object;
}

/// The journal file opened by saveJournal and playJournal: one stream for the whole
/// process, reopened whenever a journal mode starts; never destroyed.
FileStream& journalFile()
{
   static NeverDestroyed<FileStream> stream;
   return stream.object;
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
      LogSink::errorf("GameInterface::postEvent - refused a record of type %u with size %u.", U32(event.type), size);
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
      LogSink::errorf("GameInterface::processEvent - dropped a malformed record (type %u, size %u).",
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
   // Running out at a record boundary is the journal's normal end; a few stray bytes
   // after the last record are damage.
   U32 left = mJournalStream ? mJournalStream->getStreamSize() - mJournalStream->getPosition() : 0;
   bool ok = left > 0 && mJournalStream->read(sizeof(GameEvent), &record.header);
   if (left > 0 && !ok)
      LogSink::errorf("Journal playback - truncated record header; playback ends.");
   if (ok)
   {
      // The size comes from the file: it must fit the record buffer and suit its type
      // before the rest is read or any handler sees the record.
      U32 size = record.header.size;
      ok = size >= sizeof(GameEvent) && size <= MaxEventRecordSize &&
           mJournalStream->read(size - sizeof(GameEvent), record.bytes + sizeof(GameEvent));
      if (ok && !isEventRecordValid(&record.header))
      {
         LogSink::errorf("Journal playback - malformed record (type %u, size %u); playback ends.",
                     U32(record.header.type), size);
         ok = false;
      }
      else if (!ok)
         LogSink::errorf("Journal playback - truncated or oversized record (size %u); playback ends.", size);
   }

   if (!ok)
   {
      endJournalPlayback();
      return;
   }

   if (mJournalBreak && mJournalStream->getPosition() == mJournalStream->getStreamSize())
      Host::debugBreakIfAttached();
   processEvent(&record.header);
}

void GameInterface::endJournalPlayback()
{
   Host::MutexLock guard(queueLock());
   if (mJournalBreak)
   {
      mRunning = false;
      return;
   }
   mJournalMode = JournalOff;
   if (mJournalStream == &journalFile())
      journalFile().close();
   mJournalStream = nullptr;
}

bool GameInterface::saveJournal(const char* fileName)
{
   Host::MutexLock guard(queueLock());
   FileStream& stream = journalFile();
   stream.close();
   mJournalStream = nullptr;
   mJournalMode = JournalOff;

   // Journals are written only below the game folder, like every other file.
   std::string name;
   if (fileName && Platform::makeWritePath(fileName, name))
   {
      // Missing folders are made, as for every other file written.
      Platform::createPath(name.c_str());
      std::string path;
      Host::resolvePath(name.c_str(), path);
      // The journal is created anew and written in place (not through a temporary
      // file), so that the file on disk always ends with the last whole record.
      Host::FileError error;
      Host::fileRemove(path.c_str(), &error);
      if (Host::getEntryType(path.c_str()) == Host::EntryType::Missing &&
          stream.open(path.c_str(), FileStream::ReadWrite))
      {
         mJournalStream = &stream;
         mJournalMode = JournalSave;
         return true;
      }
   }
   LogSink::errorf("saveJournal - unable to create the journal file \"%s\"; nothing is recorded.",
               fileName ? fileName : "");
   return false;
}

bool GameInterface::playJournal(const char* fileName, bool breakAtEnd)
{
   Host::MutexLock guard(queueLock());
   FileStream& stream = journalFile();
   stream.close();
   mJournalBreak = breakAtEnd;
   mJournalMode = JournalPlay;
   if (fileName && *fileName && stream.open(fileName, FileStream::Read))
   {
      mJournalStream = &stream;
      return true;
   }
   // Without a stream the first playback step finds the journal at its end.
   mJournalStream = nullptr;
   LogSink::errorf("playJournal - unable to open the journal file \"%s\".", fileName ? fileName : "");
   return false;
}

void GameInterface::journalWrite(U32 value)
{
   Host::MutexLock guard(queueLock());
   if (mJournalMode != JournalSave || !mJournalStream)
      return;
   mJournalStream->write(value);
   mJournalStream->flush();
}

bool GameInterface::journalRead(U32* value)
{
   if (mJournalMode != JournalPlay)
      return false;
   if (mJournalStream && mJournalStream->read(value))
      return true;
   LogSink::errorf("Journal playback - a recorded value is missing; playback ends.");
   endJournalPlayback();
   return false;
}

void GameInterface::journalScriptWrite(const char* fileName, const char* text, U32 size)
{
   Host::MutexLock guard(queueLock());
   if (mJournalMode != JournalSave || !mJournalStream)
      return;
   mJournalStream->writeString(fileName ? fileName : "", StreamMaxStringLength);
   U8 found = text ? 1 : 0;
   mJournalStream->write(found);
   if (found)
   {
      mJournalStream->write(size);
      if (size)
         mJournalStream->write(size, text);
   }
   mJournalStream->flush();
}

bool GameInterface::journalScriptRead(char* fileName, char** text, U32* size)
{
   *text = nullptr;
   *size = 0;
   fileName[0] = 0;
   if (mJournalMode != JournalPlay)
      return false;

   U8 found = 0;
   U32 count = 0;
   bool ok = mJournalStream && mJournalStream->readString(fileName) && mJournalStream->read(&found);
   if (ok && !found)
      return false;
   if (ok)
   {
      // The count comes from the file: it must fit in what the journal still holds.
      ok = mJournalStream->read(&count) &&
           count <= mJournalStream->getStreamSize() - mJournalStream->getPosition();
   }
   if (ok)
   {
      char* copy = static_cast<char*>(memoryAlloc(dsize_t(count) + 1));
      if (count && !mJournalStream->read(count, copy))
      {
         memoryFree(copy);
         ok = false;
      }
      else
      {
         copy[count] = 0;
         *text = copy;
         *size = count;
         return true;
      }
   }
   LogSink::errorf("Journal playback - damaged script entry for \"%s\"; playback ends.", fileName);
   endJournalPlayback();
   return false;
}

U32 GameInterface::getPendingEventCount()
{
   Host::MutexLock guard(queueLock());
   return mCurrentQueue->size();
}
