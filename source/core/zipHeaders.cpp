/*
 * Decodes zip records by reading their fields in file order through one short-circuiting chain, so
 * a wrong signature or a short read stops at once. The headers with variable parts then read the
 * name and jump to the end of the record, computed from its start. On failure the stream returns
 * to that start, but fields already read keep their new values.
 */
#include "core/zipHeaders.h"

#include "platform/stream.h"

namespace
{
/// Reads a name of length bytes into buffer (ZipMaxNameLength + 1 bytes).
/// A longer name is left in the stream, the caller's final move passes it,
/// and the buffer stays empty.
bool readName(Stream* stream, U16 length, char* buffer)
{
   // Cleared first, so a header object reused for several records does not keep the previous
   // member's name when this one is too long.
   buffer[0] = '\0';
   if (length > ZipMaxNameLength)
      return true;
   if (length && !stream->read(length, buffer))
   {
      buffer[0] = '\0';
      return false;
   }
   buffer[length] = '\0';
   return true;
}

/// Moves to start + length when that lies inside the stream.
bool moveTo(Stream* stream, U32 start, U64 length)
{
   // The 64-bit sum cannot wrap, and it is narrowed only after the size test. A target equal to
   // the stream size is accepted, as a record may end the stream.
   U64 target = U64(start) + length;
   if (target > stream->getStreamSize())
      return false;
   return stream->setPosition(U32(target));
}

// Returns false so that a read can rewind and report failure in one expression.
bool fail(Stream* stream, U32 start)
{
   stream->setPosition(start);
   return false;
}
} // namespace

bool ZipEndRecord::read(Stream* stream)
{
   U32 start = stream->getPosition();
   bool ok = stream->read(&signature) && signature == Signature && stream->read(&diskNumber) &&
             stream->read(&centralDirDisk) && stream->read(&diskRecordCount) &&
             stream->read(&totalRecordCount) && stream->read(&centralDirSize) &&
             stream->read(&centralDirOffset) && stream->read(&commentLength);
   return ok ? true : fail(stream, start);
}

bool ZipCentralHeader::read(Stream* stream)
{
   U32 start = stream->getPosition();
   // The final move is measured from start, so it lands correctly whether or not readName consumed
   // the name. A name of 1500 characters with no extra field or comment ends at start + 1546.
   bool ok = stream->read(&signature) && signature == Signature && stream->read(&versionMadeBy) &&
             stream->read(&versionNeeded) && stream->read(&flags) && stream->read(&compressionMethod) &&
             stream->read(&modTime) && stream->read(&modDate) && stream->read(&crc32) &&
             stream->read(&compressedSize) && stream->read(&uncompressedSize) &&
             stream->read(&fileNameLength) && stream->read(&extraFieldLength) &&
             stream->read(&fileCommentLength) && stream->read(&diskNumberStart) &&
             stream->read(&internalAttributes) && stream->read(&externalAttributes) &&
             stream->read(&localHeaderOffset) && readName(stream, fileNameLength, fileName) &&
             moveTo(stream, start, U64(BaseSize) + fileNameLength + extraFieldLength + fileCommentLength);
   return ok ? true : fail(stream, start);
}

bool ZipLocalHeader::read(Stream* stream)
{
   U32 start = stream->getPosition();
   // The lengths come from this header, not the central one: a 12-byte name and a 28-byte extra
   // field put the data at start + 70.
   bool ok = stream->read(&signature) && signature == Signature && stream->read(&versionNeeded) &&
             stream->read(&flags) && stream->read(&compressionMethod) && stream->read(&modTime) &&
             stream->read(&modDate) && stream->read(&crc32) && stream->read(&compressedSize) &&
             stream->read(&uncompressedSize) && stream->read(&fileNameLength) &&
             stream->read(&extraFieldLength) && readName(stream, fileNameLength, fileName) &&
             moveTo(stream, start, U64(BaseSize) + fileNameLength + extraFieldLength);
   return ok ? true : fail(stream, start);
}
