#pragma once
// A texture that plays an Ogg file with a Theora video stream and, when there
// is one, a Vorbis sound stream. One decode thread reads the file, queues the
// decoded sound on a mixed stream of the sound layer and converts video frames
// into an RGB bitmap when the play clock reaches them; the main thread uploads
// the newest frame with refresh() before it draws.
#include "audio/audioTypes.h"
#include "platform/dataChunker.h"
#include "host/hostSync.h"
#include "platform/types.h"
#include "platform/tVector.h"
#include "ygl/gTexManager.h"

#include <ogg/ogg.h>
#include <theora/theora.h>
#include <vorbis/codec.h>

#include <atomic>

class GBitmap;
class Stream;
class Thread;
class OggMixedStreamSource;
struct TheoraLibrary;

/// The buffer time map: the sound buffers queued on the video's source, newest
/// first, each with the seconds of sound it holds. The play clock advances by
/// the durations of the buffers that have finished playing.
class MagicalBrindo
{
public:
   MagicalBrindo();
   ~MagicalBrindo();
   MagicalBrindo(const MagicalBrindo&) = delete;
   MagicalBrindo& operator=(const MagicalBrindo&) = delete;

   /// Forgets every record and the last buffer seen.
   void reset();
   /// Records a buffer just queued (at the head of the list).
   void push(U32 buffer, F64 seconds);
   /// Seconds played since the previous call, given the buffer playing now:
   /// 0 for the same buffer as before; otherwise the oldest record of that
   /// buffer and every older one are removed and their durations summed.
   F64 advancetime(U32 buffer);
   /// Removes the count oldest records; answers the sum of their durations.
   F64 retireOldest(U32 count);
   /// Sum of the durations of every record.
   F64 totalSeconds() const;
   U32 getCount() const { return mCount; }

   /// Guards the list and the play time it feeds.
   Host::Mutex& getLock() { return mLock; }

private:
   struct Record
   {
      U32 buffer;
      F64 seconds;
      Record* next;
   };

   Record* takeRecord();
   /// Moves the chain starting at record to the free list.
   void releaseChain(Record* record);

   Record* mHead = nullptr;
   Record* mFreeList = nullptr;
   U32 mCount = 0;
   U32 mLastBuffer = U32(-1);
   DataChunker mChunker;
   mutable Host::Mutex mLock;
};

class TheoraTexture
{
public:
   TheoraTexture();
   ~TheoraTexture();
   TheoraTexture(const TheoraTexture&) = delete;
   TheoraTexture& operator=(const TheoraTexture&) = delete;

   /// Clears the flags, thread, stream, sound and frame texture.
   void init();
   /// Stops what plays, opens the file, reads its headers and starts the
   /// decode thread. False (with a console error) when the file is missing or
   /// is not a Theora video; the texture is then closed.
   bool setFile(const char* fileName);
   /// Stops the thread and releases decoders, sound and file.
   void destroyTexture();
   /// Tells the decode thread to stop and waits for it; the file stays open and
   /// the last frame stays in the texture.
   void stop() { stopThread(); }
   /// Seconds of play: from the sound played when there is sound, else from
   /// the real-time clock since the thread started, standing still once the
   /// thread has ended. 0 when no video is open.
   F32 getTheoraTime();

   /// Uploads the newest decoded frame into the texture when it changed.
   /// Main thread, before drawing.
   void refresh();
   /// The frame texture (null when no video was opened or no texture
   /// manager exists).
   TextureHandle* getTexture() const { return mTextureHandle; }
   /// Copies the newest decoded frame into out (an RGB bitmap of the picture's
   /// size is made). False when no video was opened.
   bool copyFrame(GBitmap& out);

   bool isOpen() const { return mOpen; }
   bool isPlaying() const { return mRunning.load(); }
   bool hasSound() const { return mHasSound; }
   /// Seconds of sound queued since setFile, silence standing in for lost sound included.
   F64 getSoundSeconds() const { return mHasSound ? F64(mSoundFramesOut.load()) / F64(mVorbisInfo.rate) : 0.0; }
   /// The picture's size: the part of the coded frame a video shows.
   U32 getWidth() const;
   U32 getHeight() const;
   /// Frames converted since setFile, and the stream time of the newest one.
   U32 getFramesShown() const { return mFramesShown.load(); }
   F64 getShownFrameTime() const;
   /// Stream time of the decoded frame waiting for the clock; -1 when none.
   F64 getPendingFrameTime() const { return mPendingFrameTime.load(); }
   /// Main thread: prints, once each, every damaged place the decode thread skipped
   /// and that the video stopped before its last frame (damaged or cut short).
   /// Answers whether it printed.
   bool reportDamage();

   MagicalBrindo& getTimeMap() { return mTimeMap; }

   /// Largest frame side accepted from a file.
   static constexpr U32 MaxFrameSide = 4096;
   /// How many 2 ms sleeps the thread waits at most for a frame's time.
   static U32 smFrameWaitLimit;

private:
   static void playbackThreadEntry(void* self);
   void playbackThread();
   bool parseHeaders();
   /// Feeds up to 4096 more bytes to the sync state; false at the end of the file.
   bool bufferData();
   /// Gives the next page to the streams, reading more when needed; false at the end.
   bool readData();
   bool readyVideo(F64 lastFrameTime, F64& nextFrameTime);
   bool readyAudio();
   void convertFrame();
   /// Sends the front bitmap to the texture; the frame lock is held.
   void uploadFrame();
   void makeFrameBitmap();
   void releaseHeaderState(bool theora, bool vorbis);
   void closeFile();
   void stopThread();
   void stopSound();
   F64 tickSeconds() const;
   bool soundStreamAlive() const;

   Thread* mThread = nullptr;
   ogg_sync_state mOggSync;
   ogg_page mOggPage;
   ogg_stream_state mTheoraStream;
   ogg_stream_state mVorbisStream;
   theora_info mTheoraInfo;
   theora_comment mTheoraComment;
   theora_state mTheoraState;
   const TheoraLibrary* mTheora = nullptr;   ///< the decoder library, opened by setFile
   vorbis_info mVorbisInfo;
   vorbis_comment mVorbisComment;
   vorbis_dsp_state mVorbisDsp;
   vorbis_block mVorbisBlock;
   Stream* mStream = nullptr;
   bool mOpen = false;
   std::atomic<bool> mRunning{false};
   bool mHasSound = false;
   OggMixedStreamSource* mStreamSource = nullptr;
   AudioHandle mSoundHandle = 0;
   // Guarded by the time map's lock.
   F64 mPlayTime = 0.0;          ///< the newest answer of getTheoraTime (never falls)
   F64 mPlayedSeconds = 0.0;     ///< durations of the buffers taken off the queue
   U32 mStartTick = 0;
   U32 mRetiredBuffers = 0;      ///< buffers already added to the play time
   bool mSoundStarted = false;   ///< the thread has started the source
   bool mClockStopped = false;   ///< the thread has ended: a silent video's time stays at mStopTime
   F64 mStopTime = 0.0;
   bool mSoundDecoded = false;   ///< the whole sound track is queued
   bool mSoundPlayedOut = false; ///< ...and has played: the clock runs on from mPlayedOutTick
   U32 mPlayedOutTick = 0;
   bool mSoundLost = false;      ///< the sound was stopped from elsewhere: the clock runs on
   U32 mSoundLostTick = 0;       ///< ...from mSoundLostAt at this tick
   F64 mSoundLostAt = 0.0;
   MagicalBrindo mTimeMap;
   TextureHandle* mTextureHandle = nullptr;

   // Frames: the thread converts into the back bitmap, then copies it to the
   // front one under the frame lock; the main thread uploads the front one.
   GBitmap* mBackBitmap = nullptr;
   GBitmap* mFrontBitmap = nullptr;
   bool mOwnsFrontBitmap = false;
   bool mFrameDirty = false;
   F64 mShownFrameTime = 0.0;
   std::atomic<U32> mFramesShown{0};
   std::atomic<F64> mPendingFrameTime{-1.0};
   mutable Host::Mutex mFrameLock;

   // Damage the decode thread met, reported by the main thread.
   /// Decode thread: bytes that were no valid page, or a hole in a stream, met after
   /// the stream time read so far. A place ends at the next page read whole; each is
   /// reported once (at most MaxDamagePlaces of them for a file).
   void noteDamage();
   /// Decode thread: a hole in a stream (0 the picture, 1 the sound) met at that stream's
   /// time; a place of its own unless it comes from damaged bytes already noted.
   void noteHole(U32 stream, F64 time);
   void notePlace(F64 time);
   /// Decode thread: the picture ran out of data before its last frame, at time.
   void noteStopped(F64 time);
   /// Decode thread: a page read whole; its granule position moves the read time on.
   void notePageRead(const ogg_page& page);
   static constexpr U32 MaxDamagePlaces = 16;
   StringTableEntry mFileName = nullptr;
   Host::Mutex mDamageLock;
   Vector<F64> mSkippedAt;       ///< places noted, not yet reported
   bool mStopPending = false;
   F64 mStoppedAt = 0.0;

   // Stream time after holes (decode thread). The decoder numbers frames from the last
   // one it saw, so frames after lost ones are placed by the next granule position read;
   // sound lost in a hole is played as silence, so the picture stays with its sound.
   // Every file starts from a fresh one.
   struct DecodeState
   {
      F64 readTime = 0.0;          ///< stream time of the newest page read
      bool inDamage = false;       ///< no page read whole since the last damage
      U32 holesExpected[2] = {0, 0};   ///< per stream: damaged places noted whose hole is still to come
      U32 placesNoted = 0;
      F64 frameTimeShift = 0.0;    ///< added to the decoder's frame times after a hole
      F64 frameBase = 0.0;         ///< granule time less decoder time, before any hole
      bool frameBaseKnown = false;
      bool videoGap = false;       ///< a hole in the picture since its last granule position
      bool videoEnded = false;     ///< the picture's last frame was decoded
      U64 silenceOwed = 0;         ///< silent frames still to queue for lost sound
      S64 soundBase = 0;           ///< granule position less frames, before any hole
      bool soundBaseKnown = false;
      bool soundGap = false;       ///< a hole in the sound since its last granule position
   };
   DecodeState mDecode;
   std::atomic<U64> mSoundFramesOut{0};   ///< sample frames queued, silence included
   /// After a sound packet went into the decoder: a granule position past the frames
   /// the decoder gives, after a hole, is owed as silence.
   void noteSoundPosition(S64 granulePosition);

   bool mTheoraStreamReady = false;
   bool mVorbisStreamReady = false;
   bool mTheoraDecoderReady = false;
   bool mVorbisSynthesisReady = false;
   bool mSyncReady = false;
   bool mAtEnd = false;

   // BT.601 conversion tables.
   S32 mYTable[256];
   S32 mRVTable[256];
   S32 mGVTable[256];
   S32 mGUTable[256];
   S32 mBUTable[256];
   U8 mClampTable[1024];   ///< index value + 384, for -384..639
};
