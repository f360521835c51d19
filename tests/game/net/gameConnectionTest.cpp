// Game connections in one process (connectLocal): connect data and its rejections, the
// script callbacks, remote commands with tagged arguments, and packets a peer crafted.
#include "game/net/gameConnection.h"
#include "game/net/remoteCommandEvent.h"
#include "game/net/simpleMessageEvent.h"
#include "sim/connectionStringTable.h"
#include "sim/netClock.h"
#include "console/netStringTable.h"
#include "console/consoleRegistry.h"
#include "console/simTestSupport.h"
#include "core/bitStream.h"
#include <algorithm>

namespace {

// These tests run both ends of a game connection in one process, on a clock that stands still at
// 100000 because nothing here advances it. Some tests join a pair through connectLocal and pass
// packets by hand with exchange; others write the bits of a request or packet themselves and give
// them straight to the reading code. Results are mostly judged by the console lines that take
// collects, compared as whole lists, so an extra, missing or reordered line fails a test.
U32 sNow = 100000;
U32 fakeClock() { return sNow; }

// The usual course of a test is to connect, call take to discard the lines of the handshake, act,
// exchange packets if something was queued, and call take again for the lines to compare.
class GameConnectionTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      installScripts();
      NetStringTable::create();
      NetConnection::consoleInit();
      GameConnection::consoleInit();
      NetClock::setSource(&fakeClock);
   }
   void TearDown() override
   {
      // The base teardown goes first, so whatever it still destroys finds the string table and the
      // clock source in place.
      SimTest::TearDown();
      NetStringTable::destroy();
      // Unhooks fakeClock so that it is not left installed after this fixture.
      NetClock::setSource(nullptr);
   }

   /// Lines printed since the last call.
   std::vector<std::string> take()
   {
      // The lines are copied before the list is cleared, because lines() gives access to the list
      // itself.
      std::vector<std::string> result = lines();
      lines().clear();
      return result;
   }

   /// A client connected locally; its server is LocalClientConnection.
   GameConnection* connectLocal()
   {
      GameConnection* client = make<GameConnection>();
      // An empty text means accepted. This is an EXPECT because a fatal ASSERT cannot be used in a
      // function that returns a value; the client is returned even when the check fails.
      EXPECT_STREQ(client->connectLocal(), "");
      return client;
   }
   /// Packets both ways, a few times (the server first).
   static void exchange(GameConnection* client, U32 rounds = 4)
   {
      // Handling a packet may delete the client, so the loop tests this guard, which turns null
      // with the object, before each use instead of trusting the raw pointer.
      SimObjectPtr<GameConnection> guard(client);
      for (U32 i = 0; i < rounds && guard; i++)
      {
         // Without a server end this half of the round is skipped and the client still sends.
         if (NetConnection* server = client->getRemoteConnection())
            server->checkPacketSend(true);
         if (guard)
            guard->checkPacketSend(true);
      }
   }
};

using Lines = std::vector<std::string>;

TEST_F(GameConnectionTest, ConnectLocalRejectsAndDeletesBothObjects)
{
   // Each id is read before connectLocal, since a refusal deletes the object and only its number
   // can then be given to isObject. The wrong password prints no onConnectRequest line: the
   // password is checked before the script is asked. The second client needs the right password to
   // reach the script's own refusal.
   Con::evaluate(R"(
      function GameConnection::onConnectRequest(%this, %address, %a, %b)
      {
         echo("onConnectRequest " @ %address @ " [" @ %a @ "] [" @ %b @ "]");
         return %a $= "reject" ? "Go away" : "";
      }
      function GameConnection::onConnect(%this, %a, %b) { echo("onConnect [" @ %a @ "] [" @ %b @ "]"); }
      function GameConnection::onConnectionAccepted(%this) { echo("onConnectionAccepted"); }
      function GameConnection::onDrop(%this, %reason) { echo("onDrop [" @ %reason @ "]"); }

      function rejections() {
      echo("none " @ GameConnection::getServerConnection());
      $Pref::Server::Password = "secret";
      %c = new GameConnection();
      %c.setJoinPassword("wrong");
      %id = %c.getId();
      echo("wrong password: " @ %c.connectLocal() @ " " @ isObject(%id) @ " " @ ClientGroup.getCount());
      %c = new GameConnection();
      %c.setJoinPassword("secret");
      %c.setConnectArgs("reject", "x");
      %id = %c.getId();
      echo("script reason: " @ %c.connectLocal() @ " " @ isObject(%id) @ " " @ ClientGroup.getCount());
      %c = new NetConnection();
      %id = %c.getId();
      echo("plain: " @ %c.connectLocal() @ " " @ isObject(%id));
      }
      rejections();
   )");
   // A refused connection never joined: no onDrop.
   Lines expected = {"GameConnection::getServerConnection - no connection available.",
                     "none -1",
                     "wrong password: CHR_PASSWORD 0 0",
                     "onConnectRequest local [reject] [x]",
                     "script reason: Go away 0 0",
                     "plain: Unknown Error 0"};
   // A call inside an echo runs before the echo prints, so the warning from getServerConnection
   // comes ahead of "none -1".
   EXPECT_EQ(take(), expected);

   // Without a server password any password is accepted; the arguments reach both
   // callbacks, the server connection joins "ClientGroup" and the client becomes the
   // server connection. Deleting a local connection sends no disconnect packet.
   Con::evaluate(R"(
      function accepted() {
      $Pref::Server::Password = "";
      %c = new GameConnection();
      %c.setJoinPassword("anything");
      %c.setConnectArgs("one", "two");
      $client = %c;
      echo("accepted: [" @ %c.connectLocal() @ "]");
      echo("server connection " @ (GameConnection::getServerConnection() == %c) @ " " @ ClientGroup.getCount() @
           " " @ (ClientGroup.getObject(0) == LocalClientConnection.getId()));
      echo("address " @ LocalClientConnection.getAddress());
      %c.delete("bye");
      echo("after " @ isObject(LocalClientConnection) @ " " @ GameConnection::getServerConnection());
      LocalClientConnection.delete("server bye");
      echo("groups " @ ClientGroup.getCount());
      }
      accepted();
   )");
   // The client is deleted by now, but the script variable still holds its id, which is assigned
   // at run time and appears in the expected lines.
   const std::string id = Con::getVariable("client");
   // Both server callbacks finish before the client hears of its acceptance, and all of it happens
   // inside connectLocal. Deleting the client prints no onDrop and leaves the server end alive
   // ("after 1 -1"); only deleting the server end runs onDrop.
   expected = {"onConnectRequest local [one] [two]",
               "onConnect [one] [two]",
               "Connection established " + id,
               "onConnectionAccepted",
               "accepted: []",
               "server connection 1 1 1",
               "address local",
               "GameConnection::getServerConnection - no connection available.",
               "after 1 -1",
               "onDrop [server bye]",
               "groups 0"};
   EXPECT_EQ(take(), expected);
}

/// A connect request as a client would write it, with its fields chosen.
struct RequestFields
{
   // The defaults form a request that an open server accepts, so a case changes only the field it
   // is about.
   const char* game = GameConnection::GameString;
   U32 current = 12;
   U32 minimum = 12;
   const char* password = "";
   U32 argc = 0;
};

// Each row is written as raw bits and read by a server object that has no peer, so the checks run
// without a handshake or a second connection.
TEST_F(GameConnectionTest, ConnectRequestChecksInOrder)
{
   struct Case
   {
      RequestFields fields;
      const char* serverPassword;
      const char* reject;  // null: accepted
   };
   RequestFields sixteen;
   // Sixteen arguments are the most accepted; seventeen are refused with CR_INVALID_ARGS.
   sixteen.argc = 16;
   RequestFields seventeen;
   seventeen.argc = 17;
   RequestFields older;
   older.current = 11;
   RequestFields newer;
   // Only the minimum is raised: a client that demands at least 13 is refused by a server at 12,
   // although its current version is still 12.
   newer.minimum = 13;
   RequestFields otherGame;
   otherGame.game = "Quoril Game Engine Dem";
   RequestFields withPassword;
   withPassword.password = "pw";
   const Case cases[] = {
      {RequestFields{}, "", nullptr},  {sixteen, "", nullptr},
      {seventeen, "", "CR_INVALID_ARGS"}, {older, "", "CHR_PROTOCOL_LESS"},
      {newer, "", "CHR_PROTOCOL_GREATER"}, {otherGame, "", "CHR_GAME"},
      {RequestFields{}, "pw", "CHR_PASSWORD"}, {withPassword, "pw", nullptr},
      {withPassword, "", nullptr},
   };
   for (const Case& test : cases)
   {
      U8 buffer[2048];
      BitStream stream(buffer, sizeof(buffer));
      // The fields must go out in the order readConnectRequest takes them. The argument count
      // precedes the arguments, which are their own indices: a count of 3 is followed by "0", "1"
      // and "2".
      stream.write(U32(0));
      stream.write(NetConnection::getClassTableCheckValue(0));
      stream.writeString(test.fields.game);
      stream.write(test.fields.current);
      stream.write(test.fields.minimum);
      stream.writeString(test.fields.password);
      stream.write(test.fields.argc);
      for (U32 i = 0; i < test.fields.argc; i++)
         stream.writeString(std::to_string(i).c_str());
      BitStream reader(buffer, S32(stream.getPosition()));

      // The password is a global script variable that outlives a row, so every row sets it, even
      // to empty.
      Con::setVariable("Pref::Server::Password", test.serverPassword);
      GameConnection server;
      // The error may stay null on success, hence the null checks wherever it is printed or
      // compared.
      const char* error = nullptr;
      bool accepted = server.readConnectRequest(&reader, &error);
      EXPECT_EQ(accepted, test.reject == nullptr) << (error ? error : "");
      if (test.reject)
         EXPECT_STREQ(error ? error : "", test.reject);
      else
      {
         EXPECT_EQ(server.getConnectArgCount(), test.fields.argc);
         EXPECT_EQ(server.getProtocolVersion(), 12u);
      }
   }

   // A client that set no password sends an empty text, and its accept must carry 12.
   GameConnection client;
   U8 buffer[512];
   BitStream stream(buffer, sizeof(buffer));
   // Here the client's own writer produces the request, which checks that writer and reader agree
   // on the layout that the rows above spell out by hand.
   client.writeConnectRequest(&stream);
   BitStream reader(buffer, S32(stream.getPosition()));
   Con::setVariable("Pref::Server::Password", "");
   GameConnection server;
   const char* error = nullptr;
   EXPECT_TRUE(server.readConnectRequest(&reader, &error));
   // The request has been read by now, so its buffer can be reused. The accept is a single U32,
   // hence the reader's length of 4 bytes.
   BitStream accept(buffer, sizeof(buffer));
   accept.write(U32(11));
   BitStream acceptReader(buffer, 4);
   EXPECT_FALSE(client.readConnectAccept(&acceptReader, &error));
   EXPECT_STREQ(error, "CHR_PROTOCOL");
}

TEST_F(GameConnectionTest, RemoteCommandsCarryTagsAndArguments)
{
   Con::evaluate(R"(
      function serverCmdHello(%client, %a, %b, %c, %d)
      {
         echo("serverCmdHello " @ (%client == LocalClientConnection.getId()) @ " [" @ %a @ "] [" @ %b @ "] [" @
              %c @ "] [" @ detag(%d) @ "]");
         commandToClient(%client, 'Reply', 'Greeting %1', "world", 'Greeting %1');
      }
      function clientCmdReply(%a, %b, %c) { echo("clientCmdReply [" @ detag(%a) @ "] [" @ %b @ "] [" @ detag(%c) @ "]"); }
      function serverCmdEmpty(%client, %a, %b, %c) { echo("serverCmdEmpty [" @ %a @ "] [" @ %b @ "] [" @ %c @ "]"); }
   )");
   GameConnection* client = connectLocal();
   take();
   // Commands to the other side wait for exchange, while the two refused on the spot print at
   // once. That is why their errors lead the expected list although they are called last.
   Con::evaluate(R"(
      commandToServer('Hello', 42, -7, "007", 'Hello');
      commandToServer('Empty', "", "", "");
      commandToServer('Empty', "", "x", "");
      commandToServer('Missing', 1);
      commandToServer("notATag", 1);
      commandToClient(RootGroup, 'Reply');
   )");
   // The server sends first in a round, so the commands leave in the client's half of the first
   // round and the reply needs a later one.
   exchange(client);
   // A string is mapped once per direction, on first arrival: 'Hello' comes again as an argument
   // without a second line, and the client's indices start at 0 again. Placeholders are filled
   // from the arguments after the tag, so the first 'Greeting %1' takes "world" and the last, with
   // nothing after it, gives "Greeting ".
   Lines expected = {"Remote Command Error - command must be a tag.",
                     "commandToClient: 'RootGroup' is not a connection; 'Reply' was not sent.",
                     "Mapping string: Hello to index: 0",
                     "serverCmdHello 1 [42] [-7] [007] [Hello]",
                     "Mapping string: Empty to index: 1",
                     "serverCmdEmpty [] [] []",
                     "serverCmdEmpty [] [x] []",
                     "Mapping string: Missing to index: 2",
                     "serverCmdMissing: Unknown command.",
                     "Mapping string: Reply to index: 0",
                     "Mapping string: Greeting %1 to index: 1",
                     "clientCmdReply [Greeting world] [world] [Greeting ]"};
   EXPECT_EQ(take(), expected);
}

TEST_F(GameConnectionTest, TagFunctionsCountScriptReferences)
{
   // getSubStr drops the tag's leading marker character, showing that the bare number is accepted
   // as well.
   Con::evaluate(R"(
      function tags() {
      %t = addTaggedString("Text");
      %u = addTaggedString("text");
      echo((%t !$= %u) @ " " @ getTaggedString(%t) @ " " @ getTaggedString(%u) @ " " @ getTaggedString(getSubStr(%u, 1, 9)));
      echo("[" @ getTaggedString(99999) @ "][" @ getTaggedString(-1) @ "][" @ getTaggedString("") @ "]");
      echo("[" @ buildTaggedString(addTaggedString("%1 and %2 (%3) %"), "a", "b") @ "]");
      echo("[" @ buildTaggedString(addTaggedString("%1%1"), "") @ "]");
      removeTaggedString(%t);
      removeTaggedString(%t);
      echo("[" @ getTaggedString(%t) @ "] [" @ getTaggedString(%u) @ "]");
      removeTaggedString('literal');
      removeTaggedString(4000000000);
      }
      tags();
   )");
   // "Text" and "text" get separate tags, so case counts. Building stops at the first placeholder
   // without an argument: %3 ends the text at "(". The first removal frees "Text" and the second
   // is silent; 'literal' holds no script reference, so removing it is reported, while the huge
   // number is ignored.
   Lines expected = {"1 Text text text", "[][][]", "[a and b (]", "[]", "[] [text]",
                     "removeTaggedString failed!  Ref count is already 0 for string: literal"};
   EXPECT_EQ(take(), expected);
}

/// The server end of a local pair reads a packet written by hand: rate flags, then
/// one unordered event of class rep written by body.
template <class Body>
void feedServer(NetConnection* server, AbstractClassRep* rep, Body body)
{
   U8 buffer[1500];
   BitStream stream(buffer, sizeof(buffer));
   // Strings are written relative to the previous one kept in this buffer, which starts out empty.
   char strings[BitStream::StringBufferSize] = {};
   stream.setStringBuffer(strings);
   stream.writeFlag(false);
   stream.writeFlag(false);
   // A set flag announces an event; the class id and the body follow it.
   stream.writeFlag(true);
   stream.writeClassId(U32(rep->getClassId(0)), 0, AbstractClassRep::ClassTypeEvent);
   body(stream);
   // The first clear flag ends the unordered events after this one.
   stream.writeFlag(false);
   stream.writeFlag(false);
   stream.writeFlag(false);
   // The buffer is declared after the stream and so is destroyed before it; detaching it leaves
   // the stream no pointer to dead memory.
   stream.setStringBuffer(nullptr);
   BitStream reader(buffer, S32(stream.getPosition()));
   // This may delete the server, so a caller that needs it afterwards must hold it through a
   // SimObjectPtr.
   server->handlePacket(&reader);
}

TEST_F(GameConnectionTest, CraftedPacketsEndTheConnection)
{
   struct Case
   {
      const char* name;
      AbstractClassRep* rep;
      void (*body)(BitStream&);
   };
   const Case cases[] = {
      {"31 strings", RemoteCommandEvent::getStaticClassRep(),
       [](BitStream& s) {
          // 31 is the largest count that 5 bits can carry. The literal below is split so that the
          // hex escape ends before the digit 0.
          s.writeInt(31, 5);
          for (U32 i = 0; i < 31; i++)
             packString("\x01" "0", &s);
       }},
      {"no strings", RemoteCommandEvent::getStaticClassRep(), [](BitStream& s) { s.writeInt(0, 5); }},
      {"not a tag", RemoteCommandEvent::getStaticClassRep(),
       [](BitStream& s) {
          // The count is valid here; the string lacks the leading \x01 that marks a tag.
          s.writeInt(1, 5);
          packString("Hello", &s);
       }},
      {"relative string past the previous one", SimpleMessageEvent::getStaticClassRep(),
       [](BitStream& s) {
          // Written by hand as a relative string that claims to keep 200 characters of the
          // previous one, which is empty, and then adds the 3 characters (24 bits) of "abc".
          s.writeFlag(true);
          s.writeInt(200, 8);
          s.writeFlag(false);
          s.writeInt(3, 8);
          s.writeBits(24, "abc");
       }},
   };
   // Command functions are named serverCmd plus the command, so the bare name would catch a
   // command that got through with an empty name, and its "ran" would break the comparison.
   Con::evaluate("function serverCmd(%c) { echo(\"ran\"); }"
                 "function GameConnection::onDrop(%this, %reason) { echo(\"onDrop \" @ %reason); }");
   for (const Case& test : cases)
   {
      GameConnection* client = connectLocal();
      SimObjectPtr<NetConnection> server = client->getRemoteConnection();
      ASSERT_FALSE(server.isNull());
      // Read while the server exists, since the packet deletes it and the error line names this
      // id.
      const std::string id = std::to_string(server->getId());
      take();
      feedServer(server, test.rep, test.body);
      Lines expected = {"Client " + id + " packet error: Invalid packet..", "onDrop Packet Error."};
      EXPECT_EQ(take(), expected) << test.name;
      EXPECT_TRUE(server.isNull()) << test.name;
      // The client end outlives its server, so it is deleted here before the next case connects a
      // new pair.
      client->deleteObject();
   }

   // A relative string within bounds is read.
   GameConnection* client = connectLocal();
   take();
   feedServer(client->getRemoteConnection(), SimpleMessageEvent::getStaticClassRep(),
              [](BitStream& s) { s.writeString("relative"); });
   std::vector<std::string> printed = take();
   // Fatal, because the next line indexes the first element.
   ASSERT_EQ(printed.size(), 1u);
   EXPECT_NE(printed[0].find("  relative"), std::string::npos) << printed[0];
}

}  // namespace
