#pragma once
// The optimising pass: builds a block's run form, the code the interpreter
// runs, from its compiled code, once when the block is compiled or loaded.
#include "console/instructionSet.h"
#include "platform/types.h"

class CodeBlock;

namespace CodeOptimise {

/// Whether blocks run their plain forms only: built with ENGINE_PLAIN_CODE, or
/// the environment variable ENGINE_PLAIN_CODE set (to anything but "0") at
/// start-up.
bool plainCode();
/// Sets plainCode() for the run forms built from now on (tests run the same
/// scripts both ways).
void setPlainCode(bool plain);

/// A copy of the block's code with joined and fused forms written over the
/// first words of the instructions they stand for (none when plainCode()).
/// The block's line pairs must be in place. Freed with memoryFree.
CodeWord* buildRunForm(const CodeBlock& block);

/// Makes the form of the instruction at ip again in the run form, whose word
/// there was restored to its compiled opcode (a breakpoint cleared).
void reform(const CodeBlock& block, CodeWord* run, U32 ip);

}  // namespace CodeOptimise
