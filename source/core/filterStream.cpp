/*
 * Presents a byte range of another stream as a stream with its own position. A read seeks the base
 * to the matching place, reads, and then puts the base's position back, so the base's other users
 * keep their place. A base must be attached before a window can be set, and it must outlive its
 * use here because it is not owned.
 */
#include "core/filterStream.h"

ResizeFilterStream::ResizeFilterStream() : mStream(nullptr), mStartOffset(0), mStreamLength(0), mCurrOffset(0)
{
   setStatus(Closed);
}

ResizeFilterStream::~ResizeFilterStream()
{
   detachStream();
}

bool ResizeFilterStream::attachStream(Stream* io)
{
   if (!io)
      return false;
   mStream = io;
   mStartOffset = 0;
   mStreamLength = io->getStreamSize();
   mCurrOffset = 0;
   // EOS does not block reading, since _read refuses only Closed; setPosition inside the window
   // turns it into Ok.
   setStatus(EOS);
   return true;
}

void ResizeFilterStream::detachStream()
{
   mStream = nullptr;
   mStartOffset = 0;
   mStreamLength = 0;
   mCurrOffset = 0;
   setStatus(Closed);
}

bool ResizeFilterStream::setStreamOffset(U32 startOffset, U32 streamSize)
{
   if (!mStream)
      return false;
   U32 baseSize = mStream->getStreamSize();
   // The sum is taken in 64 bits so that a large size cannot wrap past the test. On a base of 100
   // bytes, start 90 with size 10 fits, but size 20 is refused.
   if (startOffset >= baseSize || U64(startOffset) + streamSize > baseSize)
   {
      // Never leave a window that would serve bytes outside the one asked for.
      mStartOffset = 0;
      mStreamLength = 0;
      mCurrOffset = 0;
      setStatus(EOS);
      return false;
   }
   mStartOffset = startOffset;
   mStreamLength = streamSize;
   mCurrOffset = 0;
   setStatus(streamSize ? Ok : EOS);
   return true;
}

bool ResizeFilterStream::_read(U32 size, void* dst)
{
   if (size == 0)
      return true;
   if (getStatus() == Closed || !mStream)
      return false;

   U32 savedPos = mStream->getPosition();
   if (!mStream->setPosition(mStartOffset + mCurrOffset))
      return false;

   // mCurrOffset never exceeds mStreamLength, so this cannot go below zero. At offset 90 of a
   // 100-byte window, a request for 20 delivers 10 bytes and returns false.
   U32 left = mStreamLength - mCurrOffset;
   U32 want = size < left ? size : left;
   if (want == 0)
   {
      setStatus(EOS);
      mStream->setPosition(savedPos);
      return false;
   }

   bool ok = mStream->_read(want, dst);
   U32 after = mStream->getPosition();
   // Counts the bytes by how far the base moved, so a partial read advances the window only by
   // what arrived.
   U32 got = after >= mStartOffset + mCurrOffset ? after - (mStartOffset + mCurrOffset) : 0;
   if (got > want)
      got = want;
   mCurrOffset += got;
   setStatus(mStream->getStatus());
   mStream->setPosition(savedPos);
   return ok && want == size;
}

bool ResizeFilterStream::_write(U32, const void*)
{
   return false;
}

bool ResizeFilterStream::hasCapability(Capability cap) const
{
   // The window is read-only whatever the base allows.
   return mStream && cap != StreamWrite && mStream->hasCapability(cap);
}

U32 ResizeFilterStream::getPosition() const
{
   return mStream ? mCurrOffset : 0;
}

bool ResizeFilterStream::setPosition(U32 pos)
{
   if (!mStream)
      return false;
   if (pos < mStreamLength)
   {
      mCurrOffset = pos;
      if (getStatus() == EOS)
         setStatus(Ok);
      return true;
   }
   // A position at or past the end, the end itself included, is clamped to the end and reported as
   // false.
   mCurrOffset = mStreamLength;
   return false;
}

U32 ResizeFilterStream::getStreamSize()
{
   return mStreamLength;
}
