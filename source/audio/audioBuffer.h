#pragma once
// A whole sound file decoded into one OpenAL buffer, shared through the
// resource manager by every source that plays the file. Reads RIFF WAVE files
// with PCM data and Ogg Vorbis files.
#include "audio/openal.h"
#include "core/resManager.h"
#include "platform/stringTable.h"

#include <string>

struct OggVorbis_File;

class AudioBuffer : public ResourceInstance
{
public:
   explicit AudioBuffer(InternedString fileName);
   ~AudioBuffer() override;

   /// The file's buffer (without its sound data); a ".wav" name whose file is
   /// absent falls back to the ".ogg" of the same name. Invalid when neither exists.
   static Resource<AudioBuffer> find(const char* fileName);
   /// The file a sound named fileName plays, effect or stream alike: the file itself
   /// when present, else for a ".wav" the ".ogg" of the same name (written into
   /// storage) when that is present; null when neither is.
   static const char* soundFile(const char* fileName, std::string& storage);

   /// The OpenAL buffer, decoding the file into a new one on first use; 0 when
   /// there is no context or the file cannot be decoded.
   ALuint getALBuffer();

   /// Fill the current OpenAL buffer from the entry's file. Malformed files are
   /// refused with a console error.
   bool readWAV(ResourceObject* entry);
   bool readOgg(ResourceObject* entry);

   InternedString getFileName() const { return mFileName; }

   /// Every open of the sound layer starts a new device generation. A buffer name
   /// made under an earlier device is never used again nor deleted, since the
   /// new device numbers its buffers afresh.
   static void beginDeviceGeneration();
   static U32 getDeviceGeneration();
   /// Deletes the OpenAL buffer of every live AudioBuffer (while the context
   /// still exists); each decodes again on its next use.
   static void releaseAllALBuffers();

private:
   InternedString mFileName;
   ALuint mALBuffer = 0;
   U32 mGeneration = 0;
   // Every live instance, for releaseAllALBuffers.
   AudioBuffer* mPrevLive = nullptr;
   AudioBuffer* mNextLive = nullptr;
   static AudioBuffer* smFirstLive;
};

/// Length in milliseconds of the sound in an OpenAL buffer; 0 for 0xFFFFFFFF or
/// a buffer without data (with the error "alxGetWaveLen: invalid buffer").
U32 alxGetWaveLen(ALuint buffer);

/// Bytes left in the stream after its position.
U32 streamBytesLeft(Stream* stream);
/// Opens a vorbisfile reader over the stream, seeking where the stream can;
/// false when it holds no Ogg Vorbis data. The caller closes file and stream.
bool openOggVorbis(Stream* stream, OggVorbis_File* file);
