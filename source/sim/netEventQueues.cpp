// The event stream of a connection: posting, writing (unordered section, then the
// ordered section within its window), reading with the wait list, delivery in posting
// order and requeueing after a loss.
#include "sim/netConnection.h"
#include "sim/netEvent.h"
#include "sim/netClock.h"
#include "console/console.h"
#include "console/objects/simManager.h"
#include "core/bitStream.h"

namespace {

/// Header room a data packet may need before and around its events, in bits.
const U32 PacketOverheadBits = 128;
const U32 EventSequenceBits = 7;
// Seven bits give the mask 127, so sequence 130 travels as 2.
const S32 EventSequenceMask = (1 << EventSequenceBits) - 1;

void releaseNote(NetEventNote* note)
{
   // The event is released first, since a freed note may be reused and its mEvent overwritten.
   note->mEvent->decRef();
   NetEventNote::free(note);
}

void freeNoteList(NetEventNote* note)
{
   while (note)
   {
      // Read before the release, which reuses mNextEvent for the free list.
      NetEventNote* next = note->mNextEvent;
      releaseNote(note);
      note = next;
   }
}

/// Inserts note into a list ascending by sequence (before the first equal or higher one).
void insertBySequence(NetEventNote** list, NetEventNote* note)
{
   // Walking the link itself, not the note, lets an insert at the head work like any other: 4 put
   // into 3, 5 goes where the link to 5 was.
   NetEventNote** walk = list;
   while (*walk && (*walk)->mSeqCount < note->mSeqCount)
      walk = &(*walk)->mNextEvent;
   note->mNextEvent = *walk;
   *walk = note;
}

/// Bits the event takes in a packet besides the header: the flags, the sequence, the
/// class id and its packed form.
U32 eventBits(NetConnection* connection, NetEvent* event)
{
   InfiniteBitStream stream;
   // This is a trial pack that measures size, so an event's pack runs at least once more when it
   // is really written and must not rely on running once.
   event->pack(connection, &stream);
   U32 idBits = AbstractClassRep::getClassIdBitSize(connection->getNetClassGroup(), AbstractClassRep::ClassTypeEvent);
   // The 2 covers the "more" flag and the "follows previous" flag. A 100-bit body with a 5-bit
   // class id counts as 100 + 5 + 2 + 7 = 114 bits; unordered events are slightly overestimated.
   return U32(stream.getBitPosition()) + idBits + 2 + EventSequenceBits;
}

/// Moves the head note of a send queue to the end of a packet's list.
void moveHeadToPacket(NetEventNote** head, NetEventNote** tail, NetEventNote*** packetTail)
{
   NetEventNote* note = *head;
   *head = note->mNextEvent;
   // An emptied queue must lose its tail too, or the next post would link onto a note that now
   // belongs to a packet.
   if (!*head)
      *tail = nullptr;
   note->mNextEvent = nullptr;
   **packetTail = note;
   *packetTail = &note->mNextEvent;
}

}  // namespace

// Takes over the event in every case: a queued event is held by its note, a refused one is
// deleted. The caller must not use a fresh event after a false return.
bool NetConnection::postNetEvent(NetEvent* event)
{
   if (!mSendingEvents)
   {
      // Raising and dropping the count deletes an event nobody else holds, but spares one that has
      // other references.
      event->incRef();
      event->decRef();
      return false;
   }
   U32 bits = eventBits(this, event);
   // An event that cannot fit even an otherwise empty packet would block the head of its queue
   // forever, so it is refused here.
   if (bits + PacketOverheadBits > BitStream::PacketBufferSize * 8)
   {
      Con::errorf("NetConnection::postNetEvent() - Event %s is too large to send (%d bytes)!", event->getClassName(),
                  S32((bits + 7) >> 3));
      event->incRef();
      event->decRef();
      return false;
   }

   NetEventNote* note = NetEventNote::alloc();
   note->mEvent = event;
   event->incRef();
   note->mNextEvent = nullptr;
   note->mPostTime = NetClock::now();
   if (event->mGuaranteeType == NetEvent::GuaranteedOrdered)
   {
      // The number is taken only after the checks above. A refused event therefore leaves no gap,
      // which the receiver would wait on indefinitely.
      note->mSeqCount = mNextSendEventSeq++;
      if (mSendEventQueueTail)
         mSendEventQueueTail->mNextEvent = note;
      else
         mSendEventQueueHead = note;
      mSendEventQueueTail = note;
   }
   else
   {
      note->mSeqCount = -1;
      if (mUnorderedSendEventQueueTail)
         mUnorderedSendEventQueueTail->mNextEvent = note;
      else
         mUnorderedSendEventQueueHead = note;
      mUnorderedSendEventQueueTail = note;
   }
   return true;
}

// Returns false with the stream as it was before the call if the event does not fit. The previous
// argument is the sequence last written in this packet, or -2 for none.
bool NetConnection::writeEventNote(BitStream* stream, NetEventNote* note, S32 previous)
{
   const U32 classGroup = mNetClassGroup;
   S32 start = stream->getBitPosition();
   BitStream::StringBufferMark mark(stream);
   stream->writeFlag(true);
   // Unordered notes hold -1 and write neither flag nor number. After 129, event 130 costs one
   // true flag; 132 after 130 writes a false flag and 132 & 127 = 4. With previous at -2 the first
   // ordered event always carries its number.
   if (note->mSeqCount >= 0 && !stream->writeFlag(note->mSeqCount == previous + 1))
      stream->writeInt(U32(note->mSeqCount) & EventSequenceMask, EventSequenceBits);
   stream->writeClassId(U32(note->mEvent->getClassRep()->getClassId(classGroup)), classGroup,
                        AbstractClassRep::ClassTypeEvent);
   note->mEvent->pack(this, stream);
   if (!stream->hasError())
      return true;
   // It overran the stream: taken back, it waits for the next packet.
   stream->setBitPosition(U32(start));
   // Position, error and string buffer all go back together, so the section's closing flag is
   // written where this event began.
   stream->clearError();
   mark.restore();
   return false;
}

void NetConnection::eventWritePacket(BitStream* stream, PacketNotify* notify)
{
   NetEventNote* packetList = nullptr;
   NetEventNote** packetTail = &packetList;

   // Unordered section.
   while (mUnorderedSendEventQueueHead && !stream->isFull())
   {
      NetEventNote* note = mUnorderedSendEventQueueHead;
      // The note leaves the queue only after a successful write, so one that did not fit stays at
      // the head for the next packet.
      if (!writeEventNote(stream, note, -2))
         break;
      moveHeadToPacket(&mUnorderedSendEventQueueHead, &mUnorderedSendEventQueueTail, &packetTail);
   }
   stream->writeFlag(false);

   // Ordered section, at most MaxOrderedEventWindow past the last delivered one.
   S32 previous = -2;
   while (mSendEventQueueHead && !stream->isFull())
   {
      NetEventNote* note = mSendEventQueueHead;
      // Stopping at the window keeps the 7-bit numbers unambiguous for the receiver. The note
      // waits until eventPacketReceived advances mLastAckedEventSeq.
      if (note->mSeqCount > mLastAckedEventSeq + MaxOrderedEventWindow || !writeEventNote(stream, note, previous))
         break;
      previous = note->mSeqCount;
      moveHeadToPacket(&mSendEventQueueHead, &mSendEventQueueTail, &packetTail);
   }
   stream->writeFlag(false);

   // Runs once both sections are complete, so an event posted from notifySent goes into a send
   // queue and cannot enter this packet.
   for (NetEventNote* walk = packetList; walk; walk = walk->mNextEvent)
      walk->mEvent->notifySent(this);
   // The packet record now owns these notes until it is reported received or dropped, or the
   // queues are cleared.
   notify->eventList = packetList;
   // Events left behind by a full packet: the sender may be outrunning the rate.
   if (mSendEventQueueHead)
      checkBacklog(mSendEventQueueHead);
   else if (mUnorderedSendEventQueueHead)
      checkBacklog(mUnorderedSendEventQueueHead);
}

void NetConnection::eventReadPacket(BitStream* stream)
{
   const U32 classGroup = mNetClassGroup;
   const U32 classCount = AbstractClassRep::getClassCount(classGroup, AbstractClassRep::ClassTypeEvent);
   // Kept in a local because processing an event may delete this connection; isStillAlive needs
   // the id without touching the object.
   const SimObjectId id = getId();
   bool ordered = false;
   S32 previous = -2;

   for (;;)
   {
      bool more = stream->readFlag();
      // The first false flag ends the unordered section, and the flag read right after it already
      // belongs to the first ordered event. A second false ends the event stream.
      if (!ordered && !more)
      {
         ordered = true;
         more = stream->readFlag();
      }
      if (!more || !stream->isValid())
         break;

      S32 sequence = -1;
      if (ordered)
      {
         // Mirrors writeEventNote: a true flag means one past the previous number, wrapping from
         // 127 to 0.
         if (stream->readFlag())
            sequence = (previous + 1) & EventSequenceMask;
         else
            sequence = S32(stream->readInt(EventSequenceBits));
         previous = sequence;
      }

      S32 classId = stream->readClassId(classGroup, AbstractClassRep::ClassTypeEvent);
      AbstractClassRep* rep = nullptr;
      // The id comes from the packet, so it is checked against the class count before the lookup.
      if (classId >= 0 && U32(classId) < classCount)
         rep = AbstractClassRep::findClassRep(classGroup, AbstractClassRep::ClassTypeEvent, classId);
      if (!rep || !stream->isValid())
      {
         setLastError("Invalid packet.");
         return;
      }
      // The direction is checked before anything is constructed.
      NetEvent::Direction direction = NetEvent::getDirection(rep);
      if ((direction == NetEvent::ServerToClient && !isConnectionToServer()) ||
          (direction == NetEvent::ClientToServer && isConnectionToServer()))
      {
         setLastError("Invalid Packet.");
         return;
      }
      ConsoleObject* object = rep->create();
      NetEvent* event = dynamic_cast<NetEvent*>(object);
      if (!event)
      {
         delete object;
         setLastError("Invalid packet.");
         return;
      }

      event->mSourceId = id;
      // This reference is held from before unpack, so the single decRef on each later path either
      // deletes the event or releases it after processing.
      event->incRef();
      event->unpack(this, stream);
      if (getLastError()[0] || !stream->isValid())
      {
         if (!getLastError()[0])
            setLastError("Invalid packet.");
         event->decRef();
         return;
      }

      // Unordered events run at once, while the rest of the packet is still unread. If one ends
      // the connection or sets an error, reading stops there.
      if (!ordered)
      {
         event->process(this);
         event->decRef();
         if (!isStillAlive(this, id) || getLastError()[0])
            return;
         continue;
      }

      // The full sequence lies in [next receive, next receive + 127]; a correct sender
      // never goes past its window, and a duplicate of a waiting event is dropped.
      S32 full = sequence | (mNextRecvEventSeq & ~EventSequenceMask);
      if (full < mNextRecvEventSeq)
         full += EventSequenceMask + 1;
      if (full > mNextRecvEventSeq + MaxOrderedEventWindow)
      {
         event->decRef();
         setLastError("Invalid packet.");
         return;
      }
      bool duplicate = false;
      // The list ascends, so the search can stop at the first higher sequence.
      for (NetEventNote* walk = mWaitSeqEvents; walk && walk->mSeqCount <= full; walk = walk->mNextEvent)
         duplicate = duplicate || walk->mSeqCount == full;
      if (duplicate)
      {
         event->decRef();
         continue;
      }
      NetEventNote* note = NetEventNote::alloc();
      // The note takes over the reference held by this loop; there is no second incRef.
      note->mEvent = event;
      note->mSeqCount = full;
      insertBySequence(&mWaitSeqEvents, note);
   }

   // Runs waiting events for as long as there is no gap. With 5 and 7 waiting and 5 expected, 5
   // runs and 7 stays until 6 has arrived.
   while (mWaitSeqEvents && mWaitSeqEvents->mSeqCount == mNextRecvEventSeq)
   {
      // The counter, list and note are all settled before process runs, because process may delete
      // the connection. Only the event, kept by its reference, is touched before the isStillAlive
      // test.
      mNextRecvEventSeq++;
      NetEventNote* note = mWaitSeqEvents;
      mWaitSeqEvents = note->mNextEvent;
      NetEvent* event = note->mEvent;
      NetEventNote::free(note);
      event->process(this);
      event->decRef();
      if (!isStillAlive(this, id) || getLastError()[0])
         return;
   }
}

void NetConnection::eventPacketReceived(PacketNotify* notify)
{
   NetEventNote* note = notify->eventList;
   // The list is detached first, so the packet record no longer refers to notes that are freed or
   // moved below.
   notify->eventList = nullptr;
   while (note)
   {
      NetEventNote* next = note->mNextEvent;
      if (note->mSeqCount < 0)
      {
         note->mEvent->notifyDelivered(this, true);
         releaseNote(note);
      }
      else
         insertBySequence(&mNotifyEventList, note);
      note = next;
   }
   // Packets may be acknowledged with gaps, yet ordered events are reported in sequence. If 6 was
   // the last and 8 is confirmed, it waits here; confirming 7 then reports both and moves the send
   // window by two.
   while (mNotifyEventList && mNotifyEventList->mSeqCount == mLastAckedEventSeq + 1)
   {
      mLastAckedEventSeq++;
      NetEventNote* head = mNotifyEventList;
      mNotifyEventList = head->mNextEvent;
      head->mEvent->notifyDelivered(this, true);
      releaseNote(head);
   }
}

void NetConnection::eventPacketDropped(PacketNotify* notify)
{
   NetEventNote* note = notify->eventList;
   notify->eventList = nullptr;
   // Marks where the next lost guaranteed note goes: if a and b are lost while c is queued, the
   // queue becomes a, b, c.
   NetEventNote** unorderedInsert = &mUnorderedSendEventQueueHead;
   while (note)
   {
      NetEventNote* next = note->mNextEvent;
      switch (note->mEvent->mGuaranteeType)
      {
         case NetEvent::GuaranteedOrdered:
            // The note keeps its original sequence, so it lands ahead of events posted later. The
            // tail changes only if the note ended up last.
            insertBySequence(&mSendEventQueueHead, note);
            if (!note->mNextEvent)
               mSendEventQueueTail = note;
            break;
         case NetEvent::Guaranteed:
            // Back to the head of the unordered queue, keeping their packet order.
            note->mNextEvent = *unorderedInsert;
            *unorderedInsert = note;
            unorderedInsert = &note->mNextEvent;
            if (!note->mNextEvent)
               mUnorderedSendEventQueueTail = note;
            break;
         default:
            // Unguaranteed events are not resent; they learn of the loss here and are released.
            note->mEvent->notifyDelivered(this, false);
            releaseNote(note);
            break;
      }
      note = next;
   }
}

void NetConnection::clearEventQueues()
{
   // Packets still in flight own notes as well. Their records stay in place with empty lists, so a
   // later report on them finds no events. No notifyDelivered call is made for what is discarded.
   for (PacketNotify* walk = mNotifyQueueHead; walk; walk = walk->nextPacket)
   {
      freeNoteList(walk->eventList);
      walk->eventList = nullptr;
   }
   freeNoteList(mNotifyEventList);
   freeNoteList(mUnorderedSendEventQueueHead);
   freeNoteList(mSendEventQueueHead);
   freeNoteList(mWaitSeqEvents);
   mNotifyEventList = mUnorderedSendEventQueueHead = mSendEventQueueHead = mWaitSeqEvents = nullptr;
   // Cleared with the heads, or the next post would write through a tail that points at a freed
   // note.
   mUnorderedSendEventQueueTail = mSendEventQueueTail = nullptr;
}
