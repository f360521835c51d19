/*
 * Sends a GET over the TCP socket and feeds the answer through a line-driven state machine. The
 * request's texts are stored before connecting, and onConnected builds the request from them,
 * sends it and resets the parser. After that onReceive limits how many bytes may be parsed, and
 * onLine moves the state from status line to headers to body, with chunk sizes in between. Script
 * callbacks may delete the object, so code that needs its members afterwards holds it and tests
 * for removal.
 */
#include "game/net/httpObject.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "platform/platformString.h"
#include <cstring>

IMPLEMENT_CONOBJECT(HTTPObject);

namespace {

bool escapesInTarget(U8 c)
{
   if (c <= 31 || c >= 128)
      return true;
   return std::strchr(" \"#$%&'+-_~", c) != nullptr;
}

S32 hexDigit(char c)
{
   if (c >= '0' && c <= '9')
      return c - '0';
   if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
   if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
   return -1;
}

}  // namespace

std::string HTTPObject::escapeTarget(const char* target)
{
   static const char hex[] = "0123456789ABCDEF";
   std::string out;
   for (const U8* c = reinterpret_cast<const U8*>(target); *c; c++)
   {
      if (escapesInTarget(*c))
      {
         // Tests for room for the whole triple, so the cut never leaves half an escape; a space,
         // byte 0x20, becomes "%20".
         if (out.size() + 3 > MaxTargetLength)
            break;
         out += '%';
         out += hex[*c >> 4];
         out += hex[*c & 15];
      }
      else
      {
         if (out.size() + 1 > MaxTargetLength)
            break;
         out += char(*c);
      }
   }
   return out;
}

void HTTPObject::forgetRequest()
{
   mHost.clear();
   mPath.clear();
   mQuery.clear();
   mBody.clear();
   mHasQuery = false;
}

bool HTTPObject::get(const char* address, const char* path, const char* query)
{
   // The address goes into the Host header: a line break would let it add headers.
   if (std::strpbrk(address, "\r\n"))
   {
      Con::errorf("HTTPObject::get: the address holds a line break; no request sent.");
      return false;
   }
   forgetRequest();
   mHost = address;
   mPath = path;
   mHasQuery = query != nullptr;
   if (query)
      mQuery = query;
   connect(address);
   return true;
}

bool HTTPObject::post(const char* address, const char* path, const char* query, const char* body)
{
   if (!get(address, path, query && *query ? query : nullptr))
      return false;
   mBody = body;
   return true;
}

void HTTPObject::onConnected()
{
   Hold self(this);
   Parent::onConnected();
   if (self.removed())
      return;
   std::string target = mPath;
   if (mHasQuery)
      target += "?" + mQuery;
   std::string host = mHost.substr(0, mHost.find(':'));
   std::string request = "GET " + escapeTarget(target.c_str()) + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
   send(reinterpret_cast<const U8*>(request.data()), U32(request.size()));
   mParseState = ParsingStatusLine;
   mChunked = false;
   mChunkRemaining = 0;
   mSavedLine.clear();
}

void HTTPObject::onConnectFailed()
{
   forgetRequest();
   Parent::onConnectFailed();
}

void HTTPObject::onDisconnect()
{
   // Cleared before scripts run, so that a get started from the script's onDisconnect keeps its
   // texts.
   forgetRequest();
   Hold self(this);
   // Text after the last line break would otherwise be lost when the connection closes without
   // ending the line.
   if (hasPartialLine())
   {
      std::string line = takePartialLine();
      onLine(line.c_str());
      if (self.removed())
         return;
   }
   mState = Disconnected;
   Con::executef(this, 1, "onDisconnect");
}

U32 HTTPObject::onReceive(const U8* buffer, U32 size)
{
   switch (mParseState)
   {
   case ProcessingDone:
      return size;
   case ProcessingBody:
      // With 5 bytes left in the chunk and 20 received, at most 5 are offered to parseLine; what
      // follows them is not body text.
      if (mChunked && size >= mChunkRemaining)
      {
         Hold self(this);
         U32 used = parseLine(buffer, 0, mChunkRemaining);
         if (self.removed())
            return used;
         mChunkRemaining -= used;
         if (mChunkRemaining == 0)
         {
            // A body line may run across chunks: its start is put aside so that the size line is
            // not appended to it.
            mSavedLine = takePartialLine();
            mParseState = ParsingChunkHeader;
         }
         return used;
      }
      else
      {
         Hold self(this);
         U32 used = parseLine(buffer, 0, size);
         if (!self.removed() && mChunked)
            mChunkRemaining -= used;
         return used;
      }
   default:
      return parseLine(buffer, 0, size);
   }
}

void HTTPObject::finishBody()
{
   // Set before the flush, so that onLine treats the leftover as body text and passes it to the
   // script.
   mParseState = ProcessingDone;
   flushPartialLine();
}

bool HTTPObject::onLine(const char* line)
{
   switch (mParseState)
   {
   case ParsingStatusLine:
      mParseState = ParsingHeader;
      break;
   case ParsingHeader:
      if (strEqualsNoCase(line, "transfer-encoding: chunked"))
         mChunked = true;
      else if (!*line)
         mParseState = mChunked ? ParsingChunkHeader : ProcessingBody;
      break;
   case ParsingChunkHeader:
   {
      // The line break that closes a chunk's data shows up here as an empty line and is not a
      // size.
      if (!*line)
         break;
      // Hexadecimal digits only; a size beyond 32 bits ends the response.
      U64 size = 0;
      bool overflow = false;
      // "1a;x" gives 1 * 16 + 10 = 26 and stops at the semicolon; a line that starts with no digit
      // gives 0, which ends the response.
      for (const char* c = line; hexDigit(*c) >= 0; c++)
      {
         size = size * 16 + U64(hexDigit(*c));
         if (size > 0xFFFFFFFFull)
         {
            overflow = true;
            break;
         }
      }
      // Put back before the size is acted on: the next chunk then continues the line, and with
      // size 0 finishBody still delivers it.
      restorePartialLine(std::move(mSavedLine));
      mSavedLine.clear();
      if (overflow || size == 0)
         finishBody();
      else
      {
         mChunkRemaining = U32(size);
         mParseState = ProcessingBody;
      }
      break;
   }
   default:
      Con::executef(this, 2, "onLine", line);
      break;
   }
   return true;
}

ConsoleMethod(HTTPObject, get, void, 4, 5, "(TransportAddress addr, string requirstURI, string query=NULL)")
{
   object->get(argv[2], argv[3], argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(HTTPObject, post, void, 6, 6, "(TransportAddress addr, string requestURI, string query, string post)")
{
   object->post(argv[2], argv[3], argv[4], argv[5]);
}
