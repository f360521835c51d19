#pragma once
// One HTTP/1.1 GET per call over a script TCP socket. The status line and headers are
// skipped, chunked bodies are decoded, and the body reaches scripts line by line.
#include "game/net/tcpObject.h"

class HTTPObject : public TCPObject
{
   typedef TCPObject Parent;

public:
   enum ParseState
   {
      ParsingStatusLine = 0,
      ParsingHeader = 1,
      ParsingChunkHeader = 2,
      ProcessingBody = 3,
      ProcessingDone = 4,
   };
   /// The escaped request target is cut to this many bytes.
   static const U32 MaxTargetLength = 8189;

   /// Forgets the last request and connects to address; the request goes out once
   /// connected. A null query leaves the target without "?". False (nothing sent) when
   /// the address holds a line break.
   bool get(const char* address, const char* path, const char* query);
   /// As get, but an empty query is dropped; the body is kept with the request's texts.
   bool post(const char* address, const char* path, const char* query, const char* body);

   /// The target's bytes escaped for the request line, cut at MaxTargetLength.
   static std::string escapeTarget(const char* target);

   U32 onReceive(const U8* buffer, U32 size) override;
   bool onLine(const char* line) override;
   void onConnected() override;
   void onConnectFailed() override;
   void onDisconnect() override;

   U32 getParseState() const { return mParseState; }

   DECLARE_CONOBJECT(HTTPObject);

private:
   std::string mHost;
   std::string mPath;
   std::string mQuery;
   std::string mBody;
   bool mHasQuery = false;
   U32 mParseState = ParsingStatusLine;
   bool mChunked = false;
   U32 mChunkRemaining = 0;
   std::string mSavedLine;  ///< a partial body line put aside while a chunk size is read

   void forgetRequest();
   /// Ends the response: state 4, and a buffered partial line goes to onLine.
   void finishBody();
};
