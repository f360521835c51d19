// Text listing of compiled script code.
#include "console/interpreter/disassembler.h"

#include "console/interpreter/codeBlock.h"
#include "console/instructionSet.h"

#include <cstdio>
#include <cstring>

using namespace Instructions;

namespace
{

// Indexed directly by opcode value, so the entries must stay in the numbering order of the
// opcodes. Both tables here are built from the instruction macros, which keeps names and
// instructions in one list.
const char* const sOpcodeNames[OP_INVALID] = {
#define COMPILED_NAME(name, operands, kind) #name,
   EACH_COMPILED_INSTRUCTION(COMPILED_NAME)
#undef COMPILED_NAME
};

using namespace Interpreter;

/// Names of the run form's opcodes, from OP_JOINED_VAR_LOAD_INT on.
const char* const sRunOpcodeNames[] = {
#define RUN_FORM_NAME(name) #name,
   EACH_RUN_FORM(RUN_FORM_NAME)
#undef RUN_FORM_NAME
};
// Entries are looked up by opcode minus OP_JOINED_VAR_LOAD_INT, so the table needs exactly one
// name for each number from there up to HandlerCount. A missing or extra entry stops the build
// here instead of shifting names or reading past the end.
static_assert(sizeof(sRunOpcodeNames) / sizeof(sRunOpcodeNames[0]) == HandlerCount - OP_JOINED_VAR_LOAD_INT);

/// The flags a run word carries above its opcode, as listed after its name.
struct RunFlag
{
   CodeWord flag;
   const char* text;
};
const RunFlag sRunFlags[] = {
   {TextUnreadFlag, "text unread"},
   {ReturnAfterFlag, "return after"},
   {NextIsPushFlag, "push next"},
   {NextIsReturnFlag, "return next"},
   {NextIsSetObjectFlag, "object next"},
};
// Used for OP_CALL and OP_CALL_RESOLVE alone; other opcodes that carry flags are read with
// sRunFlags.
const RunFlag sCallFlags[] = {
   {ResultToIntFlag, "int next"},
   {ResultToFloatFlag, "float next"},
   {ResultToNoneFlag, "none next"},
   {ResultTextUnreadFlag, "text unread"},
   {ResultTextDeferredFlag, "text deferred"},
};

// Tests each flag separately, so a word with several flags lists them all in table order, as in "
// [text unread] [push next]".
void appendFlags(std::string& out, CodeWord run, const RunFlag* flags, size_t count)
{
   for (size_t i = 0; i < count; i++)
      if (run & flags[i].flag)
      {
         out += " [";
         out += flags[i].text;
         out += ']';
      }
}

/// " => NAME [flags]" for a run word that differs from the compiled one.
void appendRunForm(std::string& out, CodeWord compiled, CodeWord run)
{
   // The whole words are compared, so an unchanged opcode that gained a flag is still listed, with
   // its own name repeated before the flags.
   if (run == compiled)
      return;
   // The opcode sits in the low 8 bits; the cast drops the flags above it.
   const U32 op = U8(run);
   out += " => ";
   out += runOpcodeName(op);
   if (op == OP_CALL || op == OP_CALL_RESOLVE)
      appendFlags(out, run, sCallFlags, sizeof(sCallFlags) / sizeof(sCallFlags[0]));
   else if (op >= OpcodeCount || op == OP_LOAD_VAR_STR || op == OP_INT_TO_STR || op == OP_FLOAT_TO_STR ||
            op == OP_LOAD_STR || op == OP_LOAD_FIELD_STR)
      appendFlags(out, run, sRunFlags, sizeof(sRunFlags) / sizeof(sRunFlags[0]));
}

// Stops at a zero byte or after maxLen bytes, whichever comes first, so the text needs no
// terminator if maxLen is right.
void appendQuoted(std::string& out, const char* text, U32 maxLen)
{
   out += '"';
   for (U32 i = 0; i < maxLen && text[i]; i++)
   {
      // Plain char may be signed. Without the cast a byte such as 0xE9 could be negative and print
      // as \xffffffe9 instead of \xe9.
      const U8 c = U8(text[i]);
      switch (c)
      {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
         if (c < 32 || c >= 127)
         {
            char buf[8];
            std::snprintf(buf, sizeof(buf), "\\x%02x", c);
            out += buf;
         }
         else
            out += char(c);
      }
   }
   out += '"';
}

// Walks the code once, building one line per instruction. The operand readers share the position
// ip by reference: each consumes one word, appends its text to mLine and returns false only when
// the code has ended. The input is held by reference and must outlive the object.
class Lister
{
public:
   explicit Lister(const DisassemblyInput& input) : mIn(input) {}

   std::string run()
   {
      U32 ip = 0;
      U32 functionEnd = 0;
      while (ip < mIn.codeSize)
      {
         const U32 start = ip;
         const CodeWord opcode = mIn.code[ip++];
         // functionEnd is exclusive. If a declaration at 0 gives end 40, later instructions that
         // start before 40 use the function's string and float tables, and the one at 40 uses the
         // global tables again.
         mInFunction = start < functionEnd;
         mLine.clear();
         char prefix[32];
         std::snprintf(prefix, sizeof(prefix), "%u: ", start);
         mLine = prefix;
         mLine += opcode < OP_INVALID ? sOpcodeNames[opcode] : "INVALID";
         mFirstOperand = true;
         // An unknown word is shown with its raw value and taken to have no operands, so listing
         // resumes at the very next word.
         if (opcode >= OP_INVALID)
         {
            char buf[32];
            std::snprintf(buf, sizeof(buf), " %llu", (unsigned long long)opcode);
            mLine += buf;
         }
         bool ok = true;
         switch (opcode)
         {
         case OP_FUNC_DECL:
         {
            // The && chain reads operands in code order and stops at the first missing one. With a
            // count of 2, the instruction takes 1 + 3 + 3 + 2 = 9 words.
            ok = name(ip) && name(ip) && name(ip);
            U32 hasBody = 0, end = 0, count = 0;
            ok = ok && number(ip, &hasBody) && number(ip, &end) && number(ip, &count);
            for (U32 i = 0; ok && i < count; i++)
               ok = name(ip);
            // A declaration without a body leaves the current function range as it was.
            if (ok && hasBody)
               functionEnd = end;
            break;
         }
         case OP_CREATE_OBJECT:
            ok = name(ip) && number(ip) && number(ip);
            break;
         case OP_ADD_OBJECT:
         case OP_END_OBJECT:
            ok = number(ip);
            break;
         case OP_SET_VAR:
         case OP_SET_VAR_CREATE:
         case OP_SET_FIELD:
         case OP_LOAD_IDENT:
            ok = name(ip);
            break;
         case OP_LOAD_INT:
            ok = signedNumber(ip);
            break;
         case OP_LOAD_FLOAT:
            ok = floatConstant(ip);
            break;
         case OP_TAG_TO_STR:
         case OP_LOAD_STR:
            ok = stringConstant(ip);
            break;
         case OP_CALL_RESOLVE:
         case OP_CALL:
            ok = name(ip) && name(ip) && number(ip);
            break;
         case OP_ADVANCE_STR_CHAR:
            ok = character(ip);
            break;
         default:
            // The range test comes first because narrowing a large word to U32 could make it look
            // like a jump. Jumps take one operand; the remaining opcodes here take none.
            if (opcode < OP_INVALID && isJump(U32(opcode)))
               ok = number(ip);
            break;
         }
         // Run words are matched by position, so the run code must keep each instruction at the
         // same index as the compiled code. A truncated instruction gets no run form.
         if (!ok)
            mLine += " <truncated>";
         else if (mIn.runCode)
            appendRunForm(mLine, opcode, mIn.runCode[start]);
         mLine += '\n';
         mOut += mLine;
         if (!ok)
            break;
      }
      return mOut;
   }

private:
   const DisassemblyInput& mIn;
   std::string mOut;
   std::string mLine;
   bool mFirstOperand = true;
   bool mInFunction = false;

   void separator()
   {
      mLine += mFirstOperand ? " " : ", ";
      mFirstOperand = false;
   }

   // On failure neither ip nor word is changed, so callers must not use word then.
   bool fetch(U32& ip, CodeWord& word)
   {
      if (ip >= mIn.codeSize)
         return false;
      word = mIn.code[ip++];
      return true;
   }

   // Prints the full word, but hands back only its low 32 bits through value.
   bool number(U32& ip, U32* value = nullptr)
   {
      CodeWord word;
      if (!fetch(ip, word))
         return false;
      char buf[32];
      std::snprintf(buf, sizeof(buf), "%llu", (unsigned long long)word);
      separator();
      mLine += buf;
      if (value)
         *value = U32(word);
      return true;
   }

   // The low 32 bits are read as signed, so 0xFFFFFFFF prints as -1.
   bool signedNumber(U32& ip)
   {
      CodeWord word;
      if (!fetch(ip, word))
         return false;
      char buf[32];
      std::snprintf(buf, sizeof(buf), "%d", S32(U32(word)));
      separator();
      mLine += buf;
      return true;
   }

   bool floatConstant(U32& ip)
   {
      CodeWord word;
      if (!fetch(ip, word))
         return false;
      const F64* table = mInFunction ? mIn.functionFloats : mIn.globalFloats;
      const U32 count = mInFunction ? mIn.functionFloatCount : mIn.globalFloatCount;
      separator();
      char buf[64];
      // A bad index is printed in place of the value and still counts as success: the word was
      // consumed, so the following instructions stay aligned.
      if (word < count && table)
         std::snprintf(buf, sizeof(buf), "%g", table[word]);
      else
         std::snprintf(buf, sizeof(buf), "<bad float index %llu>", (unsigned long long)word);
      mLine += buf;
      return true;
   }

   bool stringConstant(U32& ip)
   {
      CodeWord word;
      if (!fetch(ip, word))
         return false;
      const char* table = mInFunction ? mIn.functionStrings : mIn.globalStrings;
      const U32 size = mInFunction ? mIn.functionStringSize : mIn.globalStringSize;
      separator();
      // The operand is a byte offset, not an entry number. Offset 7 in a table of 10 bytes allows
      // at most 3 bytes to be read, and checking word < size first keeps the subtraction from
      // wrapping.
      if (word < size && table)
         appendQuoted(mLine, table + word, U32(size - word));
      else
      {
         char buf[48];
         std::snprintf(buf, sizeof(buf), "<bad string offset %llu>", (unsigned long long)word);
         mLine += buf;
      }
      return true;
   }

   bool character(U32& ip)
   {
      CodeWord word;
      if (!fetch(ip, word))
         return false;
      separator();
      const char text[2] = { char(word & 0xFF), 0 };
      // Zero needs its own case because appendQuoted would take it as the end of the text and
      // print empty quotes.
      if (word == 0)
         mLine += "\"\\x00\"";
      else
         appendQuoted(mLine, text, 1);
      return true;
   }

   // A name word: the interned pointer in memory, or 0 with a fixup.
   bool name(U32& ip)
   {
      // Saved before fetch advances ip, since fixups are keyed by the position of the operand word
      // itself.
      const U32 position = ip;
      CodeWord word;
      if (!fetch(ip, word))
         return false;
      separator();
      if (word != 0)
      {
         const char* text = codeToIdentifier(word);
         mLine += *text ? text : "\"\"";
         return true;
      }
      // Fixups are pairs: code position, then offset into the global strings, which are used even
      // for names inside a function.
      for (U32 i = 0; i < mIn.nameFixupCount; i++)
      {
         if (mIn.nameFixups[i * 2] != position)
            continue;
         const U32 offset = mIn.nameFixups[i * 2 + 1];
         if (offset < mIn.globalStringSize && mIn.globalStrings)
         {
            const char* text = mIn.globalStrings + offset;
            const U32 room = mIn.globalStringSize - offset;
            // Bounded by the bytes left in the table, in case the last name has no terminator.
            const size_t len = strnlen(text, room);
            if (len)
               mLine.append(text, len);
            else
               mLine += "\"\"";
         }
         else
            mLine += "<bad name offset>";
         return true;
      }
      // A zero word without a fixup means there is no name; the dash keeps the operand's place in
      // the list.
      mLine += '-';
      return true;
   }
};

}  // namespace

const char* opcodeName(U32 opcode)
{
   return opcode < OP_INVALID ? sOpcodeNames[opcode] : "INVALID";
}

const char* runOpcodeName(U32 opcode)
{
   // Numbers below the run-only range, or past its end, fall through to opcodeName, which answers
   // "INVALID" for those it does not know.
   if (opcode >= OP_JOINED_VAR_LOAD_INT && opcode < HandlerCount)
      return sRunOpcodeNames[opcode - OP_JOINED_VAR_LOAD_INT];
   return opcodeName(opcode);
}

std::string disassemble(const DisassemblyInput& input)
{
   return Lister(input).run();
}

// The input only borrows the block's tables, so the block must stay unchanged during the call; the
// returned string is independent of it. With a null mRunCode the listing shows the compiled code
// alone.
std::string listRunForm(const CodeBlock& block)
{
   DisassemblyInput input;
   input.code = block.mCode;
   input.runCode = block.mRunCode;
   input.codeSize = block.mCodeSize;
   input.globalStrings = block.mGlobalStrings;
   input.globalStringSize = block.mGlobalStringsSize;
   input.functionStrings = block.mFunctionStrings;
   input.functionStringSize = block.mFunctionStringsSize;
   input.globalFloats = block.mGlobalFloats;
   input.globalFloatCount = block.mGlobalFloatsCount;
   input.functionFloats = block.mFunctionFloats;
   input.functionFloatCount = block.mFunctionFloatsCount;
   return disassemble(input);
}
