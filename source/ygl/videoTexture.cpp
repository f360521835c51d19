/*
 * Plays an Ogg file holding Theora video and, if present, Vorbis sound into a texture. setFile
 * parses the headers, readies the decoders and the sound source and starts a thread; that thread
 * reads pages, queues sound and converts a frame into the front bitmap when its time comes, and
 * refresh uploads it. getTheoraTime sets the pace, from the sound source's progress or from a
 * millisecond clock. mFrameLock guards the front bitmap and texture handle, the time map's lock
 * the clock, mDamageLock the damage notes. Decoder state has no lock, so the thread must be
 * stopped before that state is changed from outside.
 */
#include "ygl/videoTexture.h"

#include "audio/audio.h"
#include "audio/mixedStreamSource.h"
#include "console/console.h"
#include "core/resManager.h"
#include "platform/stream.h"
#include "platform/glEntryPoints.h"
#include "platform/platform.h"
#include "platform/platformThread.h"
#include "platform/profiler.h"
#include "platform/stringTable.h"
#include "ygl/gBitmap.h"
#include "ygl/theoraLibrary.h"
#include "host/hostClock.h"
#include "host/hostSync.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Upper bound for one stream read in bufferData; the last read of a file is usually shorter.
const U32 kReadSize = 4096;
// Counts S16 values over the output channels, not frames: a stereo buffer holds 8192 / 2 = 4096
// frames, a mono one 8192.
const U32 kSamplesPerBuffer = 8192;

/// Seconds by the real clock since the first call that found running unset; that
/// call sets it and takes fromTick.
F64 secondsRunOn(bool& running, U32& fromTick)
{
   const U32 now = Platform::getRealMilliseconds();
   if (!running)
   {
      running = true;
      fromTick = now;
   }
   // The difference is taken in 32 bits, so a counter that wraps still gives the right span: from
   // 0xFFFFFFF0 to 0x10 is 0x20, or 0.032 s.
   return F64(U32(now - fromTick)) * 0.001;
}

}  // namespace

// ---- MagicalBrindo ---------------------------------------------------------------------------

MagicalBrindo::MagicalBrindo() : mChunker(DataChunker::ChunkSize)
{
}

MagicalBrindo::~MagicalBrindo()
{
   reset();
}

// The caller holds mLock. A record comes back uninitialised or with old contents, so push must set
// its three fields.
MagicalBrindo::Record* MagicalBrindo::takeRecord()
{
   if (mFreeList)
   {
      Record* r = mFreeList;
      mFreeList = r->next;
      return r;
   }
   return static_cast<Record*>(mChunker.alloc(sizeof(Record)));
}

// The chain must already be cut off from mHead, because the test at the end reads mHead to decide
// whether records are still in use. The caller holds mLock.
void MagicalBrindo::releaseChain(Record* record)
{
   while (record)
   {
      Record* next = record->next;
      record->next = mFreeList;
      mFreeList = record;
      mCount--;
      record = next;
   }
   // With the list empty, the free list points only into the chunker's blocks, so it has to be
   // dropped together with them or takeRecord would hand out freed memory.
   if (!mHead)
   {
      // Nothing left: give the blocks back.
      mFreeList = nullptr;
      mChunker.freeBlocks();
   }
}

// The records are not walked: freeing the blocks releases them at once. U32(-1) in mLastBuffer
// stands for no buffer asked for yet.
void MagicalBrindo::reset()
{
   Host::MutexLock lock(mLock);
   mHead = nullptr;
   mFreeList = nullptr;
   mCount = 0;
   mLastBuffer = U32(-1);
   mChunker.freeBlocks();
}

// New records go in at the head, so the list runs from newest to oldest. advancetime and
// retireOldest rely on this when they cut off the tail.
void MagicalBrindo::push(U32 buffer, F64 seconds)
{
   Host::MutexLock lock(mLock);
   Record* r = takeRecord();
   r->buffer = buffer;
   r->seconds = seconds;
   r->next = mHead;
   mHead = r;
   mCount++;
}

// Removes the oldest record of the buffer and everything older, and returns their summed length.
// After pushes A 0.1, B 0.2, A 0.3, asking for B returns 0.2 + 0.1 = 0.3 and leaves the newer A.
// Asking for the same buffer twice in a row gives 0 the second time.
F64 MagicalBrindo::advancetime(U32 buffer)
{
   Host::MutexLock lock(mLock);
   if (buffer == mLastBuffer)
      return 0.0;
   // Remembered before the search, so repeated calls for an unknown buffer warn once and then
   // return 0 quietly.
   mLastBuffer = buffer;

   // The last occurrence in the list is the oldest record of that buffer.
   Record* previous = nullptr;
   Record* found = nullptr;
   Record* foundPrevious = nullptr;
   for (Record* r = mHead; r; previous = r, r = r->next)
      if (r->buffer == buffer)
      {
         found = r;
         foundPrevious = previous;
      }
   if (!found)
   {
      Con::warnf("MagicalBrindo::advancetime - no last occurrence for buffer %d found!", S32(buffer));
      return 0.0;
   }
   F64 sum = 0.0;
   for (Record* r = found; r; r = r->next)
      sum += r->seconds;
   // No predecessor means the match was the head itself, so the whole list goes.
   if (foundPrevious)
      foundPrevious->next = nullptr;
   else
      mHead = nullptr;
   releaseChain(found);
   return sum;
}

// Cuts the count oldest records off the tail and returns their summed length. With 5 records and
// count 2, the walk passes 3, cut ends on the third and the fourth and fifth are released. A count
// above mCount empties the list.
F64 MagicalBrindo::retireOldest(U32 count)
{
   Host::MutexLock lock(mLock);
   if (count == 0 || !mHead)
      return 0.0;
   count = std::min(count, mCount);
   // Keep the mCount - count newest records.
   U32 keep = mCount - count;
   Record* cut = nullptr;
   Record* r = mHead;
   for (U32 i = 0; i < keep; i++)
   {
      cut = r;
      r = r->next;
   }
   F64 sum = 0.0;
   for (Record* o = r; o; o = o->next)
      sum += o->seconds;
   if (cut)
      cut->next = nullptr;
   else
      mHead = nullptr;
   releaseChain(r);
   return sum;
}

F64 MagicalBrindo::totalSeconds() const
{
   Host::MutexLock lock(mLock);
   F64 sum = 0.0;
   for (Record* r = mHead; r; r = r->next)
      sum += r->seconds;
   return sum;
}

// ---- TheoraTexture ---------------------------------------------------------------------------

U32 TheoraTexture::smFrameWaitLimit = 500;

TheoraTexture::TheoraTexture()
{
   init();
}

// destroyTexture comes first because it waits for the playback thread, which writes both bitmaps.
// After that the back bitmap can go without a lock.
TheoraTexture::~TheoraTexture()
{
   destroyTexture();
   {
      Host::MutexLock lock(mFrameLock);
      delete mTextureHandle;
      mTextureHandle = nullptr;
      // When the texture object has taken over the front bitmap, this flag is false and only the
      // pointer is dropped; deleting it here would free it twice.
      if (mOwnsFrontBitmap)
         delete mFrontBitmap;
      mFrontBitmap = nullptr;
   }
   delete mBackBitmap;
   mBackBitmap = nullptr;
}

// Sets the pointers and flags that teardown tests, so an object that never opened a file can be
// destroyed. The clock and decode fields are set by setFile before its thread starts.
void TheoraTexture::init()
{
   mThread = nullptr;
   mStream = nullptr;
   mOpen = false;
   mRunning = false;
   mHasSound = false;
   mStreamSource = nullptr;
   mSoundHandle = 0;
   mTextureHandle = nullptr;
   mBackBitmap = nullptr;
   mFrontBitmap = nullptr;
   mOwnsFrontBitmap = false;
   mFrameDirty = false;
   mTheoraStreamReady = mVorbisStreamReady = false;
   mTheoraDecoderReady = mVorbisSynthesisReady = false;
   mSyncReady = false;
   mTimeMap.reset();
}

F64 TheoraTexture::tickSeconds() const
{
   return F64(U32(Platform::getRealMilliseconds() - mStartTick)) * 0.001;
}

void TheoraTexture::stopThread()
{
   if (mThread)
   {
      // Cleared before the delete, since the delete waits for the thread and the thread's loops
      // end on this flag. A thread that ended by itself still has its object here and is collected
      // the same way.
      mRunning = false;
      delete mThread;   // waits until the thread has left its loop
      mThread = nullptr;
      // Comes after the wait, so notes made in the thread's last moments are printed too.
      reportDamage();
   }
}

// A valid page closes the current damaged stretch, and its granule position moves the furthest
// time read forward. That time is what noteDamage reports as the place of the next loss.
void TheoraTexture::notePageRead(const ogg_page& page)
{
   mDecode.inDamage = false;
   const ogg_int64_t granule = ogg_page_granulepos(&page);
   // A negative position means that no packet ends on this page, so it carries no time.
   if (granule < 0)
      return;
   const int serial = ogg_page_serialno(&page);
   // A page of some other stream keeps -1, which the max below ignores. A Vorbis position counts
   // sample frames: 96000 at 48000 Hz is 2.0 s.
   F64 time = -1.0;
   if (serial == mTheoraStream.serialno)
      time = mTheora->granule_time(&mTheoraState, granule);
   else if (mHasSound && serial == mVorbisStream.serialno)
      time = F64(granule) / F64(mVorbisInfo.rate);
   mDecode.readTime = std::max(mDecode.readTime, time);
}

// One damaged stretch can make ogg_sync_pageout fail several times; inDamage lets the first
// failure count and ignores the rest until a valid page arrives.
void TheoraTexture::noteDamage()
{
   if (mDecode.inDamage)
      return;
   mDecode.inDamage = true;
   // The pages lost here leave a hole in their stream: that hole is this place.
   mDecode.holesExpected[0]++;
   // Index 0 is the video stream and 1 the sound. Both are raised because the lost bytes do not
   // tell which stream they belonged to.
   mDecode.holesExpected[1]++;
   notePlace(mDecode.readTime);
}

// Avoids reporting one loss twice. Damage raises the count to 1, the hole it leaves takes it back
// to 0 silently, and a further hole with the count at 0 is noted as a place of its own.
void TheoraTexture::noteHole(U32 stream, F64 time)
{
   if (mDecode.holesExpected[stream])
      mDecode.holesExpected[stream]--;
   else
      notePlace(time);   // pages missing without damaged bytes around them
}

void TheoraTexture::notePlace(F64 time)
{
   // The count lives in mDecode and is not lowered when reportDamage empties the list, so the
   // limit holds for the whole file, not for each report.
   if (mDecode.placesNoted >= MaxDamagePlaces)
      return;
   mDecode.placesNoted++;
   Host::MutexLock lock(mDamageLock);
   mSkippedAt.push_back(time);
}

void TheoraTexture::noteStopped(F64 time)
{
   Host::MutexLock lock(mDamageLock);
   mStopPending = true;
   mStoppedAt = time;
}

// Prints and clears what the playback thread has noted, and returns whether there was anything.
// The notes are copied out under the lock and printed after it is released, so the thread does not
// wait on console output.
bool TheoraTexture::reportDamage()
{
   Vector<F64> skipped;
   bool stopped;
   F64 stoppedAt;
   {
      Host::MutexLock lock(mDamageLock);
      if (mSkippedAt.empty() && !mStopPending)
         return false;
      skipped = mSkippedAt;
      mSkippedAt.clear();
      stopped = mStopPending;
      stoppedAt = mStoppedAt;
      mStopPending = false;
   }
   const char* name = mFileName ? mFileName : "";
   for (F64 at : skipped)
      Con::errorf("TheoraTexture - '%s' is damaged: data after %.2f s could not be read and was skipped.", name, at);
   if (stopped)
      Con::errorf("TheoraTexture - '%s' is damaged or cut short: the video stops at %.2f s, before its end.", name,
                  stoppedAt);
   return true;
}

void TheoraTexture::stopSound()
{
   if (mSoundHandle)
   {
      alxStop(mSoundHandle);
      mSoundHandle = 0;
   }
   // The source pointer and the buffer times go under one hold of the clock's lock, so
   // getTheoraTime sees both or neither.
   Host::MutexLock lock(mTimeMap.getLock());
   mStreamSource = nullptr;
   mTimeMap.reset();
}

// Replaces whatever was playing. A stream that cannot be opened, a Theora library that is not
// there or bad headers return false with the object closed; trouble with the sound only drops the
// sound and the video still plays.
bool TheoraTexture::setFile(const char* fileName)
{
   // The old thread uses the stream, the decoders and mDecode, so it must be gone before any of
   // them is replaced.
   stopThread();
   if (mOpen)
      destroyTexture();
   if (!fileName)
      fileName = "";

   mStream = ResourceManager ? ResourceManager->openStream(fileName) : nullptr;
   mTimeMap.reset();
   if (!mStream)
   {
      Con::errorf("TheoraTexture::setFile - Theora file '%s' not found.", fileName);
      return false;
   }
   mTheora = TheoraLibrary::get();
   if (!mTheora)
   {
      closeFile();
      return false;
   }

   Con::printf("TheoraTexture - Loading file '%s'", fileName);
   mFileName = StringTable->insert(fileName);
   {
      Host::MutexLock lock(mDamageLock);
      mSkippedAt.clear();
      mStopPending = false;
   }
   // A fresh state forgets the granule bases, time shift and hole counts of the previous file,
   // which would misplace this file's frames and sound.
   mDecode = DecodeState();
   mSoundFramesOut = 0;
   ogg_sync_init(&mOggSync);
   mSyncReady = true;
   mAtEnd = false;
   mTheora->info_init(&mTheoraInfo);
   mTheora->comment_init(&mTheoraComment);
   vorbis_info_init(&mVorbisInfo);
   vorbis_comment_init(&mVorbisComment);
   mTheoraStreamReady = mVorbisStreamReady = false;

   if (!parseHeaders())
   {
      // Works after a partial parse too: the info and comment structures were initialised above,
      // and the ready flags tell which streams exist.
      releaseHeaderState(true, true);
      closeFile();
      Con::errorf("TheoraTexture::setFile - Failed to parse Ogg headers");
      return false;
   }

   if (mTheora->decode_init(&mTheoraState, &mTheoraInfo) != 0)
   {
      releaseHeaderState(true, true);
      closeFile();
      Con::errorf("TheoraTexture::setFile - Failed to parse Ogg headers");
      return false;
   }
   mTheoraDecoderReady = true;
   F64 fps = mTheoraInfo.fps_denominator ? F64(mTheoraInfo.fps_numerator) / F64(mTheoraInfo.fps_denominator) : 0.0;
   Con::printf("   Ogg logical stream %x is Theora %dx%d %.02f fps video", U32(mTheoraStream.serialno),
               S32(mTheoraInfo.width), S32(mTheoraInfo.height), fps);
   Con::printf("      - Frame content is %dx%d with offset (%d,%d).", S32(mTheoraInfo.frame_width),
               S32(mTheoraInfo.frame_height), S32(mTheoraInfo.offset_x), S32(mTheoraInfo.offset_y));

   mHasSound = false;
   if (mVorbisStreamReady)
   {
      // The rate is a divisor in the sound timing and the channel count sizes the output, so zero
      // or negative values are refused before synthesis starts.
      if (mVorbisInfo.channels < 1 || mVorbisInfo.rate < 1 || vorbis_synthesis_init(&mVorbisDsp, &mVorbisInfo) != 0)
      {
         Con::errorf("Error parsing Vorbis stream headers; corrupt stream? (bad synthesis_headerin)");
      }
      else
      {
         vorbis_block_init(&mVorbisDsp, &mVorbisBlock);
         mVorbisSynthesisReady = true;
         Con::printf("   Ogg logical stream %x is Vorbis %d channel %d Hz audio.", U32(mVorbisStream.serialno),
                     mVorbisInfo.channels, S32(mVorbisInfo.rate));

         mTimeMap.reset();
         AudioDescriptionValues desc = {};
         desc.volume = 1.0f;
         desc.isLooping = false;
         desc.isStreaming = true;
         desc.is3D = false;
         desc.referenceDistance = 1.0f;
         desc.maxDistance = 100.0f;
         desc.coneInsideAngle = 360;
         desc.coneOutsideAngle = 360;
         desc.coneOutsideVolume = 1.0f;
         desc.coneVector = Point3F(0.0f, 0.0f, 1.0f);
         desc.environmentLevel = 0.0f;
         desc.loopCount = -1;
         desc.minLoopGap = 0;
         desc.maxLoopGap = 0;
         desc.type = 1;
         AudioRefusal why;
         // The source is only created here. The playback thread starts it once the first buffers
         // are queued.
         mSoundHandle = alxCreateSource(&desc, "oggMixedStream", nullptr, nullptr, &why);
         const std::string reason = why.describe();
         if (!mSoundHandle && !reason.empty())
            Con::warnf("TheoraTexture - the sound of '%s' was not started: %s; the video plays without it.",
                       mFileName, reason.c_str());
         else if (!mSoundHandle)
            Con::errorf("Could not alxCreateSource for oggMixedStream.\n");
         else
         {
            // The cast gives null if the handle leads to another kind of stream. The source is
            // then stopped, as nothing here could feed it.
            mStreamSource = dynamic_cast<OggMixedStreamSource*>(alxFindStreamSource(mSoundHandle));
            if (!mStreamSource)
            {
               alxStop(mSoundHandle);
               mSoundHandle = 0;
               Con::errorf("Could not find oggMixedStreamSource ptr.");
            }
            else
               mHasSound = true;
         }
      }
      // Without sound the Vorbis state goes at once; with mHasSound false, readData no longer
      // feeds that stream and timing falls to the tick clock.
      if (!mHasSound)
         releaseHeaderState(false, true);
   }
   else
   {
      vorbis_comment_clear(&mVorbisComment);
      vorbis_info_clear(&mVorbisInfo);
   }

   if (!mOpen)
   {
      // Needs the frame size from the headers and must come before the thread starts, since
      // convertFrame writes into these bitmaps.
      makeFrameBitmap();
      mOpen = true;
   }

   if (mOpen && !mRunning)
   {
      mRunning = true;
      {
         // The clock goes back to zero before the thread exists. Clearing mSoundPlayedOut and
         // mSoundLost also makes secondsRunOn take new start ticks for this file.
         Host::MutexLock lock(mTimeMap.getLock());
         mPlayTime = 0.0;
         mPlayedSeconds = 0.0;
         mRetiredBuffers = 0;
         mSoundStarted = false;
         mClockStopped = false;
         mStopTime = 0.0;
         mSoundDecoded = false;
         mSoundPlayedOut = false;
         mSoundLost = false;
      }
      mStartTick = Platform::getRealMilliseconds();
      mThread = new Thread(&TheoraTexture::playbackThreadEntry, this);
   }
   return true;
}

// Frees the chosen halves of the decoder state; the ready flags keep parts that were never set up
// from being cleared. The sound half can go alone while the video plays on, but the page reader
// shared by both goes with the video half. The playback thread must not be running.
void TheoraTexture::releaseHeaderState(bool theora, bool vorbis)
{
   if (vorbis)
   {
      if (mVorbisSynthesisReady)
      {
         // The block and the synthesis state refer to mVorbisInfo, so they are cleared before it.
         vorbis_block_clear(&mVorbisBlock);
         vorbis_dsp_clear(&mVorbisDsp);
         mVorbisSynthesisReady = false;
      }
      if (mVorbisStreamReady)
      {
         ogg_stream_clear(&mVorbisStream);
         mVorbisStreamReady = false;
      }
      vorbis_comment_clear(&mVorbisComment);
      vorbis_info_clear(&mVorbisInfo);
      mHasSound = false;
   }
   if (theora)
   {
      if (mTheoraDecoderReady)
      {
         mTheora->clear(&mTheoraState);
         mTheoraDecoderReady = false;
      }
      if (mTheoraStreamReady)
      {
         ogg_stream_clear(&mTheoraStream);
         mTheoraStreamReady = false;
      }
      mTheora->comment_clear(&mTheoraComment);
      mTheora->info_clear(&mTheoraInfo);
      if (mSyncReady)
      {
         ogg_sync_clear(&mOggSync);
         mSyncReady = false;
      }
   }
}

void TheoraTexture::closeFile()
{
   if (mStream)
   {
      if (ResourceManager)
         ResourceManager->closeStream(mStream);
      mStream = nullptr;
   }
}

// Stops playback and closes the file in dependency order: thread, sound, decoders, stream. The
// bitmaps and the texture handle stay, so the last picture remains available until makeFrameBitmap
// or the destructor replaces them.
void TheoraTexture::destroyTexture()
{
   stopThread();
   stopSound();
   if (mHasSound)
   {
      releaseHeaderState(false, true);
      mHasSound = false;
      mTimeMap.reset();
   }
   if (mOpen)
   {
      releaseHeaderState(true, false);
      closeFile();
      mOpen = false;
   }
}

// Moves the next piece of the file into the Ogg page reader. A 10000 byte file arrives as 4096,
// 4096 and 1808 bytes. The end of the file and a failed read both set mAtEnd, so later calls
// return false at once.
bool TheoraTexture::bufferData()
{
   if (!mStream || mAtEnd)
      return false;
   U32 size = mStream->getStreamSize();
   U32 position = mStream->getPosition();
   // The comparison keeps size - position from wrapping to a huge unsigned value when the position
   // is at or past the end.
   U32 n = position < size ? std::min(kReadSize, size - position) : 0;
   if (n == 0)
   {
      mAtEnd = true;
      return false;
   }
   char* buffer = ogg_sync_buffer(&mOggSync, long(n));
   if (!buffer || !mStream->read(n, buffer))
   {
      mAtEnd = true;
      return false;
   }
   // Reported only after a successful read, so the bytes of a failed one never enter the page
   // reader.
   ogg_sync_wrote(&mOggSync, long(n));
   return true;
}

// Hands one page to the streams, reading from the file as needed. True means a page was delivered,
// not that a packet is complete, so callers ask for a packet again and loop. False means the data
// has run out.
bool TheoraTexture::readData()
{
   for (;;)
   {
      const int found = ogg_sync_pageout(&mOggSync, &mOggPage);
      if (found < 0)
      {
         // Bytes that are no valid page were skipped: the pages after them may be
         // buffered already, so look again before reading more.
         noteDamage();
         continue;
      }
      if (found > 0)
      {
         notePageRead(mOggPage);
         // The page is offered to both streams, and libogg refuses one whose serial number
         // differs. A page fetched for the video may thus fill the sound's queue, and the other
         // way round.
         ogg_stream_pagein(&mTheoraStream, &mOggPage);
         if (mHasSound)
            ogg_stream_pagein(&mVorbisStream, &mOggPage);
         return true;
      }
      if (!bufferData())
         return false;
   }
}

// Works in two steps: the opening pages are tried to find one Theora and one Vorbis stream, then
// packets are read until each stream found has its three headers. On failure the caller releases
// whatever was set up so far.
bool TheoraTexture::parseHeaders()
{
   mStream->setPosition(0);
   mAtEnd = false;
   if (!bufferData())
   {
      Con::errorf("TheoraTexture::parseHeaders - No theora stream headers found.");
      return false;
   }

   S32 theoraHeaders = 0;
   S32 vorbisHeaders = 0;
   ogg_packet packet;
   bool scanning = true;
   while (scanning)
   {
      while (ogg_sync_pageout(&mOggSync, &mOggPage) > 0)
      {
         // Ogg puts the first pages of its streams ahead of the others, so a page without that
         // mark ends the search. It has already left the page reader and must go to the streams
         // now, or its header packets would be lost.
         if (!ogg_page_bos(&mOggPage))
         {
            if (theoraHeaders)
               ogg_stream_pagein(&mTheoraStream, &mOggPage);
            if (vorbisHeaders)
               ogg_stream_pagein(&mVorbisStream, &mOggPage);
            scanning = false;
            break;
         }
         ogg_stream_state test;
         ogg_stream_init(&test, ogg_page_serialno(&mOggPage));
         ogg_stream_pagein(&test, &mOggPage);
         bool kept = false;
         if (ogg_stream_packetout(&test, &packet) == 1)
         {
            // The first packet is tried as Theora, then as Vorbis. Once a kind is found, later
            // streams of that kind are not kept.
            if (!theoraHeaders && mTheora->decode_header(&mTheoraInfo, &mTheoraComment, &packet) >= 0)
            {
               // The copy takes over the buffers that test points to. That is why kept skips the
               // ogg_stream_clear below, which would free memory now used by mTheoraStream.
               std::memcpy(&mTheoraStream, &test, sizeof(test));
               mTheoraStreamReady = true;
               theoraHeaders = 1;
               kept = true;
            }
            else if (!vorbisHeaders && vorbis_synthesis_headerin(&mVorbisInfo, &mVorbisComment, &packet) >= 0)
            {
               std::memcpy(&mVorbisStream, &test, sizeof(test));
               mVorbisStreamReady = true;
               vorbisHeaders = 1;
               kept = true;
            }
         }
         if (!kept)
            ogg_stream_clear(&test);
      }
      if (scanning && !bufferData())
         break;
   }

   if (!theoraHeaders)
   {
      Con::errorf("TheoraTexture::parseHeaders - No theora stream headers found.");
      return false;
   }

   while (theoraHeaders < 3 || (vorbisHeaders && vorbisHeaders < 3))
   {
      S32 result;
      // A packetout result of 0 means another page is needed and ends this inner loop; a negative
      // one is a gap, which cannot be tolerated among headers.
      while (theoraHeaders < 3 && (result = ogg_stream_packetout(&mTheoraStream, &packet)) != 0)
      {
         if (result < 0)
         {
            Con::errorf("TheoraPlayer::parseHeaders - Error parsing Theora stream headers; corrupt stream? (nothing read?)");
            return false;
         }
         if (mTheora->decode_header(&mTheoraInfo, &mTheoraComment, &packet) != 0)
         {
            Con::errorf("TheoraPlayer::parseHeaders - Error parsing Theora stream headers; corrupt stream?  (failed to decode)");
            return false;
         }
         theoraHeaders++;
      }
      while (vorbisHeaders && vorbisHeaders < 3 && (result = ogg_stream_packetout(&mVorbisStream, &packet)) != 0)
      {
         if (result < 0)
         {
            Con::errorf("Error parsing vorbis stream headers; corrupt stream? (nothing read?)");
            return false;
         }
         if (vorbis_synthesis_headerin(&mVorbisInfo, &mVorbisComment, &packet) != 0)
         {
            Con::errorf("Error parsing Vorbis stream headers; corrupt stream? (bad synthesis_headerin)");
            return false;
         }
         vorbisHeaders++;
      }
      // Checked before more data is asked for; otherwise a file that ends right after its headers
      // would be refused as cut short.
      if (theoraHeaders >= 3 && (!vorbisHeaders || vorbisHeaders >= 3))
         break;
      if (ogg_sync_pageout(&mOggSync, &mOggPage) > 0)
      {
         ogg_stream_pagein(&mTheoraStream, &mOggPage);
         if (vorbisHeaders)
            ogg_stream_pagein(&mVorbisStream, &mOggPage);
      }
      else if (!bufferData())
      {
         Con::errorf("TheoraTexture::parseHeaders - End of file while searching for codec headers.");
         return false;
      }
   }

   // A picture too large for a texture, or one outside its frame, is refused
   // before any bitmap is made.
   const theora_info& ti = mTheoraInfo;
   // The visible picture must lie inside the coded frame: width 864 with offset 5 and picture
   // width 854 ends at 859 and passes, while offset 16 ends at 870 and is refused. A zero on
   // either side of the frame rate gives no usable frame times.
   if (ti.width == 0 || ti.height == 0 || ti.width > MaxFrameSide || ti.height > MaxFrameSide || ti.frame_width == 0 ||
       ti.frame_height == 0 || ti.offset_x + ti.frame_width > ti.width ||
       ti.offset_y + ti.frame_height > ti.height || ti.fps_denominator == 0 || ti.fps_numerator == 0)
   {
      Con::errorf("TheoraPlayer::parseHeaders - Error parsing Theora stream headers; corrupt stream?  (failed to decode)");
      return false;
   }
   return true;
}

void TheoraTexture::makeFrameBitmap()
{
   // Only the picture: the coded frame's padding (its size rounds up to 16) is never shown.
   const U32 width = mTheoraInfo.frame_width;
   const U32 height = mTheoraInfo.frame_height;

   // Video-range YCbCr to RGB in fixed point with 8 fraction bits. Luma 16 gives (298 * 16 - 4768)
   // >> 8 = 0 and luma 235 gives 65262 >> 8 = 254; a chroma value of 128 gives 0 in the four
   // chroma tables, so grey stays grey.
   for (S32 i = 0; i < 256; i++)
   {
      mYTable[i] = (298 * i - 4768) >> 8;
      mRVTable[i] = (409 * i - 52224) >> 8;
      mGVTable[i] = (208 * i - 26496) >> 8;
      mGUTable[i] = (100 * i - 12672) >> 8;
      mBUTable[i] = (516 * i - 65920) >> 8;
   }
   // Covers each sum convertFrame can form, so it needs no range check. Blue reaches furthest,
   // from -19 - 258 = -277 to 278 + 256 = 534, within -384 to 639.
   for (S32 v = -384; v < 640; v++)
      mClampTable[v + 384] = U8(v < 1 ? 0 : v >= 256 ? 255 : v);

   Host::MutexLock lock(mFrameLock);
   delete mBackBitmap;
   mBackBitmap = new GBitmap(width, height, false, GBitmap::RGB);
   std::memset(mBackBitmap->getBits(), 0, mBackBitmap->getByteSize());

   // The old texture (and the bitmap it owns) goes; a new one of this size comes.
   delete mTextureHandle;
   mTextureHandle = nullptr;
   if (mOwnsFrontBitmap)
      delete mFrontBitmap;
   mFrontBitmap = new GBitmap(width, height, false, GBitmap::RGB);
   std::memset(mFrontBitmap->getBits(), 0, mFrontBitmap->getByteSize());
   mOwnsFrontBitmap = true;
   // Without a texture manager the front bitmap still exists and stays owned here, so copyFrame
   // and the size queries work with no texture.
   if (TextureManager::isCreated())
   {
      mTextureHandle = new TextureHandle(nullptr, mFrontBitmap, CallerBitmapTexture, true);
      if (mTextureHandle->getObject())
         mOwnsFrontBitmap = false;   // the texture object keeps it
      else
      {
         delete mTextureHandle;
         mTextureHandle = nullptr;
      }
   }
   mFrameDirty = false;
   mShownFrameTime = 0.0;
   mFramesShown = 0;
   // A negative time means no decoded frame is waiting to be shown.
   mPendingFrameTime = -1.0;
}

U32 TheoraTexture::getWidth() const
{
   Host::MutexLock lock(mFrameLock);
   return mFrontBitmap ? mFrontBitmap->getWidth() : 0;
}

U32 TheoraTexture::getHeight() const
{
   Host::MutexLock lock(mFrameLock);
   return mFrontBitmap ? mFrontBitmap->getHeight() : 0;
}

F64 TheoraTexture::getShownFrameTime() const
{
   Host::MutexLock lock(mFrameLock);
   return mShownFrameTime;
}

// Issues GL calls, so it belongs on the thread that owns the GL context. Holding mFrameLock
// through the upload keeps convertFrame from overwriting the bits while they are read. The dirty
// flag drops even with no texture to fill.
void TheoraTexture::refresh()
{
   Host::MutexLock lock(mFrameLock);
   if (mFrameDirty && mTextureHandle)
      uploadFrame();
   mFrameDirty = false;
}

// The caller holds mFrameLock.
void TheoraTexture::uploadFrame()
{
   TextureObject* object = mTextureHandle->getObject();
   GBitmap* frame = mFrontBitmap;
   // The quick path needs storage made for this very bitmap and at least as large as the frame. A
   // frame of 854x480 in 1024x512 storage then sends the picture, a column at x = 854, a row at y
   // = 480 and the corner texel where they meet.
   const bool hasStorage = object && object->texGLName && frame && object->bitmap == frame &&
                           frame->getFormat() == GBitmap::RGB && frame->getWidth() && frame->getHeight() &&
                           object->texWidth >= frame->getWidth() && object->texHeight >= frame->getHeight();
   if (!hasStorage || TextureManager::smDisableSubImage || !TextureManager::canUpload())
   {
      // A whole upload (with its padded copy) makes or replaces the storage.
      mTextureHandle->refresh();
      return;
   }
   // Only the frame goes up, straight from the bitmap. Filtering at the frame's right and
   // bottom edges reads one texel past them: that column and row repeat the frame's last
   // ones, as the padding of a whole upload does.
   const GLsizei width = GLsizei(frame->getWidth());
   const GLsizei height = GLsizei(frame->getHeight());
   const U8* bits = frame->getBits();
   const U8* lastColumn = bits + U64(width - 1) * 3;
   const U8* lastRow = bits + U64(height - 1) * width * 3;
   glBindTexture(GL_TEXTURE_2D, object->texGLName);
   // Rows are packed at 3 bytes a pixel: 854 pixels make 2562 bytes, no multiple of 4, so GL's
   // default alignment would skew the picture.
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   // The one-texel-wide upload of the last column depends on this: GL then steps a full bitmap row
   // between texels instead of one pixel.
   glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
   glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bits);
   if (U32(width) < object->texWidth)
      glTexSubImage2D(GL_TEXTURE_2D, 0, width, 0, 1, height, GL_RGB, GL_UNSIGNED_BYTE, lastColumn);
   if (U32(height) < object->texHeight)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, height, width, 1, GL_RGB, GL_UNSIGNED_BYTE, lastRow);
   if (U32(width) < object->texWidth && U32(height) < object->texHeight)
      glTexSubImage2D(GL_TEXTURE_2D, 0, width, height, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, lastRow + U64(width - 1) * 3);
   // Back to GL's default, or later uploads of other widths would be read with this frame's row
   // length.
   glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

bool TheoraTexture::copyFrame(GBitmap& out)
{
   Host::MutexLock lock(mFrameLock);
   if (!mFrontBitmap)
      return false;
   out.allocateBitmap(mFrontBitmap->getWidth(), mFrontBitmap->getHeight(), false, GBitmap::RGB);
   std::memcpy(out.getBits(), mFrontBitmap->getBits(), mFrontBitmap->getByteSize());
   return true;
}

// Runs on the playback thread. The slow conversion goes into the back bitmap without a lock, and
// mFrameLock is held just for the copy to the front, so refresh and copyFrame wait briefly. If the
// decoder gives no picture or its planes are too small, the previous frame stays.
void TheoraTexture::convertFrame()
{
   yuv_buffer yuv;
   if (mTheora->decode_YUVout(&mTheoraState, &yuv) != 0 || !mBackBitmap)
      return;

   const U32 width = std::min<U32>(mTheoraInfo.frame_width, mBackBitmap->getWidth());
   const U32 height = std::min<U32>(mTheoraInfo.frame_height, mBackBitmap->getHeight());
   const U32 x0 = mTheoraInfo.offset_x;
   const U32 y0 = mTheoraInfo.offset_y;
   // 4:2:0 halves both chroma sides; other layouts are read by their own sizes.
   const U32 sx = yuv.uv_width < yuv.y_width ? 1 : 0;
   const U32 sy = yuv.uv_height < yuv.y_height ? 1 : 0;
   // Checks the last pixel of the picture against the planes, so the loops below need no checks.
   // With x0 + width = 854 and halved chroma, the last chroma column is 853 >> 1 = 426, which must
   // be below uv_width.
   if (x0 + width > U32(yuv.y_width) || y0 + height > U32(yuv.y_height) ||
       ((x0 + width - 1) >> sx) >= U32(yuv.uv_width) || ((y0 + height - 1) >> sy) >= U32(yuv.uv_height))
      return;

   const U8* clamp = mClampTable + 384;
   U8* dst = mBackBitmap->getBits();
   const U32 pitch = mBackBitmap->getWidth() * 3;
   for (U32 y = 0; y < height; y++)
   {
      // The product is signed and 64 bits wide, so a plane stored with a negative stride is
      // stepped backwards correctly.
      const U8* yRow = yuv.y + S64(y0 + y) * yuv.y_stride + x0;
      const U8* uRow = yuv.u + S64((y0 + y) >> sy) * yuv.uv_stride;
      const U8* vRow = yuv.v + S64((y0 + y) >> sy) * yuv.uv_stride;
      U8* out = dst + y * pitch;
      for (U32 x = 0; x < width; x++)
      {
         // The offset is added before halving, so chroma stays aligned with luma for odd offsets:
         // x0 = 5 reads chroma column 2 for the first pixel and 3 for the next two.
         U32 cx = (x0 + x) >> sx;
         S32 luma = mYTable[yRow[x]];
         S32 u = uRow[cx];
         S32 v = vRow[cx];
         out[0] = clamp[luma + mRVTable[v]];
         out[1] = clamp[luma - (mGUTable[u] + mGVTable[v])];
         out[2] = clamp[luma + mBUTable[u]];
         out += 3;
      }
   }

   Host::MutexLock lock(mFrameLock);
   if (mFrontBitmap && mFrontBitmap->getByteSize() == mBackBitmap->getByteSize())
      std::memcpy(mFrontBitmap->getBits(), mBackBitmap->getBits(), mBackBitmap->getByteSize());
   mFrameDirty = true;
}

bool TheoraTexture::soundStreamAlive() const
{
   // The sound layer deletes the stream when the sound is stopped from
   // elsewhere (stop-all, driver shutdown): look the handle up again.
   return mSoundHandle && alxFindStreamSource(mSoundHandle) == mStreamSource;
}

// Gives the play time in seconds. With a live sound source it is the length of the buffers taken
// off the queue plus the position within those still queued; without sound it is the tick clock.
// On the sound path mPlayTime only grows during a file, so time does not run backwards.
F32 TheoraTexture::getTheoraTime()
{
   if (!mOpen)
      return 0.0f;
   if (!mHasSound)
   {
      // The tick clock stands still once the thread has ended.
      Host::MutexLock lock(mTimeMap.getLock());
      return F32(mClockStopped ? mStopTime : tickSeconds());
   }

   Host::MutexLock lock(mTimeMap.getLock());
   if (!mStreamSource || !soundStreamAlive())
   {
      // The sound was stopped from elsewhere (stop-all, a louder sound took its voice):
      // time goes on by the clock from where the sound was, until the thread ends.
      if (mSoundStarted && !mClockStopped)
      {
         // The starting point is taken once, before secondsRunOn sets mSoundLost. Sound lost at
         // 12.5 s reads as 14.5 s two seconds later.
         if (!mSoundLost)
            mSoundLostAt = mPlayTime;
         mPlayTime = std::max(mPlayTime, mSoundLostAt + secondsRunOn(mSoundLost, mSoundLostTick));
      }
      return F32(mPlayTime);
   }
   ALuint source = mStreamSource->source;
   // The played count is read before the source's offset: a buffer taken off
   // the queue in between is then missed for one reading, never counted twice.
   U32 played = mStreamSource->getPlayedBufferCount();
   // Moves finished buffers from the time map into the running sum. With 7 played and 5 already
   // retired, the two oldest records are added.
   if (played > mRetiredBuffers)
   {
      mPlayedSeconds += mTimeMap.retireOldest(played - mRetiredBuffers);
      mRetiredBuffers = played;
   }
   ALint state = AL_INITIAL;
   alGetSourcei(source, AL_SOURCE_STATE, &state);
   F64 now = mPlayedSeconds;
   if (!mSoundStarted)
      ;   // a source stopped before it was started has played nothing
   else if (state == AL_STOPPED)
   {
      now += mTimeMap.totalSeconds();   // every queued buffer has played
      // Separates the end of the track from a source that merely ran dry. In the second case time
      // stands still until more sound is queued.
      if (mSoundDecoded)
      {
         // The sound track has played out: time goes on by the clock, so frames
         // at or past its end do not wait for sound that will never come.
         now += secondsRunOn(mSoundPlayedOut, mPlayedOutTick);
      }
   }
   else
   {
      // The offset counts from the first buffer still queued.
      ALfloat offset = 0.0f;
      alGetSourcef(source, AL_SEC_OFFSET, &offset);
      // Limited to the recorded length, because a buffer is queued shortly before its record is
      // pushed and the offset could otherwise run past what is known.
      now += std::clamp<F64>(offset, 0.0, mTimeMap.totalSeconds());
   }
   mPlayTime = std::max(mPlayTime, now);
   return F32(mPlayTime);
}

// Decodes packets until a frame is worth showing, and sets nextFrameTime to its time. False means
// playback was stopped or the data ran out. Late frames are decoded before being dropped, because
// later frames are built on them.
bool TheoraTexture::readyVideo(F64 lastFrameTime, F64& nextFrameTime)
{
   PROFILE_SCOPE(TheoraTexture_readyVideo);
   ogg_packet packet;
   for (;;)
   {
      if (!mRunning)
         return false;
      const int got = ogg_stream_packetout(&mTheoraStream, &packet);
      if (got < 0)
      {
         // A hole (a lost page): the packets after it follow.
         noteHole(0, getShownFrameTime());
         mDecode.videoGap = true;
         continue;
      }
      if (got > 0)
      {
         if (packet.e_o_s)
            mDecode.videoEnded = true;
         if (mTheora->decode_packetin(&mTheoraState, &packet) != 0)
            continue;
         // The decoder's own count does not include packets lost in a hole, while a packet's
         // granule position does. The first position fixes their normal difference; a larger one
         // after a hole becomes the shift. With a normal difference of 0, a count of 10.0 s
         // against a position of 10.5 s moves later frames by 0.5 s.
         const F64 counted = mTheora->granule_time(&mTheoraState, mTheoraState.granulepos);
         if (packet.granulepos >= 0)
         {
            const F64 offset = mTheora->granule_time(&mTheoraState, packet.granulepos) - counted;
            if (!mDecode.frameBaseKnown)
            {
               mDecode.frameBaseKnown = true;
               mDecode.frameBase = offset;
            }
            else if (mDecode.videoGap && offset > mDecode.frameBase)
               mDecode.frameTimeShift = offset - mDecode.frameBase;
            mDecode.videoGap = false;
         }
         nextFrameTime = counted + mDecode.frameTimeShift;
         F64 playTime = getTheoraTime();
         // A late frame is still shown if a second has passed since the last one. With the last at
         // 5.0 and the clock at 6.2, a frame for 6.0 is returned, so a slow machine keeps some
         // picture moving.
         if (nextFrameTime - playTime >= 0.0 || playTime - lastFrameTime >= 1.0)
            return true;
         continue;   // late: dropped
      }
      if (!readData())
         return false;
   }
}

// Fills free buffers with decoded sound or owed silence. True means no buffer is free for now;
// false means the sound data has ended, the source is gone or playback was stopped, and the thread
// does not call again.
bool TheoraTexture::readyAudio()
{
   PROFILE_SCOPE(TheoraTexture_readyAudio);
   S16 samples[kSamplesPerBuffer];
   const S32 channels = mVorbisInfo.channels;
   const S32 outChannels = channels == 1 ? 1 : 2;
   const S32 maxFrames = S32(kSamplesPerBuffer) / outChannels;
   for (;;)
   {
      if (!mRunning || !mStreamSource || !soundStreamAlive())
         return false;
      ALuint buffer = mStreamSource->getAvailableBuffer();
      if (!buffer)
         return true;

      float** pcm = nullptr;
      S32 frames = 0;
      // After a hole the sound decoded waits for the next granule position, which says
      // how much was lost: that much silence goes first.
      while (!mDecode.silenceOwed && (mDecode.soundGap || (frames = vorbis_synthesis_pcmout(&mVorbisDsp, &pcm)) <= 0))
      {
         ogg_packet packet;
         const int got = ogg_stream_packetout(&mVorbisStream, &packet);
         if (got > 0)
         {
            // Packets that fail to decode are passed over; their granule position is not used
            // either.
            if (vorbis_synthesis(&mVorbisBlock, &packet) == 0)
            {
               vorbis_synthesis_blockin(&mVorbisDsp, &mVorbisBlock);
               noteSoundPosition(packet.granulepos);
            }
         }
         else if (got < 0)
         {
            noteHole(1, F64(mSoundFramesOut.load()) / F64(mVorbisInfo.rate));
            mDecode.soundGap = true;
         }
         else if (!readData())
         {
            if (!mDecode.soundGap)
               return false;
            // Clearing the flag lets the loop reach the samples still held by the decoder; the
            // next failed read then finds no gap and ends the sound.
            mDecode.soundGap = false;   // no position after the hole: what was decoded plays
         }
         if (!mRunning)
            return false;
      }

      S32 used;
      if (mDecode.silenceOwed)
      {
         // Sound lost in a hole: silence of its length, before the sound after it.
         used = S32(std::min<U64>(mDecode.silenceOwed, U64(maxFrames)));
         std::memset(samples, 0, size_t(used) * outChannels * sizeof(S16));
         mDecode.silenceOwed -= U64(used);
      }
      else
      {
         used = std::min(frames, maxFrames);
         S16* out = samples;
         for (S32 i = 0; i < used; i++)
            // More than two channels keep the first two.
            for (S32 c = 0; c < outChannels; c++)
            {
               // Clamped as a float: a wild or NaN sample never reaches the integer cast.
               F32 v = pcm[c][i] * 32767.0f;
               // Written as a negated comparison because NaN fails every comparison, so it lands
               // here and becomes -32768.
               if (!(v > -32768.0f))
                  v = -32768.0f;
               else if (v > 32767.0f)
                  v = 32767.0f;
               *out++ = S16(v);
            }
         // Tells the decoder how much was used; the rest waits for the next buffer. Of 5000 stereo
         // frames, 4096 go now and 904 later.
         vorbis_synthesis_read(&mVorbisDsp, used);
      }
      // Silence counts too, since noteHole and noteSoundPosition take this sum as the position in
      // the sound track.
      mSoundFramesOut += U64(used);

      ALenum format = outChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
      // Recorded only once queued: a buffer that never plays must not count on
      // the clock. Only this thread takes buffers off the queue, so the record
      // is in place before the buffer can be counted as played.
      if (mStreamSource->queueBuffer(buffer, format, samples, ALsizei(used * outChannels * sizeof(S16)),
                                     ALsizei(mVorbisInfo.rate)))
         mTimeMap.push(buffer, F64(used) / F64(mVorbisInfo.rate));
      // Reading the error also clears it, so a failed queueing is not blamed on a later OpenAL
      // call.
      alGetError();
   }
}

// Compares a packet's granule position with the frames produced so far, to learn how much a hole
// swallowed. With a base of 0 and 48000 frames made, position 52800 means 4800 are lost, or 0.1 s
// at 48000 Hz. A negative position tells nothing and leaves the gap open.
void TheoraTexture::noteSoundPosition(S64 granulePosition)
{
   if (granulePosition < 0)
      return;
   // With a null pointer the call just counts the frames decoded but not yet taken. They belong to
   // the sum because the position refers to the end of the packet just decoded.
   const S64 pending = vorbis_synthesis_pcmout(&mVorbisDsp, nullptr);
   const S64 frames = S64(mSoundFramesOut.load() + mDecode.silenceOwed) + pending;
   if (!mDecode.soundBaseKnown)
   {
      // The first position found fixes the offset between the file's numbering and the frames
      // counted here, so a track that does not start at zero is not taken for a loss.
      mDecode.soundBaseKnown = true;
      mDecode.soundBase = granulePosition - frames;
   }
   else if (mDecode.soundGap)
   {
      // No more silence than a minute: a granule position far off is damage too.
      const S64 lost = granulePosition - mDecode.soundBase - frames;
      if (lost > 0)
         mDecode.silenceOwed += U64(std::min<S64>(lost, S64(mVorbisInfo.rate) * 60));
   }
   mDecode.soundGap = false;
}

void TheoraTexture::playbackThreadEntry(void* self)
{
   static_cast<TheoraTexture*>(self)->playbackThread();
}

// In each round sound buffers are topped up first, then the next frame is found, awaited and
// converted. The loop ends when both streams have run out or mRunning is cleared, and the sound
// source and clock are then put to rest here.
void TheoraTexture::playbackThread()
{
   // running, the play time and the start tick were set by setFile before
   // the thread started, so a stop that comes first is never overwritten.
   bool soundAlive = mHasSound;
   bool videoAlive = true;
   F64 lastFrameTime = 0.0;
   F64 nextFrameTime = 0.0;
   bool soundStarted = false;

   while (mRunning)
   {
      if (soundAlive)
      {
         soundAlive = readyAudio();
         if (!soundAlive && mRunning)
         {
            // Every sample is queued: once the source stops, the sound has played out.
            Host::MutexLock lock(mTimeMap.getLock());
            mSoundDecoded = true;
         }
      }
      if (videoAlive)
         videoAlive = readyVideo(lastFrameTime, nextFrameTime);
      if (!videoAlive && !soundAlive)
         break;
      // Comes after the first readyAudio and readyVideo calls, so sound is queued and a first
      // frame has been sought before the sound clock starts to move.
      if (!soundStarted && mHasSound)
      {
         soundStarted = true;
         alxPlay(mSoundHandle);
         Host::MutexLock lock(mTimeMap.getLock());
         mSoundStarted = true;
      }
      if (!videoAlive)
      {
         // Sound goes on alone: wait for its buffers to play out.
         Host::sleepMilliseconds(2);
         continue;
      }
      mPendingFrameTime = nextFrameTime;
      // The limit keeps a clock that stands still, as with a source run dry, from blocking the
      // loop: at 500 rounds of 2 ms the frame is shown after about a second. That also lets
      // readyAudio run again and refill the queue.
      for (U32 i = 0; i < smFrameWaitLimit && mRunning && nextFrameTime - getTheoraTime() >= 0.0; i++)
         Host::sleepMilliseconds(2);
      if (!mRunning)
         break;
      // The picture changes before its time is published, so getShownFrameTime does not run ahead
      // of the bitmap.
      convertFrame();
      {
         Host::MutexLock lock(mFrameLock);
         mShownFrameTime = nextFrameTime;
      }
      mPendingFrameTime = -1.0;
      mFramesShown++;
      // This is the clock's time, not the frame's own, because readyVideo compares it with the
      // clock to see how long the picture has stood still.
      lastFrameTime = getTheoraTime();
   }

   // Run out of data, not stopped: a video whose last frame never came was cut there.
   if (mRunning && !mDecode.videoEnded)
      noteStopped(getShownFrameTime());
   if (mHasSound)
   {
      if (mSoundHandle)
         alxStop(mSoundHandle);
      Host::MutexLock lock(mTimeMap.getLock());
      mTimeMap.reset();
      mSoundHandle = 0;
      mStreamSource = nullptr;
   }
   {
      // From here getTheoraTime returns a fixed value: mStopTime without sound, the last mPlayTime
      // with it.
      Host::MutexLock lock(mTimeMap.getLock());
      mStopTime = tickSeconds();
      mClockStopped = true;
   }
   // mThread stays set after the thread ends by itself; stopThread deletes it later and prints the
   // damage notes.
   mRunning = false;
}
