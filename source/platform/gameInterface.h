#pragma once
// The game object: owner of the main loop and of the game event queue.
//
// Producers on any thread post event records; once per main-loop pass the main thread
// swaps the queue and dispatches every record by type to one virtual handler.
#include "platform/event.h"
#include "platform/tVector.h"

class FileStream;

class GameInterface
{
public:
   enum JournalMode
   {
      JournalOff = 0,
      JournalSave = 1,
      JournalPlay = 2,
   };

   GameInterface();
   virtual ~GameInterface();

   GameInterface(const GameInterface&) = delete;
   GameInterface& operator=(const GameInterface&) = delete;

   /// Runs the game; returns the process exit code.
   virtual S32 main(S32 argc, const char** argv);

   virtual void textureKill();
   virtual void textureResurrect();
   virtual void refreshWindow();

   /// Copies one record into the current queue. Callable from any thread.
   virtual void postEvent(const GameEvent& event);
   /// Dispatches every record posted since the previous call. Main thread only.
   virtual void processEvents();
   /// Dispatches one record at once, without queueing.
   virtual void processEvent(const GameEvent* event);

   // Type handlers; the record is freed after the handler returns.
   virtual void processPacketReceiveEvent(const PacketReceiveEvent* event);
   virtual void processMouseMoveEvent(const MouseMoveEvent* event);
   virtual void processInputEvent(const InputEvent* event);
   virtual void processQuitEvent();
   virtual void processTimeEvent(const TimeEvent* event);
   virtual void processConsoleEvent(const ConsoleEvent* event);
   virtual void processConnectionAcceptEvent(const ConnectionAcceptEvent* event);
   virtual void processConnectedReceiveEvent(const ConnectedReceiveEvent* event);
   virtual void processConnectionStateEvent(const ConnectionStateEvent* event);

   /// The playback step: once per main-loop pass, dispatches the next record of the
   /// journal being played back. Nothing happens unless the mode is JournalPlay.
   void journalProcess();

   /// Starts recording into fileName (created anew). False, with an error message and
   /// the journal off, when the file cannot be created.
   bool saveJournal(const char* fileName);
   /// Starts playing fileName back; with breakAtEnd the game stops after its last record.
   /// A file that cannot be opened ends playback in the first step.
   bool playJournal(const char* fileName, bool breakAtEnd);
   /// Appends a 4-byte value while recording; nothing otherwise.
   void journalWrite(U32 value);
   /// Reads a 4-byte value while playing back. A journal that has run out or is damaged
   /// ends playback (with an error message) and gives false.
   bool journalRead(U32* value);

   /// Script entries, written and read where a journaled script is executed. Writing:
   /// the file name (cut to 255 characters), whether the source was found and, when it
   /// was (text not null), the byte count and the bytes.
   void journalScriptWrite(const char* fileName, const char* text, U32 size);
   /// Reading: fills fileName (at least 256 bytes) with the recorded name. True when the
   /// source was found: *text is then a NUL-terminated copy of *size bytes, freed by the
   /// caller with memoryFree. False when it was not found (*text null), or when the entry
   /// is damaged or missing, which also ends playback; the caller reports
   /// "Journal script read (failed) for %s".
   bool journalScriptRead(char* fileName, char** text, U32* size);

   bool isRunning() const { return mRunning; }
   void setRunning(bool running) { mRunning = running; }
   bool isRestarting() const { return mRestart; }
   void setRestart(bool restart) { mRestart = restart; }

   JournalMode getJournalMode() const { return mJournalMode; }
   bool getJournalBreak() const { return mJournalBreak; }
   /// Attaches the journal stream (written while recording, read while playing back)
   /// and switches the mode. The stream stays owned by the caller.
   void setJournal(JournalMode mode, FileStream* stream, bool breakAtEnd = false);
   FileStream* getJournalStream() const { return mJournalStream; }

   /// Records waiting in the current queue (for diagnostics and tests).
   U32 getPendingEventCount();

protected:
   JournalMode mJournalMode = JournalOff;
   bool mRunning = true;
   bool mJournalBreak = false;
   bool mRestart = false;
   FileStream* mJournalStream = nullptr;

private:
   /// The journal ran out or is damaged: the game stops (break flag) or input goes live.
   void endJournalPlayback();

   Vector<GameEvent*> mEventQueue1;
   Vector<GameEvent*> mEventQueue2;
   Vector<GameEvent*>* mCurrentQueue = &mEventQueue1;
};

/// The process's game object (null only while none is constructed).
extern GameInterface* gGame;
/// Whether frames are drawn (off while a full-screen display is in the background).
extern bool gRedrawEnabled;
