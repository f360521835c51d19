#pragma once
// The interpreter's text workspace: one byte buffer addressed by offsets, with
// a stack of kept strings (concatenations, comparisons, call arguments) and a
// stack of argument frames. No string is allocated on its own.
//
// The buffer lives in one reserved address range and grows in place, so a
// pointer into it stays readable for as long as the stack exists: argument
// texts handed to a native function survive any growth the native causes.
// Every stack operation is bounded: one that would overflow (or underflow)
// returns false and changes nothing; the interpreter then stops the script.
#include "console/numberText.h"
#include "platform/neverDestroyed.h"
#include "platform/types.h"
#include "platform/stringTable.h"

#include <bit>
#include <cstring>

class StringStack
{
public:
   static constexpr U32 InitialBufferSize = 10240;
   static constexpr U32 InitialReturnBufferSize = 4096;
   /// Added to the needed size whenever a buffer grows.
   static constexpr U32 GrowthSlack = 2048;
   static constexpr U32 MaxStackDepth = 1024;
   static constexpr U32 MaxArgs = 20;
   /// Bytes between a frame's start and its first argument, where the callee
   /// builds a short result.
   static constexpr U32 FrameResultSize = 512;
   /// Results longer than this come from the separate return buffer.
   static constexpr U32 MaxInPlaceResult = 512;
   /// Room setIntValue and setFloatValue ask for.
   static constexpr U32 NumberTextSize = ::NumberTextSize;

   /// reserveBytes is the address range the buffer may grow into (rounded to
   /// pages; the largest range the system grants, down to 1 MiB).
   explicit StringStack(U64 reserveBytes = DefaultReserve);
   ~StringStack();
   StringStack(const StringStack&) = delete;
   StringStack& operator=(const StringStack&) = delete;

   // ---- Current string ----------------------------------------------------------
   /// Copies text (null is the empty text) to the current position. Text that
   /// already lies at the current position is only measured; text elsewhere
   /// in the buffer may overlap the destination. False when the text had to be
   /// cut because the buffer is full.
   bool setStringValue(const char* text);
   /// setStringValue for a text whose length is known: text holds length
   /// bytes, none of them null, and is terminated.
   bool setStringValue(const char* text, U32 length);
   void setIntValue(S32 value);
   /// The text of value as formatNumberText writes it.
   void setFloatValue(F64 value);
   /// setFloatValue that also gives what the text reads as (the text's
   /// decimal value rounded to a double, as reading it back does); false,
   /// with textValue not a number, when that is not known without reading
   /// the text.
   bool setFloatValueRead(F64 value, F64& textValue);
   /// After a script call returned the number value, whose text nothing reads
   /// unless a later callee that returns no value hands back the text current
   /// at its frame: the current text becomes that number's, unwritten. The
   /// number's bytes wait at the current position (the call's frame left room
   /// for them); whether the text is deferred is kept beside the buffer (see
   /// mCurrent), never in it, and any text written ends it.
   void deferNumberText(F64 value);
   /// After a script call returned text: when the current text is still a
   /// deferred number's, writes the number's text there (setFloatValue),
   /// leaving the length unset as a text handed back from before the frame
   /// has it.
   void writeDeferredNumber();
   /// Whether the current text is a deferred number's.
   bool isNumberTextDeferred() const { return (mCurrent & DeferredNumber) != 0; }
   /// Bytes are written over the current text other than by setting it: a
   /// deferred number there is gone.
   void endNumberDeferral() { mCurrent &= ~DeferredNumber; }
   const char* getStringValue() const { return mBuffer + mStart; }
   /// The length of the current string (measured when the current position
   /// holds a text other than the one last set, as after getArgcArgv).
   U32 getStringLength() const;
   /// True when text is exactly the current position (a result built in place).
   bool isCurrentString(const char* text) const { return text == mBuffer + mStart; }
   /// The text built in place at the current position, terminated, is length
   /// bytes long: setStringValue without measuring it.
   void setBuiltStringLength(U32 length) { mCurrent = length; }

   // ---- Keeping strings (each leaves the length 0) --------------------------------
   /// Keeps the current string; the next one is written over its terminator.
   bool advance();
   /// Keeps the current string with c appended and terminated.
   bool advanceChar(char c);
   /// Keeps the current string unchanged, as a call argument.
   bool push() { return advanceChar(0); }
   /// Keeps the empty text as a call argument, whatever the current string held.
   bool pushEmpty();
   /// Whether pushFrame and count pushEmpty would succeed (the buffer grows
   /// for them as they would grow it).
   bool reserveFrame(U32 count);
   /// Leaves what pushFrame, count pushEmpty and popFrame leave, without the
   /// frame (after reserveFrame(count)).
   void skipFrame(U32 count);
   /// The last kept string and everything after it become the current string.
   bool rewind();
   /// Drops the current string; the last kept string is current again.
   bool rewindTerminate();
   /// Compares the last kept string with the current one ignoring ASCII case;
   /// the kept string becomes current and empty. equal receives the result.
   bool compare(bool* equal);

   // ---- Argument frames ------------------------------------------------------------
   bool pushFrame();
   /// Closes the innermost frame: argv (the caller's array of MaxArgs + 1
   /// entries, so that nested calls keep their own) receives name, then at most
   /// MaxArgs of the strings kept since the frame opened (further ones are
   /// dropped). The current position returns to the frame's start. False, with
   /// only the name, when no frame is open.
   bool getArgcArgv(StringTableEntry name, U32* argc, const char** argv);
   /// getArgcArgv for a call that reads none of its argument texts: argc
   /// receives the count getArgcArgv would give, and no argv is built.
   bool popFrame(U32* argc);
   /// After getArgcArgv or popFrame: writes the text of value (formatNumberText)
   /// after the argument texts handed out, where the callee's work does not
   /// reach, and returns it (the empty text when the buffer is full).
   const char* addArgumentText(F64 value);

   // ---- Buffers for native functions ---------------------------------------------
   /// Room for a result of size bytes: up to MaxInPlaceResult at the current
   /// position, else the separate return buffer.
   char* getReturnBuffer(U32 size);
   /// Room for an argument text of size bytes, above the arguments of the call
   /// that is running; consecutive buffers do not overlap until the offset is
   /// reset.
   char* getArgBuffer(U32 size);
   /// Forgets the argument buffers handed out (a run starts).
   void clearFunctionOffset() { mFunctionOffset = 0; }

   /// What a run entered from native code must restore when it ends.
   struct NestedRun
   {
      U32 start;
      U64 current;  ///< mCurrent
      U32 argEnd;
      U32 functionOffset;
      U32 startStackSize;
      U32 frameDepth;
      bool entered;  ///< false when the buffer had no room (error printed)
   };
   /// Before a script runs on behalf of native code: moves the current
   /// position past the current string, the running call's arguments and its
   /// argument buffers, so the script's work does not overwrite texts the
   /// native still reads.
   NestedRun enterNestedRun();
   /// After that run (also one stopped half-way): the position, the marks and
   /// both stacks return to what they were. The run's result text stays
   /// readable where it was left.
   void leaveNestedRun(const NestedRun& saved);

   // ---- State ------------------------------------------------------------------------
   U32 getStart() const { return mStart; }
   U32 getBufferSize() const { return mBufferSize; }
   U32 getReturnBufferSize() const { return mReturnBufferSize; }
   U32 getStartStackSize() const { return mStartStackSize; }
   U32 getFrameDepth() const { return mFrameDepth; }
   /// The start-stack index of the innermost frame's first argument; count
   /// receives how many strings were kept since the frame opened. 0 and 0
   /// when no frame is open.
   U32 getFrameArguments(U32* count) const
   {
      const U32 first = mFrameDepth ? mFrameStack[mFrameDepth - 1] + 1 : 0;
      *count = mFrameDepth ? mStartStackSize - first : 0;
      return first;
   }
   /// Notes that an argument of the innermost frame is pushed as text.
   void noteFrameText() { frameStateHigh(mFrameDepth)[0] |= U8(FrameHasText >> 32); }
   /// Whether noteFrameText was called since the innermost frame opened.
   bool frameHasText() const { return (frameStateHigh(mFrameDepth)[0] & U8(FrameHasText >> 32)) != 0; }
   U32 getFunctionOffset() const { return mFunctionOffset; }
   /// Largest size the buffer can reach.
   U64 getCapacity() const { return mReserved; }
   /// Empties both stacks and moves to the start of the buffer.
   void reset();

   static constexpr U64 DefaultReserve = U64(512) << 20;

private:
   /// A kept string: where it starts, and the length the current string had
   /// when it was kept (FrameMark for the start of an argument frame).
   struct Kept
   {
      U32 start;
      U32 length;
   };
   static constexpr U32 FrameMark = 0xFFFFFFFFu;

   /// Makes sure needed bytes exist; false when the reserved range cannot
   /// hold them (an error is printed).
   bool validateBufferSize(U64 needed) { return needed <= mBufferSize || growBuffer(needed); }
   bool growBuffer(U64 needed);
   /// setStringValue for text of the given length when it lies at the current
   /// position or does not fit as it is.
   bool setStringSlow(const char* text, U64 length);
   /// Text at the current position that has no terminator where its length says.
   U32 measureCurrent() const;
   /// The length of the joined text from kept to the current string's end,
   /// when the kept records prove it; else the joined text is measured.
   U64 joinedLength(const Kept& kept) const;
   char* getReturnBufferSlow(U32 size);
   /// Closes the innermost frame (one is open): argc receives 1 + its kept
   /// strings (at most MaxArgs); returns the frame's index in the start stack.
   U32 closeFrame(U32* argc);

   char* mBuffer;
   U64 mReserved;
   U64 mCommitted;
   U32 mBufferSize;
   U32 mStart;
   /// The current string's length in the low half; DeferredNumber is set
   /// while the current text is a deferred number's (deferNumberText), when
   /// the length is 0. Every text set stores the whole word, so whatever is
   /// written ends a deferral with no check of its own; a frame keeps the
   /// deferral aside (mFrameState) while its arguments are written. Other
   /// bits of the high half mean nothing here.
   U64 mCurrent;
   static constexpr U64 DeferredNumber = U64(1) << 32;
   /// What a deferred number takes at the current position: its bytes.
   static constexpr U32 DeferredRoom = sizeof(F64);
   // The halves of a word are read and written apart as the bytes they are.
   static_assert(std::endian::native == std::endian::little);
   /// The low half of mCurrent, read on its own (a narrower load than the
   /// compiler makes of the whole word).
   U32 length() const
   {
      U32 low;
      std::memcpy(&low, &mCurrent, sizeof(low));
      return low;
   }

   // Between a kept string's start and the current position lie its length's
   // bytes (none null) and, after advanceChar, the appended byte. Every text
   // set keeps this (its length is exact), so joins are not measured again.
   Kept mStartStack[MaxStackDepth];
   U32 mStartStackSize;
   U32 mFrameStack[MaxStackDepth];
   /// By frame depth (0 is no frame): the deferral of the text the frame
   /// opened on (DeferredNumber), given back whole to mCurrent when it closes
   /// (where FrameHasText means nothing), and FrameHasText.
   U64 mFrameState[MaxStackDepth + 1];
   static constexpr U64 FrameHasText = U64(1) << 33;
   /// The byte of mFrameState[depth] that holds FrameHasText, tested on its own.
   U8* frameStateHigh(U32 depth) { return reinterpret_cast<U8*>(&mFrameState[depth]) + 4; }
   const U8* frameStateHigh(U32 depth) const { return reinterpret_cast<const U8*>(&mFrameState[depth]) + 4; }
   U32 mFrameDepth;

   /// End of the argument texts handed out by the last getArgcArgv.
   U32 mArgEnd;
   U32 mFunctionOffset;

   char* mReturnBuffer;
   U32 mReturnBufferSize;
};

// ---- Inline fast paths ---------------------------------------------------------------

inline bool StringStack::setStringValue(const char* text, U32 length)
{
   const U32 start = mStart;
   char* dest = mBuffer + start;
   if (text && text != dest && U64(start) + length + 2 <= mBufferSize)
   {
      mCurrent = length;
      // The buffer never moves, so text inside it stays valid; it may overlap.
      std::memmove(dest, text, length);
      dest[length] = 0;
      return true;
   }
   return setStringSlow(text, length);
}

inline void StringStack::deferNumberText(F64 value)
{
   std::memcpy(mBuffer + mStart, &value, sizeof(value));
   mCurrent = DeferredNumber;
}

inline void StringStack::writeDeferredNumber()
{
   if (__builtin_expect(!isNumberTextDeferred(), 1))
      return;
   F64 value;
   std::memcpy(&value, mBuffer + mStart, sizeof(value));
   setFloatValue(value);
   // Handed back as any text written before the frame: with no length set.
   mCurrent = 0;
}

inline bool StringStack::setStringValue(const char* text)
{
   if (!text || text == mBuffer + mStart)
      return setStringSlow(text, 0);
   const U64 length = std::strlen(text);
   if (U64(mStart) + length + 2 <= mBufferSize)
      return setStringValue(text, U32(length));
   return setStringSlow(text, length);
}

inline U32 StringStack::getStringLength() const
{
   // The current text holds no null before its length, so a terminator
   // there proves it.
   const U32 known = length();
   return mBuffer[mStart + known] == 0 ? known : measureCurrent();
}

inline U64 StringStack::joinedLength(const Kept& kept) const
{
   // Worked out in 64 bits: the result is stored whole in mCurrent.
   const U64 gap = U64(mStart) - kept.start;
   if (kept.length == gap || (U64(kept.length) + 1 == gap && mBuffer[mStart - 1] != 0))
   {
      const U64 known = length();
      return gap + (mBuffer[mStart + known] == 0 ? known : measureCurrent());
   }
   return std::strlen(mBuffer + kept.start);
}

inline bool StringStack::advance()
{
   if (mStartStackSize == MaxStackDepth)
      return false;
   const U32 known = length();
   mStartStack[mStartStackSize++] = {mStart, known};
   mStart += known;
   mCurrent = 0;
   return true;
}

inline bool StringStack::advanceChar(char c)
{
   // Members are read before the byte stores, which could alias them.
   const U32 depth = mStartStackSize;
   const U32 start = mStart;
   const U32 length = this->length();
   if (depth == MaxStackDepth || !validateBufferSize(U64(start) + length + 2))
      return false;
   mStartStack[depth] = {start, length};
   mStartStackSize = depth + 1;
   mStart = start + length + 1;
   mCurrent = 0;
   char* end = mBuffer + start + length;
   end[0] = c;
   end[1] = 0;
   return true;
}

inline __attribute__((always_inline)) bool StringStack::pushEmpty()
{
   const U32 depth = mStartStackSize;
   const U32 start = mStart;
   if (depth == MaxStackDepth || !validateBufferSize(U64(start) + 2))
      return false;
   mStartStack[depth] = {start, 0};
   mStartStackSize = depth + 1;
   mStart = start + 1;
   mCurrent = 0;
   char* end = mBuffer + start;
   end[0] = 0;
   end[1] = 0;
   return true;
}

inline bool StringStack::reserveFrame(U32 count)
{
   return mFrameDepth < MaxStackDepth && mStartStackSize + count < MaxStackDepth &&
          validateBufferSize(U64(mStart) + FrameResultSize + count + 1);
}

inline void StringStack::skipFrame(U32 count)
{
   // The frame's mark and each argument's text and terminator.
   std::memset(mBuffer + mStart + FrameResultSize, 0, count + 1);
   mArgEnd = mStart + FrameResultSize + count;
   // A deferred number text stays deferred, as through a frame.
   mCurrent &= DeferredNumber;
}

inline bool StringStack::rewind()
{
   if (!mStartStackSize)
      return false;
   const Kept& kept = mStartStack[--mStartStackSize];
   mCurrent = joinedLength(kept);
   mStart = kept.start;
   return true;
}

inline bool StringStack::rewindTerminate()
{
   if (!mStartStackSize)
      return false;
   // The current string becomes empty, then joins the kept one.
   mBuffer[mStart] = 0;
   mCurrent = 0;
   const Kept& kept = mStartStack[--mStartStackSize];
   mCurrent = joinedLength(kept);
   mStart = kept.start;
   return true;
}

inline bool StringStack::pushFrame()
{
   const U32 depth = mStartStackSize;
   const U32 start = mStart;
   if (mFrameDepth == MaxStackDepth || depth == MaxStackDepth ||
       !validateBufferSize(U64(start) + FrameResultSize + 1))
      return false;
   mFrameStack[mFrameDepth] = depth;
   mStartStack[depth] = {start, FrameMark};
   mFrameState[++mFrameDepth] = mCurrent & DeferredNumber;
   mStartStackSize = depth + 1;
   mStart = start + FrameResultSize;
   mCurrent = 0;
   mBuffer[start + FrameResultSize] = 0;
   return true;
}

inline U32 StringStack::closeFrame(U32* argc)
{
   const U32 frame = --mFrameDepth;
   const U32 framePos = mFrameStack[frame];
   U32 count = mStartStackSize - framePos - 1;
   if (count > MaxArgs)
      count = MaxArgs;
   *argc = count + 1;
   // The texts end where the current position stands; work for the callee
   // that must not touch them starts above this mark.
   mArgEnd = mStart;
   mStart = mStartStack[framePos].start;
   mStartStackSize = framePos;
   // The text the frame opened on is current again, deferred if it was.
   mCurrent = mFrameState[frame + 1];
   return framePos;
}

inline bool StringStack::getArgcArgv(StringTableEntry name, U32* argc, const char** argv)
{
   argv[0] = name;
   if (!mFrameDepth)
   {
      *argc = 1;
      return false;
   }
   // The kept records stay in place after the frame is closed.
   const U32 first = closeFrame(argc) + 1;
   for (U32 i = 0; i + 1 < *argc; i++)
      argv[i + 1] = mBuffer + mStartStack[first + i].start;
   return true;
}

inline bool StringStack::popFrame(U32* argc)
{
   if (!mFrameDepth)
   {
      *argc = 1;
      return false;
   }
   closeFrame(argc);
   return true;
}

inline char* StringStack::getReturnBuffer(U32 size)
{
   if (size <= MaxInPlaceResult && U64(mStart) + (size ? size : 1) <= mBufferSize)
      return mBuffer + mStart;
   return getReturnBufferSlow(size);
}

/// The interpreter's string stack: never destroyed, since console output
/// during static teardown may still ask for buffers.
extern NeverDestroyed<StringStack> gStringStackStorage;
inline constexpr StringStack& gStringStack = gStringStackStorage.object;

namespace Con {

/// Makes the interpreter's string stack serve getReturnBuffer, getArgBuffer and
/// resetArgBuffer (in place of the console's own rotating buffers).
void installStringStackBuffers();
/// Gives the buffers back to the console's own rotation.
void removeStringStackBuffers();

}  // namespace Con
