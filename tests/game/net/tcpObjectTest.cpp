// Script sockets fed with crafted receive and state events on a socket tag no real
// socket has: line splitting, the line cap, HTTP header and chunk parsing.
#include "game/net/httpObject.h"
#include "game/net/tcpObject.h"
#include "console/consoleRegistry.h"
#include "console/simTestSupport.h"
#include <cstring>

namespace {

const NetSocket FakeTag = 7001;

// Script callbacks stand in for a game's own. They echo what the object delivers, so a test reads
// deliveries back as printed lines. The square brackets make a leftover carriage return or a
// trailing space part of the comparison.
class TCPObjectTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      installScripts();
      Con::evaluate("function TCPObject::onLine(%this, %line) { echo(\"[\" @ %line @ \"]\"); }"
                    "function TCPObject::onDisconnect(%this) { echo(\"disconnect\"); }");
   }

   // The tag goes in as text because processArguments takes strings, as script would pass them.
   // From then on, events carrying FakeTag reach this object. A loop that adopts several objects
   // deletes each one before the next, so that only one holds the tag at a time.
   template <class T>
   T* adopt()
   {
      T* object = new T;
      std::string tag = std::to_string(FakeTag);
      const char* argv[] = {tag.c_str()};
      EXPECT_TRUE(object->processArguments(1, argv));
      EXPECT_TRUE(object->registerObject());
      Sim::getRootGroup()->addObject(object);
      return object;
   }

   // Cuts bytes into events of at most MaxReceiveEventData and hands each one straight to the
   // static handler. One byte over that size gives two events, the second with one byte of data.
   // An empty string still sends one event, with no data: the loop condition lets it in and the
   // break ends it.
   static void receive(const std::string& bytes, NetSocket tag = FakeTag)
   {
      for (size_t at = 0; at < bytes.size() || bytes.empty(); at += Net::MaxReceiveEventData)
      {
         ConnectedReceiveEvent event;
         event.tag = U32(tag);
         size_t size = std::min<size_t>(bytes.size() - at, Net::MaxReceiveEventData);
         std::memcpy(event.data, bytes.data() + at, size);
         // The payload length travels only in the header size, so it must count the header as well
         // as the data.
         event.header.size = U16(ConnectedReceiveEvent::HeaderSize + size);
         TCPObject::processConnectedReceiveEvent(event);
         if (bytes.empty())
            break;
      }
   }

   static void state(U32 value)
   {
      ConnectionStateEvent event;
      event.state = value;
      event.tag = U32(FakeTag);
      TCPObject::processConnectionStateEvent(event);
   }
};

// Each case is a list of events followed by the lines expected. A NUL ends a line just as a
// newline does, and the explicit length 4 keeps the bytes after it in the string. Of two carriage
// returns before a newline only the last is dropped, even when they come in different events. An
// unfinished "tail" prints nothing.
TEST_F(TCPObjectTest, ReceivedBytesBecomeLines)
{
   struct Case
   {
      std::vector<std::string> events;
      std::vector<std::string> printed;
   };
   const Case cases[] = {
      {{"one\r\ntw", "o\n"}, {"[one]", "[two]"}},
      {{"a\nb\n"}, {"[a]", "[b]"}},
      {{std::string("x\0y\n", 4)}, {"[x]", "[y]"}},
      {{"only one \r", "\r\n"}, {"[only one \r]"}},
      {{"", "tail"}, {}},
   };
   for (const Case& c : cases)
   {
      TCPObject* object = adopt<TCPObject>();
      lines().clear();
      for (const std::string& bytes : c.events)
         receive(bytes);
      EXPECT_EQ(lines(), c.printed) << c.events[0];
      object->deleteObject();
   }
}

TEST_F(TCPObjectTest, DisconnectDeliversThePartialLineFirst)
{
   TCPObject* object = adopt<TCPObject>();
   receive("done\npartial");
   lines().clear();
   // State 4 is the one that leaves the object Disconnected. The unfinished line has to come out
   // before onDisconnect, since script may not expect more text after it.
   state(4);
   EXPECT_EQ(lines(), (std::vector<std::string>{"[partial]", "disconnect"}));
   EXPECT_EQ(object->getState(), U32(TCPObject::Disconnected));

   // Data for a tag no object holds.
   object->deleteObject();
   lines().clear();
   receive("x\n");
   EXPECT_TRUE(printed("Got bad connected receive event."));
}

TEST_F(TCPObjectTest, AnOverlongLineArrivesInPiecesOfTheCap)
{
   // Replaces the fixture's callback with one that collects lengths. The trim removes the space
   // SPC puts before the first entry.
   Con::evaluate("function TCPObject::onLine(%this, %line) { $lengths = trim($lengths SPC strlen(%line)); }");
   TCPObject* object = adopt<TCPObject>();
   std::string cap = std::to_string(TCPObject::MaxLineLength);
   // 2 * cap + 10 characters come out as cap, cap and 10. The second line is exactly cap long and
   // must give one piece, with no empty line after it.
   receive(std::string(2 * TCPObject::MaxLineLength + 10, 'a') + "\n" + std::string(TCPObject::MaxLineLength, 'b') + "\n");
   EXPECT_EQ(std::string(Con::getVariable("lengths")), cap + " " + cap + " 10 " + cap);
   object->deleteObject();
}

TEST_F(TCPObjectTest, ACallbackDeletingItsObjectStopsTheDelivery)
{
   // The object is gone after "first", so the delivery loop must not touch it again for the two
   // lines still waiting in the same event.
   Con::evaluate("function TCPObject::onLine(%this, %line) { echo(%line); %this.delete(); }");
   adopt<TCPObject>();
   lines().clear();
   receive("first\nsecond\nthird\n");
   EXPECT_EQ(lines(), std::vector<std::string>{"first"});
}

TEST_F(TCPObjectTest, HttpBodiesSplitAnywhereGiveTheSameLines)
{
   const std::string plain = "HTTP/1.1 404 Not Found\r\nServer: x\r\n\r\nline one\r\nline two";
   // The chunks hold "first l", "ine\nsecon", "d\r\nl" and "ast", so line ends and chunk ends
   // never coincide. Text after the zero-size chunk is not body. The odd letter case checks that
   // the header's name and value are matched without regard to case.
   const std::string chunked =
      "HTTP/1.1 200 OK\r\ntransfer-encoding: CHUNKED\r\n\r\n"
      "7\r\nfirst l\r\n9\r\nine\nsecon\r\n4\r\nd\r\nl\r\n3\r\nast\r\n0\r\n\r\nignored\n";
   struct Case
   {
      std::string response;
      std::vector<std::string> printed;
   };
   const Case cases[] = {
      {plain, {"[line one]", "[line two]", "disconnect"}},
      {chunked, {"[first line]", "[second]", "[last]", "disconnect"}},
   };
   for (const Case& c : cases)
      for (size_t split = 0; split <= c.response.size(); split++)
      {
         HTTPObject* web = adopt<HTTPObject>();
         // Called by hand because no real connection is made to trigger it.
         web->onConnected();
         lines().clear();
         receive(c.response.substr(0, split));
         receive(c.response.substr(split));
         state(4);
         EXPECT_EQ(lines(), c.printed) << "split at " << split;
         web->deleteObject();
      }
}

// "zz" has no hex digit, seventeen F digits need 68 bits, and hex 100000000 is 2 to the 32nd, one
// more than 32 bits hold. In each case the body that follows must not be printed.
TEST_F(TCPObjectTest, MalformedChunkSizesEndTheResponse)
{
   for (const char* size : {"zz", "FFFFFFFFFFFFFFFFF", "100000000"})
   {
      HTTPObject* web = adopt<HTTPObject>();
      web->onConnected();
      lines().clear();
      receive(std::string("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n") + size + "\r\nbody\n");
      EXPECT_EQ(web->getParseState(), U32(HTTPObject::ProcessingDone)) << size;
      EXPECT_TRUE(lines().empty()) << size;
      web->deleteObject();
   }
}

TEST_F(TCPObjectTest, RequestTargetsAreEscapedAndCut)
{
   EXPECT_EQ(HTTPObject::escapeTarget("/a b/c?x=1&y=2"), "/a%20b/c?x=1%26y=2");
   EXPECT_EQ(HTTPObject::escapeTarget("+-_~\"#$%'.!"), "%2B%2D%5F%7E%22%23%24%25%27.!");
   // Bytes from 0x80 up are escaped as unsigned values, while 0x7f passes unchanged.
   EXPECT_EQ(HTTPObject::escapeTarget("\x01\x7f\x80\xff"), "%01\x7f%80%FF");
   EXPECT_EQ(HTTPObject::escapeTarget(std::string(9000, 'a').c_str()).size(), size_t(HTTPObject::MaxTargetLength));
   // An escape that would not fit whole is left out.
   std::string nearlyFull(HTTPObject::MaxTargetLength - 2, 'a');
   // Two characters are free and "%20" needs three.
   EXPECT_EQ(HTTPObject::escapeTarget((nearlyFull + " ").c_str()), nearlyFull);

   HTTPObject* web = make<HTTPObject>();
   lines().clear();
   // A line break in the host would start a header line of its own, so get fails before a socket
   // is opened.
   EXPECT_FALSE(web->get("example.org\r\nX-Evil: 1", "/", nullptr));
   EXPECT_EQ(web->getSocket(), Net::InvalidSocket);
   EXPECT_FALSE(lines().empty());
}

}  // namespace
