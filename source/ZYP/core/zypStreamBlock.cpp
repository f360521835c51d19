/*
 * Carries the file, header and checked-read work behind the tagged blocks. A load reads the tag
 * and version first, and the payload follows from wherever that leaves the stream; blockFollows
 * lets a caller test for a block beforehand without moving. zypBlockReader keeps one flag for the
 * whole payload: once a read fails, the later ones fail without touching the stream, so a caller
 * may chain reads and test the result at the end.
 */
#include "ZYP/core/zypStreamBlock.h"

#include "console/console.h"
#include "console/fileFunctions.h"
#include "platform/fileStream.h"
#include "core/bitStream.h"
#include "core/resManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zypStreamBlock {

bool warnDeprecated()
{
   return Con::getBoolVariable("$pref::ZYP::warnFileDeprecated", false);
}

bool writeHeader(Stream& stream, const char* who, U32 tag, U32 version)
{
   if (stream.write(tag) && stream.write(version))
      return true;
   Con::warnf("%s::saveStream() - Could Save Stream Header/Version!", who);
   return false;
}

bool readHeader(Stream& stream, const char* who, U32 tag, U32& version)
{
   U32 readTag;
   if (!stream.read(&readTag) || !stream.read(&version))
      return false;
   // Both values are already consumed here, so a mismatch leaves the stream behind the header, not
   // at its start.
   if (readTag != tag)
   {
      Con::warnf("%s::loadStream() - Invalid Stream Header ID!", who);
      return false;
   }
   return true;
}

void warnNoHandler(const char* who, const char* operation, U32 version)
{
   Con::warnf("%s::%s() - Could not find handler for Version %d!", who, operation, S32(version));
}

void warnDeprecatedVersion(const char* who, bool loading, U32 version)
{
   if (!warnDeprecated())
      return;
   if (loading)
      Con::warnf("%s::loadStream() - Loading Deprecated Version %d! (Save as higher version!)", who, S32(version));
   else
      Con::warnf("%s::saveStream() - Saving Deprecated Version %d!", who, S32(version));
}

// The result may point into buffer, so it is good only as long as the buffer is.
const char* expandFileName(const char* fileName, char* buffer, U32 size)
{
   return Con::expandScriptFilename(buffer, size, fileName) ? buffer : fileName;
}

FileWrite writeFile(const char* fileName, const std::function<bool(Stream&)>& write)
{
   FileStream stream;
   if (!ResourceManager::openForWrite(fileName, stream))
      return FileWrite::CannotOpen;
   const bool written = write(stream);
   // finish must run even when write failed, because it is told the outcome; testing written first
   // would skip it.
   return stream.finish(written) && written ? FileWrite::Written : FileWrite::Failed;
}

Stream* openFile(const char* fileName)
{
   ResourceObject* entry = ResourceManager ? ResourceManager->find(fileName) : nullptr;
   return entry ? ResourceManager->loadStream(entry) : nullptr;
}

void closeFile(Stream* stream)
{
   if (stream && ResourceManager)
      ResourceManager->closeStream(stream);
}

bool blockFollows(Stream& stream, U32 tag)
{
   BitStream* bits = dynamic_cast<BitStream*>(&stream);
   const S32 bitPosition = bits ? bits->getBitPosition() : 0;
   const U32 position = stream.getPosition();
   const U32 size = stream.getStreamSize();
   // Near the end fewer than four bytes are compared: if only "2D" is left, it matches the tag
   // "2DTR".
   const U32 left = size > position ? std::min(size - position, 4u) : 0u;
   if (left == 0)
      return false;
   U8 bytes[4] = {};
   const bool read = stream.read(left, bytes);
   // The position goes back before the result is judged, so a failed read restores it too.
   if (bits)
      bits->setBitPosition(U32(bitPosition));
   else
      stream.setPosition(position);
   const U8 expected[4] = {U8(tag), U8(tag >> 8), U8(tag >> 16), U8(tag >> 24)};
   return read && std::memcmp(bytes, expected, left) == 0;
}

U8 colorByte(F32 component)
{
   // Out-of-range components wrap instead of clamping: 1.0 gives 255, but 2.0 gives 510 and so
   // 254.
   const F64 value = std::trunc(F64(component) * 255.0 + 0.5);
   if (!std::isfinite(value))
      return 0;
   // The integer part's low eight bits, also for values beyond any integer type.
   return U8(S32(std::fmod(value, 256.0)) & 0xFF);
}

}  // namespace zypStreamBlock

// ---- zypBlockReader ----

bool zypBlockReader::fail(const char* what)
{
   // Plain read failures pass null and stay silent; they also clear mOk, so nothing is printed
   // after them.
   if (mOk && what)
      Con::errorf("%s::loadStream() - %s", mWho, what);
   mOk = false;
   return false;
}

bool zypBlockReader::read(bool& value)
{
   return (mOk && mStream.read(&value)) || fail(nullptr);
}

bool zypBlockReader::read(U8& value)
{
   return (mOk && mStream.read(&value)) || fail(nullptr);
}

bool zypBlockReader::read(U16& value)
{
   return (mOk && mStream.read(&value)) || fail(nullptr);
}

bool zypBlockReader::read(U32& value)
{
   return (mOk && mStream.read(&value)) || fail(nullptr);
}

bool zypBlockReader::read(S32& value)
{
   return (mOk && mStream.read(&value)) || fail(nullptr);
}

bool zypBlockReader::read(F32& value)
{
   if (!mOk || !mStream.read(&value))
      return fail(nullptr);
   // The rejected number is already in value, so callers must not use it after a false answer.
   return std::isfinite(value) || fail("Invalid number in stream!");
}

bool zypBlockReader::readString(char* buffer)
{
   buffer[0] = 0;
   return (mOk && mStream.readString(buffer)) || fail(nullptr);
}

bool zypBlockReader::readCount(U32& count, U32 itemSize, U32 limit)
{
   if (!read(count))
      return false;
   const U32 size = mStream.getStreamSize();
   const U32 position = mStream.getPosition();
   const U64 left = size > position ? size - position : 0;
   // The product is taken in 64 bits: 0x40000000 items of 4 bytes would come to 0 in 32 bits and
   // pass.
   if (count > limit || U64(count) * itemSize > left)
      return fail("Invalid count in stream!");
   return true;
}
