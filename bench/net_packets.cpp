// Packet throughput of a connection pair in one process: one side sends data packets of
// 200 bytes, the other acknowledges them, and every one is notified. Prints the time of
// each half of the run, so that a cost growing with the packet count shows.
#include "sim/netConnection.h"
#include "sim/netClock.h"
#include "console/console.h"
#include "console/objects/simManager.h"
#include "core/bitStream.h"
#include "platform/stringTable.h"
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

const U32 PacketCount = 1000000;
const U32 PacketBytes = 200;
// Each half sends 500,000 packets, a multiple of 8, so it makes 62,500 acknowledgements and the
// last one follows its last packet.
const U32 AckEvery = 8;

class BenchConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   DECLARE_CONOBJECT(BenchConnection);
   U64 notified = 0;
   U64 delivered = 0;
   U64 bytesRead = 0;

   bool canRemoteCreate() override { return true; }
   void writePacket(BitStream* stream, PacketNotify*) override
   {
      // Fills up to 200 bytes in total, counting what the connection has already written: a
      // 10-byte header leaves 190. When the header alone reaches 200 nothing is added, which also
      // keeps the unsigned subtraction from wrapping.
      static const U8 sFill[PacketBytes] = {};
      U32 position = stream->getPosition();
      if (position < PacketBytes)
         stream->write(PacketBytes - position, sFill);
   }
   void readPacket(BitStream* stream) override
   {
      U8 buffer[PacketBytes];
      U32 position = stream->getPosition();
      // Takes the same remainder that writePacket added, so bytesRead counts the filling without
      // the header. A failed read adds nothing.
      if (position < PacketBytes && stream->read(PacketBytes - position, buffer))
         bytesRead += PacketBytes - position;
   }
   // Runs on the sending end once the fate of a packet is known, which is why main checks the
   // client's counters. notified equal to delivered means no packet was dropped.
   void packetReceived(PacketNotify*) override
   {
      notified++;
      delivered++;
   }
   void packetDropped(PacketNotify*) override { notified++; }
};

IMPLEMENT_CONOBJECT(BenchConnection);
IMPLEMENT_REMOTE_CREATABLE_CONNECTION(BenchConnection);

U32 sClock = 0;
U32 readClock() { return sClock; }

}  // namespace

int main()
{
   InternedStringTable::create();
   Con::init();
   Sim::init();
   NetConnection::consoleInit();
   NetClock::setSource(&readClock);

   BenchConnection* client = new BenchConnection;
   client->registerObject();
   Sim::getRootGroup()->addObject(client);
   if (client->connectLocal()[0])
   {
      std::fprintf(stderr, "net_packets: the local connection failed\n");
      return 1;
   }
   BenchConnection* server = static_cast<BenchConnection*>(client->getRemoteConnection());

   double halves[2] = {};
   for (U32 half = 0; half < 2; half++)
   {
      auto start = std::chrono::steady_clock::now();
      for (U32 i = 0; i < PacketCount / 2; i++)
      {
         // One tick per packet, so simulated time does not depend on the speed of the machine.
         sClock++;
         client->checkPacketSend(true);
         if ((i + 1) % AckEvery == 0)
            server->sendAckPacket();
      }
      halves[half] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
   }
   // Acknowledges any packets left over if the counts are changed so that a half no longer divides
   // by AckEvery.
   server->sendAckPacket();

   double total = halves[0] + halves[1];
   std::printf("net_packets: %u data packets of %u bytes sent, acknowledged and notified in %.1f ms "
               "(%.0f ns each; halves %.1f ms and %.1f ms)\n",
               PacketCount, PacketBytes, total, total * 1e6 / PacketCount, halves[0], halves[1]);
   // Every packet must be both notified and delivered, so a single drop or unsent packet fails the
   // run. The limit of 1000 ms over 1,000,000 packets allows 1000 ns each.
   bool ok = client->notified == PacketCount && client->delivered == PacketCount &&
             server->bytesRead > 0 && total < 1000.0;
   std::printf("net_packets: %llu notified, %llu delivered: %s\n", (unsigned long long)client->notified,
               (unsigned long long)client->delivered, ok ? "ok" : "FAILED");
   Sim::shutdown();
   return ok ? 0 : 1;
}
