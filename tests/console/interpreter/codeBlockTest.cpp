// Code blocks: the compiled-script file byte for byte, reading it back,
// refusing damaged files, compile-and-run, the block list and reference
// counts, line lookups and breakpoints.
#include "console/compiler/codeBlockCompile.h"
#include "console/interpreter/codeBlock.h"
#include "console/compiler/ast.h"
#include "console/compiler/compiler.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleReturn.h"
#include "console/compiler/scriptLexer.h"
#include "console/compiler/scriptParser.h"
#include "console/interpreter/stringStack.h"
#include "core/resManager.h"
#include "platform/stream.h"
#include "platform/stringTable.h"
#include "platform/platformFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace Compiler;
namespace fs = std::filesystem;

namespace
{

typedef std::vector<U8> Bytes;

// ---- Streams and file images -------------------------------------------------------------

/// Reads a byte vector.
class MemoryStream : public Stream
{
public:
   // Keeps its own copy of the bytes, so a temporary such as desc.bytes() may be passed in.
   explicit MemoryStream(const Bytes& bytes) : mBytes(bytes) { setStatus(Ok); }
   // A short read copies what is left, moves to the end, reports EOS and fails: with 2 bytes left,
   // a request for 4 copies 2 and returns false. Tests of cut files depend on this.
   bool _read(U32 size, void* dst) override
   {
      if (mBytes.size() - mPos < size)
      {
         if (mBytes.size() > mPos)
            std::memcpy(dst, mBytes.data() + mPos, mBytes.size() - mPos);
         mPos = U32(mBytes.size());
         setStatus(EOS);
         return false;
      }
      std::memcpy(dst, mBytes.data() + mPos, size);
      mPos += size;
      return true;
   }
   bool _write(U32, const void*) override { return false; }
   bool hasCapability(Capability cap) const override { return cap != StreamWrite; }
   U32 getPosition() const override { return mPos; }
   bool setPosition(U32 pos) override
   {
      mPos = pos;
      return true;
   }
   U32 getStreamSize() override { return U32(mBytes.size()); }

private:
   Bytes mBytes;
   U32 mPos = 0;
};

// Writes the low byte first whatever the host's byte order: 36 becomes 24 00 00 00 in hexadecimal.
void putU32(Bytes& out, U32 value)
{
   for (int i = 0; i < 4; i++)
      out.push_back(U8(value >> (8 * i)));
}

void putF64(Bytes& out, F64 value)
{
   U64 bits;
   // Copies the bit pattern instead of converting the number, so the file holds the exact double.
   std::memcpy(&bits, &value, 8);
   for (int i = 0; i < 8; i++)
      out.push_back(U8(bits >> (8 * i)));
}

Bytes u32s(std::initializer_list<U32> values)
{
   Bytes out;
   for (U32 v : values)
      putU32(out, v);
   return out;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
   Bytes out;
   for (const Bytes& part : parts)
      out.insert(out.end(), part.begin(), part.end());
   return out;
}

/// The contents of a compiled file after its version word, built field by
/// field so that each can be damaged on its own.
struct FileSpec
{
   // Names and texts are stored back to back, each with its terminator, and the code refers to
   // them by byte offset. The embedded zeros mean that a table must be built with an explicit
   // length.
   std::string globalStrings;
   std::string functionStrings;
   std::vector<F64> globalFloats;
   std::vector<F64> functionFloats;
   std::vector<U32> code;
   std::vector<U32> pairs;  // line, instruction
   // Each entry is an offset into the global string table and the code positions of the words that
   // carry that name. Those words are 0 in the file and are filled in on reading.
   std::vector<std::pair<U32, std::vector<U32>>> idents;
   // Counts written in place of the real ones when set.
   S64 globalStringsSize = -1;
   // Signed 64-bit, so that -1 can mean "write the real count" while the full 32-bit range, up to
   // 0xFFFFFFFF, remains available as a damaged count.
   S64 globalFloatCount = -1;
   S64 codeSize = -1;
   S64 pairCount = -1;
   S64 identCount = -1;
   // Replaces the position count of every identifier, not just the first.
   S64 positionCount = -1;

   // The order is fixed: both string tables, both float tables, then the code size and the pair
   // count together, followed by the code, the pairs and the identifiers. The two counts stand
   // before the data they describe.
   Bytes bytes() const
   {
      Bytes out;
      putU32(out, globalStringsSize >= 0 ? U32(globalStringsSize) : U32(globalStrings.size()));
      out.insert(out.end(), globalStrings.begin(), globalStrings.end());
      putU32(out, U32(functionStrings.size()));
      out.insert(out.end(), functionStrings.begin(), functionStrings.end());
      putU32(out, globalFloatCount >= 0 ? U32(globalFloatCount) : U32(globalFloats.size()));
      for (F64 f : globalFloats)
         putF64(out, f);
      putU32(out, U32(functionFloats.size()));
      for (F64 f : functionFloats)
         putF64(out, f);
      putU32(out, codeSize >= 0 ? U32(codeSize) : U32(code.size()));
      putU32(out, pairCount >= 0 ? U32(pairCount) : U32(pairs.size() / 2));
      for (U32 word : code)
      {
         // Words below 255 take one byte. 255 itself is the escape, so it and anything larger take
         // the escape and four bytes: 255 becomes FF FF 00 00 00.
         if (word < 255)
            out.push_back(U8(word));
         else
         {
            out.push_back(255);
            putU32(out, word);
         }
      }
      for (U32 v : pairs)
         putU32(out, v);
      putU32(out, identCount >= 0 ? U32(identCount) : U32(idents.size()));
      for (const auto& ident : idents)
      {
         putU32(out, ident.first);
         putU32(out, positionCount >= 0 ? U32(positionCount) : U32(ident.second.size()));
         for (U32 ip : ident.second)
            putU32(out, ip);
      }
      return out;
   }
};

/// A small valid file touching every kind of operand: a function with a
/// parameter, function and global tables, jumps in both parts, an object
/// creation, both call forms, a tagged string and a join byte.
FileSpec validSpec()
{
   FileSpec desc;
   // Ten bytes: "hi" with its terminator at offsets 0 to 2, then "x" at 3 with zeros up to offset
   // 9. The explicit length is needed because the text contains zeros.
   desc.globalStrings = std::string("hi\0x\0\0\0\0\0", 10);  // "x" is tagged: 7 bytes
   desc.functionStrings = std::string("s\0", 2);
   desc.globalFloats = {2.5};
   desc.functionFloats = {1.5};
   // 43 words, numbered 0 to 42. The number in each trailing comment is the position of that
   // line's opcode, and the tests below use these positions. The function's body covers words 8 to
   // 15 and its end, 16, is the first word of the top-level code.
   desc.code = {
      OP_FUNC_DECL, 0, 0, 0, 1, 16, 1, 0,  // 0: name, namespace, package, body, end, count, parameter
      OP_LOAD_STR, 0,                      // 8
      OP_LOAD_FLOAT, 0,                    // 10
      OP_JMP_IF_FLOAT_FALSE, 15,           // 12
      OP_RETURN,                           // 14
      OP_RETURN,                           // 15
      OP_LOAD_STR, 0,                      // 16
      OP_TAG_TO_STR, 3,                    // 18
      OP_LOAD_FLOAT, 0,                    // 20
      OP_SET_VAR_CREATE, 0,                // 22
      OP_JMP, 26,                          // 24
      OP_CREATE_OBJECT, 0, 0, 32,          // 26
      OP_ADD_OBJECT, 1,                    // 30
      OP_CALL_RESOLVE, 0, 0, 0,            // 32
      OP_CALL, 0, 0, 1,                    // 36
      OP_ADVANCE_STR_CHAR, 'a',            // 40
      OP_RETURN,                           // 42
   };
   desc.pairs = {2, 8, 3, 12};
   // Offset 0, "hi", names the function and its parameter at words 1 and 7. Offset 3, "x", goes to
   // words 23, 33 and 37. Words 2 and 3 are not listed, so the function has no namespace or
   // package.
   desc.idents = {{0, {1, 7}}, {3, {23, 33, 37}}};
   return desc;
}

// ---- Fixture ----------------------------------------------------------------------------------

std::vector<std::string> gErrors;
std::vector<std::string> gWarnings;

void consumer(ConsolePrintLevel level, const char* line)
{
   // Errors are kept apart from warnings because several tests require exactly one error line.
   if (level == ConsoleLevelError)
      gErrors.push_back(line);
   else if (level == ConsoleLevelWarning)
      gWarnings.push_back(line);
}

/// What the stand-in interpreter saw.
struct RunRecord
{
   CodeBlock* block;
   U32 ip;
   std::string functionName;
   bool noCalls;
   // The frame argument as passed on: the tests see -1 for text with a file name and 0 for console
   // text without one.
   S32 setFrame;
   // Whether the block could be found by its name while it ran, which cannot be checked afterwards
   // if the run released it.
   bool listed;
};
std::vector<RunRecord> gRuns;
/// Extra references the stand-in takes, as function declarations would.
S32 gKeepReferences = 0;

// Takes the interpreter's place, so that compile-and-run can be tested without executing any
// opcode. It records the call, frees the top-level tables and leaves "ran" as the result on the
// string stack.
const char* fakeExec(CodeBlock* block, U32 ip, StringTableEntry functionName, Namespace*, U32, const char**,
                     bool noCalls, StringTableEntry, S32 setFrame)
{
   // Holds the block during the run. The matching release at the end deletes it unless something
   // else took a reference, as gKeepReferences can arrange.
   block->incRefCount();
   // A block compiled from text without a file name passes null here, which is recorded as an
   // empty text because std::string cannot take null.
   gRuns.push_back({block, ip, functionName ? functionName : "", noCalls, setFrame,
                    block->mName && CodeBlock::find(block->mName) == block});
   for (S32 i = 0; i < gKeepReferences; i++)
      block->incRefCount();
   block->freeGlobalTables();
   gStringStack.setStringValue("ran");
   // The result lives on the string stack and not in the block, so it survives the release below.
   const char* result = gStringStack.getStringValue();
   block->decRefCount();
   return result;
}

class CodeBlockTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      InternedStringTable::create();
      gErrors.clear();
      gWarnings.clear();
      gRuns.clear();
      gKeepReferences = 0;
      Con::addConsumer(consumer);
      // Installed for each test. One test clears it again to see what happens without an
      // interpreter.
      CodeBlock::setExecFunction(fakeExec);

      std::string pattern = (fs::temp_directory_path() / "codeblock-XXXXXX").string();
      ASSERT_TRUE(mkdtemp(pattern.data()));
      mDir = pattern;
      mOldDir = fs::current_path();
      // compileToFile accepts only relative paths, so the working directory has to be the
      // temporary one.
      ASSERT_TRUE(Platform::setCurrentDirectory(mDir.c_str()));
   }

   void TearDown() override
   {
      // The exec function and the consumer are process-wide and must not stay installed after the
      // test.
      CodeBlock::setExecFunction(nullptr);
      Con::removeConsumer(consumer);
      Platform::setCurrentDirectory(mOldDir.c_str());
      // With an error code, remove_all reports a failed removal there instead of throwing out of
      // the teardown.
      std::error_code ec;
      fs::remove_all(mDir, ec);
   }

   // Names are matched by pointer, so expected names must come from the same table as those in a
   // block.
   static StringTableEntry intern(const char* text) { return StringTable->insert(text); }

   static Bytes readBytes(const std::string& path)
   {
      // A missing file yields an empty vector, so a comparison fails rather than crashes.
      std::ifstream in(path, std::ios::binary);
      return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   /// Compiles text to "out/<name>.dso" and returns the file's bytes.
   Bytes compileBytes(const char* text, const char* name = "t.cs")
   {
      // The "out/" part is required, because a path without a directory is refused.
      std::string path = std::string("out/") + name + ".dso";
      EXPECT_TRUE(Compiler::compileToFile(path.c_str(), intern(name), text)) << text;
      return readBytes(path);
   }

   /// Reads the bytes after the version word into a new block (null when refused).
   static CodeBlock* readBlock(const Bytes& afterVersion, const char* name = "t.cs")
   {
      // The caller owns the result and must pass it to engineDelete. A successful read also lists
      // the block under its name, and deleting it takes it off the list.
      CodeBlock* block = engineNew<CodeBlock>();
      MemoryStream stream(afterVersion);
      if (!block->read(intern(name), stream))
      {
         engineDelete(block);
         return nullptr;
      }
      return block;
   }

   std::string mDir;
   fs::path mOldDir;
};

// ---- The file, byte for byte -------------------------------------------------------------------

TEST_F(CodeBlockTest, EmptyScriptFile)
{
   // The version, four empty tables, one code word and no line pairs make 28 bytes. The single
   // return and the identifier count add 1 and 4, giving 33.
   const Bytes expected = concat({u32s({36, 0, 0, 0, 0, 1, 0}), {OP_RETURN}, u32s({0})});
   EXPECT_EQ(compileBytes(""), expected);
   EXPECT_EQ(expected.size(), 33u);
}

TEST_F(CodeBlockTest, FunctionFileMatchesItsLayout)
{
   // "add" is at offset 0, "%a" at 4 and "%b" at 7; the identifier list at the end of the file
   // refers to them by these offsets.
   const Bytes strings = {'a', 'd', 'd', 0, '%', 'a', 0, '%', 'b', 0};
   // One byte per word, as all are below 255. The sixth byte, 0x13, is the function's end: word
   // 19, the top-level return. The name words are 0 here because the identifier list supplies
   // them.
   const Bytes code = {0x00, 0x00, 0x00, 0x00, 0x01, 0x13, 0x02, 0x00, 0x00, 0x22,
                       0x00, 0x27, 0x22, 0x00, 0x27, 0x1D, 0x3A, 0x0B, 0x0B, 0x0B};
   const Bytes expected = concat({u32s({36, 10}), strings, u32s({0, 0, 0, 20, 1}), code, u32s({1, 9}),
                                  u32s({3, 7, 2, 8, 10, 4, 2, 7, 13, 0, 1, 1})});
   const Bytes actual = compileBytes("function add(%a, %b) { return %a + %b; }");
   EXPECT_EQ(actual, expected);
   EXPECT_EQ(actual.size(), 114u);
}

TEST_F(CodeBlockTest, WordsBelow255TakeOneByteOthersFive)
{
   // LOAD_INT value: the value 254 is one byte, 255 and above five.
   struct Case
   {
      const char* text;
      Bytes code;
   };
   // 255 equals the escape byte, so it cannot stand for itself and already needs the long form.
   // 70000 is 0x11170, written low byte first as 70 11 01 00.
   const Case cases[] = {
      {"$x = 254;", {OP_LOAD_INT, 254}},
      {"$x = 255;", {OP_LOAD_INT, 255, 255, 0, 0, 0}},
      {"$x = 70000;", {OP_LOAD_INT, 255, 0x70, 0x11, 0x01, 0x00}},
   };
   for (const Case& c : cases)
   {
      const Bytes file = compileBytes(c.text);
      // Version, the string table "$x", three empty tables, N and P.
      const size_t codeAt = 4 + 4 + 3 + 4 + 4 + 4 + 4 + 4;
      // Checked before slicing, so a short file fails the test instead of forming iterators past
      // its end.
      ASSERT_GT(file.size(), codeAt + c.code.size()) << c.text;
      EXPECT_EQ(Bytes(file.begin() + codeAt, file.begin() + codeAt + c.code.size()), c.code) << c.text;
   }
}

// ---- Reading back ---------------------------------------------------------------------------------

struct Generated
{
   std::vector<CodeWord> code;
   std::vector<U32> pairs;
   std::string globalStrings;
   std::string functionStrings;
   std::vector<F64> globalFloats;
   std::vector<F64> functionFloats;
};

/// The code a compile-and-run would produce for text.
Generated generateInMemory(const char* text, const char* name)
{
   Generated out;
   // The parser and the code generator share global state, so the allocator, the statement list
   // and the failure flag are reset before parsing. A leftover from an earlier compile would
   // otherwise mix in.
   consoleAllocReset();
   gStatementList = nullptr;
   gScriptCompileFailed = false;
   scriptSetScanBuffer(text, StringTable->insert(name));
   scriptRestart();
   EXPECT_EQ(scriptParse(), ScriptParseOk);
   // In this mode the code words hold the interned names themselves and not a list for a file. A
   // block that was read back holds the same pointers, which lets the two be compared word by
   // word.
   resetTables(IdentifiersInMemory);
   GeneratedCode generated;
   EXPECT_EQ(generateCode(gStatementList, generated), GenerateOk);
   // Everything is copied into plain vectors and strings before the allocator is reset below and
   // before the next compile refills the shared tables.
   out.code.assign(generated.code, generated.code + generated.codeSize);
   out.pairs.assign(generated.linePairs, generated.linePairs + generated.linePairCount * 2);
   const CompilerStringTable& g = getGlobalStringTable();
   const CompilerStringTable& f = getFunctionStringTable();
   // An empty table may have no bytes at all, and assign must not be given a null pointer.
   if (g.getBytes())
      out.globalStrings.assign(g.getBytes(), g.getTotalLength());
   if (f.getBytes())
      out.functionStrings.assign(f.getBytes(), f.getTotalLength());
   for (U32 i = 0; i < getGlobalFloatTable().getCount(); i++)
      out.globalFloats.push_back(getGlobalFloatTable().getValue(i));
   for (U32 i = 0; i < getFunctionFloatTable().getCount(); i++)
      out.functionFloats.push_back(getFunctionFloatTable().getValue(i));
   consoleAllocReset();
   gStatementList = nullptr;
   return out;
}

TEST_F(CodeBlockTest, FileReadsBackAsTheCodeCompiledInMemory)
{
   // Together these cover an empty file, a plain function, one-byte and five-byte words, tagged
   // text, loops, packages and parent calls, object and datablock creation, and both switch and
   // while.
   const char* scripts[] = {
      "",
      "function add(%a, %b) { return %a + %b; }",
      "$a = 254; $b = 255; $c = -1; $d = 1.25; $e = \"text\" @ $a SPC 'tag';",
      "function f(%x)\n{\n   if (%x > 2)\n      return \"big\";\n   for (%i = 0; %i < %x; %i++)\n"
      "      $s = $s @ %i;\n   return $s;\n}\n$r = f(3);\n",
      "package P { function Ns::m(%this) { return Parent::m(%this) + 0.5; } };\n%o.m(); $o.f[1, 2] = 3;",
      "new ScriptObject(Obj : Base) { a = 1; b[2] = \"x\"; new SimSet(Inner); };\n"
      "datablock SimDataBlock(DB) { c = 2.5; };",
      "switch$ ($a) { case \"x\" or \"y\": $b = 1; default: $b = 2; }\nwhile ($i < 3) { $i++; if ($i == 2) break; }",
   };
   for (const char* text : scripts)
   {
      SCOPED_TRACE(text);
      const Generated expected = generateInMemory(text, "round.cs");
      const Bytes file = compileBytes(text, "round.cs");
      // Needed before the four bytes of the version word are cut off.
      ASSERT_GT(file.size(), 4u);
      CodeBlock* block = readBlock(Bytes(file.begin() + 4, file.end()), "round.cs");
      ASSERT_NE(block, nullptr) << (gErrors.empty() ? "" : gErrors.back());

      // The sizes must match before the loop indexes both arrays.
      ASSERT_EQ(block->mCodeSize, expected.code.size());
      for (U32 i = 0; i < block->mCodeSize; i++)
         EXPECT_EQ(block->mCode[i], expected.code[i]) << "word " << i;
      // A table without contents may be a null pointer with size 0, so it is compared as an empty
      // text.
      EXPECT_EQ(std::string(block->mGlobalStrings ? block->mGlobalStrings : "", block->mGlobalStringsSize),
                expected.globalStrings);
      EXPECT_EQ(std::string(block->mFunctionStrings ? block->mFunctionStrings : "", block->mFunctionStringsSize),
                expected.functionStrings);
      EXPECT_EQ(std::vector<F64>(block->mGlobalFloats, block->mGlobalFloats + block->mGlobalFloatsCount),
                expected.globalFloats);
      EXPECT_EQ(std::vector<F64>(block->mFunctionFloats, block->mFunctionFloats + block->mFunctionFloatsCount),
                expected.functionFloats);
      // The block counts pairs, while the generated list is flat with two words to a pair.
      ASSERT_EQ(block->mLineBreakPairCount * 2, expected.pairs.size());
      for (U32 i = 0; i < block->mLineBreakPairCount; i++)
      {
         U32 line, op;
         block->findBreakLine(expected.pairs[i * 2 + 1], line, op);
         EXPECT_EQ(block->mLineBreakPairs[i * 2 + 1], expected.pairs[i * 2 + 1]);
         // In memory the line is held shifted left by 8 bits, unlike the plain line number in the
         // file, so it has to be shifted back.
         EXPECT_EQ(block->mLineBreakPairs[i * 2] >> 8, expected.pairs[i * 2]);
         EXPECT_EQ(op, U32(expected.code[expected.pairs[i * 2 + 1]]));
      }
      EXPECT_EQ(CodeBlock::find(intern("round.cs")), block);
      engineDelete(block);
      // Deleting the block also removes it from the list, so the next script can use the same
      // name.
      EXPECT_EQ(CodeBlock::find(intern("round.cs")), nullptr);
   }
   EXPECT_TRUE(gErrors.empty()) << gErrors.front();
}

TEST_F(CodeBlockTest, ReadBlockKnowsItsModRootAndFunctions)
{
   // Compiled under one name and read back under another, which shows that a block's name and mod
   // root come from the name given to read() and not from the file. The root is the first
   // directory, "game".
   const Bytes file = compileBytes("$a = 1;\nfunction f(%x)\n{\n   $b = %x;\n}\n$c = 2;\n", "game/t.cs");
   CodeBlock* block = readBlock(Bytes(file.begin() + 4, file.end()), "game/scripts/t.cs");
   ASSERT_NE(block, nullptr);
   EXPECT_STREQ(block->mModPath, "game");
   EXPECT_STREQ(block->mName, "game/scripts/t.cs");
   // The statement inside the function has its line; top-level code, also
   // after the function, has line 0.
   ASSERT_EQ(block->mLineBreakPairCount, 1u);
   // The second word of a pair is the position of the statement's first instruction.
   const U32 inside = block->mLineBreakPairs[1];
   EXPECT_STREQ(block->getFileLine(inside), "game/scripts/t.cs (4)");
   EXPECT_STREQ(block->getFileLine(0), "game/scripts/t.cs (0)");
   EXPECT_STREQ(block->getFileLine(block->mCodeSize - 1), "game/scripts/t.cs (0)");
   engineDelete(block);
}

TEST_F(CodeBlockTest, IdentifierOffsetOutsideTheTableNamesTheEmptyText)
{
   // The worked function with the offset of "%b" moved past the table.
   FileSpec desc;
   desc.globalStrings = std::string("add\0%a\0%b\0", 10);
   // The same twenty words as the worked function file, in decimal.
   desc.code = {0, 0, 0, 0, 1, 19, 2, 0, 0, 34, 0, 39, 34, 0, 39, 29, 58, 11, 11, 11};
   desc.pairs = {1, 9};
   // The table has 10 bytes, so offset 100 lies outside it. The file is still accepted, and words
   // 8 and 10 get the empty name.
   desc.idents = {{100, {8, 10}}, {4, {7, 13}}, {0, {1}}};
   CodeBlock* block = readBlock(desc.bytes());
   ASSERT_NE(block, nullptr);
   EXPECT_STREQ(codeToIdentifier(block->mCode[8]), "");
   EXPECT_STREQ(codeToIdentifier(block->mCode[7]), "%a");
   // Pointer equality shows that names are interned on reading and not merely copied.
   EXPECT_EQ(codeToIdentifier(block->mCode[7]), intern("%a"));
   char args[64];
   block->getFunctionArgs(1, args, sizeof(args));
   // The leading "%" of a parameter is replaced by "var ", and a parameter with an empty name is
   // printed as JUNK.
   EXPECT_STREQ(args, "var a, var JUNK");
   // Cut to the buffer, always terminated.
   block->getFunctionArgs(1, args, 8);
   // Eight bytes hold these seven characters and the terminator.
   EXPECT_STREQ(args, "var a, ");
   // Not a declaration's name word.
   block->getFunctionArgs(9, args, sizeof(args));
   EXPECT_STREQ(args, "");
   engineDelete(block);
}

// ---- Damaged files ----------------------------------------------------------------------------------

TEST_F(CodeBlockTest, HandBuiltFileIsAccepted)
{
   // The damage tests change one detail of this file at a time, so they mean something only if the
   // undamaged file is accepted.
   CodeBlock* block = readBlock(validSpec().bytes());
   ASSERT_NE(block, nullptr) << (gErrors.empty() ? "" : gErrors.back());
   EXPECT_EQ(codeToIdentifier(block->mCode[23]), intern("x"));
   EXPECT_EQ(codeToIdentifier(block->mCode[1]), intern("hi"));
   // Word 2 is in no identifier's position list, so it keeps the 0 that stands for no namespace.
   EXPECT_EQ(block->mCode[2], 0u);
   // A function covers its body from word 8 up to, but not including, its end at 16. The
   // declaration at word 0 is outside it as well.
   EXPECT_TRUE(block->isInFunction(8));
   EXPECT_FALSE(block->isInFunction(0));
   EXPECT_FALSE(block->isInFunction(16));
   EXPECT_STREQ(block->getFileLine(14), "t.cs (3)");
   EXPECT_STREQ(block->getFileLine(20), "t.cs (0)");
   engineDelete(block);
}

TEST_F(CodeBlockTest, TruncatedFilesAreRefused)
{
   const Bytes full = validSpec().bytes();
   // Tries every shorter length, including 0. Each must be refused with exactly one error, so no
   // cut-off point passes unnoticed or is reported twice.
   for (size_t length = 0; length < full.size(); length++)
   {
      gErrors.clear();
      CodeBlock* block = readBlock(Bytes(full.begin(), full.begin() + length));
      EXPECT_EQ(block, nullptr) << "length " << length;
      EXPECT_EQ(gErrors.size(), 1u) << "length " << length;
      if (block)
         engineDelete(block);
   }
   // The same for the compiler's own file.
   const Bytes compiled = compileBytes("function add(%a, %b) { return %a + %b; }");
   // Starts at 4 because the version word is not part of what read() sees, so the first attempt is
   // an empty file.
   for (size_t length = 4; length < compiled.size(); length++)
      EXPECT_EQ(readBlock(Bytes(compiled.begin() + 4, compiled.begin() + length)), nullptr) << length;
}

TEST_F(CodeBlockTest, AnyDamagedByteIsHandled)
{
   // Every byte replaced by a few telling values: the file is either refused
   // or still well-formed, and nothing is read or written out of bounds.
   const Bytes compiled = compileBytes("function add(%a, %b) { return %a + %b; }\nnew SimObject(o) { f = 1.5; };");
   const Bytes files[] = {validSpec().bytes(), Bytes(compiled.begin() + 4, compiled.end())};
   for (const Bytes& file : files)
   {
      for (size_t i = 0; i < file.size(); i++)
      {
         // 0xFF matters most inside the code, where it is the escape: it swallows the next four
         // bytes and shifts everything after it.
         for (U8 value : {0x00, 0x01, 0x0B, 0x7F, 0xFE, 0xFF})
         {
            Bytes damaged = file;
            damaged[i] = value;
            CodeBlock* block = readBlock(damaged);
            // Some changes, such as a different letter in a name, leave a valid file, so
            // acceptance is not an error here.
            if (!block)
               continue;
            // Whatever was changed, an accepted block ends in a return, so execution cannot run
            // past its last word.
            EXPECT_EQ(block->mCode[block->mCodeSize - 1], U64(OP_RETURN)) << i;
            char args[128];
            block->getFunctionArgs(1, args, sizeof(args));
            block->getFileLine(block->mCodeSize - 1);
            // Setting the breakpoints writes into the code at each line pair's position, so a pair
            // that pointed outside would be used here.
            block->setAllBreaks();
            block->clearAllBreaks();
            engineDelete(block);
         }
      }
   }
}

TEST_F(CodeBlockTest, DamagedFilesAreRefused)
{
   struct Case
   {
      const char* what;
      // Changes a fresh copy of the valid file, so the cases do not affect one another.
      std::function<void(FileSpec&)> damage;
   };
   // The numbers refer to the word positions in validSpec(). For example, word 25 is the top-level
   // jump's target: 43 is one past the last word, 27 is an operand of the instruction at 26, and
   // 10 lies in the function's body. "x" at offset 3 has exactly the 7 bytes a tagged text needs,
   // so offset 4, with 6 left, is refused.
   const Case cases[] = {
      // Counts larger than the file.
      {"string table size", [](FileSpec& s) { s.globalStringsSize = 1000; }},
      {"float count", [](FileSpec& s) { s.globalFloatCount = 0x20000000; }},
      {"code size", [](FileSpec& s) { s.codeSize = 0xFFFFFFFF; }},
      {"pair count", [](FileSpec& s) { s.pairCount = 0x40000000; }},
      {"identifier count", [](FileSpec& s) { s.identCount = 0x7FFFFFFF; }},
      {"position count", [](FileSpec& s) { s.positionCount = 0x10000000; }},
      {"no code", [](FileSpec& s) {
          // Pairs and identifiers go as well, since positions left without code would be a second
          // reason for refusal.
          s.code.clear();
          s.pairs.clear();
          s.idents.clear();
       }},
      {"string table without terminator", [](FileSpec& s) { s.globalStrings.back() = 'z'; }},
      // Opcodes.
      {"opcode 80", [](FileSpec& s) { s.code[42] = OP_INVALID; }},
      {"opcode 255 and above", [](FileSpec& s) { s.code[42] = 0xFFFFFFFF; }},
      {"breakpoint opcode", [](FileSpec& s) { s.code[14] = OP_BREAK; }},
      {"resolved call from a file", [](FileSpec& s) { s.code[39] = 0; }},
      {"call kind 3", [](FileSpec& s) { s.code[39] = 3; }},
      {"unresolved call with a method kind", [](FileSpec& s) { s.code[35] = 1; }},
      {"operands past the end", [](FileSpec& s) {
          // This opcode takes three operands, and here it is the last word.
          s.code.back() = OP_CALL_RESOLVE;
       }},
      {"no return at the end", [](FileSpec& s) { s.code[42] = OP_PUSH; }},
      // Jumps.
      {"jump past the end", [](FileSpec& s) { s.code[25] = 43; }},
      {"jump far past the end", [](FileSpec& s) { s.code[25] = 0xFFFFFFFF; }},
      {"jump into operands", [](FileSpec& s) { s.code[25] = 27; }},
      {"jump into a function", [](FileSpec& s) { s.code[25] = 10; }},
      {"jump out of a function", [](FileSpec& s) { s.code[13] = 16; }},
      {"failure target past the end", [](FileSpec& s) { s.code[29] = 100; }},
      // Functions.
      {"function end past the code", [](FileSpec& s) { s.code[5] = 43; }},
      {"function end before its body", [](FileSpec& s) { s.code[5] = 8; }},
      {"function end inside an instruction", [](FileSpec& s) { s.code[5] = 11; }},
      {"function body not ending in a return", [](FileSpec& s) { s.code[15] = OP_PUSH; }},
      {"function ending at the last word", [](FileSpec& s) { s.code[5] = 42; }},
      {"parameter count past the end", [](FileSpec& s) { s.code[6] = 1000; }},
      {"function inside a function", [](FileSpec& s) {
          // The eight words fill the outer body, 8 to 15, exactly, and end in a return at the
          // outer function's end.
          const U32 nested[] = {OP_FUNC_DECL, 0, 0, 0, 1, 16, 0, OP_RETURN};
          std::copy(std::begin(nested), std::end(nested), s.code.begin() + 8);
          // Word 12 no longer starts an instruction, and the nested declaration needs a name at
          // word 9. With both adjusted, the nesting is the only thing left to refuse.
          s.pairs = {2, 8};
          s.idents[0].second = {1, 7, 9};
       }},
      // Constants.
      {"function string offset", [](FileSpec& s) { s.code[9] = 2; }},
      {"global string offset", [](FileSpec& s) { s.code[17] = 10; }},
      {"tagged string without its reserve", [](FileSpec& s) { s.code[19] = 4; }},
      {"function float index", [](FileSpec& s) { s.code[11] = 1; }},
      {"global float index", [](FileSpec& s) { s.code[21] = 1; }},
      {"flag above 1", [](FileSpec& s) { s.code[31] = 2; }},
      {"join byte above 255", [](FileSpec& s) { s.code[41] = 256; }},
      // Names.
      {"name word not empty in the file", [](FileSpec& s) { s.code[23] = 5; }},
      {"name word without a name", [](FileSpec& s) { s.idents[1].second = {33, 37}; }},
      {"identifier position past the code", [](FileSpec& s) { s.idents[0].second.push_back(43); }},
      {"identifier position on a jump target", [](FileSpec& s) { s.idents[0].second.push_back(25); }},
      {"identifier position on an opcode", [](FileSpec& s) { s.idents[0].second.push_back(22); }},
      // Line pairs.
      {"pair past the code", [](FileSpec& s) { s.pairs[3] = 43; }},
      {"pair inside an instruction", [](FileSpec& s) { s.pairs[3] = 13; }},
      {"pairs out of order", [](FileSpec& s) { s.pairs = {2, 12, 3, 8}; }},
   };

   // A listed block of the same name is not disturbed by a refused file.
   CodeBlock* listed = readBlock(validSpec().bytes());
   ASSERT_NE(listed, nullptr);

   for (const Case& c : cases)
   {
      gErrors.clear();
      FileSpec desc = validSpec();
      c.damage(desc);
      CodeBlock* block = readBlock(desc.bytes());
      EXPECT_EQ(block, nullptr) << c.what;
      // Exactly one line per file, so a refusal is neither silent nor reported by several checks
      // in turn.
      ASSERT_EQ(gErrors.size(), 1u) << c.what;
      EXPECT_NE(gErrors[0].find("Compiled script for t.cs is invalid"), std::string::npos) << gErrors[0];
      if (block)
         engineDelete(block);
      EXPECT_EQ(CodeBlock::find(intern("t.cs")), listed) << c.what;
   }
   engineDelete(listed);
}

TEST_F(CodeBlockTest, VersionWord)
{
   struct Case
   {
      Bytes bytes;
      bool current;
      U32 version;
   };
   // 0x24000000 is 36 with its bytes in the opposite order and must not pass as current. The last
   // case has just two bytes, too few for a version word.
   const Case cases[] = {
      {u32s({36}), true, 36}, {u32s({35}), false, 35}, {u32s({0x24000000}), false, 0x24000000}, {{36, 0}, false, 0},
   };
   for (const Case& c : cases)
   {
      MemoryStream stream(c.bytes);
      // Starts at 99 to show that the version is written even when the stream is too short, where
      // it becomes 0.
      U32 version = 99;
      EXPECT_EQ(CodeBlock::readVersion(stream, &version), c.current);
      EXPECT_EQ(version, c.version);
   }
   // A whole file: the version, then the block.
   const Bytes file = compileBytes("$v = 1;");
   MemoryStream stream(file);
   U32 version;
   // Has to come first: it leaves the stream at byte 4, where read() expects the block to start.
   ASSERT_TRUE(CodeBlock::readVersion(stream, &version));
   CodeBlock block;
   EXPECT_TRUE(block.read(intern("v.cs"), stream));
}

// ---- Writing -------------------------------------------------------------------------------------------

TEST_F(CodeBlockTest, FailedCompileLeavesTheOldFile)
{
   ASSERT_TRUE(Compiler::compileToFile("out/a.cs.dso", intern("a.cs"), "$a = 1;"));
   const Bytes good = readBytes("out/a.cs.dso");

   // A syntax error must leave the existing file byte for byte as it was, so a script being edited
   // keeps its last good version.
   EXPECT_FALSE(Compiler::compileToFile("out/a.cs.dso", intern("a.cs"), "$a = ;"));
   EXPECT_EQ(readBytes("out/a.cs.dso"), good);
   EXPECT_FALSE(Compiler::compileToFile("out/b.cs.dso", intern("b.cs"), "function {"));
   EXPECT_FALSE(fs::exists("out/b.cs.dso"));

   // Only relative paths below the working directory, with a directory.
   const char* refused[] = {"", "b.cs.dso", "out/", "/tmp/b.cs.dso", "~/b.cs.dso", "../b.cs.dso", "out/../../b.cs.dso",
                            "c:/b.cs.dso", "out\\..\\..\\b.cs.dso"};
   // Besides the paths that lead out of the directory, "b.cs.dso" is refused for having no
   // directory and "out/" for having no file name.
   for (const char* path : refused)
      EXPECT_FALSE(Compiler::compileToFile(path, intern("b.cs"), "$b = 1;")) << path;
   // This is where "../b.cs.dso" would have ended up.
   EXPECT_FALSE(fs::exists(fs::path(mDir).parent_path() / "b.cs.dso"));

   // Directories are made as needed; no temporary file is left behind.
   EXPECT_TRUE(Compiler::compileToFile("deep/er/c.cs.dso", intern("c.cs"), "$c = 1;"));
   EXPECT_TRUE(fs::exists("deep/er/c.cs.dso"));
   size_t files = 0;
   for (const auto& entry : fs::recursive_directory_iterator("."))
      files += entry.is_regular_file() ? 1 : 0;
   // The two are out/a.cs.dso and deep/er/c.cs.dso. A leftover temporary file would raise the
   // count.
   EXPECT_EQ(files, 2u);
}

TEST_F(CodeBlockTest, WrittenFileJoinsTheResourceDictionary)
{
   ResourceManager::create();
   EXPECT_TRUE(Compiler::compileToFile("scripts/d.cs.dso", intern("scripts/d.cs"), "$d = 1;"));
   // The new file is found without any scan requested by the test, so writing it must have added
   // it.
   EXPECT_NE(ResourceManager->find("scripts/d.cs.dso"), nullptr);
   EXPECT_FALSE(Compiler::compileToFile("../d.cs.dso", intern("d.cs"), "$d = 1;"));
   EXPECT_FALSE(Compiler::compileToFile("d.cs.dso", intern("d.cs"), "$d = 1;"));
   ResourceManager::destroy();
   // The second compile runs after the manager is gone and writes to another path; equal bytes
   // show that the contents depend on neither.
   EXPECT_EQ(readBytes("scripts/d.cs.dso"), compileBytes("$d = 1;", "scripts/d.cs"));
}

// ---- Compile and run -----------------------------------------------------------------------------------

TEST_F(CodeBlockTest, CompileExecRunsTheTopLevelCode)
{
   CodeBlock* block = engineNew<CodeBlock>();
   // compileExec takes over the block, so the test does not delete it. With no reference left
   // after the run, the block is already gone when this returns and must not be used again.
   EXPECT_STREQ(Compiler::compileExec(block, intern("run.cs"), "$a = 1;", true, -1), "ran");
   ASSERT_EQ(gRuns.size(), 1u);
   EXPECT_EQ(gRuns[0].ip, 0u);
   EXPECT_EQ(gRuns[0].functionName, "run.cs");
   EXPECT_TRUE(gRuns[0].noCalls);
   EXPECT_EQ(gRuns[0].setFrame, -1);
   EXPECT_TRUE(gRuns[0].listed);
   // Nothing kept the block: it is gone, and so is its list entry.
   EXPECT_EQ(CodeBlock::find(intern("run.cs")), nullptr);

   // Text without a file name is not listed.
   block = engineNew<CodeBlock>();
   // Without a name there is nothing to list the block under, and the recorded function name is
   // empty.
   EXPECT_STREQ(Compiler::compileExec(block, nullptr, "$a = 2;", false, 0), "ran");
   ASSERT_EQ(gRuns.size(), 2u);
   EXPECT_EQ(gRuns[1].functionName, "");
   EXPECT_EQ(gRuns[1].setFrame, 0);
   EXPECT_EQ(CodeBlock::getCodeBlockList(), nullptr);
}

TEST_F(CodeBlockTest, NothingCompiledLeavesNoBlock)
{
   // An empty text, a comment and two syntax errors with nothing complete before them. In each
   // case the result is an empty text, the interpreter is not called and the block is released.
   const char* texts[] = {"", "   // only a comment\n", "$a = ;", "function f( { }"};
   for (const char* text : texts)
   {
      CodeBlock* block = engineNew<CodeBlock>();
      EXPECT_STREQ(Compiler::compileExec(block, intern("none.cs"), text, false, -1), "") << text;
      EXPECT_EQ(CodeBlock::find(intern("none.cs")), nullptr) << text;
   }
   EXPECT_TRUE(gRuns.empty());

   // What parsed before a syntax error still runs.
   CodeBlock* block = engineNew<CodeBlock>();
   // The first statement was complete before the error, so it is compiled and run on its own.
   EXPECT_STREQ(Compiler::compileExec(block, intern("half.cs"), "$a = 1;\n$b = ;", false, -1), "ran");
   EXPECT_EQ(gRuns.size(), 1u);
}

TEST_F(CodeBlockTest, NewerBlockReplacesTheOlderInTheList)
{
   gKeepReferences = 1;  // as a function declared in the block would
   CodeBlock* first = engineNew<CodeBlock>();
   Compiler::compileExec(first, intern("again.cs"), "function f() { return 1; }", false, -1);
   EXPECT_EQ(CodeBlock::find(intern("again.cs")), first);
   EXPECT_EQ(first->mRefCount, 1);
   // The top-level tables are gone after the run; the function's stay.
   EXPECT_EQ(first->mGlobalStrings, nullptr);

   CodeBlock* second = engineNew<CodeBlock>();
   Compiler::compileExec(second, intern("again.cs"), "function f() { return 2; }", false, -1);
   EXPECT_EQ(CodeBlock::find(intern("again.cs")), second);
   // The older block has left the list, not just moved behind the newer one.
   EXPECT_EQ(second->mNextFile, nullptr);
   // The older block still serves its functions.
   EXPECT_EQ(first->mCode[0], U64(OP_FUNC_DECL));

   // This drops the last reference to the older block. Its removal must not take the newer entry
   // of the same name off the list.
   first->decRefCount();
   EXPECT_EQ(CodeBlock::find(intern("again.cs")), second);
   // Raises the count to 2 and brings it back to 1, so the block has to stay. The release after
   // that is the last one and removes it.
   second->incRefCount();
   second->decRefCount();
   EXPECT_EQ(CodeBlock::find(intern("again.cs")), second);
   second->decRefCount();
   EXPECT_EQ(CodeBlock::find(intern("again.cs")), nullptr);
}

TEST_F(CodeBlockTest, WithoutAnInterpreterNothingRuns)
{
   CodeBlock::setExecFunction(nullptr);
   CodeBlock* block = engineNew<CodeBlock>();
   // The text compiles, but nothing can run it, so the result is empty, one error names the file,
   // and the block is released like any other.
   EXPECT_STREQ(Compiler::compileExec(block, intern("lone.cs"), "$a = 1;", false, -1), "");
   ASSERT_EQ(gErrors.size(), 1u);
   EXPECT_EQ(gErrors[0], "lone.cs (1): no script interpreter is installed.");
   EXPECT_EQ(CodeBlock::find(intern("lone.cs")), nullptr);
}

TEST_F(CodeBlockTest, ConsoleHooksRunAndCountThroughBlocks)
{
   // Kept so that the end of the test can restore the hooks that were in place before.
   const Namespace::CodeHooks* oldHooks = Namespace::getCodeHooks();
   CodeBlock::installConsoleHooks();

   EXPECT_STREQ(Con::evaluate("$a = 1;", "evaluated.cs"), "ran");
   ASSERT_EQ(gRuns.size(), 1u);
   EXPECT_EQ(gRuns[0].functionName, "evaluated.cs");
   // Console text with a file name runs with frame -1; without one it runs with frame 0.
   EXPECT_EQ(gRuns[0].setFrame, -1);
   EXPECT_STREQ(Con::evaluate("$a = 1;"), "ran");
   EXPECT_EQ(gRuns[1].setFrame, 0);
   // Shows that return buffers now come from the string stack.
   EXPECT_TRUE(gStringStack.isCurrentString(Con::getReturnBuffer(8)));

   // Namespace entries hold their blocks through the hooks.
   const Namespace::CodeHooks* hooks = Namespace::getCodeHooks();
   CodeBlock* block = engineNew<CodeBlock>();
   // The name is set before the block is listed, since lookups go by name.
   block->mName = intern("held.cs");
   block->addToCodeList();
   hooks->addRef(block);
   hooks->addRef(block);
   hooks->release(block);
   // Two references taken and one released leave 1. The second release deletes the block, which
   // also takes it off the list.
   EXPECT_EQ(block->mRefCount, 1);
   hooks->release(block);
   EXPECT_EQ(CodeBlock::find(intern("held.cs")), nullptr);

   // Undoes what was installed above: the buffers, the evaluator and the namespace hooks. Later
   // tests would otherwise run with them.
   Con::removeStringStackBuffers();
   Con::setEvaluator(nullptr);
   Namespace::setCodeHooks(oldHooks);
}

// ---- Lines and breakpoints -----------------------------------------------------------------------------

TEST_F(CodeBlockTest, BreakListAndBreakpoints)
{
   // Statements in the function on lines 2, 3, 4 and 7.
   const char* text = "function f()\n{\n   $a = 1;\n   $b = 2;\n   $c = 3;\n\n\n   $d = 4;\n}\n";
   const Bytes file = compileBytes(text);
   CodeBlock* block = readBlock(Bytes(file.begin() + 4, file.end()));
   ASSERT_NE(block, nullptr);
   ASSERT_EQ(block->mLineBreakPairCount, 4u);
   std::vector<U32> lines;
   for (U32 i = 0; i < 4; i++)
      lines.push_back(block->mLineBreakPairs[i * 2] >> 8);
   EXPECT_EQ(lines, (std::vector<U32>{3, 4, 5, 8}));
   // Gap, run, gap, run.
   EXPECT_EQ(std::vector<U32>(block->mBreakList, block->mBreakList + block->mBreakListSize),
             (std::vector<U32>{2, 3, 2, 1}));

   // Gives the line itself or the next one with a statement: from 6 it moves on to 8. After the
   // last statement it returns 0.
   EXPECT_EQ(block->findFirstBreakLine(6), 8u);
   EXPECT_EQ(block->findFirstBreakLine(1), 3u);
   EXPECT_EQ(block->findFirstBreakLine(9), 0u);

   // Index 3 is the instruction of the second pair.
   const U32 ip = block->mLineBreakPairs[3];  // line 4
   // A breakpoint replaces the opcode in the code itself, so the original is saved to compare with
   // later.
   const CodeWord original = block->mCode[ip];
   EXPECT_TRUE(block->setBreak(4));
   EXPECT_EQ(block->mCode[ip], U64(OP_BREAK));
   U32 line, op;
   block->findBreakLine(ip, line, op);
   EXPECT_EQ(line, 4u);
   // While the breakpoint is set, the lookup still reports the opcode it replaced, so the
   // instruction can be identified.
   EXPECT_EQ(op, U32(original));
   block->clearBreak(4);
   EXPECT_EQ(block->mCode[ip], original);
   EXPECT_FALSE(block->setBreak(6));

   block->setAllBreaks();
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(block->mCode[block->mLineBreakPairs[i * 2 + 1]], U64(OP_BREAK));
   block->clearAllBreaks();
   EXPECT_EQ(block->mCode[ip], original);

   // Before the first pair: no line.
   block->findBreakLine(0, line, op);
   EXPECT_EQ(line, 0u);
   EXPECT_EQ(op, U32(OP_INVALID));
   engineDelete(block);
}

TEST_F(CodeBlockTest, FileLineOfUnnamedAndLongNames)
{
   FileSpec desc = validSpec();
   CodeBlock* block = readBlock(desc.bytes(), std::string(300, 'n').c_str());
   ASSERT_NE(block, nullptr);
   const char* text = block->getFileLine(14);
   // The text is cut to 255 characters, so a 300-character name leaves no room for the line
   // number.
   EXPECT_EQ(std::strlen(text), 255u);
   engineDelete(block);

   MemoryStream stream(desc.bytes());
   CodeBlock unnamed;
   ASSERT_TRUE(unnamed.read(nullptr, stream));
   EXPECT_STREQ(unnamed.getFileLine(12), "<input> (3)");
   EXPECT_EQ(CodeBlock::getCodeBlockList(), nullptr);
}

}  // namespace
