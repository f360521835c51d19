#pragma once
// Streams that read through another stream.
#include "platform/stream.h"

class FilterStream : public Stream
{
public:
   ~FilterStream() override {}

   virtual bool attachStream(Stream* io) = 0;
   virtual void detachStream() = 0;
   virtual Stream* getStream() = 0;
};

/// A read-only window [start, start + size) onto a base stream. It owns nothing:
/// whoever made the base stream deletes it.
class ResizeFilterStream : public FilterStream
{
public:
   ResizeFilterStream();
   ~ResizeFilterStream() override;

   /// Attaches a base stream; the window is the whole base until setStreamOffset.
   bool attachStream(Stream* io) override;
   void detachStream() override;
   Stream* getStream() override { return mStream; }

   /// Sets the window. Fails when start is not inside the base or the window
   /// runs past its end; the window is then empty, so nothing else is served.
   bool setStreamOffset(U32 startOffset, U32 streamSize);

   bool _read(U32 size, void* dst) override;
   bool _write(U32 size, const void* src) override;
   bool hasCapability(Capability cap) const override;
   U32 getPosition() const override;
   bool setPosition(U32 pos) override;
   U32 getStreamSize() override;

private:
   Stream* mStream;
   U32 mStartOffset;
   U32 mStreamLength;
   U32 mCurrOffset;
};
