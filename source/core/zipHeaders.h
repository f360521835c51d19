#pragma once
// The three records of a zip archive that the reader needs, read field by
// field (little-endian) from a stream. Each read succeeds only when every
// field and variable part could be read and the signature matches; it then
// leaves the stream where the next structure (or the member's data) begins.
// On failure the stream is moved back to where the read started.
#include "platform/types.h"

class Stream;

/// Longest member name the reader keeps; longer names are flagged, not stored.
inline constexpr U32 ZipMaxNameLength = 1023;

/// Compression methods the reader handles.
enum ZipCompressionMethod : U16
{
   ZipMethodStored = 0,
   ZipMethodDeflated = 8
};

/// General-purpose flag bit: the member is encrypted.
inline constexpr U16 ZipFlagEncrypted = 0x0001;

/// End of central directory record: 22 bytes, then the archive comment.
struct ZipEndRecord
{
   static constexpr U32 Signature = 0x06054b50;
   static constexpr U32 BaseSize = 22;

   U32 signature = 0;
   U16 diskNumber = 0;           ///< number of this disk
   U16 centralDirDisk = 0;       ///< disk where the central directory starts
   U16 diskRecordCount = 0;      ///< central directory records on this disk
   U16 totalRecordCount = 0;     ///< total central directory records
   U32 centralDirSize = 0;       ///< bytes of the central directory
   U32 centralDirOffset = 0;     ///< where the central directory starts
   U16 commentLength = 0;        ///< archive comment bytes after the record

   /// Reads the 22 fixed bytes; the comment is not read.
   bool read(Stream* stream);
};

/// Central directory file header: 46 bytes, name, extra field, file comment.
struct ZipCentralHeader
{
   static constexpr U32 Signature = 0x02014b50;
   static constexpr U32 BaseSize = 46;

   U32 signature = 0;
   U16 versionMadeBy = 0;
   U16 versionNeeded = 0;
   U16 flags = 0;
   U16 compressionMethod = 0;
   U16 modTime = 0;
   U16 modDate = 0;
   U32 crc32 = 0;
   U32 compressedSize = 0;
   U32 uncompressedSize = 0;
   U16 fileNameLength = 0;
   U16 extraFieldLength = 0;
   U16 fileCommentLength = 0;
   U16 diskNumberStart = 0;
   U16 internalAttributes = 0;
   U32 externalAttributes = 0;
   U32 localHeaderOffset = 0;
   /// The member name, NUL-terminated. Empty when fileNameLength exceeds
   /// ZipMaxNameLength (see nameTooLong).
   char fileName[ZipMaxNameLength + 1] = {};

   bool nameTooLong() const { return fileNameLength > ZipMaxNameLength; }

   /// Reads the header and ends at the next header: start + 46 + name length
   /// + extra field length + file comment length.
   bool read(Stream* stream);
};

/// Local file header: 30 bytes, name, extra field, then the member's data.
/// Its extra field need not be as long as the central header's.
struct ZipLocalHeader
{
   static constexpr U32 Signature = 0x04034b50;
   static constexpr U32 BaseSize = 30;

   U32 signature = 0;
   U16 versionNeeded = 0;
   U16 flags = 0;
   U16 compressionMethod = 0;
   U16 modTime = 0;
   U16 modDate = 0;
   U32 crc32 = 0;
   U32 compressedSize = 0;
   U32 uncompressedSize = 0;
   U16 fileNameLength = 0;
   U16 extraFieldLength = 0;
   /// The member name, NUL-terminated; empty when longer than ZipMaxNameLength.
   char fileName[ZipMaxNameLength + 1] = {};

   /// Reads the header and ends at the member's data: start + 30 + name
   /// length + extra field length.
   bool read(Stream* stream);
};
