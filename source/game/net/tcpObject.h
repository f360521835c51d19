#pragma once
// Script TCP sockets. The platform reports lookups, connects, accepted connections and
// received bytes as game events; the network service hands them here, where the socket
// table finds the object by socket tag. Received bytes reach scripts as lines.
#include "console/objects/scriptObject.h"
#include "console/objects/simBase.h"
#include "platform/event.h"
#include "platform/platformNet.h"
#include <string>

class TCPObject : public SimObject
{
   typedef SimObject Parent;

public:
   enum State
   {
      Disconnected = 0,
      NameResolved = 1,
      Connected = 2,
      Listening = 3,
   };
   /// A line longer than this is delivered in pieces of this size.
   static const U32 MaxLineLength = 1024 * 1024;

   TCPObject();
   ~TCPObject() override;

   bool processArguments(S32 argc, const char** argv) override;
   bool onAdd() override;
   void onRemove() override;

   void connect(const char* address);
   /// Listens on port (0: any free port); the port it listens on, 0 when it failed.
   U16 listen(U16 port);
   void send(const U8* buffer, U32 size);
   void disconnect();

   NetSocket getSocket() const { return mTag; }
   U32 getState() const { return mState; }

   /// Takes received bytes and answers how many it used; called until all are used.
   virtual U32 onReceive(const U8* buffer, U32 size);
   virtual bool onLine(const char* line);
   virtual void onDNSResolved();
   virtual void onDNSFailed();
   virtual void onConnected();
   virtual void onConnectFailed();
   virtual void onConnectionRequest(const NetAddress* address, U32 socket);
   virtual void onDisconnect();

   /// The object holding socket tag, or null.
   static TCPObject* find(NetSocket tag);
   // The game events of the script sockets.
   static void processConnectedReceiveEvent(const ConnectedReceiveEvent& event);
   static void processConnectionAcceptEvent(const ConnectionAcceptEvent& event);
   static void processConnectionStateEvent(const ConnectionStateEvent& event);

   DECLARE_CONOBJECT(TCPObject);

protected:
   U32 mState;

   /// One line step over bytes from start: the whole line goes to onLine, or the bytes
   /// wait in the line buffer. Answers the offset just past what was used.
   U32 parseLine(const U8* buffer, U32 start, U32 size);
   /// Hands a buffered partial line to onLine (and empties the buffer); false when none.
   bool flushPartialLine();
   bool hasPartialLine() const { return !mLine.empty(); }
   /// Takes the buffered partial line away (empty when none).
   std::string takePartialLine();
   void restorePartialLine(std::string line) { mLine = std::move(line); }

private:
   NetSocket mTag;
   TCPObject* mNext;             ///< link in the socket table's bucket
   ScriptNamespaceLinks mLinks;  ///< the object's name below its class, for its callbacks
   std::string mLine;  ///< a partial line waiting for its end

   void setSocket(NetSocket tag);
   void removeFromTable();
};
