#pragma once
// Console-owned buffers for the texts native script functions return and the
// arguments native code builds. A text stays valid until the next console
// call; callers copy what they keep.
#include "platform/types.h"

namespace Con {

/// Room for a result of size bytes (terminator included).
char* getReturnBuffer(U32 size);
/// A copy of the first length bytes of text, terminated, in a return buffer.
char* getReturnCopy(const char* text, U32 length);
/// Room for an argument text of size bytes; valid while the current call runs.
char* getArgBuffer(U32 size);
/// "%d", formatNumberText and "1"/"0" of the value in an argument buffer.
char* getIntArg(S32 value);
char* getFloatArg(F64 value);
char* getBoolArg(bool value);
/// Forgets the argument buffers handed out since the current run began.
void resetArgBuffer();

/// The storage behind the buffers. Until one is installed (the interpreter's
/// string stack), a console-owned rotation of heap buffers serves.
class ResultBufferProvider
{
public:
   virtual ~ResultBufferProvider() = default;
   virtual char* getReturnBuffer(U32 size) = 0;
   virtual char* getArgBuffer(U32 size) = 0;
   virtual void resetArgBuffer() = 0;
};

/// Installs provider (null restores the built-in one); returns the previous
/// one (null for the built-in).
ResultBufferProvider* setResultBufferProvider(ResultBufferProvider* provider);

}  // namespace Con
