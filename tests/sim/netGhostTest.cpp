// Ghosting over a local connection pair: the ghost-always transfer, the test classes,
// the ghost stream with loss, indices and the client's refusals.
#include "netTestSupport.h"
#include "game/net/simpleNetObject.h"
#include "sim/connectionMessageEvent.h"
#include "console/interpreter/codeBlock.h"
#include "console/consoleExecute.h"
#include "math/mathRandom.h"

/// While it registers (the head of the client's queue), more objects arrive: as many as
/// a download pause would let pile up.
class QueueFillingObject : public NetObject
{
   typedef NetObject Parent;

public:
   DECLARE_CONOBJECT(QueueFillingObject);
   // Static because onAdd() takes no arguments; both values must be set before such an object is
   // queued.
   static NetConnection* target;
   static U32 arrivals;
   bool onAdd() override
   {
      // The arrivals are queued before Parent::onAdd(), while this object is still registering.
      // They use indices from 0 up: 4095 arrivals fill 0 to 4094 and leave 4095 for this object.
      for (U32 i = 0; i < arrivals; i++)
         target->queueGhostAlwaysObject(new TestNetObject, S32(i));
      return Parent::onAdd();
   }
};
IMPLEMENT_CONOBJECT(QueueFillingObject);
NetConnection* QueueFillingObject::target = nullptr;
U32 QueueFillingObject::arrivals = 0;

namespace {

// Fixture for ghosting from the server to the client. Tests change server objects, call step() to
// collect the changes and exchange packets, then compare the client's ghosts. Single packets are
// sent by hand where the order of sending, loss and acknowledgement matters.
class NetGhostTest : public LocalPairTest
{
protected:
   /// Connects, starts ghosting on the server and lets the phase finish.
   void connectAndGhost()
   {
      connect();
      server->activateGhosting();
      exchange(3);
      ASSERT_TRUE(server->isGhosting());
   }
   /// A dirty-mask collection and a packet each way.
   void step(U32 rounds = 1)
   {
      for (U32 i = 0; i < rounds; i++)
      {
         // Changed mask bits reach the connections only through this collection, so it has to come
         // before the packets; otherwise the change would miss this round.
         NetObject::collectDirtyMasks();
         exchange();
      }
   }
   static U32 countPrefix(const std::string& prefix)
   {
      U32 count = 0;
      // Compares only the start of each line, for lines whose tail varies, and adds 1 for each
      // match.
      for (const std::string& line : lines())
         count += line.compare(0, prefix.size(), prefix) == 0;
      return count;
   }
   /// The ghost header the server writes next: the ghosting flag and the index width.
   U32 nextIndexWidth()
   {
      U8 buffer[1500];
      BitStream out(buffer, sizeof(buffer));
      PacketNotify notify;
      server->ghostWritePacket(&out, &notify);
      // Reporting the trial packet as dropped hands its updates back, so that looking at the width
      // does not use them up.
      server->ghostPacketDropped(&notify);
      BitStream in(buffer, S32(out.getPosition()));
      EXPECT_TRUE(in.readFlag());
      // The header stores the width minus 3 in four bits: 0 means 3 bits and 9 means 12.
      return in.readInt(4) + 3;
   }
};

TEST_F(NetGhostTest, SimpleNetObjectReachesTheClientAndFollowsSetMessage)
{
   // The callbacks below are script functions, so the interpreter must be in place before they are
   // defined.
   CodeBlock::installConsoleHooks();
   Con::evaluate("function onGhostAlwaysStarted(%n) { echo(\"started\" SPC %n); }"
                 "function onGhostAlwaysObjectReceived() { echo(\"object\"); }"
                 "function TestConnection::onGhostAlwaysObjectsReceived(%this) { echo(\"all received\"); }");
   // Made before ghosting starts, so it is part of the ghost-always transfer and the callbacks
   // report exactly one object.
   SimpleNetObject* object = make<SimpleNetObject>();
   connectAndGhost();
   EXPECT_EQ(countLines("started 1"), 1u);
   EXPECT_EQ(countLines("object"), 1u);
   EXPECT_EQ(countLines("Got message: Hello World!"), 1u);
   EXPECT_EQ(countLines("all received"), 1u);
   EXPECT_EQ(countLines("Ghost Always objects received."), 1u);
   EXPECT_EQ(client->getGhostsActive(), 1u);

   method(object, "setMessage", {"Changed text"});
   step(2);
   EXPECT_EQ(countLines("Got message: Changed text"), 1u);
   // The table has 4096 slots, and the single ghost-always object takes the last one, 4095.
   NetObject* ghost = client->resolveGhost(4095);
   ASSERT_NE(ghost, nullptr);
   EXPECT_TRUE(ghost->isGhost());
   // Over a local connection a ghost can reach its server object directly, which lets the test
   // compare identities.
   EXPECT_EQ(ghost->getServerObject(), object);
   EXPECT_STREQ(static_cast<SimpleNetObject*>(ghost)->getMessage(), "Changed text");

   // Texts are cut at 255 characters.
   std::string longText(300, 'x');
   object->setMessage(longText.c_str());
   step(2);
   EXPECT_EQ(static_cast<SimpleNetObject*>(ghost)->getMessage(), longText.substr(0, 255));
}

TEST_F(NetGhostTest, MsgSendsOnlyToConnections)
{
   connect();
   SimObject* plain = make<SimGroup>();
   // A group is a valid object but no connection, so its message must vanish; the single RMSG line
   // belongs to the second call.
   call({"msg", plain->getIdString(), "nobody"});
   call({"msg", client->getIdString(), "to the server"});
   exchange(2);
   EXPECT_EQ(countPrefix("RMSG"), 1u);
   std::string expected = std::string("RMSG ") + server->getIdString() + "  to the server";
   EXPECT_EQ(countLines(expected), 1u);
}

TEST_F(NetGhostTest, ScopeAlwaysObjectsTakeTheTopIndicesOthersStartAtZero)
{
   SimpleNetObject* objects[3] = {make<SimpleNetObject>(), make<SimpleNetObject>(), make<SimpleNetObject>()};
   connectAndGhost();
   for (U32 i = 0; i < 3; i++)
   {
      // The three objects fill 4093 to 4095 in the order they were made.
      EXPECT_EQ(server->resolveObjectFromGhostIndex(S32(4093 + i)), objects[i]);
      EXPECT_EQ(method(server, "resolveObjectFromGhostIndex", {std::to_string(4093 + i).c_str()}),
                objects[i]->getIdString());
      NetObject* ghost = client->resolveGhost(S32(4093 + i));
      ASSERT_NE(ghost, nullptr);
      EXPECT_EQ(method(client, "resolveGhostID", {std::to_string(4093 + i).c_str()}), ghost->getIdString());
      EXPECT_EQ(method(ghost, "getGhostID"), std::to_string(4093 + i));
   }
   EXPECT_EQ(method(client, "getGhostsActive"), "3");
   EXPECT_EQ(nextIndexWidth(), 3u);  // nothing is dirty
   // This object sits at index 4095, which needs all 12 bits, so one dirty ghost at the top widens
   // the field from 3 to 12.
   objects[2]->setMaskBits(1);
   NetObject::collectDirtyMasks();
   EXPECT_EQ(nextIndexWidth(), 12u);
   exchange(2);

   TestNetObject* plain = make<TestNetObject>();
   method(plain, "scopeToClient", {server->getIdString()});
   // The server gives out an index only once the client is known to have the ghost: -1 before
   // sending, still -1 in flight.
   EXPECT_EQ(method(server, "getGhostID", {plain->getIdString()}), "-1");  // creation not yet sent
   server->checkPacketSend(true);
   EXPECT_EQ(method(server, "getGhostID", {plain->getIdString()}), "-1");  // creation in flight
   // This packet carries the acknowledgement of the creation, after which index 0 becomes visible.
   client->checkPacketSend(true);
   EXPECT_EQ(method(server, "getGhostID", {plain->getIdString()}), "0");
   EXPECT_NE(client->resolveGhost(0), nullptr);
   // Indices outside 0 to 4095 answer with id 0 instead of reading beyond the table.
   EXPECT_EQ(method(client, "resolveGhostID", {"4096"}), "0");
   EXPECT_EQ(method(client, "resolveGhostID", {"-1"}), "0");
   EXPECT_EQ(method(server, "resolveObjectFromGhostIndex", {"5000"}), "0");

   // An unknown name only prints a message; the calls on missing objects must leave the connection
   // alone.
   method(plain, "scopeToClient", {"NoSuchConnection"});
   EXPECT_TRUE(printed("NetObject::scopeToClient: Couldn't find connection NoSuchConnection"));
   method(plain, "clearScopeToClient", {"NoSuchConnection"});
   EXPECT_TRUE(printed("NetObject::clearScopeToClient: Couldn't find connection NoSuchConnection"));
   method(server, "getGhostID", {"NoSuchObject"});
   EXPECT_TRUE(printed("NetConnection::serverToGhostID - could not find specified object"));
}

TEST_F(NetGhostTest, IndexWidthOfALoneGhostAtZeroIsThreeBits)
{
   connectAndGhost();
   TestNetObject* plain = make<TestNetObject>();
   method(plain, "scopeToClient", {server->getIdString()});
   // Index 0 would need hardly any bits, but 3 is the smallest width the header can express.
   EXPECT_EQ(nextIndexWidth(), 3u);
}

TEST_F(NetGhostTest, LostCreationIsResentWithClassAndFullMask)
{
   connectAndGhost();
   TestNetObject* plain = make<TestNetObject>();
   // Set before the object is scoped, without touching a mask bit, so the value can reach the
   // client only through the creation itself.
   plain->value = 77;
   method(plain, "scopeToClient", {server->getIdString()});
   // Total loss surrounds one send, so exactly the packet with the creation disappears.
   server->setSimulatedNetParams(1.0f, 0);
   server->checkPacketSend(true);
   server->setSimulatedNetParams(0.0f, 0);
   EXPECT_EQ(client->resolveGhost(0), nullptr);
   server->checkPacketSend(true);  // the creation is still in flight: nothing for it
   EXPECT_EQ(client->resolveGhost(0), nullptr);
   client->checkPacketSend(true);  // reports the loss
   exchange();
   TestNetObject* ghost = dynamic_cast<TestNetObject*>(client->resolveGhost(0));
   ASSERT_NE(ghost, nullptr);
   // The mask 3 is bits 0 and 1 together. The test set neither, so the resent creation must ask
   // for the full state again.
   EXPECT_EQ(ghost->lastMaskRead, 3u);
   EXPECT_EQ(ghost->value, 77u);
}

TEST_F(NetGhostTest, BitsResentInANewerPacketAreNotOredBackOnLoss)
{
   connectAndGhost();
   TestNetObject* plain = make<TestNetObject>();
   method(plain, "scopeToClient", {server->getIdString()});
   // Lets the creation be delivered and acknowledged, so that the masks below concern plain
   // updates only.
   exchange(2);
   GhostInfo* info = server->findGhostInfo(plain);
   ASSERT_NE(info, nullptr);

   plain->setMaskBits(1);
   NetObject::collectDirtyMasks();
   server->setSimulatedNetParams(1.0f, 0);
   server->checkPacketSend(true);  // lost, carried bit 0
   server->setSimulatedNetParams(0.0f, 0);
   // The same bit is set again while the first packet is in flight, so the newer packet supersedes
   // the lost one.
   plain->setMaskBits(1);
   NetObject::collectDirtyMasks();
   server->checkPacketSend(true);  // carries bit 0 again
   // Sending clears the mask; only a reported loss may put bits back.
   EXPECT_EQ(info->updateMask, 0u);
   client->checkPacketSend(true);  // the first is reported lost, the second delivered
   // Had the loss restored bit 0, the mask would be 1 and the client would get the same state once
   // more.
   EXPECT_EQ(info->updateMask, 0u);
   // Ghosts with nothing to send lie from the zero-update index up to the free index. The position
   // has to agree with the empty mask, or the ghost would be skipped or visited wrongly.
   EXPECT_LT(info->arrayIndex, server->getGhostFreeIndex());
   EXPECT_GE(info->arrayIndex, server->getGhostZeroUpdateIndex());

   // Without a newer packet, the lost bits come back.
   plain->setMaskBits(2);
   NetObject::collectDirtyMasks();
   server->setSimulatedNetParams(1.0f, 0);
   server->checkPacketSend(true);
   server->setSimulatedNetParams(0.0f, 0);
   // This later packet carries nothing for the ghost, so it cannot replace the lost bits as the
   // newer packet did above.
   server->checkPacketSend(true);
   client->checkPacketSend(true);
   EXPECT_EQ(info->updateMask, 2u);
}

TEST_F(NetGhostTest, ObjectRemovedBeforeItWasGhostedCostsNothing)
{
   connectAndGhost();
   TestNetObject* plain = make<TestNetObject>();
   method(plain, "scopeToClient", {server->getIdString()});
   // The free index counts the slots in use: scoping already took one, although nothing has been
   // sent.
   EXPECT_EQ(server->getGhostFreeIndex(), 1u);
   plain->deleteObject();
   U8 buffer[1500];
   BitStream out(buffer, sizeof(buffer));
   PacketNotify notify;
   server->ghostWritePacket(&out, &notify);
   EXPECT_EQ(out.getBitPosition(), 1 + 4 + 1);  // flag, width, end
   // The packet notes no ghost, so nothing has to wait for an acknowledgement before the slot is
   // free again.
   EXPECT_EQ(notify.ghostList, nullptr);
   EXPECT_EQ(server->getGhostFreeIndex(), 0u);
}

TEST_F(NetGhostTest, RemovedObjectsAreKilledAndLocalDeletionsTolerated)
{
   connectAndGhost();
   TestNetObject* a = make<TestNetObject>();
   TestNetObject* b = make<TestNetObject>();
   method(a, "scopeToClient", {server->getIdString()});
   method(b, "scopeToClient", {server->getIdString()});
   exchange(2);
   EXPECT_EQ(client->getGhostsActive(), 2u);
   // Which of the two objects got which index is not assumed; the server's own record is asked.
   NetObject* ghostB = client->resolveGhost(S32(server->findGhostInfo(b)->index));
   ASSERT_NE(ghostB, nullptr);
   // The server does not learn of this, so it later sends a kill for a slot that is already empty.
   // That must be no error, unlike a kill for a slot that never held a ghost.
   ghostB->deleteObject();  // deleted on the client by a script
   EXPECT_EQ(client->getGhostsActive(), 1u);
   a->deleteObject();
   b->deleteObject();
   // The kills have to be sent and acknowledged before the server releases both slots.
   exchange(3);
   EXPECT_EQ(client->getGhostsActive(), 0u);
   EXPECT_EQ(client->errors, 0u);
   EXPECT_EQ(server->getGhostFreeIndex(), 0u);
}

TEST_F(NetGhostTest, HostileGhostStreamsAreProtocolErrors)
{
   connectAndGhost();
   struct Case
   {
      const char* what;
      bool kill;
      U32 index;
      U32 classId;
   };
   U32 classCount = AbstractClassRep::getClassCount(0, AbstractClassRep::ClassTypeObject);
   // Slots 17 and 18 have never held a ghost on this client. The class count is one above the
   // highest valid class id.
   const Case cases[] = {
      {"kill for an empty slot", true, 17, 0},
      {"class id out of range", false, 18, classCount},
   };
   for (const Case& c : cases)
   {
      U8 buffer[64];
      BitStream out(buffer, sizeof(buffer));
      out.writeFlag(true);
      out.writeInt(12 - 3, 4);
      out.writeFlag(true);
      out.writeInt(c.index, 12);
      // writeFlag() returns the flag it wrote, so the class id follows only when the entry is not
      // a kill, which is the layout the reader expects.
      if (!out.writeFlag(c.kill))
         out.writeInt(c.classId, S32(AbstractClassRep::getClassIdBitSize(0, AbstractClassRep::ClassTypeObject)));
      out.writeFlag(false);
      BitStream in(buffer, S32(out.getPosition()));
      NetConnection::setLastError("%s", "");
      client->ghostReadPacket(&in);
      EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet.") << c.what;
   }
   EXPECT_EQ(client->getGhostsActive(), 0u);
}

TEST_F(NetGhostTest, GhostAlwaysObjectForAnOccupiedSlotIsRefused)
{
   SimpleNetObject* object = make<SimpleNetObject>();
   connectAndGhost();
   ASSERT_NE(client->resolveGhost(4095), nullptr);
   NetConnection::setLastError("%s", "");
   U32 constructed = TestNetObject::constructed;
   client->queueGhostAlwaysObject(new TestNetObject, 4095);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet.");
   // The one extra construction is the object made here; the refusal builds nothing in its place.
   EXPECT_EQ(TestNetObject::constructed, constructed + 1);
   EXPECT_EQ(client->getGhostAlwaysQueueLength(), 0u);
   EXPECT_EQ(client->resolveGhost(4095)->getServerObject(), object);
}

TEST_F(NetGhostTest, GhostAlwaysQueueHoldsAt4096Objects)
{
   connect();
   QueueFillingObject::target = client;
   // The registering head counts too: 4095 arrivals make 4096 objects, which is accepted, and 4096
   // arrivals make 4097, of which one is refused.
   for (U32 arrivals : {4095u, 4096u})
   {
      QueueFillingObject::arrivals = arrivals;
      NetConnection::setLastError("%s", "");
      // The call returns only after the queue is worked off, including what arrived during
      // registration, so the length is 0 in both passes.
      client->queueGhostAlwaysObject(new QueueFillingObject, 4095);
      EXPECT_STREQ(NetConnection::getLastError(), arrivals == 4095 ? "" : "Invalid packet.") << arrivals;
      EXPECT_EQ(client->getGhostAlwaysQueueLength(), 0u);
      EXPECT_EQ(client->getGhostsActive(), 4096u);
      // Empties the ghost table, so the second pass does not meet occupied slots.
      client->handleConnectionMessage(NetConnection::EndGhosting, 0, 0);
      EXPECT_EQ(client->getGhostsActive(), 0u);
   }
}

TEST_F(NetGhostTest, ConnectionMessagesOnTheWrongSideAreProtocolErrors)
{
   connect();
   struct Case
   {
      NetConnection* to;
      U32 type;
   };
   const Case cases[] = {{client, 1}, {server, 0}, {server, 3}, {client, 6}, {client, 7}, {client, 5}};
   for (const Case& c : cases)
   {
      U8 buffer[64];
      BitStream out(buffer, sizeof(buffer));
      ConnectionMessageEvent(c.type, 0, 0).pack(nullptr, &out);
      BitStream in(buffer, S32(out.getPosition()));
      NetConnection::setLastError("%s", "");
      ConnectionMessageEvent event;
      event.unpack(c.to, &in);
      // A message may be refused while unpacking or only when processed. Processing is skipped
      // after a first refusal, and both places must report the same error.
      if (!NetConnection::getLastError()[0])
         event.process(c.to);
      EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet.") << c.type;
   }
}

TEST_F(NetGhostTest, StaleReadyMessagesAreIgnoredAndResetDropsEveryGhost)
{
   make<SimpleNetObject>();
   connect();
   server->activateGhosting();
   U32 first = server->getGhostingSequence();
   EXPECT_EQ(first, 1u);
   // Sequence 0 is older than the running phase 1, so it must not switch ghosting on early.
   server->handleConnectionMessage(NetConnection::ReadyForNormalGhosts, first - 1, 0);
   EXPECT_FALSE(server->isGhosting());
   exchange(3);
   ASSERT_TRUE(server->isGhosting());
   EXPECT_EQ(client->getGhostsActive(), 1u);

   server->resetGhosting();
   // The server stops at once; the client drops its ghosts only when the message reaches it in the
   // exchange below.
   EXPECT_FALSE(server->isGhosting());
   EXPECT_FALSE(server->isScoping());
   exchange(2);
   EXPECT_EQ(client->getGhostsActive(), 0u);
   EXPECT_EQ(client->resolveGhost(4095), nullptr);

   // The next phase has the next sequence; a late message of the old one is ignored.
   server->activateGhosting();
   // Reset and restart together move the sequence from 1 to 3, so a late answer from phase 1
   // cannot match.
   EXPECT_EQ(server->getGhostingSequence(), first + 2);
   server->handleConnectionMessage(NetConnection::ReadyForNormalGhosts, first, 0);
   EXPECT_FALSE(server->isGhosting());
   exchange(3);
   EXPECT_TRUE(server->isGhosting());
   EXPECT_EQ(client->getGhostsActive(), 1u);
   // The object was ghosted again from scratch, hence a second greeting.
   EXPECT_EQ(countLines("Got message: Hello World!"), 2u);
}

TEST_F(NetGhostTest, DeletedServerObjectArrivesAsAPlaceholder)
{
   SimpleNetObject* object = make<SimpleNetObject>();
   connect();
   server->activateGhosting();
   // Deleted after the transfer was started but before a packet carried it, so the event has no
   // object left to pack.
   object->deleteObject();
   server->checkPacketSend(true);
   NetObject* ghost = client->resolveGhost(4095);
   ASSERT_NE(ghost, nullptr);
   // A bare NetObject fills the slot, so the kill that follows later finds something to remove.
   EXPECT_STREQ(ghost->getClassName(), "NetObject");
   // Once ghosting runs, the server's pending kill removes it.
   exchange(3);
   EXPECT_TRUE(server->isGhosting());
   EXPECT_EQ(client->resolveGhost(4095), nullptr);
   EXPECT_EQ(client->errors, 0u);
}

TEST_F(NetGhostTest, LossyPairKeepsGhostsInStep)
{
   SimpleNetObject* object = make<SimpleNetObject>();
   connect();
   Math::setRandomSeed(99);
   client->setSimulatedNetParams(0.3f, 0);
   server->setSimulatedNetParams(0.3f, 0);
   server->activateGhosting();
   std::vector<TestNetObject*> plain;
   for (U32 i = 0; i < 40; i++)
      plain.push_back(make<TestNetObject>());
   for (U32 t = 0; t < 400; t++)
   {
      if (t == 50)
         for (TestNetObject* p : plain)
            method(p, "scopeToClient", {server->getIdString()});
      // Updates run from step 51 to 299, one object per step. From 250 on, the ten deleted objects
      // are skipped: at 280 the remainder is 0 and nothing is touched, at 290 it is 10.
      if (t > 50 && t < 300 && (t < 250 || t % 40 >= 10))
      {
         plain[t % 40]->value = t;
         plain[t % 40]->setMaskBits(1);
      }
      if (t == 200)
         object->setMessage("Lossy");
      if (t == 250)
         for (U32 i = 0; i < 10; i++)
            plain[i]->deleteObject();
      // The steps from 300 to 399 change nothing and give lost updates and kills time to be
      // resent.
      step();
   }
   EXPECT_EQ(client->errors + serverTest()->errors, 0u);
   EXPECT_STREQ(static_cast<SimpleNetObject*>(client->resolveGhost(4095))->getMessage(), "Lossy");
   // 40 objects minus the 10 deleted, plus the one ghost-always object.
   EXPECT_EQ(client->getGhostsActive(), 31u);
   for (U32 i = 10; i < 40; i++)
   {
      S32 index = server->getGhostIndex(plain[i]);
      ASSERT_GE(index, 0);
      TestNetObject* ghost = dynamic_cast<TestNetObject*>(client->resolveGhost(index));
      ASSERT_NE(ghost, nullptr);
      // Values were overwritten while older packets were being lost, so equality shows that the
      // newest state won.
      EXPECT_EQ(ghost->value, plain[i]->value);
   }
}

}  // namespace
