#pragma once
// The stream of a video's sound: a pool of 128 OpenAL buffers that the video
// player's decode thread fills and queues itself. The pool is guarded by a
// lock, so the decode thread may take and queue buffers while the main thread
// opens, culls or closes the stream.
#include "audio/audioStreamSource.h"

#include <mutex>

class OggMixedStreamSource : public AudioStreamSource
{
public:
   enum : U32
   {
      NumBuffers = 128
   };

   explicit OggMixedStreamSource(const char* filename);
   ~OggMixedStreamSource() override;

   bool open() override;
   /// The decode thread queues its own buffers: nothing to do.
   bool refill() override;
   void close() override;
   F32 getElapsedTime() override;
   F32 getTotalTime() override;
   bool seekToTime(F32 seconds) override;

   /// A buffer for the caller to fill: a fresh one of the pool first, then one
   /// the source has finished playing (taken off its queue); 0 when none.
   ALuint getAvailableBuffer();
   /// Fills a buffer of this pool with sound and queues it on the source, in
   /// one step under the pool's lock. False for a buffer not of this pool, a
   /// closed stream, a size that is not whole sample frames, or an OpenAL error.
   bool queueBuffer(ALuint buffer, ALenum format, const void* data, ALsizei size, ALsizei frequency);
   /// Buffers taken back from the source after they had played, since open.
   U32 getPlayedBufferCount();

private:
   bool ownsBuffer(ALuint buffer) const;

   std::mutex mLock;
   ALuint mBuffers[NumBuffers] = {};
   bool mInUse[NumBuffers] = {};
   bool mBuffersMade = false;
   U32 mPlayedBuffers = 0;
};
