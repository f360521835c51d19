// The shape constructor datablock: sequence files imported into a base shape.
#include "kq/kqShapeConstructor.h"

#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "kq/kqShape.h"
#include "platform/platformString.h"
#include "platform/stream.h"
#include "platform/stringTable.h"

#include <cstdio>
#include <cstring>
#include <string>

IMPLEMENT_CONOBJECT_DATABLOCK(KQShapeConstructor);

KQShapeConstructor::KQShapeConstructor()
{
}

KQShapeConstructor::~KQShapeConstructor()
{
   // The shape came from the resource manager and is shared, so it is released here, not deleted.
   mShape.unlock();
}

void KQShapeConstructor::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Media");
   addField("baseShape", TypeFilename, FIELD_OFFSET(KQShapeConstructor, mBaseShape));
   endGroup("Media");
   addGroup("Sequences");
   for (U32 i = 0; i < MaxSequences; i++)
   {
      char name[32];
      std::snprintf(name, sizeof(name), "sequence%u", i);
      // The name is built in a stack buffer that the next round overwrites, so the interned copy
      // is registered.
      addField(StringTable->insert(name), TypeFilename, FIELD_OFFSET(KQShapeConstructor, mSequences) + i * sizeof(const char*));
   }
   endGroup("Sequences");
}

// ---- Network ----

void KQShapeConstructor::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeString(mBaseShape ? mBaseShape : "", MaxPackedText);
   U32 count = 0;
   // Counting stops at the first null: with sequence0, sequence1 and sequence3 set, only two are
   // sent. The loop in preload stops at the same place.
   while (count < MaxSequences && mSequences[count])
      count++;
   // Seven bits hold 0 to 127, just enough for MaxSequences; unpackData has to read the same
   // width.
   stream->writeInt(count, 7);
   for (U32 i = 0; i < count; i++)
      stream->writeString(mSequences[i], MaxPackedText);
}

void KQShapeConstructor::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   char text[StreamStringBufferSize];
   stream->readString(text);
   mBaseShape = StringTable->insert(text);
   const U32 count = U32(stream->readInt(7));
   for (U32 i = 0; i < MaxSequences; i++)
   {
      // Slots past the count become null too, because null is what ends the list for packData and
      // preload.
      mSequences[i] = nullptr;
      if (i < count)
      {
         stream->readString(text);
         mSequences[i] = StringTable->insert(text);
      }
   }
}

// ---- Preload ----

namespace {

/// The field's file path (up to the first blank or tab) with '/' for '\\'.
std::string fieldPath(const char* field)
{
   // Without a blank or tab the whole field is the path. A field that starts with a blank gives an
   // empty path, which importField reports as missing.
   std::string path(field, std::strcspn(field, " \t"));
   for (char& c : path)
      if (c == '\\')
         c = '/';
   return path;
}

/// The new name after the path, blanks and tabs skipped; null when there is none.
const char* fieldRename(const char* field)
{
   const char* blank = std::strchr(field, ' ');
   const char* tab = std::strchr(field, '\t');
   const char* after = blank && tab ? (blank > tab ? blank : tab) : (blank ? blank : tab);
   if (!after)
      return nullptr;
   after += std::strspn(after, " \t");
   // A path followed only by blanks leaves nothing here, and the sequence keeps the name from its
   // file.
   return *after ? after : nullptr;
}

}  // namespace

bool KQShapeConstructor::preload(bool server, char* errorBuffer, U32 errorBufferSize)
{
   if (!Parent::preload(server, errorBuffer, errorBufferSize))
      return false;
   mShape.unlock();
   if (!mBaseShape)
      return false;
   // The slashes are changed in a copy, as the field's own text is constant.
   std::string base(mBaseShape);
   for (char& c : base)
      if (c == '\\')
         c = '/';
   mShape = ResourceManager->load(base.c_str());
   KQShape* shape = mShape;
   if (!shape)
      return false;
   // The flag sits on the shared shape, so a second datablock with the same base does not append
   // the sequences again.
   if (shape->sequencesImported)
      return true;

   bool missing = false;
   for (U32 i = 0; i < MaxSequences && mSequences[i]; i++)
      if (!importField(shape, mSequences[i], errorBuffer, errorBufferSize, &missing))
         return false;
   if (!missing)
      shape->sequencesImported = true;
   return !missing;
}

bool KQShapeConstructor::importField(KQShape* shape, const char* field, char* errorBuffer, U32 errorBufferSize,
                                     bool* missing)
{
   const std::string path = fieldPath(field);
   Stream* stream = path.empty() ? nullptr : ResourceManager->openStream(path.c_str());
   if (!stream)
   {
      // Each message overwrites the one before, so after several missing files the buffer names
      // the last.
      std::snprintf(errorBuffer, errorBufferSize, "Missing sequence %s for %s", field, mBaseShape);
      *missing = true;
      return true;
   }
   const bool imported = stream->getStatus() == Stream::Ok && shape->importSequences(*stream) &&
                         stream->getStatus() == Stream::Ok;
   // Closed before the result is examined, so a failed import releases the stream as well.
   ResourceManager->closeStream(stream);
   if (!imported)
   {
      std::snprintf(errorBuffer, errorBufferSize, "Load sequence %s failed for %s", field, mBaseShape);
      return false;
   }
   const char* rename = fieldRename(field);
   if (rename && !shape->sequences.empty())
   {
      S32 index = shape->findName(rename);
      if (index < 0)
      {
         shape->names.push_back(StringTable->insert(rename));
         index = S32(shape->names.size() - 1);
      }
      // Imports append at the end, so from a file with three sequences only the third gets the new
      // name.
      shape->sequences.last().nameIndex = index;
   }
   return true;
}
