#pragma once
// The 2D stream-block convention: every streamable 2D class writes a four-byte tag,
// a version and that version's payload, and reads any version its table lists.
// Also a checked reader for payloads that come from outside (files, copies).
#include "platform/stream.h"
#include "platform/tVector.h"
#include "math/mathPoint.h"
#include "platform/types.h"

#include <functional>

class zypSceneGraph;
class zypSceneObject;

/// A tag whose four little-endian bytes are a, b, c, d (so "2DSO" reads as "2DSO").
constexpr U32 zypStreamTag(char a, char b, char c, char d)
{
   return U32(U8(a)) | U32(U8(b)) << 8 | U32(U8(c)) << 16 | U32(U8(d)) << 24;
}

/// One row of a class's version table.
template <class T>
struct zypStreamVersionEntry
{
   U32 version;
   bool deprecated;
   bool (*load)(T& object, Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode);
   bool (*save)(T& object, Stream& stream, U32 saveKey, U32 serial);
};

namespace zypStreamBlock {

/// "$pref::ZYP::warnFileDeprecated".
bool warnDeprecated();
/// Writes tag and version; "<who>::saveStream() - Could Save Stream Header/Version!" on failure.
bool writeHeader(Stream& stream, const char* who, U32 tag, U32 version);
/// Reads tag and version (a failed read answers false silently); a tag other than
/// the expected one prints "<who>::loadStream() - Invalid Stream Header ID!".
bool readHeader(Stream& stream, const char* who, U32 tag, U32& version);
/// Whether a block with the tag starts at the stream's position, which is kept
/// (to the bit in a bit stream, whose strings need not end on a byte). A stream
/// that ends inside a matching tag counts as holding the block, so that its load fails.
bool blockFollows(Stream& stream, U32 tag);
/// "<who>::<operation>() - Could not find handler for Version %d!".
void warnNoHandler(const char* who, const char* operation, U32 version);
/// The deprecation warning of saving (or loading) a version, under the preference.
void warnDeprecatedVersion(const char* who, bool loading, U32 version);

template <class T, U32 N>
const zypStreamVersionEntry<T>* findRow(const zypStreamVersionEntry<T> (&table)[N], U32 version)
{
   for (const zypStreamVersionEntry<T>& row : table)
      if (row.version == version)
         return &row;
   return nullptr;
}

/// Header and payload of the given version through its row.
template <class T, U32 N>
bool save(T& object, Stream& stream, const char* who, U32 tag, const zypStreamVersionEntry<T> (&table)[N], U32 version,
          U32 saveKey, U32 serial)
{
   if (!writeHeader(stream, who, tag, version))
      return false;
   const zypStreamVersionEntry<T>* row = findRow(table, version);
   if (!row)
   {
      warnNoHandler(who, "saveStream", version);
      return false;
   }
   if (row->deprecated)
      warnDeprecatedVersion(who, false, version);
   return row->save(object, stream, saveKey, serial);
}

/// Header, then the payload of whichever version the block holds.
template <class T, U32 N>
bool load(T& object, Stream& stream, const char* who, U32 tag, const zypStreamVersionEntry<T> (&table)[N],
          zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
{
   U32 version;
   if (!readHeader(stream, who, tag, version))
      return false;
   const zypStreamVersionEntry<T>* row = findRow(table, version);
   if (!row)
   {
      warnNoHandler(who, "loadStream", version);
      return false;
   }
   if (row->deprecated)
      warnDeprecatedVersion(who, true, version);
   return row->load(object, stream, graph, loaded, copyMode);
}

/// The script-expanded file name (in buffer) when the expansion succeeds, else fileName.
const char* expandFileName(const char* fileName, char* buffer, U32 size);

enum class FileWrite
{
   Written,
   CannotOpen,
   Failed,
};
/// Opens the file through the resource manager's write path and runs write on it;
/// the file replaces the old one only when write succeeded.
FileWrite writeFile(const char* fileName, const std::function<bool(Stream&)>& write);
/// A read stream of the file through the resource manager; null when it cannot be
/// opened. Give it back with closeFile.
Stream* openFile(const char* fileName);
void closeFile(Stream* stream);

/// The low eight bits of the integer part of component x 255 + 0.5; 0 for a value
/// that is not finite.
U8 colorByte(F32 component);

}  // namespace zypStreamBlock

/// Reads payload values from a stream that may hold anything: a failed read, a
/// float that is not finite or a count larger than the bytes left makes every
/// later read fail, and the first such fault prints one error naming the class.
class zypBlockReader
{
public:
   zypBlockReader(Stream& stream, const char* who) : mStream(stream), mWho(who) {}

   bool ok() const { return mOk; }
   bool read(bool& value);
   bool read(U8& value);
   bool read(U16& value);
   bool read(U32& value);
   bool read(S32& value);
   /// Refuses values that are not finite.
   bool read(F32& value);
   bool read(Point2F& value) { return read(value.x) && read(value.y); }
   /// A stream string (U8 length and characters) into a buffer of 256 bytes.
   bool readString(char* buffer);
   /// A count of items of itemSize bytes each: refused when the stream holds fewer
   /// bytes than they need, or when it is above limit.
   bool readCount(U32& count, U32 itemSize, U32 limit);

private:
   bool fail(const char* what);

   Stream& mStream;
   const char* mWho;
   bool mOk = true;
};
