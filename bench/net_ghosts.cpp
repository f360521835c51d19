// Server network steps with every ghost dirty: G ghosted objects on C local connections,
// each object marked dirty before every step; the time of one step (collecting the dirty
// masks and sending a packet on every connection) is measured, the clients' answers are
// not. Runs three sizes, so that the cost per dirty ghost and connection shows whether
// the step grows linearly.
#include "sim/netConnection.h"
#include "sim/netClock.h"
#include "sim/netObject.h"
#include "console/netStringTable.h"
#include "console/console.h"
#include "console/objects/simManager.h"
#include "core/bitStream.h"
#include "platform/stringTable.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Added to sClock before each round of packets. The run never sleeps, so the network code sees 32
// ms pass per step however fast the loop really goes.
const U32 StepMs = 32;
const U32 MeasuredSteps = 100;

class BenchGhostConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   DECLARE_CONOBJECT(BenchGhostConnection);
   bool canRemoteCreate() override { return true; }
   void onConnectionEstablished(bool isInitiator) override
   {
      // Ghosts flow one way. The end that called connectLocal accepts them, the other end sends
      // them and joins the client group. run() relies on this: it activates ghosting on the remote
      // ends and counts ghosts on the clients.
      if (isInitiator)
         setGhostTo(true);
      else
      {
         setGhostFrom(true);
         Sim::getClientGroup()->addObject(this);
      }
   }
   void onConnectionError(const char* text) override { std::fprintf(stderr, "net_ghosts: error %s\n", text); }
};

class BenchObject : public NetObject
{
   typedef NetObject Parent;

public:
   DECLARE_CONOBJECT(BenchObject);
   U32 value = 0;
   BenchObject() { mNetFlags |= Ghostable; }
   // Ignores the mask and writes the whole value, so every update costs the same 32 bits.
   // Returning 0 leaves no bits pending, so the object is dirty again only after the next
   // setMaskBits. unpackUpdate must read exactly what is written here.
   U32 packUpdate(NetConnection*, U32, BitStream* stream) override
   {
      stream->writeU32(value);
      return 0;
   }
   void unpackUpdate(NetConnection*, BitStream* stream) override { stream->readU32(&value); }
};

IMPLEMENT_CONOBJECT(BenchGhostConnection);
IMPLEMENT_REMOTE_CREATABLE_CONNECTION(BenchGhostConnection);
IMPLEMENT_CONOBJECT_NET(BenchObject);

// Simulated time, read by the network code through readClock. It is not reset between sizes, so
// time only moves forward over the whole process.
U32 sClock = 0;
U32 readClock() { return sClock; }

struct Result
{
   double medianMs;
   double bestMs;
   U32 ghostsPerStep;
};

/// One run: ghosts objects on connections local pairs; false when ghosting failed.
bool run(U32 ghosts, U32 connections, Result* result)
{
   std::vector<SimObjectPtr<BenchGhostConnection>> servers;
   std::vector<BenchGhostConnection*> clients;
   for (U32 i = 0; i < connections; i++)
   {
      BenchGhostConnection* client = new BenchGhostConnection;
      client->registerObject();
      Sim::getRootGroup()->addObject(client);
      // connectLocal answers with text, and a non-zero first character counts as failure. The far
      // end is fetched only after this check.
      if (client->connectLocal()[0])
         return false;
      clients.push_back(client);
      servers.push_back(static_cast<BenchGhostConnection*>(client->getRemoteConnection()));
   }
   std::vector<BenchObject*> objects;
   for (U32 i = 0; i < ghosts; i++)
   {
      BenchObject* object = new BenchObject;
      object->registerObject();
      Sim::getRootGroup()->addObject(object);
      objects.push_back(object);
   }

   // Ghosting on (no scope-always objects), then every object in scope everywhere.
   for (auto& server : servers)
      server->activateGhosting();
   // Activation takes an exchange in both directions, so four round trips run before isGhosting is
   // tested.
   for (U32 i = 0; i < 4; i++)
   {
      sClock += StepMs;
      NetConnection::sendPacketsToClients();
      NetConnection::sendPacketsToServer();
   }
   for (auto& server : servers)
   {
      if (!server->isGhosting())
         return false;
      for (BenchObject* object : objects)
      {
         // Must come before the lookup, because the flag goes on the GhostInfo of this object on
         // this connection. Nothing later in the run calls objectInScope again.
         server->objectInScope(object);
         if (GhostInfo* info = server->findGhostInfo(object))
            info->flags |= GhostInfo::ScopeLocalAlways;
      }
   }

   // Marking the objects happens before the timer starts, and the clients' packets go out after ms
   // is taken. Both are needed for the next step but stay out of the figure. The masks have to be
   // collected before the send, which works from them.
   auto step = [&](bool timed) {
      for (BenchObject* object : objects)
      {
         object->value++;
         object->setMaskBits(1);
      }
      sClock += StepMs;
      auto start = std::chrono::steady_clock::now();
      NetObject::collectDirtyMasks();
      NetConnection::sendPacketsToClients();
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      NetConnection::sendPacketsToServer();
      (void)timed;
      return ms;
   };
   // Until every ghost exists on every client.
   for (U32 i = 0; i < 100000; i++)
   {
      // The loop ends early once every client holds all ghosts. The cap of 100,000 steps keeps a
      // stalled run from hanging, and the check after the loop turns that case into a false
      // result.
      bool all = true;
      for (BenchGhostConnection* client : clients)
         all = all && client->getGhostsActive() == ghosts;
      if (all)
         break;
      step(false);
   }
   for (BenchGhostConnection* client : clients)
      if (client->getGhostsActive() != ghosts)
         return false;

   std::vector<double> times;
   // Unsigned subtraction keeps the later difference right even if the 32-bit value wraps once
   // during the measured steps.
   U32 updatesBefore = U32(NetStats::ghostUpdates);
   for (U32 i = 0; i < MeasuredSteps; i++)
      times.push_back(step(true));
   std::sort(times.begin(), times.end());
   // With 100 sorted samples this is index 50, the upper of the two middle values.
   result->medianMs = times[times.size() / 2];
   result->bestMs = times.front();
   // Sums over all connections, and the integer division drops the remainder: 12,345 updates in
   // 100 steps give 123.
   result->ghostsPerStep = (U32(NetStats::ghostUpdates) - updatesBefore) / MeasuredSteps;

   for (BenchGhostConnection* client : clients)
      client->deleteObject();
   for (BenchObject* object : objects)
      object->deleteObject();
   return true;
}

}  // namespace

int main()
{
   InternedStringTable::create();
   Con::init();
   Sim::init();
   NetStringTable::create();
   NetConnection::consoleInit();
   Con::setVariable("pref::Net::PacketRateToClient", "32");
   Con::setVariable("pref::Net::PacketSize", "450");
   NetClock::setSource(&readClock);

   struct Size
   {
      U32 ghosts;
      U32 connections;
   };
   const Size sizes[] = {{1000, 8}, {2000, 16}, {4000, 32}};
   bool ok = true;
   double lastMedian = 0.0;
   for (const Size& size : sizes)
   {
      Result result{};
      if (!run(size.ghosts, size.connections, &result))
      {
         std::printf("net_ghosts: %u ghosts on %u connections did not start ghosting\n", size.ghosts,
                     size.connections);
         return 1;
      }
      // Milliseconds to nanoseconds, divided by the ghost and connection pairs: 0.8 ms for 1000 x
      // 8 gives 100 ns. Pairs grow fourfold from size to size (8,000, 32,000, 128,000), so a
      // linear step keeps this figure level.
      double perPair = result.medianMs * 1e6 / (double(size.ghosts) * size.connections);
      std::printf("net_ghosts: %4u dirty ghosts x %2u connections: server step %.3f ms median, %.3f ms best "
                  "(%.1f ns per ghost and connection; %u ghost updates sent per step)\n",
                  size.ghosts, size.connections, result.medianMs, result.bestMs, perPair, result.ghostsPerStep);
      lastMedian = result.medianMs;
   }
   // Only the last and largest size decides the exit code. 4 ms over its 128,000 pairs allows
   // 31.25 ns each. The message below spells out the size and the limit, so change them together.
   ok = lastMedian < 4.0;
   std::printf("net_ghosts: 4000 x 32 step %s 4 ms: %s\n", ok ? "under" : "over", ok ? "ok" : "FAILED");
   Sim::shutdown();
   NetStringTable::destroy();
   return ok ? 0 : 1;
}
