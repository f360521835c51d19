/*
 * Loads WAV and Ogg Vorbis sounds from the resource manager into OpenAL buffers, decoding each one
 * only when it is first needed. AudioBuffer::find hands out a shared object by file name without
 * reading samples; getALBuffer later creates the OpenAL buffer, has readWAV or readOgg fill it,
 * and returns the same name on further calls. Live objects are linked in one list, and a device
 * generation counter tells which OpenAL names still belong to the current device.
 * releaseAllALBuffers therefore has to run before beginDeviceGeneration, since names of an older
 * generation are forgotten rather than deleted.
 */
#include "audio/audioBuffer.h"

#include "console/console.h"
#include "platform/platformMemory.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <strings.h>

namespace {

// Compared with each buffer's mGeneration. A name from an earlier generation must not be used or
// deleted, because the new device may have given the same number to another buffer.
U32 sDeviceGeneration = 1;

/// Largest decoded sound accepted from a file.
const U32 MaxDecodedBytes = 1u << 30;

bool hasExtension(const char* name, const char* extension)
{
   dsize_t length = std::strlen(name);
   // The length test comes before the pointer arithmetic, which would otherwise point before the
   // start of a short name. Case is ignored, so "A.WAV" matches ".wav".
   return length > 3 && length >= std::strlen(extension) &&
          strcasecmp(name + length - std::strlen(extension), extension) == 0;
}

/// Reads a four-byte tag and a little-endian size.
bool readChunkHeader(Stream* stream, char tag[4], U32* size)
{
   return stream->read(4, tag) && stream->readU32(size);
}

/// Skips count bytes by reading them in pieces of at most 1024.
bool skipBytes(Stream* stream, U32 count)
{
   // Reading instead of seeking also works on streams that cannot change position.
   U8 scratch[1024];
   while (count > 0)
   {
      U32 piece = count < sizeof(scratch) ? count : U32(sizeof(scratch));
      if (!stream->read(piece, scratch))
         return false;
      count -= piece;
   }
   return true;
}

/// Owns a block from the engine heap.
struct HeapBlock
{
   // Freed on every way out of the reader that holds it. Do not copy a HeapBlock: both copies
   // would free the same memory.
   void* data = nullptr;
   ~HeapBlock() { reset(); }
   void reset()
   {
      if (data)
         memoryFree(data);
      data = nullptr;
   }
};

// ---- vorbisfile over an engine stream ----------------------------------------------

size_t oggRead(void* dst, size_t size, size_t count, void* source)
{
   Stream* stream = static_cast<Stream*>(source);
   if (size == 0 || count == 0)
      return 0;
   // The stream's read reports only success or failure, so the request is first cut to what is
   // left and then to whole items. With size 4, count 10 and 30 bytes left, 40 becomes 30, then
   // 28, and 7 is returned.
   U64 wanted = U64(size) * count;
   U32 available = streamBytesLeft(stream);
   if (wanted > available)
      wanted = available;
   wanted -= wanted % size;
   if (wanted == 0)
      return 0;
   if (!stream->read(U32(wanted), dst))
      return 0;
   return size_t(wanted / size);
}

int oggSeek(void* source, ogg_int64_t offset, int whence)
{
   Stream* stream = static_cast<Stream*>(source);
   S64 base = 0;
   if (whence == SEEK_CUR)
      base = stream->getPosition();
   else if (whence == SEEK_END)
      base = stream->getStreamSize();
   S64 target = base + offset;
   // The end itself is a valid target, because vorbisfile seeks there to learn the length of the
   // file.
   if (target < 0 || target > S64(stream->getStreamSize()))
      return -1;
   return stream->setPosition(U32(target)) ? 0 : -1;
}

long oggTell(void* source)
{
   return long(static_cast<Stream*>(source)->getPosition());
}

}  // namespace

U32 streamBytesLeft(Stream* stream)
{
   U32 size = stream->getStreamSize();
   U32 position = stream->getPosition();
   // A position at or past the end gives 0 instead of wrapping to a huge unsigned count.
   return position < size ? size - position : 0;
}

bool openOggVorbis(Stream* stream, OggVorbis_File* file)
{
   ov_callbacks callbacks;
   callbacks.read_func = oggRead;
   // Without a seek function vorbisfile treats the stream as unseekable and cannot give a total
   // length, which readOgg then rejects as "no sample count".
   callbacks.seek_func = stream->hasCapability(Stream::StreamPosition) ? oggSeek : nullptr;
   // With no close function ov_clear leaves the stream open, so whoever opened it must close it.
   // After a failed open there is nothing to ov_clear.
   callbacks.close_func = nullptr;
   callbacks.tell_func = oggTell;
   return ov_open_callbacks(stream, file, nullptr, 0, callbacks) >= 0;
}

AudioBuffer* AudioBuffer::smFirstLive = nullptr;

AudioBuffer::AudioBuffer(InternedString fileName) : mFileName(fileName)
{
   // New objects go to the head of the list, so linking needs no search.
   mNextLive = smFirstLive;
   if (smFirstLive)
      smFirstLive->mPrevLive = this;
   smFirstLive = this;
}

AudioBuffer::~AudioBuffer()
{
   // Deletes the OpenAL name only if it belongs to the current device, then unlinks the object.
   // Without a previous neighbour it was the head, so smFirstLive moves on.
   if (mALBuffer && mGeneration == sDeviceGeneration)
      alDeleteBuffers(1, &mALBuffer);
   mALBuffer = 0;
   if (mPrevLive)
      mPrevLive->mNextLive = mNextLive;
   else
      smFirstLive = mNextLive;
   if (mNextLive)
      mNextLive->mPrevLive = mPrevLive;
}

// Objects stay alive and linked; with the name set to 0, the next getALBuffer decodes the file
// again. Sources must let go of their buffers first, as OpenAL refuses to delete one that is
// attached.
void AudioBuffer::releaseAllALBuffers()
{
   for (AudioBuffer* buffer = smFirstLive; buffer; buffer = buffer->mNextLive)
   {
      if (buffer->mALBuffer && buffer->mGeneration == sDeviceGeneration)
         alDeleteBuffers(1, &buffer->mALBuffer);
      buffer->mALBuffer = 0;
   }
}

void AudioBuffer::beginDeviceGeneration()
{
   sDeviceGeneration++;
}

U32 AudioBuffer::getDeviceGeneration()
{
   return sDeviceGeneration;
}

// Returns the name to load: fileName itself, or for a missing .wav the .ogg beside it, or null.
// The result may point into storage, which must then outlive it.
const char* AudioBuffer::soundFile(const char* fileName, std::string& storage)
{
   // The global variable has the same name as its class and hides it, so the type needs the
   // "class" keyword.
   class ResourceManager* manager = ResourceManager;
   if (!manager || !fileName || !*fileName)
      return nullptr;
   auto present = [manager](const char* name) {
      ResourceObject* entry = manager->find(name);
      return entry && (entry->mInstance || entry->isFile() || entry->isZipMember());
   };
   if (present(fileName))
      return fileName;
   if (!hasExtension(fileName, ".wav"))
      return nullptr;
   // Drops the last three letters but keeps the dot: "door.wav" becomes "door." and then
   // "door.ogg".
   storage.assign(fileName, std::strlen(fileName) - 3);
   storage += "ogg";
   return present(storage.c_str()) ? storage.c_str() : nullptr;
}

Resource<AudioBuffer> AudioBuffer::find(const char* fileName)
{
   class ResourceManager* manager = ResourceManager;
   if (!manager || !fileName || !*fileName || !StringTable)
      return Resource<AudioBuffer>();

   // An entry that already holds its buffer is shared.
   ResourceObject* entry = manager->find(fileName);
   if (entry && entry->mInstance)
      return Resource<AudioBuffer>(manager->load(fileName));

   std::string oggName;
   const char* chosen = soundFile(fileName, oggName);
   if (!chosen)
      return Resource<AudioBuffer>();
   if (chosen != fileName)
   {
      // The .ogg may already be loaded, under its own name or through an earlier request for the
      // missing .wav. Sharing it avoids a second object for one file.
      ResourceObject* oggEntry = manager->find(chosen);
      if (oggEntry && oggEntry->mInstance)
         return Resource<AudioBuffer>(manager->load(chosen));
   }

   // chosen may point into oggName, which ends with this call, so the object gets the interned
   // string. Nothing is decoded yet, so a damaged file shows up only in getALBuffer.
   AudioBuffer* buffer = new AudioBuffer(StringTable->insert(chosen));
   if (!manager->add(chosen, buffer))
   {
      delete buffer;
      return Resource<AudioBuffer>();
   }
   return Resource<AudioBuffer>(manager->load(chosen));
}

// Returns the OpenAL name, decoding the file if there is no valid one, or 0 on failure. Failures
// are not remembered: each later call tries the file again and repeats the reader's error message.
ALuint AudioBuffer::getALBuffer()
{
   if (!alcGetCurrentContext())
      return 0;

   // Clears any error left by earlier OpenAL calls, so that the check after alGenBuffers sees only
   // its own.
   alGetError();
   if (mALBuffer && mGeneration == sDeviceGeneration && alIsBuffer(mALBuffer))
      return mALBuffer;

   mALBuffer = 0;
   mGeneration = sDeviceGeneration;
   alGenBuffers(1, &mALBuffer);
   if (alGetError() != AL_NO_ERROR)
   {
      mALBuffer = 0;
      return 0;
   }

   class ResourceManager* manager = ResourceManager;
   ResourceObject* entry = manager && mFileName ? manager->find(mFileName) : nullptr;
   if (entry && std::strlen(mFileName) > 3)
   {
      bool ok = false;
      if (hasExtension(mFileName, ".wav"))
         ok = readWAV(entry);
      else if (hasExtension(mFileName, ".ogg"))
         ok = readOgg(entry);
      if (ok)
         return mALBuffer;
   }

   alDeleteBuffers(1, &mALBuffer);
   mALBuffer = 0;
   return 0;
}

bool AudioBuffer::readWAV(ResourceObject* entry)
{
   class ResourceManager* manager = ResourceManager;
   Stream* stream = manager ? manager->loadStream(entry) : nullptr;
   if (!stream)
      return false;

   char path[1024];
   entry->getFullPath(path, sizeof(path));

   ALenum format = AL_FORMAT_MONO16;
   ALsizei frequency = 22050;
   U32 frameBytes = 2;
   HeapBlock data;
   U32 dataSize = 0;
   bool havePcmFormat = false;
   const char* fault = nullptr;

   char riffTag[4], formTag[4];
   U32 riffSize = 0;
   if (!stream->read(4, riffTag) || !stream->readU32(&riffSize) || !stream->read(4, formTag))
      fault = "file too short for a RIFF header";

   // The declared size counts the form tag; what the file really holds bounds it.
   U64 remaining = ((U64(riffSize) + 1) & ~U64(1));
   remaining = remaining >= 4 ? remaining - 4 : 0;
   if (remaining > streamBytesLeft(stream))
      remaining = streamBytesLeft(stream);

   // A chunk header takes 8 bytes, so a shorter tail is ignored. The loop is left with break,
   // never return, so that the stream is closed below; a break without a fault keeps the samples
   // read so far.
   while (!fault && remaining >= 8)
   {
      char tag[4];
      U32 size = 0;
      if (!readChunkHeader(stream, tag, &size))
         break;
      remaining -= 8;
      // Chunks are padded to an even length that the size field does not count: a size of 5
      // occupies 6 bytes.
      U64 padded = U64(size) + (size & 1);
      if (padded > remaining)
      {
         // A chunk running past the end of the file: keep what is there.
         padded = remaining;
         size = U32(padded);
      }
      U32 consumed = 0;

      if (std::memcmp(tag, "fmt ", 4) == 0)
      {
         U16 formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
         U32 sampleRate = 0, bytesPerSecond = 0;
         if (size < 16 || !stream->readU16(&formatTag) || !stream->readU16(&channels) ||
             !stream->readU32(&sampleRate) || !stream->readU32(&bytesPerSecond) ||
             !stream->readU16(&blockAlign) || !stream->readU16(&bits))
         {
            fault = "format chunk too short";
            break;
         }
         consumed = 16;
         // Format tag 1 is plain PCM. For other formats the data chunk is skipped, as is one that
         // comes before the format chunk, and the file ends as "no PCM sample data".
         havePcmFormat = formatTag == 1;
         if (havePcmFormat)
         {
            if (channels == 0 || sampleRate == 0 || sampleRate > 0x7FFFFFFF)
            {
               fault = "bad channel count or sample rate";
               break;
            }
            frequency = ALsizei(sampleRate);
            bool eightBit = bits == 8;
            if (channels == 1)
               format = eightBit ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
            else
               format = eightBit ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
            frameBytes = (channels == 1 ? 1 : 2) * (eightBit ? 1 : 2);
         }
      }
      else if (std::memcmp(tag, "data", 4) == 0 && havePcmFormat)
      {
         // Whole sample frames only.
         U32 usable = size - size % frameBytes;
         // A further data chunk replaces the earlier one, so the old block is freed first.
         data.reset();
         dataSize = 0;
         if (usable > 0)
         {
            data.data = memoryAlloc(usable);
            if (!data.data || !stream->read(usable, data.data))
            {
               fault = "sample data could not be read";
               break;
            }
            dataSize = usable;
         }
         consumed = usable;
      }
      else if (std::memcmp(tag, "smpl", 4) == 0 && size >= 60)
      {
         if (!skipBytes(stream, 60))
            break;
         consumed = 60;
      }

      if (!skipBytes(stream, U32(padded - consumed)))
         break;
      remaining -= padded;
   }
   manager->closeStream(stream);

   if (fault)
   {
      Con::errorf("AudioBuffer::readWAV: %s: %s", path, fault);
      return false;
   }
   if (!data.data)
   {
      Con::errorf("AudioBuffer::readWAV: %s: no PCM sample data", path);
      return false;
   }
   // OpenAL copies the samples, so the block can be freed on return.
   alBufferData(mALBuffer, format, data.data, ALsizei(dataSize), frequency);
   return alGetError() == AL_NO_ERROR;
}

bool AudioBuffer::readOgg(ResourceObject* entry)
{
   class ResourceManager* manager = ResourceManager;
   Stream* stream = manager ? manager->loadStream(entry) : nullptr;
   if (!stream)
      return false;

   char path[1024];
   entry->getFullPath(path, sizeof(path));

   OggVorbis_File file;
   if (!openOggVorbis(stream, &file))
   {
      manager->closeStream(stream);
      Con::errorf("AudioBuffer::readOgg: %s: not an Ogg Vorbis file", path);
      return false;
   }

   const char* fault = nullptr;
   HeapBlock block;
   U32 size = 0;
   ALenum format = AL_FORMAT_MONO16;
   long rate = 0;
   vorbis_info* info = ov_info(&file, -1);
   ogg_int64_t total = ov_pcm_total(&file, -1);
   if (!info || info->rate <= 0 || info->channels <= 0)
      fault = "bad stream information";
   else if (total <= 0)
      fault = "no sample count";
   else
   {
      // Copied because info belongs to file and is gone after ov_clear, while alBufferData still
      // needs the rate.
      rate = info->rate;
      U32 frameBytes = info->channels == 1 ? 2 : 4;
      format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
      // Dividing the limit avoids overflow in the product. Stereo frames take 4 bytes, so up to
      // 268435456 frames pass, and the size fits both U32 and ALsizei.
      if (U64(total) > MaxDecodedBytes / frameBytes)
         fault = "sound too long";
      else
      {
         size = U32(total) * frameBytes;
         block.data = memoryAlloc(size);
         if (!block.data)
            fault = "out of memory";
      }
   }

   if (!fault)
   {
      char* out = static_cast<char*>(block.data);
      U32 filled = 0;
      int section = 0;
      while (filled < size)
      {
         U32 want = size - filled < 4096 ? size - filled : 4096;
         // Asks for signed 16-bit little-endian samples. One call may return less than asked,
         // hence the loop; 0 means the end and a negative value an error.
         long got = ov_read(&file, out + filled, int(want), 0, 2, 1, &section);
         if (got <= 0)
            break;
         filled += U32(got);
      }
      // If decoding stops early, the rest becomes silence and the sound keeps its declared length.
      if (filled < size)
         std::memset(out + filled, 0, size - filled);
   }

   ov_clear(&file);
   manager->closeStream(stream);

   if (fault)
   {
      Con::errorf("AudioBuffer::readOgg: %s: %s", path, fault);
      return false;
   }
   alBufferData(mALBuffer, format, block.data, ALsizei(size), ALsizei(rate));
   return alGetError() == AL_NO_ERROR;
}

U32 alxGetWaveLen(ALuint buffer)
{
   if (buffer == 0xFFFFFFFFu)
      return 0;
   ALint frequency = 0, bits = 0, channels = 0, size = 0;
   alGetBufferi(buffer, AL_FREQUENCY, &frequency);
   alGetBufferi(buffer, AL_BITS, &bits);
   alGetBufferi(buffer, AL_CHANNELS, &channels);
   alGetBufferi(buffer, AL_SIZE, &size);
   if (frequency == 0 || bits == 0 || channels == 0)
   {
      Con::errorf("alxGetWaveLen: invalid buffer");
      return 0;
   }
   // Length in milliseconds, fraction dropped; 8000 is 8 bits per byte times 1000. For 176400
   // bytes of 16-bit stereo at 44100 Hz: 176400 x 8000 / (2 x 16 x 44100) = 1000. F64 keeps the
   // product from overflowing 32 bits.
   return U32(F64(size) * 8000.0 / (F64(channels) * bits * frequency));
}
