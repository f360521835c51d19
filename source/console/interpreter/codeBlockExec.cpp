// The byte-code interpreter's run loop: CodeBlock::exec, with a handler for
// every compiled opcode and for each joined and fused form of the run form
// (CodeBlock::mRunCode, built once by the optimising pass, codeOptimise.cpp).
// Handlers stay short: calls, object creation and traces run out of line
// (compiledCall.cpp), and the helpers the handlers share are in
// compiledEvalLocal.h and compiledEval.cpp. A fused handler skips the words of
// its row of the shape table (instructionSet.h).
//
// A script function or method whose arguments are all numbers runs within
// the run that calls it, without a nested exec: each run keeps what it goes
// on with in the record of its call depth (RunRecord, runState.h), a call
// starts the callee in the next record, and the callee's end (done) takes the
// caller's back. Every other call runs out of line.
//
// The run writes into the run form only its call caches (compiledCall.cpp)
// and the interned text of a tag too long for its constant. A resolved global
// call becomes OP_CALL with the namespace lookup sequence in the upper 32 bits
// of its opcode word, and its kind word holds the namespace entry with the kind
// in its low bits. The namespace operand keeps its name, so a site whose
// sequence is stale (a package changed, a function was defined) is simply
// resolved again.
#include "console/interpreter/compiledEvalLocal.h"

using namespace Instructions;
using namespace Interpreter;


/// The words of the row a fused form stands for, known when compiling.
template <U32 Form>
constexpr U32 RowWords = shapeWords(Form);
/// Where the first operand of a row's instruction k lies from ip, which a
/// handler finds just past the form's word: its operands are read at
/// ip + RowOperand<Form, k> (+ 1 for the next), never at literal offsets.
template <U32 Form, U32 K>
constexpr U32 RowOperand = shapeWords(Form, K);
static_assert(RowWords<OP_FUSED_METHOD_CALL> > 0 && RowWords<OP_FUSED_FLOAT_TO_FIELD> > 0);

/// From ip just past the word of an instruction of opcode Op, the words that
/// step over it and the instruction after it, of opcode Next, when a handler
/// runs the two together (a joined form, or a word flagged with its next).
template <U32 Op, U32 Next>
constexpr U32 WithNext = OperandCounts[Op] + instructionWordsOf(Next);

/// The words of the jumps that end joined and fused comparisons.
constexpr U32 JumpWords = instructionWordsOf(OP_JMP_IF_INT_TRUE);

/// The handlers of these read their one operand at ip and step over it.
template <U32... Ops>
constexpr bool OneOperand = ((OperandCounts[Ops] == SoleOperand) && ...);
static_assert(kindHasOperands(InstructionKind::Jump, SoleOperand) &&
              OneOperand<OP_END_OBJECT, OP_SET_VAR, OP_SET_VAR_CREATE, OP_SET_FIELD, OP_LOAD_INT, OP_LOAD_FLOAT,
                         OP_TAG_TO_STR, OP_LOAD_STR, OP_LOAD_IDENT, OP_ADVANCE_STR_CHAR>);

/// The argv of a call run within its caller's run: every argument is a
/// number, so no text is read.
static const char* sNoArgumentTexts[StringStack::MaxArgs + 1] = {};

// ---- The run --------------------------------------------------------------------------------

// Each handler keeps its own indirect jump to the next one (better predicted
// than one shared jump), so jumps to the dispatch are not merged. Values the
// handlers keep in pairs (the stack tops) are not packed into vector
// registers, which would take a shared dispatch to unpack them.
#pragma GCC push_options
#pragma GCC optimize("no-crossjumping", "no-gcse", "no-tree-slp-vectorize")

const char* CodeBlock::exec(RunState& state, U32 ip, StringTableEntry functionName, Namespace* thisNamespace, U32 argc,
                            const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   CodeBlock* const savedBlock = state.runningBlock;
   const bool numberWanted = state.numberResultWanted;
   state.numberResultWanted = false;
   const CallNumbers callNumbers = state.callNumbers;
   state.callNumbers.mask = 0;

   if (state.unwinding || state.callDepth >= MaxCallDepth)
   {
      if (!state.unwinding)
         reportDepthLimit(state, this, functionName, thisNamespace, argv != nullptr);
      gStringStack.clearFunctionOffset();
      gStringStack.setStringValue("");
      if (savedBlock != this)
         freeIfUnheld();
      return gStringStack.getStringValue();
   }

   // What stays the same through the run is in its record, the one of its
   // call depth; the hottest of it is copied into locals, taken again from
   // the record when a call made within this run returns. Script calls this
   // run makes run within it (see RunRecord): deeper call depths are theirs.
   RunRecord* rec = &state.runRecords[state.callDepth + 1];
   RunRecord& own = *rec;
   startRun(state, own, this, functionName, thisNamespace, packageName, noCalls, numberWanted, argv != nullptr,
            state.intTop, state.floatTop);
   const U32 runDepth = state.callDepth;
   own.failJump = 0;

   if (argv)
   {
      // A function call: ip is the declaration's name word.
      if (gEvalState.traceOn)
      {
         const U32 paramCount = U32(own.code[ip - DeclName + DeclParamCount]);
         const U32 n = argc ? argc - 1 : 0;
         traceEntering(packageName, thisNamespace, functionName, n > paramCount ? paramCount : n, argv);
      }
      ip = startFunction(state, own, this, own.code, ip, functionName, thisNamespace, argc, argv, callNumbers);
   }
   else
   {
      own.strings = mGlobalStrings;
      own.floats = mGlobalFloats;
      own.run.depthFrame = nullptr;
      own.run.function = nullptr;
      own.run.paramCount = 0;
      own.locals.clear();
      own.params.known = false;
      if (setFrame < 0)
         own.run.frame = pushCallFrame(nullptr, nullptr, nullptr, nullptr);
      else if (!gEvalState.stack.empty())
      {
         // A selector beyond the outermost frame gets a frame of its own.
         gEvalState.pushFrameRef(S32(gEvalState.stack.size()) - setFrame - 1);
         own.pushedFrame = true;
      }
   }

   CodeWord* code = own.code;
   const F64* curFloats = own.floats;
   VariableCache* localCache = own.run.locals;
   U32 entryIntTop = own.entryIntTop;
   U32 entryFloatTop = own.entryFloatTop;
   holdRunning(state, this, savedBlock, true);

   // Per-run state. The stack tops live in registers; they are written back
   // before anything that may run script, whose runs start above them.
   U32 itop = state.intTop;
   U32 ftop = state.floatTop;
   VariableDictionary::Entry* curVar = nullptr;  // the selected variable
// Script or native code run from here may delete variables: the selected
// variable is forgotten (compiled code selects again before its next use).
#define SYNC_STACKS() (state.intTop = itop, state.floatTop = ftop, curVar = nullptr)
   GlobalVariableCache& globalCache = state.globalCache;
   SimObject* curObject = nullptr;
   StringTableEntry curField = nullptr;
   S64* const ints = state.ints;
   F64* const floats = state.floats;
   U32 instructionIp = ip;
   // A script call about to run within this run: its function, arguments and
   // this-object (null for a function call).
   Namespace::Entry* callEntry;
   U32 callArgc;
   const F64* callValues;
   F64 callIdValues[2];
   SimObject* callObject;

#define INT_PUSH(value)                                                         \
   do                                                                           \
   {                                                                            \
      if (itop >= IntStackSize)                                                 \
      {                                                                         \
         stopScript(rec->block, instructionIp, "integer stack overflow");       \
         goto unwind;                                                           \
      }                                                                         \
      ints[++itop] = (value);                                                   \
   } while (0)
#define FLOAT_PUSH(value)                                                       \
   do                                                                           \
   {                                                                            \
      if (ftop >= FloatStackSize)                                               \
      {                                                                         \
         stopScript(rec->block, instructionIp, "float stack overflow");         \
         goto unwind;                                                           \
      }                                                                         \
      floats[++ftop] = (value);                                                 \
   } while (0)
   // Pops are checked against what this run pushed, so damaged code cannot
   // take values of an enclosing run.
#define NEED_INTS(count)                                                        \
   if (itop < entryIntTop + (count))                                            \
   {                                                                            \
      stopScript(rec->block, instructionIp, "integer stack underflow");         \
      goto unwind;                                                              \
   }
#define NEED_FLOATS(count)                                                      \
   if (ftop < entryFloatTop + (count))                                          \
   {                                                                            \
      stopScript(rec->block, instructionIp, "float stack underflow");           \
      goto unwind;                                                              \
   }
#define STRING_OP(call)                                                         \
   if (!(call))                                                                 \
   {                                                                            \
      stopScript(rec->block, instructionIp, "string stack overflow");           \
      goto unwind;                                                              \
   }

   // Handlers end with NEXT: the next instruction is fetched and dispatched
   // through a table of labels.
   // Padded with L_INVALID so that any low byte of a code word has an entry.
   static void* const handlers[HandlerCount + 256] = {
#define COMPILED_LABEL(name, operands, kind) &&L_OP_##name,
      EACH_COMPILED_INSTRUCTION(COMPILED_LABEL)
#undef COMPILED_LABEL
      &&L_INVALID,
#define RUN_FORM_LABEL(name) &&L_##name,
      EACH_RUN_FORM(RUN_FORM_LABEL)
#undef RUN_FORM_LABEL
#define INVALID_16 &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, \
                   &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, \
                   &&L_INVALID, &&L_INVALID,
      INVALID_16 INVALID_16 INVALID_16 INVALID_16 INVALID_16 INVALID_16 INVALID_16 INVALID_16
      INVALID_16 INVALID_16 INVALID_16 INVALID_16 INVALID_16 INVALID_16 INVALID_16 INVALID_16
#undef INVALID_16
   };
   // Code is checked when it is loaded, and its run form holds only opcodes
   // below HandlerCount (256 at most): a word's low byte is its opcode.
#define NEXT                                                                    \
   do                                                                           \
   {                                                                            \
      instructionIp = ip;                                                       \
      goto* handlers[U8(code[ip++])];                                           \
   } while (0)
   NEXT;
   {
   L_OP_FUNC_DECL:
      {
         if (!rec->noCalls)
         {
            StringTableEntry fnName = codeToIdentifier(code[instructionIp + DeclName]);
            StringTableEntry fnNamespace = codeToIdentifier(code[instructionIp + DeclNamespace]);
            StringTableEntry fnPackage = codeToIdentifier(code[instructionIp + DeclPackage]);
            const bool hasBody = code[instructionIp + DeclHasBody] != 0;
            Namespace::unlinkPackages();
            Namespace* ns = Namespace::find(fnNamespace, fnPackage);
            Namespace::addFunction(ns, fnName, rec->block, hasBody ? ip : 0);
            Namespace::relinkPackages();
         }
         ip = U32(code[instructionIp + DeclEnd]);
         NEXT;
      }

   L_OP_CREATE_OBJECT:
         SYNC_STACKS();
         curObject = nullptr;
         ip = createObject(state, rec->block, instructionIp, rec->noCalls, rec->newObject, rec->failJump);
         NEXT;
   L_OP_ADD_OBJECT:
         SYNC_STACKS();
         curObject = nullptr;
         ip = addObject(state, rec->block, instructionIp, entryIntTop, rec->newObject, rec->failJump);
         if (ip == RunUnwinds)
            goto unwind;
         itop = state.intTop;
         NEXT;

   L_OP_END_OBJECT:
         if (!code[ip++])
         {
            NEED_INTS(1);
            itop--;
         }
         NEXT;

   L_OP_JMP_IF_FLOAT_FALSE:
         NEED_FLOATS(1);
         if (floats[ftop--] == 0)
            ip = U32(code[ip]);
         else
            ip++;
         NEXT;
   L_OP_JMP_IF_INT_FALSE:
         NEED_INTS(1);
         if (ints[itop--] == 0)
            ip = U32(code[ip]);
         else
            ip++;
         NEXT;
   L_OP_JMP_IF_FLOAT_TRUE:
         NEED_FLOATS(1);
         if (floats[ftop--] != 0)
            ip = U32(code[ip]);
         else
            ip++;
         NEXT;
   L_OP_JMP_IF_INT_TRUE:
         NEED_INTS(1);
         if (ints[itop--] != 0)
            ip = U32(code[ip]);
         else
            ip++;
         NEXT;
   L_OP_JMP_IF_INT_FALSE_KEEP:
         NEED_INTS(1);
         if (ints[itop] == 0)
            ip = U32(code[ip]);
         else
         {
            itop--;
            ip++;
         }
         NEXT;
   L_OP_JMP_IF_INT_TRUE_KEEP:
         NEED_INTS(1);
         if (ints[itop] != 0)
            ip = U32(code[ip]);
         else
         {
            itop--;
            ip++;
         }
         NEXT;
   L_OP_JMP:
         ip = U32(code[ip]);
         NEXT;

   L_OP_RETURN:
         goto done;

      // Comparisons: left on top, right below it.
   L_OP_CMP_EQ:
         NEED_FLOATS(2);
         ints[itop + 1] = floats[ftop] == floats[ftop - 1];
         goto compared;
   L_OP_CMP_GT:
         NEED_FLOATS(2);
         ints[itop + 1] = floats[ftop] > floats[ftop - 1];
         goto compared;
   L_OP_CMP_GE:
         NEED_FLOATS(2);
         ints[itop + 1] = floats[ftop] >= floats[ftop - 1];
         goto compared;
   L_OP_CMP_LT:
         NEED_FLOATS(2);
         ints[itop + 1] = floats[ftop] < floats[ftop - 1];
         goto compared;
   L_OP_CMP_LE:
         NEED_FLOATS(2);
         ints[itop + 1] = floats[ftop] <= floats[ftop - 1];
         goto compared;
   L_OP_CMP_NE:
         NEED_FLOATS(2);
         ints[itop + 1] = floats[ftop] != floats[ftop - 1];
      compared:
         if (itop >= IntStackSize)
         {
            stopScript(rec->block, instructionIp, "integer stack overflow");
            goto unwind;
         }
         itop++;
         ftop -= 2;
         NEXT;

   L_OP_XOR:
         NEED_INTS(2);
         ints[itop - 1] = ints[itop] ^ ints[itop - 1];
         itop--;
         NEXT;
   L_OP_MOD:
      {
         NEED_INTS(2);
         ints[itop - 1] = intModulo(ints[itop], ints[itop - 1]);
         itop--;
         NEXT;
      }
   L_OP_BIT_AND:
         NEED_INTS(2);
         ints[itop - 1] = ints[itop] & ints[itop - 1];
         itop--;
         NEXT;
   L_OP_BIT_OR:
         NEED_INTS(2);
         ints[itop - 1] = ints[itop] | ints[itop - 1];
         itop--;
         NEXT;
   L_OP_NOT:
         NEED_INTS(1);
         ints[itop] = ints[itop] == 0;
         NEXT;
   L_OP_NOT_FLOAT:
         NEED_FLOATS(1);
         if (itop >= IntStackSize)
         {
            stopScript(rec->block, instructionIp, "integer stack overflow");
            goto unwind;
         }
         ints[++itop] = floats[ftop--] == 0;
         NEXT;
   L_OP_COMPLEMENT:
         NEED_INTS(1);
         ints[itop] = S64(~U64(ints[itop]));
         NEXT;
   L_OP_SHR:
      {
         NEED_INTS(2);
         const S64 left = ints[itop];
         const U32 count = U32(ints[itop - 1]) & 0xFF;
         ints[itop - 1] = count >= 64 ? (left < 0 ? -1 : 0) : (left >> count);
         itop--;
         NEXT;
      }
   L_OP_SHL:
      {
         NEED_INTS(2);
         const U64 left = U64(ints[itop]);
         const U32 count = U32(ints[itop - 1]) & 0xFF;
         ints[itop - 1] = count >= 64 ? 0 : S64(left << count);
         itop--;
         NEXT;
      }
   L_OP_AND:
         NEED_INTS(2);
         ints[itop - 1] = ints[itop] && ints[itop - 1];
         itop--;
         NEXT;
   L_OP_OR:
         NEED_INTS(2);
         ints[itop - 1] = ints[itop] || ints[itop - 1];
         itop--;
         NEXT;

   L_OP_ADD:
         NEED_FLOATS(2);
         floats[ftop - 1] = floats[ftop] + floats[ftop - 1];
         ftop--;
         NEXT;
   L_OP_SUB:
         NEED_FLOATS(2);
         floats[ftop - 1] = floats[ftop] - floats[ftop - 1];
         ftop--;
         NEXT;
   L_OP_MUL:
         NEED_FLOATS(2);
         floats[ftop - 1] = floats[ftop] * floats[ftop - 1];
         ftop--;
         NEXT;
   L_OP_DIV:
         NEED_FLOATS(2);
         floats[ftop - 1] = floats[ftop] / floats[ftop - 1];
         ftop--;
         NEXT;
   L_OP_NEG:
         NEED_FLOATS(1);
         floats[ftop] = -floats[ftop];
         NEXT;

      // ---- Variables ----
   L_OP_SET_VAR:
         curVar = findVariable(codeToIdentifier(code[ip++]), false, *localCache, globalCache, instructionIp);
         NEXT;
   L_OP_SET_VAR_CREATE:
         curVar = findVariable(codeToIdentifier(code[ip++]), true, *localCache, globalCache, instructionIp);
         NEXT;

      // Rewritten selections: ip is at the name. A joined pair goes on with
      // the second instruction as if dispatched to it.
#define SELECT_THEN(create, second)                                             \
   curVar = findVariable(codeToIdentifier(code[ip]), create, *localCache, globalCache, instructionIp); \
   instructionIp = ip + OperandCounts[OP_SET_VAR];                              \
   ip += instructionWordsOf(OP_SET_VAR);                                        \
   goto second
   L_JOINED_VAR_LOAD_INT:
         SELECT_THEN(false, L_OP_LOAD_VAR_INT);
   L_JOINED_VAR_LOAD_FLOAT:
         SELECT_THEN(false, L_OP_LOAD_VAR_FLOAT);
   L_JOINED_VAR_LOAD_STR:
         SELECT_THEN(false, L_OP_LOAD_VAR_STR);
   L_JOINED_CREATE_LOAD_FLOAT:
         SELECT_THEN(true, L_OP_LOAD_VAR_FLOAT);
   L_JOINED_CREATE_SAVE_INT:
         SELECT_THEN(true, L_OP_SAVE_VAR_INT);
   L_JOINED_CREATE_SAVE_FLOAT:
         SELECT_THEN(true, L_OP_SAVE_VAR_FLOAT);
   L_JOINED_CREATE_SAVE_STR:
         SELECT_THEN(true, L_OP_SAVE_VAR_STR);
#undef SELECT_THEN
      // An assignment statement: select, save, drop the value.
   L_JOINED_ASSIGN_INT:
         curVar = findVariable(codeToIdentifier(code[ip]), true, *localCache, globalCache, instructionIp);
         instructionIp = ip + OperandCounts[OP_SET_VAR_CREATE];
         NEED_INTS(1);
         if (curVar)
            saveIntValue(curVar, S32(ints[itop]));
         itop--;
         ip += WithNext<OP_SET_VAR_CREATE, OP_SAVE_VAR_INT> + instructionWordsOf(OP_INT_TO_NONE);
         NEXT;
   L_JOINED_ASSIGN_FLOAT:
         curVar = findVariable(codeToIdentifier(code[ip]), true, *localCache, globalCache, instructionIp);
         instructionIp = ip + OperandCounts[OP_SET_VAR_CREATE];
         NEED_FLOATS(1);
         if (curVar)
            saveFloatValue(curVar, floats[ftop]);
         ftop--;
         ip += WithNext<OP_SET_VAR_CREATE, OP_SAVE_VAR_FLOAT> + instructionWordsOf(OP_FLOAT_TO_NONE);
         NEXT;
   L_JOINED_ASSIGN_STR:
         curVar = findVariable(codeToIdentifier(code[ip]), true, *localCache, globalCache, instructionIp);
         if (curVar)
            saveTextValue(curVar, gStringStack.getStringValue(), gStringStack.getStringLength());
         ip += WithNext<OP_SET_VAR_CREATE, OP_SAVE_VAR_STR> + instructionWordsOf(OP_STR_TO_NONE);
         NEXT;

      // A comparison and the jump that takes its result, whose word follows
      // the comparison's. The integer the pair passes is not stored, but the
      // room for it is still required.
#define COMPARE_JUMP(name, test, jumpWhen)                                      \
   L_JOINED_CMP_##name:                                                         \
   {                                                                            \
      NEED_FLOATS(2);                                                           \
      if (itop >= IntStackSize)                                                 \
      {                                                                         \
         stopScript(rec->block, instructionIp, "integer stack overflow");       \
         goto unwind;                                                           \
      }                                                                         \
      const bool result = floats[ftop] test floats[ftop - 1];                   \
      ftop -= 2;                                                                \
      const U32 jump = ip + OperandCounts[OP_CMP_EQ];                           \
      ip = result == (jumpWhen) ? U32(code[jump + JumpTarget]) : jump + JumpWords; \
      NEXT;                                                                     \
   }
   EACH_COMPARE_JUMP(COMPARE_JUMP)
#undef COMPARE_JUMP
   L_OP_SET_VAR_ARRAY:
         curVar = findVariable(internArrayName(state, gStringStack.getStringValue(), gStringStack.getStringLength()), false,
                               *localCache, globalCache, instructionIp);
         NEXT;
   L_OP_SET_VAR_ARRAY_CREATE:
         curVar = findVariable(internArrayName(state, gStringStack.getStringValue(), gStringStack.getStringLength()), true,
                               *localCache, globalCache, instructionIp);
         NEXT;
   L_OP_LOAD_VAR_INT:
         INT_PUSH(loadIntValue(curVar));
         NEXT;
   L_OP_LOAD_VAR_FLOAT:
         FLOAT_PUSH(loadFloatValue(curVar));
         NEXT;
   L_OP_LOAD_VAR_STR:
         if (curVar && curVar->mType == VariableDictionary::Entry::TypeInternalInt)
         {
            const CodeWord word = code[instructionIp];
            if (rec->numberWanted && (word & NextIsReturnFlag))
            {
               state.hasNumberResult = true;
               state.numberResultIsInt = true;
               state.numberResult = F64(curVar->mIntValue);
               goto done;
            }
            if ((word & NextIsPushFlag) && curVar->mIntValue > -1000000 && curVar->mIntValue < 1000000)
            {
               // A call argument: below a million its text is its "%d" text.
               ip += WithNext<OP_LOAD_VAR_STR, OP_PUSH>;
               STRING_OP(pushNumberArgument(state, F64(curVar->mIntValue)));
               NEXT;
            }
            if ((word & NextIsSetObjectFlag) && curVar->mIntValue >= 0)
            {
               // The object is selected by its id, not by looking its text up;
               // the text stays the current string all the same (RETURN reads
               // it after a field read as a number).
               curObject = findObjectByIdCached(state, U32(curVar->mIntValue));
               if (!(word & TextUnreadFlag))
                  setObjectIdText(curVar->mIntValue);
               ip += WithNext<OP_LOAD_VAR_STR, OP_SET_OBJECT>;
               NEXT;
            }
         }
         else if (curVar && curVar->mType == VariableDictionary::Entry::TypeInternalFloat && !curVar->mNumbersPending &&
                  (code[instructionIp] & (NextIsPushFlag | NextIsReturnFlag)))
         {
            // As a float variable its text is the text a number argument or result
            // gets when the value is exact in a few digits.
            const F64 value = curVar->mFloatValue;
            if (exactShortNumber(value))
            {
               if (rec->numberWanted && (code[instructionIp] & NextIsReturnFlag))
               {
                  setFloatResult(state, value);
                  goto done;
               }
               if (code[instructionIp] & NextIsPushFlag)
               {
                  ip += WithNext<OP_LOAD_VAR_STR, OP_PUSH>;
                  STRING_OP(pushNumberArgument(state, value));
                  NEXT;
               }
            }
         }
         loadVariableText(curVar);
         NEXT;
   L_OP_SAVE_VAR_INT:
         NEED_INTS(1);
         if (curVar)
            saveIntValue(curVar, S32(ints[itop]));
         NEXT;
   L_OP_SAVE_VAR_FLOAT:
         NEED_FLOATS(1);
         if (curVar)
            saveFloatValue(curVar, floats[ftop]);
         NEXT;
   L_OP_SAVE_VAR_STR:
         if (curVar)
            saveTextValue(curVar, gStringStack.getStringValue(), gStringStack.getStringLength());
         NEXT;

      // ---- Objects and fields ----
   L_OP_SET_OBJECT:
         curObject = findObjectCached(state.setObjectLookup, gStringStack.getStringValue());
         NEXT;
   L_OP_SET_OBJECT_NEW:
         curObject = rec->newObject;
         NEXT;
   L_OP_SET_FIELD:
         curField = codeToIdentifier(code[ip++]);
         state.fieldIndexSet = false;
         NEXT;
   L_OP_SET_FIELD_ARRAY:
         setFieldIndex(state, gStringStack.getStringValue(), gStringStack.getStringLength());
         NEXT;
      // A plain field read from its entry runs nothing: the stacks are
      // synchronised only for the other reads.
   L_OP_LOAD_FIELD_INT:
      {
         DynamicFieldDictionary::Entry* entry;
         if (curObject && !state.fieldIndexSet && itop < IntStackSize &&
             (entry = curObject->findDataFieldEntry(curField, nullptr)))
         {
            ints[++itop] = loadEntryInt(entry);
            NEXT;
         }
         SYNC_STACKS();
         INT_PUSH(curObject ? loadFieldInt(curObject, curField, fieldIndex(state)) : 0);
         NEXT;
      }
   L_OP_LOAD_FIELD_FLOAT:
      {
         DynamicFieldDictionary::Entry* entry;
         if (curObject && !state.fieldIndexSet)
         {
            entry = curObject->findDataFieldEntry(curField, nullptr);
            if (entry && (entry->numbers & DynamicFieldDictionary::Entry::NumberFloat) && ftop < FloatStackSize)
            {
               floats[++ftop] = entry->floatValue;
               NEXT;
            }
            SYNC_STACKS();
            FLOAT_PUSH(readFieldFloat(curObject, curField, nullptr, entry));
            NEXT;
         }
         SYNC_STACKS();
         FLOAT_PUSH(curObject ? loadFieldFloat(curObject, curField, fieldIndex(state), entry) : 0.0);
         NEXT;
      }
   L_OP_LOAD_FIELD_STR:
      {
         DynamicFieldDictionary::Entry* entry;
         if (curObject && !state.fieldIndexSet && (entry = curObject->findDataFieldEntry(curField, nullptr)))
         {
            if (code[instructionIp] & NextIsPushFlag)
            {
               // A call argument, with the PUSH after it.
               ip += WithNext<OP_LOAD_FIELD_STR, OP_PUSH>;
               STRING_OP(pushFieldArgument(state, entry));
               NEXT;
            }
            gStringStack.setStringValue(entry->text());
            NEXT;
         }
         SYNC_STACKS();
         gStringStack.setStringValue(curObject ? curObject->getDataField(curField, fieldIndex(state)) : "");
         NEXT;
      }
   L_OP_SAVE_FIELD_INT:
         SYNC_STACKS();
         NEED_INTS(1);
         setIntText(S32(ints[itop]));
         if (curObject)
            keepIntNumbers(curObject->setDataFieldEntry(curField, fieldIndex(state), gStringStack.getStringValue(),
                                                        gStringStack.getStringLength()),
                           S32(ints[itop]));
         NEXT;
   L_OP_SAVE_FIELD_FLOAT:
         SYNC_STACKS();
         NEED_FLOATS(1);
         saveFieldFloat(curObject, curField, fieldIndex(state), floats[ftop]);
         NEXT;
   L_OP_SAVE_FIELD_STR:
         SYNC_STACKS();
         if (curObject)
            curObject->setDataFieldEntry(curField, fieldIndex(state), gStringStack.getStringValue(),
                                         gStringStack.getStringLength());
         NEXT;

      // ---- Conversions ----
   L_OP_STR_TO_INT:
         INT_PUSH(textToInt(gStringStack.getStringValue()));
         NEXT;
   L_OP_STR_TO_FLOAT:
         FLOAT_PUSH(textToFloat(gStringStack.getStringValue()));
         NEXT;
   L_OP_STR_TO_NONE:
         NEXT;
   L_OP_FLOAT_TO_INT:
      {
         NEED_FLOATS(1);
         const S64 value = f64ToS64(floats[ftop--]);
         INT_PUSH(value);
         NEXT;
      }
   L_OP_FLOAT_TO_STR:
         if (code[instructionIp] & NextIsPushFlag)
            goto floatArgument;
         NEED_FLOATS(1);
         if (rec->numberWanted && (code[instructionIp] & NextIsReturnFlag))
         {
            const F64 value = floats[ftop];
            S32 whole;
            if (shortWhole(value, whole))
            {
               ftop--;
               state.hasNumberResult = true;
               state.numberResultIsInt = false;
               state.numberResult = value;
               goto done;
            }
         }
         setFloatText(floats[ftop]);
         ftop--;
         NEXT;
   floatArgument:
         // A call argument, pushed as its number.
         NEED_FLOATS(1);
         ip += WithNext<OP_FLOAT_TO_STR, OP_PUSH>;
         STRING_OP(pushNumberArgument(state, floats[ftop]));
         ftop--;
         NEXT;
   L_OP_FLOAT_TO_NONE:
         NEED_FLOATS(1);
         ftop--;
         NEXT;
   L_OP_INT_TO_FLOAT:
      {
         NEED_INTS(1);
         const F64 value = F64(ints[itop--]);
         FLOAT_PUSH(value);
         NEXT;
      }
   L_OP_INT_TO_STR:
         if (code[instructionIp] & NextIsPushFlag)
            goto intArgument;
         NEED_INTS(1);
         if (rec->numberWanted && (code[instructionIp] & NextIsReturnFlag))
         {
            state.hasNumberResult = true;
            state.numberResultIsInt = true;
            state.numberResult = F64(S32(ints[itop--]));
            goto done;
         }
         setIntText(S32(ints[itop--]));
         NEXT;
   intArgument:
         // A call argument: below a million its text is its "%d" text.
         NEED_INTS(1);
         {
            const S32 value = S32(ints[itop]);
            if (value > -1000000 && value < 1000000)
            {
               ip += WithNext<OP_INT_TO_STR, OP_PUSH>;
               STRING_OP(pushNumberArgument(state, F64(value)));
               itop--;
               NEXT;
            }
         }
         setIntText(S32(ints[itop--]));
         NEXT;
   L_OP_INT_TO_NONE:
         NEED_INTS(1);
         itop--;
         NEXT;

      // ---- Constants ----
   L_OP_LOAD_INT:
         INT_PUSH(wordToInt(code[ip]));
         ip++;
         NEXT;
   L_OP_LOAD_FLOAT:
         FLOAT_PUSH(curFloats[U32(code[ip])]);
         ip++;
         NEXT;

      // Fused words run what the words they stand for would, given room on
      // the stacks for the values those would push; without it the words run
      // one by one (and stop the script where they would).
#define FUSED_STEP(label, op)                                                   \
   label:                                                                       \
   {                                                                            \
      if (ftop + 2 > FloatStackSize)                                            \
         goto L_OP_LOAD_FLOAT;                                                  \
      const F64 step = curFloats[U32(code[ip + RowOperand<OP_FUSED_STEP_ADD, 0>])]; \
      curVar = findVariable(codeToIdentifier(code[ip + RowOperand<OP_FUSED_STEP_ADD, 1>]), true, *localCache, \
                            globalCache, instructionIp);                        \
      const F64 value = loadFloatValue(curVar) op step;                         \
      if (curVar)                                                               \
         saveFloatValue(curVar, value);                                         \
      ip = instructionIp + RowWords<OP_FUSED_STEP_ADD>;                         \
      NEXT;                                                                     \
   }
   FUSED_STEP(L_FUSED_STEP_ADD, +)
   FUSED_STEP(L_FUSED_STEP_SUB, -)
   FUSED_STEP(L_FUSED_STEP_MUL, *)
#undef FUSED_STEP
   // LOAD_FLOAT's constant, SET_VAR's variable (selected) on the left of op,
   // in a row of form Form.
#define VARIABLE_WITH_CONSTANT(Form, op)                                        \
   (loadFloatValue(curVar = findVariable(codeToIdentifier(code[ip + RowOperand<Form, 1>]), false, *localCache, \
                                         globalCache, instructionIp)) op      \
    curFloats[U32(code[ip + RowOperand<Form, 0>])])
#define FUSED_ARGUMENT(label, op)                                               \
   label:                                                                       \
   {                                                                            \
      if (ftop + 2 > FloatStackSize)                                            \
         goto L_OP_LOAD_FLOAT;                                                  \
      STRING_OP(pushNumberArgument(state, VARIABLE_WITH_CONSTANT(OP_FUSED_ARG_ADD, op)));         \
      ip = instructionIp + RowWords<OP_FUSED_ARG_ADD>;                          \
      NEXT;                                                                     \
   }
   FUSED_ARGUMENT(L_FUSED_ARG_ADD, +)
   FUSED_ARGUMENT(L_FUSED_ARG_SUB, -)
   FUSED_ARGUMENT(L_FUSED_ARG_MUL, *)
#undef FUSED_ARGUMENT
#define FUSED_CONST_OPERATION(label, op)                                        \
   label:                                                                       \
   {                                                                            \
      if (ftop + 2 > FloatStackSize)                                            \
         goto L_OP_LOAD_FLOAT;                                                  \
      floats[ftop + 1] = VARIABLE_WITH_CONSTANT(OP_FUSED_CONST_ADD, op);        \
      ftop++;                                                                   \
      ip = instructionIp + RowWords<OP_FUSED_CONST_ADD>;                        \
      NEXT;                                                                     \
   }
   FUSED_CONST_OPERATION(L_FUSED_CONST_ADD, +)
   FUSED_CONST_OPERATION(L_FUSED_CONST_SUB, -)
   FUSED_CONST_OPERATION(L_FUSED_CONST_MUL, *)
   FUSED_CONST_OPERATION(L_FUSED_CONST_DIV, /)
#undef FUSED_CONST_OPERATION
   // The variable is the left operand (it is pushed last).
#define FUSED_VAR_OPERATION(label, op)                                          \
   label:                                                                       \
   {                                                                            \
      if (ftop >= FloatStackSize || ftop < entryFloatTop + 1)                   \
         goto L_JOINED_VAR_LOAD_FLOAT;                                          \
      curVar = findVariable(codeToIdentifier(code[ip + RowOperand<OP_FUSED_VAR_ADD, 0>]), false, *localCache, \
                            globalCache, instructionIp);                        \
      floats[ftop] = loadFloatValue(curVar) op floats[ftop];                    \
      ip = instructionIp + RowWords<OP_FUSED_VAR_ADD>;                          \
      NEXT;                                                                     \
   }
   FUSED_VAR_OPERATION(L_FUSED_VAR_ADD, +)
   FUSED_VAR_OPERATION(L_FUSED_VAR_SUB, -)
   FUSED_VAR_OPERATION(L_FUSED_VAR_MUL, *)
   FUSED_VAR_OPERATION(L_FUSED_VAR_DIV, /)
#undef FUSED_VAR_OPERATION
   // Fused field statements: the stacks are synchronised only before what may
   // run script (a field read from its text, a text written).
   // The field named by fieldWord of the object selected from curVar, read
   // as a number into field; its entry goes to entry.
#define LOAD_SELECTED_FIELD_FLOAT(fieldWord)                                    \
   curField = codeToIdentifier(fieldWord);                                      \
   state.fieldIndexSet = false;                                                 \
   curVar = nullptr;                                                            \
   DynamicFieldDictionary::Entry* entry =                                       \
      curObject ? curObject->findDataFieldEntry(curField, nullptr) : nullptr;   \
   F64 field;                                                                   \
   if (entry && (entry->numbers & DynamicFieldDictionary::Entry::NumberFloat))  \
      field = entry->floatValue;                                                \
   else if (curObject)                                                          \
   {                                                                            \
      SYNC_STACKS();                                                            \
      field = readFieldFloat(curObject, curField, nullptr, entry);              \
   }                                                                            \
   else                                                                         \
      field = 0.0;
   // The field written with value for the statement whose opcode word is
   // opcodeWord; known is the field's entry when found since nothing ran
   // (else null). The number is kept without its text when no one reads the
   // text now: neither the code that follows (TextUnreadFlag) nor, when a
   // RETURN follows (ReturnAfterFlag), a caller that takes a number
   // (numberWanted), which reads the exact ones only as it would read the text.
#define WRITE_SELECTED_FIELD(opcodeWord, known)                                 \
   if ((opcodeWord) & TextUnreadFlag)                                           \
   {                                                                            \
      if (saveFieldNumber(curObject, curField, value, known))                   \
         NEXT;                                                                  \
   }                                                                            \
   else if (rec->numberWanted && ((opcodeWord) & ReturnAfterFlag) && exactShortNumber(value) && \
            saveExactFieldNumber(curObject, curField, value, known))            \
   {                                                                            \
      setFloatResult(state, value);                                             \
      goto done;                                                                \
   }                                                                            \
   SYNC_STACKS();                                                               \
   saveFieldFloat(curObject, curField, nullptr, value, known);                  \
   NEXT;
   // %o.f op= x: x is on the stack; without room for the field's value the
   // words run one by one.
#define FUSED_FIELD_OP(name, op)                                                \
   L_FUSED_FIELD_OP_##name:                                                     \
   {                                                                            \
      if (ftop >= FloatStackSize || ftop <= entryFloatTop)                      \
         goto fieldWords;                                                       \
      curVar = findVariable(codeToIdentifier(code[ip + RowOperand<OP_FUSED_FIELD_OP_ADD, 0>]), false, *localCache, \
                            globalCache, instructionIp);                        \
      curObject = objectOfVariableForField(state, curVar);                      \
      LOAD_SELECTED_FIELD_FLOAT(code[ip + (RowOperand<OP_FUSED_FIELD_OP_ADD, 3>)]); \
      const F64 value = field op floats[ftop--];                                \
      ip = instructionIp + RowWords<OP_FUSED_FIELD_OP_ADD>;                     \
      WRITE_SELECTED_FIELD(code[instructionIp], entry);                         \
   }
   FUSED_FIELD_OP(ADD, +)
   FUSED_FIELD_OP(SUB, -)
   FUSED_FIELD_OP(MUL, *)
#undef FUSED_FIELD_OP
   L_FUSED_FLOAT_TO_FIELD:
      {
         NEED_FLOATS(1);
         if (gStringStack.getStartStackSize() >= StringStack::MaxStackDepth)
            goto L_OP_FLOAT_TO_STR;
         const F64 value = floats[ftop--];
         curVar = findVariable(codeToIdentifier(code[ip + RowOperand<OP_FUSED_FLOAT_TO_FIELD, 2>]), false, *localCache,
                               globalCache, instructionIp);
         curObject = objectOfVariableForField(state, curVar);
         curField = codeToIdentifier(code[ip + RowOperand<OP_FUSED_FLOAT_TO_FIELD, 5>]);
         state.fieldIndexSet = false;
         curVar = nullptr;
         ip = instructionIp + RowWords<OP_FUSED_FLOAT_TO_FIELD>;
         WRITE_SELECTED_FIELD(code[instructionIp], nullptr);
      }
#undef LOAD_SELECTED_FIELD_FLOAT
#undef WRITE_SELECTED_FIELD
   // The VAR_FIELD row is the first four instructions of a FIELD_OP row.
   static_assert(RowOperand<OP_FUSED_VAR_FIELD, 3> == RowOperand<OP_FUSED_FIELD_OP_ADD, 3>);
#define SELECT_VARIABLE_FIELD()                                                 \
   curField = codeToIdentifier(code[ip + RowOperand<OP_FUSED_VAR_FIELD, 3>]);   \
   state.fieldIndexSet = false;                                                 \
   ip = instructionIp + RowWords<OP_FUSED_VAR_FIELD>;                           \
   NEXT
   L_FUSED_VAR_FIELD:
         curVar = findVariable(codeToIdentifier(code[ip + RowOperand<OP_FUSED_VAR_FIELD, 0>]), false, *localCache,
                               globalCache, instructionIp);
         // The object's text is left current unless nothing reads it.
         if (code[instructionIp] & TextUnreadFlag)
            curObject = objectOfVariableForField(state, curVar);
         else
            curObject = objectOfVariable(state, curVar);
         SELECT_VARIABLE_FIELD();
      // The first four words of a fused field statement that runs its words
      // one by one: the object's text is left current.
   fieldWords:
         curVar = findVariable(codeToIdentifier(code[ip + RowOperand<OP_FUSED_VAR_FIELD, 0>]), false, *localCache,
                               globalCache, instructionIp);
         curObject = objectOfVariable(state, curVar);
         SELECT_VARIABLE_FIELD();
#undef SELECT_VARIABLE_FIELD
#define FUSED_CONST_COMPARE(name, test, jumpWhen)                               \
   L_FUSED_CONST_CMP_##name:                                                    \
   {                                                                            \
      if (ftop + 2 > FloatStackSize || itop >= IntStackSize)                    \
         goto L_OP_LOAD_FLOAT;                                                  \
      const bool result = VARIABLE_WITH_CONSTANT(OP_FUSED_CONST_CMP_EQ_T, test); \
      /* The jump ends the row. */                                              \
      const U32 end = instructionIp + RowWords<OP_FUSED_CONST_CMP_EQ_T>;        \
      ip = result == (jumpWhen) ? U32(code[end - JumpWords + JumpTarget]) : end; \
      NEXT;                                                                     \
   }
   EACH_COMPARE_JUMP(FUSED_CONST_COMPARE)
#undef FUSED_CONST_COMPARE
#undef VARIABLE_WITH_CONSTANT
      // The first variable is the right operand (it is pushed first).
#define FUSED_VARS_COMPARE(name, test, jumpWhen)                                \
   L_FUSED_VARS_CMP_##name:                                                     \
   {                                                                            \
      if (ftop + 2 > FloatStackSize || itop >= IntStackSize)                    \
         goto L_JOINED_VAR_LOAD_FLOAT;                                          \
      const F64 right = loadFloatValue(findVariable(codeToIdentifier(code[ip + RowOperand<OP_FUSED_VARS_CMP_EQ_T, 0>]), \
                                                    false, *localCache, globalCache, instructionIp)); \
      curVar = findVariable(codeToIdentifier(code[ip + RowOperand<OP_FUSED_VARS_CMP_EQ_T, 2>]), false, *localCache, \
                            globalCache, instructionIp);                        \
      const bool result = loadFloatValue(curVar) test right;                    \
      /* The jump ends the row. */                                              \
      const U32 end = instructionIp + RowWords<OP_FUSED_VARS_CMP_EQ_T>;         \
      ip = result == (jumpWhen) ? U32(code[end - JumpWords + JumpTarget]) : end; \
      NEXT;                                                                     \
   }
   EACH_COMPARE_JUMP(FUSED_VARS_COMPARE)
#undef FUSED_VARS_COMPARE
   L_OP_TAG_TO_STR:
      {
         // Registered once: the constant becomes the tag text. When the tag
         // text does not fit the room reserved for it, an interned copy is
         // cached in the run form like a call site's entry.
         const U32 offset = U32(code[ip]);
         char* text = const_cast<char*>(rec->strings) + offset;
         if (U8(text[0]) != 1)
         {
            NetStringTable::create();
            const U32 id = gNetStringTable->addString(text);
            char tag[16];
            const S32 length = std::snprintf(tag, sizeof(tag), "%c%u", 1, id);
            dsize_t room = std::strlen(text) + 1;
            if (room < 7)
               room = 7;
            if (dsize_t(length) < room)
               std::memcpy(text, tag, dsize_t(length) + 1);
            else
            {
               StringTableEntry interned = StringTable->insert(tag, true);
               if (opcodeOf(code[instructionIp]) == OP_TAG_TO_STR)
               {
                  code[instructionIp] = OP_LOAD_IDENT;
                  code[ip] = identifierToCode(interned);
               }
               gStringStack.setStringValue(interned);
               ip++;
               NEXT;
            }
         }
         gStringStack.setStringValue(text);
         ip++;
         NEXT;
      }
   L_OP_LOAD_STR:
         if (code[instructionIp] & NextIsPushFlag)
         {
            // A constant argument whose text is its number's: pushed as the
            // number, held above the text's offset.
            const CodeWord operand = code[ip];
            ip += WithNext<OP_LOAD_STR, OP_PUSH>;
            STRING_OP(pushConstantArgument(state, F64(std::bit_cast<F32>(U32(operand >> 32))),
                                           rec->strings + U32(operand)));
            NEXT;
         }
         gStringStack.setStringValue(rec->strings + U32(code[ip]));
         ip++;
         NEXT;
   L_OP_LOAD_IDENT:
         gStringStack.setStringValue(codeToIdentifier(code[ip]));
         ip++;
         NEXT;

      // ---- Calls ----
   // A call out of line: the value stacks are synchronised around it, and no
   // object may be held across it (it could be deleted there).
#define RUN_CALL(call)                                                          \
   SYNC_STACKS();                                                               \
   curObject = nullptr;                                                         \
   ip = (call);                                                                 \
   if (ip == RunUnwinds)                                                        \
      goto unwind;                                                              \
   itop = state.intTop;                                                         \
   ftop = state.floatTop;                                                       \
   NEXT
   L_OP_CALL_RESOLVE:
   L_OP_CALL:
         SYNC_STACKS();
         curObject = nullptr;
         // A script function or method with number arguments runs within this run.
         if (!gStringStack.frameHasText() && state.callDepth < MaxCallDepth)
         {
            if ((callEntry = cachedScriptCall(rec->block, instructionIp, rec->noCalls)))
            {
               gStringStack.popFrame(&callArgc);
               callValues = argumentNumbers(state);
               callObject = nullptr;
               goto enterCall;
            }
            if ((code[instructionIp + CallKind] & CallKindMask) == 1 && !rec->noCalls && !gEvalState.traceOn &&
                (callEntry = takeScriptMethod(state, rec->block, instructionIp, callArgc, callObject)))
            {
               callValues = argumentNumbers(state);
               goto enterCall;
            }
            // Any other call, checked for these already.
            RUN_CALL(runOtherCall(state, rec->block, instructionIp, rec->functionName, rec->thisNamespace,
                                  rec->noCalls));
         }
         RUN_CALL(runCall(state, rec->block, instructionIp, rec->functionName, rec->thisNamespace, rec->noCalls));

      // ---- The string stack ----
   L_OP_ADVANCE_STR:
         STRING_OP(gStringStack.advance());
         NEXT;
   L_OP_ADVANCE_STR_CHAR:
         STRING_OP(gStringStack.advanceChar(char(code[ip])));
         ip++;
         NEXT;
   L_OP_ADVANCE_STR_COMMA:
         STRING_OP(gStringStack.advanceChar('_'));
         NEXT;
   L_OP_ADVANCE_STR_NUL:
         STRING_OP(gStringStack.advanceChar(0));
         NEXT;
   L_OP_REWIND_STR:
         STRING_OP(gStringStack.rewind());
         NEXT;
   L_OP_TERMINATE_REWIND_STR:
         STRING_OP(gStringStack.rewindTerminate());
         NEXT;
   L_OP_COMPARE_STR:
      {
         bool equal = false;
         STRING_OP(gStringStack.compare(&equal));
         INT_PUSH(equal ? 1 : 0);
         NEXT;
      }
   L_OP_PUSH:
         noteTextArgument(state);
         STRING_OP(gStringStack.push());
         NEXT;
   L_OP_PUSH_FRAME:
         STRING_OP(pushArgumentFrame());
         NEXT;
   // A method call on an object id held in a variable runs without its
   // argument frame; the words run one by one for anything else.
   L_FUSED_METHOD_CALL:
      {
         const S32 id =
            methodCallObject(codeToIdentifier(code[ip + RowOperand<OP_FUSED_METHOD_CALL, 1>]), *localCache, globalCache);
         if (id < 0)
            goto L_OP_PUSH_FRAME;
         // The call, the row's fifth instruction.
         constexpr U32 callAt = shapeWords(OP_FUSED_METHOD_CALL, 4);
         instructionIp += callAt;
         if (state.callDepth < MaxCallDepth && !rec->noCalls && !gEvalState.traceOn)
         {
            SYNC_STACKS();
            curObject = nullptr;
            if ((callEntry = takeScriptMethodOf(state, rec->block, instructionIp, U32(id), callObject)))
            {
               callIdValues[1] = F64(id);
               callValues = callIdValues;
               callArgc = 2;
               goto enterCall;
            }
            RUN_CALL(runOtherMethodObjectCall(state, rec->block, instructionIp, U32(id), rec->functionName,
                                              rec->thisNamespace, rec->noCalls));
         }
         RUN_CALL(runMethodObjectCall(state, rec->block, instructionIp, U32(id), rec->functionName, rec->thisNamespace,
                                      rec->noCalls));
      }
#undef RUN_CALL

   // The script call at instructionIp (callEntry, with callArgc - 1 number
   // arguments callValues[1..], on callObject for a method) runs within this
   // run: the callee's record is the one of its call depth, and it starts as
   // exec starts a function; done goes back to the caller.
   enterCall:
      {
         RunRecord* const callee = rec + 1;
         CodeBlock* const caller = rec->block;
         if (!gEvalState.stack.empty())
         {
            VariableDictionary* frame = gEvalState.stack.last();
            frame->code = caller;
            frame->ip = instructionIp;
         }
         if (callObject)
            callee->methodThis.enter(state, callObject);
         else
            callee->methodThis.set = false;
         rec->field = curField;
         callee->callIp = instructionIp;
         const bool numberWanted = (code[instructionIp] & CallResultFlags) != 0;
         const StringTableEntry calleeName = codeToIdentifier(code[instructionIp + CallName]);
         CodeBlock* const block = callEntry->mCode;
         Namespace* const calleeNamespace = callEntry->mNamespace;
         code = startRun(state, *callee, block, calleeName, calleeNamespace, callEntry->mPackage, false, numberWanted,
                         true, itop, ftop);
         entryIntTop = itop;
         entryFloatTop = ftop;
         ip = startFunction(state, *callee, block, code, callEntry->mFunctionOffset, calleeName, calleeNamespace,
                            callArgc, sNoArgumentTexts, CallNumbers{(U32(1) << callArgc) - 2, callValues});
         curFloats = callee->floats;
         localCache = callee->run.locals;
         curVar = nullptr;
         rec = callee;
         holdRunning(state, block, caller, false);
         NEXT;
      }

   L_OP_BREAK:
      {
         if (!gEvalState.stack.empty())
         {
            VariableDictionary* frame = gEvalState.stack.last();
            frame->code = rec->block;
            frame->ip = instructionIp;
         }
         U32 line = 0;
         U32 saved = OP_INVALID;
         rec->block->findBreakLine(instructionIp, line, saved);
         if (!line || saved == OpcodeCount || saved >= HandlerCount || saved == OP_BREAK)
            goto done;
         goto* handlers[saved];
      }

   L_INVALID:
      goto done;
   }

unwind:
   gStringStack.setStringValue("");

done:
   // Values this run left on the stacks (ids kept by nested datablocks, or
   // everything when stopped) are dropped: results pass as text.
   state.intTop = entryIntTop;
   state.floatTop = entryFloatTop;
   if (rec->newObject && !rec->newObject->isProperlyAdded())
   {
      // A creation that never reached registration.
      SimObject* orphan = rec->newObject;
      rec->newObject = nullptr;
      delete orphan;
   }

   if (rec->run.frame)
      leaveFrame(state, rec->run);
   else if (rec->pushedFrame)
      gEvalState.popFrame();

   if (rec->isFunction && gEvalState.traceOn)
      traceLeaving(state, rec->packageName, rec->thisNamespace, rec->functionName);

   if (!rec->isFunction)
      rec->block->freeGlobalTables();

   if (state.callDepth != runDepth)
   {
      // A call run within this run returns to its caller.
      RunRecord* const callee = rec;
      rec = callee - 1;
      CodeBlock* const caller = rec->block;
      code = rec->code;
      curFloats = rec->floats;
      localCache = rec->run.locals;
      entryIntTop = rec->entryIntTop;
      entryFloatTop = rec->entryFloatTop;
      curField = rec->field;
      endRun(state, *callee, caller, false);
      ip = finishScriptCall(state, caller, callee->callIp);
      callee->methodThis.leave(state);
      if (ip == RunUnwinds)
         goto unwind;
      itop = state.intTop;
      ftop = state.floatTop;
      curVar = nullptr;
      curObject = nullptr;
      NEXT;
   }

   endRun(state, own, savedBlock, true);

#undef INT_PUSH
#undef FLOAT_PUSH
#undef NEED_INTS
#undef NEED_FLOATS
#undef STRING_OP
#undef SYNC_STACKS
#undef NEXT
   return gStringStack.getStringValue();
}

#pragma GCC pop_options
