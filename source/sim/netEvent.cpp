/*
 * Keeps the direction limits of event classes and the pool of notes that connection queues are
 * built from. Directions are recorded at registration and looked up by class when an event
 * arrives. Notes are recycled through a free list shared by all connections.
 */
#include "sim/netEvent.h"
#include "platform/dataChunker.h"
#include "platform/tVector.h"

namespace {

struct DirectionRecord
{
   const AbstractClassRep* rep;
   NetEvent::Direction direction;
};

Vector<DirectionRecord>& directions()
{
   // Built on first use, because the registration macros call in from static initializers whose
   // order across source files is not defined.
   static Vector<DirectionRecord> sDirections;
   return sDirections;
}

DataChunker& noteChunker()
{
   static DataChunker sChunker(DataChunker::ChunkSize);
   return sChunker;
}
NetEventNote* sFreeNotes = nullptr;
U32 sLiveNotes = 0;

}  // namespace

void NetEvent::registerDirection(AbstractClassRep* rep, Direction direction)
{
   directions().push_back({rep, direction});
}

NetEvent::Direction NetEvent::getDirection(const AbstractClassRep* rep)
{
   for (const DirectionRecord& record : directions())
      if (record.rep == rep)
         return record.direction;
   return AnyDirection;
}

NetEventNote* NetEventNote::alloc()
{
   // A recycled note keeps its old contents, so the fields are reset below; mPostTime is left to
   // the poster.
   NetEventNote* note = sFreeNotes;
   if (note)
      sFreeNotes = note->mNextEvent;
   else
      note = static_cast<NetEventNote*>(noteChunker().alloc(sizeof(NetEventNote)));
   sLiveNotes++;
   note->mEvent = nullptr;
   note->mSeqCount = -1;
   note->mNextEvent = nullptr;
   return note;
}

void NetEventNote::free(NetEventNote* note)
{
   note->mNextEvent = sFreeNotes;
   sFreeNotes = note;
   if (--sLiveNotes == 0)
   {
      // The last note is gone: give the blocks back.
      sFreeNotes = nullptr;
      noteChunker().freeBlocks();
   }
}

U32 NetEventNote::getLiveCount() { return sLiveNotes; }
