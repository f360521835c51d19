/*
 * Keeps script text in one reserved address range and commits its pages as the text grows, so
 * pointers into the range stay valid. The current string begins at mStart, argument texts end at
 * mArgEnd, and mFunctionOffset counts the bytes handed to native code beyond both. Setters write
 * at mStart and check the buffer size first, because growth can fail and a text is then cut or
 * emptied. A nested run moves these positions past what is in use and puts them back when it
 * leaves.
 */
#include "console/interpreter/stringStack.h"
#include "console/console.h"
#include "console/consoleReturn.h"
#include "console/numberText.h"
#include "host/hostVirtualMemory.h"
#include "platform/platformAssert.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include <cstdint>
#include <cstdio>
#include <cstring>

using NumberText::writeNumberText;

NeverDestroyed<StringStack> gStringStackStorage;

namespace {

// The constructor's halving stops at this size, 1 MiB.
const U64 MinimumReserve = U64(1) << 20;

// The multiple must not be zero. With a multiple of 4096, 4097 becomes 8192 and 4096 stays as it
// is.
U64 roundUp(U64 value, U64 multiple)
{
   return (value + multiple - 1) / multiple * multiple;
}

}  // namespace

StringStack::StringStack(U64 reserveBytes)
   : mBuffer(nullptr), mReserved(0), mCommitted(0), mBufferSize(0), mStart(0), mCurrent(0), mStartStackSize(0),
     mFrameDepth(0), mArgEnd(0), mFunctionOffset(0), mReturnBuffer(nullptr), mReturnBufferSize(0)
{
   const U64 page = Host::pageSize();
   // Offsets are 32-bit: the range never exceeds what they address.
   U64 want = roundUp(reserveBytes > InitialBufferSize ? reserveBytes : InitialBufferSize, page);
   // The cap is 4 GiB less one page, so mReserved itself still fits in 32 bits and remains a whole
   // number of pages.
   if (want > U64(UINT32_MAX) + 1 - page)
      want = U64(UINT32_MAX) + 1 - page;
   // Each refusal halves the request. A 1.5 MiB request would give 768 KiB, is raised to 1 MiB,
   // and is tried once more before the loop ends.
   for (;;)
   {
      mBuffer = static_cast<char*>(Host::reserveAddressSpace(want));
      if (mBuffer || want <= MinimumReserve)
         break;
      want = roundUp(want / 2, page);
      if (want < MinimumReserve)
         want = MinimumReserve;
   }
   AssertISV(mBuffer, "StringStack - out of address space for the script text buffer.");
   mReserved = want;
   mFrameState[0] = 0;
   // Must come before the write below, since reserved pages cannot be touched until committed.
   // growBuffer adds GrowthSlack back, which makes the first size InitialBufferSize.
   validateBufferSize(InitialBufferSize - GrowthSlack);
   mBuffer[0] = 0;
}

StringStack::~StringStack()
{
   Host::releaseAddressSpace(mBuffer, mReserved);
   memoryFree(mReturnBuffer);
}

// False has two meanings: either the commit failed and mBufferSize is unchanged, or needed exceeds
// the range and mBufferSize now covers all of it. Callers cut their text to mBufferSize in both
// cases.
bool StringStack::growBuffer(U64 needed)
{
   // Beyond the reserved range the buffer still grows to its end, so that a
   // text can be cut there.
   const bool fits = needed <= mReserved;
   U64 size = fits ? needed + GrowthSlack : mReserved;
   if (size > mReserved)
      size = mReserved;
   // Only whole pages can be committed: a size of 10000 with 4096-byte pages commits 12288 bytes,
   // while mBufferSize becomes 10000.
   U64 commit = roundUp(size, Host::pageSize());
   if (commit > mReserved)
      commit = mReserved;
   if (commit > mCommitted)
   {
      if (!Host::commitAddressSpace(mBuffer + mCommitted, commit - mCommitted))
      {
         Con::errorf(ConsoleTypeScript, "StringStack - out of memory for %llu bytes of script text.",
                     (unsigned long long)size);
         return false;
      }
      mCommitted = commit;
   }
   mBufferSize = U32(size);
   if (!fits)
   {
      Con::errorf(ConsoleTypeScript, "StringStack - %llu bytes of script text needed, at most %llu fit.",
                  (unsigned long long)needed, (unsigned long long)mReserved);
      return false;
   }
   return true;
}

// Committed pages and the separate return buffer are kept for reuse; only positions and counts go
// back to zero.
void StringStack::reset()
{
   mStart = 0;
   mCurrent = 0;
   mStartStackSize = 0;
   mFrameDepth = 0;
   mFrameState[0] = 0;
   mArgEnd = 0;
   mFunctionOffset = 0;
   mBuffer[0] = 0;
}

// ---- Current string ---------------------------------------------------------------

bool StringStack::setStringSlow(const char* text, U64 length)
{
   if (!text)
   {
      text = "";
      length = 0;
   }
   char* dest = mBuffer + mStart;
   if (text == dest)
   {
      // Built in place by a native function: only measured, never past the buffer.
      const void* end = std::memchr(dest, 0, mBufferSize - mStart);
      if (!end)
      {
         mBuffer[mBufferSize - 1] = 0;
         end = mBuffer + mBufferSize - 1;
      }
      mCurrent = U32(static_cast<const char*>(end) - dest);
      return true;
   }
   bool whole = true;
   // The buffer never moves, so text inside it stays valid while it grows.
   if (!validateBufferSize(mStart + length + 2))
   {
      whole = false;
      // Leaves one byte for the terminator: with mBufferSize 1000 and mStart 990, nine characters
      // are kept and the zero goes to offset 999.
      length = mBufferSize - mStart - 1;
   }
   // The source may lie in this same buffer and overlap the destination, which memcpy does not
   // allow.
   std::memmove(dest, text, length);
   dest[length] = 0;
   mCurrent = U32(length);
   return whole;
}

U32 StringStack::measureCurrent() const
{
   return U32(std::strlen(mBuffer + mStart));
}

namespace {


}  // namespace

void StringStack::setIntValue(S32 value)
{
   if (!validateBufferSize(U64(mStart) + NumberTextSize))
   {
      setStringValue("");
      return;
   }
   // formatInt returns the end of what it wrote, so the difference is the length: -42 gives 3.
   mCurrent = U32(NumberText::formatInt(mBuffer + mStart, value) - (mBuffer + mStart));
}

void StringStack::setFloatValue(F64 value)
{
   if (!validateBufferSize(U64(mStart) + NumberTextSize))
   {
      setStringValue("");
      return;
   }
   mCurrent = U32(writeNumberText(mBuffer + mStart, value, 6, WholeExactF64, nullptr) - (mBuffer + mStart));
}

// On a false return from failed growth textValue has not been written, so callers must test the
// result before reading it.
bool StringStack::setFloatValueRead(F64 value, F64& textValue)
{
   if (!validateBufferSize(U64(mStart) + NumberTextSize))
   {
      setStringValue("");
      return false;
   }
   mCurrent = U32(writeNumberText(mBuffer + mStart, value, 6, WholeExactF64, &textValue) - (mBuffer + mStart));
   // False for NaN, the one value that differs from itself.
   return textValue == textValue;
}

// Appends at mArgEnd and leaves the current string's position alone. A four-character text at
// offset 100 puts its terminator at 104 and mArgEnd at 105.
const char* StringStack::addArgumentText(F64 value)
{
   const U32 at = mArgEnd;
   if (!validateBufferSize(U64(at) + NumberTextSize))
      return "";
   char* text = mBuffer + at;
   mArgEnd = U32(writeNumberText(text, value, 6, WholeExactF64, nullptr) - mBuffer) + 1;
   return text;
}

// ---- Keeping strings --------------------------------------------------------------

bool StringStack::compare(bool* equal)
{
   if (!mStartStackSize)
      return false;
   U32 current = mStart;
   mStart = mStartStack[--mStartStackSize].start;
   *equal = strEqualsNoCase(mBuffer + mStart, mBuffer + current);
   // The popped position becomes an empty current string; clearing it before the comparison would
   // destroy the kept text.
   mBuffer[mStart] = 0;
   mCurrent = 0;
   return true;
}

// ---- Argument frames ----------------------------------------------------------------

// ---- Buffers for native functions ---------------------------------------------------

char* StringStack::getReturnBufferSlow(U32 size)
{
   if (size <= MaxInPlaceResult && validateBufferSize(U64(mStart) + (size ? size : 1)))
      return mBuffer + mStart;
   if (!mReturnBuffer || mReturnBufferSize < size)
   {
      // Summed in 64 bits so that a size near the 32-bit limit does not wrap to a small
      // allocation.
      U64 newSize = U64(size) + GrowthSlack;
      if (!mReturnBuffer && newSize < InitialReturnBufferSize)
         newSize = InitialReturnBufferSize;
      if (newSize > UINT32_MAX)
         newSize = UINT32_MAX;
      // The old contents are not carried over, and pointers from earlier calls end here.
      memoryFree(mReturnBuffer);
      mReturnBuffer = static_cast<char*>(memoryAlloc(newSize));
      mReturnBufferSize = U32(newSize);
   }
   mReturnBuffer[0] = 0;
   return mReturnBuffer;
}

// Successive buffers lie one after another until the function offset is cleared: after a 100-byte
// request, the next buffer starts 100 bytes further on.
char* StringStack::getArgBuffer(U32 size)
{
   U64 base = (mStart > mArgEnd ? mStart : mArgEnd) + U64(mFunctionOffset);
   if (!validateBufferSize(base + (size ? size : 1)))
      return getReturnBuffer(size > MaxInPlaceResult ? size : MaxInPlaceResult + 1);
   // Written over the current text: a deferred number there is gone.
   if (base < U64(mStart) + DeferredRoom)
      mCurrent &= ~DeferredNumber;
   mFunctionOffset += size;
   char* buffer = mBuffer + base;
   buffer[0] = 0;
   return buffer;
}

StringStack::NestedRun StringStack::enterNestedRun()
{
   NestedRun saved = {mStart, mCurrent, mArgEnd, mFunctionOffset, mStartStackSize, mFrameDepth, false};
   // With mStart 100, a five-character text, mArgEnd 80 and no offset, this gives 100; the text's
   // end raises it to 106, where the nested run starts.
   U64 start = (mStart > mArgEnd ? mStart : mArgEnd) + U64(mFunctionOffset);
   // The current text stays, with a deferred number kept behind it.
   U64 currentEnd = U64(mStart) + (isNumberTextDeferred() ? DeferredRoom : length() + 1);
   if (currentEnd > start)
      start = currentEnd;
   // On failure nothing has moved, and entered stays false to tell the caller so.
   if (!validateBufferSize(start + 1))
      return saved;
   saved.entered = true;
   mStart = U32(start);
   mBuffer[mStart] = 0;
   mCurrent = 0;
   mArgEnd = mStart;
   mFunctionOffset = 0;
   return saved;
}

// Strings and frames the nested run left behind are dropped by restoring the counts; its text is
// not copied down.
void StringStack::leaveNestedRun(const NestedRun& saved)
{
   mStart = saved.start;
   mCurrent = saved.current;
   mArgEnd = saved.argEnd;
   mFunctionOffset = saved.functionOffset;
   mStartStackSize = saved.startStackSize;
   mFrameDepth = saved.frameDepth;
}

// ---- Console buffers ----------------------------------------------------------------

namespace {

// Lets console code obtain result and argument buffers from the global string stack through the
// provider interface.
class StringStackBuffers : public Con::ResultBufferProvider
{
public:
   char* getReturnBuffer(U32 size) override
   {
      char* buffer = gStringStack.getReturnBuffer(size);
      // A native's result is written over the current text.
      if (gStringStack.isCurrentString(buffer))
         gStringStack.endNumberDeferral();
      return buffer;
   }
   char* getArgBuffer(U32 size) override { return gStringStack.getArgBuffer(size); }
   void resetArgBuffer() override { gStringStack.clearFunctionOffset(); }
};

StringStackBuffers sBuffers;

}  // namespace

namespace Con {

void installStringStackBuffers()
{
   setResultBufferProvider(&sBuffers);
}

void removeStringStackBuffers()
{
   ResultBufferProvider* previous = setResultBufferProvider(nullptr);
   // If another provider had been installed since, it is put back, so only this stack's own
   // registration is removed.
   if (previous != &sBuffers)
      setResultBufferProvider(previous);
}

}  // namespace Con
