/*
 * Hands out text buffers for results and arguments through one replaceable provider. The buffer
 * requests go through provider(), which picks the installed provider or, while there is none, a
 * built-in one with separate rotations for results and arguments, so building arguments does not
 * use up result buffers. The copy and number helpers only ask for a buffer, fill it and return it.
 */
#include "console/consoleReturn.h"
#include "console/numberText.h"
#include "platform/platformMemory.h"
#include <cstdio>
#include <cstring>

namespace {

// Without the string stack, results and arguments come from a rotation of
// growable buffers, so a text survives the next several console calls. The
// buffers live for the whole process.
class RotatingBuffers
{
public:
   // The sixteenth request after a given one lands on its slot again and overwrites the text.
   static const U32 Count = 16;

   char* get(U32 size)
   {
      Slot& slot = mSlots[mNext];
      mNext = (mNext + 1) % Count;
      if (size == 0)
         size = 1;
      // Slots only grow. The reallocation may move the block, so an older pointer into this slot
      // is dead afterwards.
      if (slot.size < size)
      {
         slot.data = static_cast<char*>(memoryRealloc(size, slot.data));
         slot.size = size;
      }
      slot.data[0] = 0;
      return slot.data;
   }

private:
   struct Slot
   {
      char* data = nullptr;
      U32 size = 0;
   };
   Slot mSlots[Count];
   U32 mNext = 0;
};

class BuiltInProvider : public Con::ResultBufferProvider
{
public:
   char* getReturnBuffer(U32 size) override { return mReturn.get(size); }
   char* getArgBuffer(U32 size) override { return mArgs.get(size); }
   void resetArgBuffer() override {}

private:
   RotatingBuffers mReturn;
   RotatingBuffers mArgs;
};

// Built on first use, so buffers can be had even while other files' globals are still being
// constructed.
BuiltInProvider& builtIn()
{
   static BuiltInProvider provider;
   return provider;
}

Con::ResultBufferProvider* gProvider = nullptr;

inline Con::ResultBufferProvider& provider()
{
   return gProvider ? *gProvider : builtIn();
}

}  // namespace

namespace Con {

char* getReturnBuffer(U32 size)
{
   return provider().getReturnBuffer(size);
}

char* getReturnCopy(const char* text, U32 length)
{
   char* buffer = getReturnBuffer(length + 1);
   // With length 0 the source is not touched, so text may then be null.
   if (length)
      std::memcpy(buffer, text, length);
   buffer[length] = 0;
   return buffer;
}

char* getArgBuffer(U32 size)
{
   return provider().getArgBuffer(size);
}

char* getIntArg(S32 value)
{
   char* buffer = getArgBuffer(32);
   std::snprintf(buffer, 32, "%d", value);
   return buffer;
}

char* getFloatArg(F64 value)
{
   char* buffer = getArgBuffer(NumberTextSize);
   formatNumberText(buffer, value);
   return buffer;
}

char* getBoolArg(bool value)
{
   char* buffer = getArgBuffer(32);
   buffer[0] = value ? '1' : '0';
   buffer[1] = 0;
   return buffer;
}

void resetArgBuffer()
{
   provider().resetArgBuffer();
}

ResultBufferProvider* setResultBufferProvider(ResultBufferProvider* newProvider)
{
   ResultBufferProvider* previous = gProvider;
   gProvider = newProvider;
   return previous;
}

}  // namespace Con
