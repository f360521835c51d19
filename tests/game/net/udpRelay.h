#pragma once
// A UDP relay on loopback, run by a thread of the test process, between one client and
// a server port: it loses datagrams (at random, by kind on purpose, or all during an
// outage) and may delay them, so that tests see a bad link without touching the
// machine's network.
#include "platform/types.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

class UdpRelay
{
public:
   /// The kinds of datagram a test may drop on purpose (a handshake packet's first byte).
   static constexpr U8 ConnectAccept = 36;
   static constexpr U8 Disconnect = 38;

   /// Relays between the client that sends to port() and 127.0.0.1:serverPort, losing
   /// a share loss of the datagrams each way, each delayed by delayMs.
   UdpRelay(U16 serverPort, double loss = 0.0, U32 delayMs = 0, U32 seed = 1)
      : mLoss(loss), mDelayMs(delayMs), mRandom(seed)
   {
      mFront = openSocket(0);
      mBack = openSocket(0);
      mServer = loopback(serverPort);
      sockaddr_in bound{};
      socklen_t size = sizeof(bound);
      getsockname(mFront, reinterpret_cast<sockaddr*>(&bound), &size);
      mPort = ntohs(bound.sin_port);
      mThread = std::thread([this] { run(); });
   }
   ~UdpRelay()
   {
      mStop = true;
      mThread.join();
      close(mFront);
      close(mBack);
   }
   UdpRelay(const UdpRelay&) = delete;
   UdpRelay& operator=(const UdpRelay&) = delete;

   U16 port() const { return mPort; }
   /// From now on a share loss of the datagrams each way is lost.
   void setLoss(double loss)
   {
      std::lock_guard<std::mutex> lock(mMutex);
      mLoss = loss;
   }
   /// While on, every datagram both ways is lost.
   void setOutage(bool on) { mOutage = on; }
   /// The next count datagrams of kind (a handshake type) sent by the server, or by the
   /// client, are lost.
   void dropNext(U8 kind, bool fromServer, U32 count)
   {
      std::lock_guard<std::mutex> lock(mMutex);
      mDrops[fromServer ? 1 : 0].kind = kind;
      mDrops[fromServer ? 1 : 0].count = count;
   }
   /// Datagrams of kind (a handshake type) sent by the server, or by the client, so far.
   U32 seen(U8 kind, bool fromServer)
   {
      std::lock_guard<std::mutex> lock(mMutex);
      return mSeen[fromServer ? 1 : 0][kind];
   }

private:
   struct Datagram
   {
      std::chrono::steady_clock::time_point due;
      bool toServer;
      U32 size;
      U8 bytes[2048];
   };
   struct Drop
   {
      U8 kind = 0;
      U32 count = 0;
   };

   static sockaddr_in loopback(U16 port)
   {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(port);
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      return address;
   }
   static int openSocket(U16 port)
   {
      int handle = socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in address = loopback(port);
      bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      return handle;
   }

   /// Whether a datagram from one side is lost (its kind counted first).
   bool lose(const U8* bytes, bool fromServer)
   {
      std::lock_guard<std::mutex> lock(mMutex);
      U8 kind = (bytes[0] & 1) ? 0 : bytes[0];
      mSeen[fromServer ? 1 : 0][kind]++;
      Drop& drop = mDrops[fromServer ? 1 : 0];
      if (kind && drop.count && drop.kind == kind)
      {
         drop.count--;
         return true;
      }
      return mOutage || std::uniform_real_distribution<double>(0.0, 1.0)(mRandom) < mLoss;
   }

   void receive(int handle, bool toServer)
   {
      Datagram datagram;
      sockaddr_in from{};
      socklen_t size = sizeof(from);
      ssize_t length = recvfrom(handle, datagram.bytes, sizeof(datagram.bytes), MSG_DONTWAIT,
                                reinterpret_cast<sockaddr*>(&from), &size);
      if (length <= 0)
         return;
      if (toServer)
      {
         mClient = from;
         mHaveClient = true;
      }
      if (lose(datagram.bytes, !toServer))
         return;
      datagram.toServer = toServer;
      datagram.size = U32(length);
      datagram.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(mDelayMs);
      mQueue.push_back(datagram);
   }

   void run()
   {
      while (!mStop)
      {
         pollfd polls[2] = {{mFront, POLLIN, 0}, {mBack, POLLIN, 0}};
         poll(polls, 2, 2);
         if (polls[0].revents & POLLIN)
            receive(mFront, true);
         if (polls[1].revents & POLLIN)
            receive(mBack, false);
         auto now = std::chrono::steady_clock::now();
         while (!mQueue.empty() && mQueue.front().due <= now)
         {
            const Datagram& datagram = mQueue.front();
            if (datagram.toServer)
               sendto(mBack, datagram.bytes, datagram.size, 0, reinterpret_cast<const sockaddr*>(&mServer),
                      sizeof(mServer));
            else if (mHaveClient)
               sendto(mFront, datagram.bytes, datagram.size, 0, reinterpret_cast<const sockaddr*>(&mClient),
                      sizeof(mClient));
            mQueue.pop_front();
         }
      }
   }

   double mLoss;
   U32 mDelayMs;
   std::mt19937 mRandom;
   int mFront = -1;
   int mBack = -1;
   U16 mPort = 0;
   sockaddr_in mServer{};
   sockaddr_in mClient{};
   bool mHaveClient = false;
   std::deque<Datagram> mQueue;
   std::mutex mMutex;
   Drop mDrops[2];
   U32 mSeen[2][256] = {};
   std::atomic<bool> mOutage{false};
   std::atomic<bool> mStop{false};
   std::thread mThread;
};
