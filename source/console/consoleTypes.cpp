/*
 * Converts native values to script text and back through types registered as ConsoleBaseType
 * objects. Each constructor links its type into a global list and takes the next id; initialize()
 * turns the list into a table by id, which Con::setData and Con::getData use to find the type and
 * pass it the address of one element. Getters return stored pointers, literals or text in a
 * console return buffer, while setters parse their arguments and write the value. Filename
 * expansion and object lookup go through hooks set from outside, with plain fallbacks while there
 * are none.
 */
#include "console/consoleTypes.h"
#include "console/scriptText.h"
#include "console/console.h"
#include "console/consoleReturn.h"
#include "console/numberText.h"
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "platform/platformString.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <type_traits>

//-----------------------------------------------------------------------------
// Registration and the type table

namespace {

// constinit gives the list head and count their values before any constructor runs, so types in
// other files can register in whatever order their globals are built.
constinit ConsoleBaseType* gTypeListHead = nullptr;
constinit S32 gTypeCount = 0;

// Indexed by id; built once from the list.
ConsoleBaseType** gTypeTable = nullptr;
// One more than the number of types at the time the table was built; the last entry stays null.
S32 gTypeTableSize = 0;

Con::FilenameExpandFn gFilenameExpandFn = nullptr;

constinit Con::SimObjectTypeHooks gSimHooks = {nullptr, nullptr, nullptr, nullptr};

}  // namespace

// Puts the new type at the head of the list and writes its id to idSlot. Ids start at 0 and follow
// construction order, so they are not fixed numbers to be stored.
ConsoleBaseType::ConsoleBaseType(U32 valueSize, S32* idSlot, const char* typeName)
   : mListNext(gTypeListHead), mTypeID(gTypeCount++), mTypeSize(valueSize), mTypeName(typeName),
     mInspectorFieldType("")
{
   gTypeListHead = this;
   *idSlot = mTypeID;
}

ConsoleBaseType* ConsoleBaseType::getListHead()
{
   return gTypeListHead;
}

S32 ConsoleBaseType::getTypeCount()
{
   return gTypeCount;
}

void ConsoleBaseType::initialize()
{
   // A table of the expected size is current. If types have registered since, the sizes differ and
   // the table is rebuilt.
   if (gTypeTable && gTypeTableSize == gTypeCount + 1)
      return;
   memoryFree(gTypeTable);
   gTypeTableSize = gTypeCount + 1;
   gTypeTable = static_cast<ConsoleBaseType**>(memoryAlloc(sizeof(ConsoleBaseType*) * dsize_t(gTypeTableSize)));
   // Clears the entries first, because the list fills only those that have a type.
   for (S32 i = 0; i < gTypeTableSize; i++)
      gTypeTable[i] = nullptr;
   for (ConsoleBaseType* walk = gTypeListHead; walk; walk = walk->mListNext)
      gTypeTable[walk->mTypeID] = walk;
}

ConsoleBaseType* ConsoleBaseType::getType(S32 typeID)
{
   // Builds the table on the first lookup only. A type constructed later needs another
   // initialize(): with 3 types the table has 4 entries, and the new id 3 would find the null one.
   if (!gTypeTable)
      initialize();
   if (typeID < 0 || typeID >= gTypeTableSize)
      return nullptr;
   return gTypeTable[typeID];
}

namespace Con {

ConsoleBaseType* getType(S32 type)
{
   return ConsoleBaseType::getType(type);
}

void setData(S32 type, void* dptr, S32 index, const char** argv, const EnumTable* tbl, U32 flag)
{
   ConsoleBaseType* cbt = ConsoleBaseType::getType(type);
   if (!cbt)
   {
      Con::errorf("Con::setData - unknown console type %d", type);
      return;
   }
   // dptr is the address of element 0, and the index is scaled by the type's size: element 3 of an
   // S32 array is 12 bytes on. The argument count passed is fixed at 1, so the setters take their
   // single-text branch from here.
   cbt->setData(static_cast<U8*>(dptr) + dsize_t(index) * cbt->getTypeSize(), 1, argv, tbl, flag);
}

const char* getData(S32 type, void* dptr, S32 index, const EnumTable* tbl, U32 flag)
{
   ConsoleBaseType* cbt = ConsoleBaseType::getType(type);
   if (!cbt)
   {
      Con::errorf("Con::getData - unknown console type %d", type);
      return "";
   }
   // Depending on the type, the result is a literal, the stored pointer or a return buffer, so
   // callers must neither free nor change it.
   return cbt->getData(static_cast<U8*>(dptr) + dsize_t(index) * cbt->getTypeSize(), tbl, flag);
}

void setFilenameExpandFn(FilenameExpandFn fn)
{
   gFilenameExpandFn = fn;
}

FilenameExpandFn getFilenameExpandFn()
{
   return gFilenameExpandFn;
}

bool expandTypeFilename(char* buffer, U32 size, const char* text)
{
   // Without a hook the text is copied unexpanded and counts as legal.
   if (gFilenameExpandFn)
      return gFilenameExpandFn(buffer, size, text);
   strCopy(buffer, size, text);
   return true;
}

void setSimObjectTypeHooks(const SimObjectTypeHooks* hooks)
{
   // The hooks are copied, so the caller's structure need not outlive this call; null clears them
   // all.
   if (hooks)
      gSimHooks = *hooks;
   else
      gSimHooks = SimObjectTypeHooks{nullptr, nullptr, nullptr, nullptr};
}

}  // namespace Con

//-----------------------------------------------------------------------------
// Text conversions shared by the types

namespace {

// Whole numbers are read by the one rule of script number words
// (readWholeNumber: "2.9" is 2, "1e30" and "4294967296" are S32_MAX).
inline S32 textToInt(const char* text)
{
   return scriptWholeNumber(text);
}

inline F32 textToFloat(const char* text)
{
   // A null text gives 0, as does one that does not start with a number.
   return text ? F32(std::atof(text)) : 0.0f;
}

inline const char* argText(const char* text)
{
   return text ? text : "";
}

inline StringTableEntry intern(const char* text, bool caseSensitive)
{
   // Creates the table on demand, so texts can be interned before anything else has set it up.
   if (!StringTable)
      InternedStringTable::create();
   return StringTable->insert(argText(text), caseSensitive);
}

// Reads up to max blank-separated numbers from the start of text, as a scan
// with "%d %d ..." does; answers how many were read.
S32 scanInts(const char* text, S32* out, S32 max)
{
   const char* p = argText(text);
   S32 n = 0;
   for (; n < max; n++)
   {
      const char* end;
      S32 value = readWholeNumber(p, &end);
      // An end that has not moved means there was no number. Entries of out from n on keep the
      // caller's values, which the colour setter uses as defaults.
      if (end == p)
         break;
      out[n] = value;
      p = end;
   }
   return n;
}

inline U8 clampByte(S32 value)
{
   return U8(value < 0 ? 0 : value > 255 ? 255 : value);
}

// A value stored as one pointer-sized slot.
template <class T>
inline T& slot(void* dptr)
{
   // Nothing checks the type: dptr must point to a properly aligned T.
   return *static_cast<T*>(dptr);
}

}  // namespace

//-----------------------------------------------------------------------------
// Texts

IMPLEMENT_CONSOLETYPE(TypeString, "string", sizeof(const char*))

CONSOLETYPE_GETDATA(TypeString)
{
   return slot<const char*>(dptr);
}

CONSOLETYPE_SETDATA(TypeString)
{
   // The slot receives a pointer to the interned text, not a copy of its own, so the old pointer
   // is replaced without being freed.
   if (argc == 1)
      slot<const char*>(dptr) = intern(argv[0], false);
   else
      Con::printf("(TypeString) Cannot set multiple args to a single string.");
}

IMPLEMENT_CONSOLETYPE(TypeCaseString, "caseString", sizeof(const char*))

CONSOLETYPE_GETDATA(TypeCaseString)
{
   return slot<const char*>(dptr);
}

// Differs from TypeString only in interning with case sensitivity on.
CONSOLETYPE_SETDATA(TypeCaseString)
{
   if (argc == 1)
      slot<const char*>(dptr) = intern(argv[0], true);
   else
      Con::printf("(TypeCaseString) Cannot set multiple args to a single string.");
}

IMPLEMENT_CONSOLETYPE_PREP(TypeFilename, "filename", sizeof(const char*))

CONSOLETYPE_GETDATA(TypeFilename)
{
   return slot<const char*>(dptr);
}

CONSOLETYPE_SETDATA(TypeFilename)
{
   if (argc != 1)
   {
      Con::printf("(TypeFilename) Cannot set multiple args to a single filename.");
      return;
   }
   char buffer[1024];
   // A refused filename returns before the slot is written, so the old value stays.
   if (!Con::expandTypeFilename(buffer, sizeof(buffer), argText(argv[0])))
   {
      Con::warnf("(TypeFilename) illegal filename detected: %s", argText(argv[0]));
      return;
   }
   // buffer lives on the stack, so the slot must be given the interned text and not the buffer.
   slot<const char*>(dptr) = intern(buffer, false);
}

// Returns buffer on success but data itself when the name is refused, so the caller has to use the
// returned pointer instead of assuming that buffer was filled.
CONSOLETYPE_PREPDATA(TypeFilename)
{
   if (!Con::expandTypeFilename(buffer, bufferSize, argText(data)))
   {
      Con::warnf("(TypeFilename) illegal filename detected: %s", argText(data));
      return data;
   }
   return buffer;
}

//-----------------------------------------------------------------------------
// Numbers

IMPLEMENT_CONSOLETYPE(TypeS8, "char", sizeof(U8))

CONSOLETYPE_GETDATA(TypeS8)
{
   // The value is read as unsigned, 0 to 255, so it takes at most three digits and the terminator.
   char* ret = Con::getReturnBuffer(8);
   strFormat(ret, 8, "%d", S32(slot<U8>(dptr)));
   return ret;
}

CONSOLETYPE_SETDATA(TypeS8)
{
   // Keeps the low byte without clamping: 300 is stored as 44 and -1 as 255.
   if (argc == 1)
      slot<U8>(dptr) = U8(textToInt(argv[0]));
   else
      Con::printf("(TypeU8) Cannot set multiple args to a single S32.");
}

IMPLEMENT_CONSOLETYPE(TypeS32, "int", sizeof(S32))

CONSOLETYPE_GETDATA(TypeS32)
{
   // The longest value, -2147483648, takes 11 characters and the terminator.
   char* ret = Con::getReturnBuffer(16);
   strFormat(ret, 16, "%d", slot<S32>(dptr));
   return ret;
}

CONSOLETYPE_SETDATA(TypeS32)
{
   if (argc == 1)
      slot<S32>(dptr) = textToInt(argv[0]);
   else
      Con::printf("(TypeS32) Cannot set multiple args to a single S32.");
}

IMPLEMENT_CONSOLETYPE(TypeF32, "float", sizeof(F32))

CONSOLETYPE_GETDATA(TypeF32)
{
   char* ret = Con::getReturnBuffer(NumberTextSize);
   formatNumberText(ret, F64(slot<F32>(dptr)), 7, WholeExactF32);
   return ret;
}

CONSOLETYPE_SETDATA(TypeF32)
{
   if (argc == 1)
      slot<F32>(dptr) = textToFloat(argv[0]);
   else
      Con::printf("(TypeF32) Cannot set multiple args to a single F32.");
}

IMPLEMENT_CONSOLETYPE(TypeBool, "bool", sizeof(bool))

CONSOLETYPE_GETDATA(TypeBool)
{
   // Returns literals, so no return buffer is used up.
   return slot<bool>(dptr) ? "1" : "0";
}

CONSOLETYPE_SETDATA(TypeBool)
{
   if (argc == 1)
      slot<bool>(dptr) = strToBool(argText(argv[0]));
   else
      Con::printf("(TypeBool) Cannot set multiple args to a single bool.");
}

//-----------------------------------------------------------------------------
// Vectors
//
// One text holds the numbers separated by spaces; several arguments give one
// number each. Reading stops at the first text that is not a number, or when
// no space follows the number just read.

namespace {

// Where the next number starts after the one that ended at end: just after
// the first space at or after end, or null when there is none.
inline const char* nextNumber(const char* end)
{
   // Characters between the number and the next space are skipped: from "1.5x 2", 1.5 is read, "x"
   // is passed over and 2 comes next. Tabs do not separate numbers here, so "1", a tab and "2"
   // give only 1.
   const char* space = std::strchr(end, ' ');
   return space ? space + 1 : nullptr;
}

// Empties vec (keeping its capacity), then fills it. One argument: numbers
// read one after another with read; several: each argument whole through
// convert; none: the usage message.
template <class T, class Read, class Convert>
void setVector(Vector<T>& vec, S32 argc, const char** argv, const char* usage, Read read, Convert convert)
{
   // Cleared before anything is parsed, so a text without numbers, or a call with no arguments,
   // leaves the vector empty.
   vec.clear();
   if (argc == 1)
   {
      // p is null when no space followed the last number and points at the terminator when the
      // text ended in a space; both end the list.
      for (const char* p = argText(argv[0]); p && *p;)
      {
         const char* end;
         T value;
         // Elements read so far are kept: "1 x 3" gives a vector holding only 1.
         if (!read(p, &end, &value))
            break;
         vec.push_back(value);
         p = nextNumber(end);
      }
   }
   else if (argc > 1)
   {
      // Unlike in the single text, an argument that is not a number does not stop the list, so
      // there is one element per argument.
      for (S32 i = 0; i < argc; i++)
         vec.push_back(convert(argv[i]));
   }
   else
      Con::printf("%s", usage);
}

// Success means that end moved; *value is written either way, so callers must test the result
// before using it.
bool readS32(const char* text, const char** end, S32* value)
{
   *value = readWholeNumber(text, end);
   return *end != text;
}

bool readF32(const char* text, const char** end, F32* value)
{
   // strtod wants a char**, so its end pointer goes through a local before it is handed out as
   // const.
   char* e;
   *value = F32(std::strtod(text, &e));
   *end = e;
   return e != text;
}

// Reads a number and tests it against zero, whereas separate arguments go through wholeBool and
// the rules of strToBool.
bool readBool(const char* text, const char** end, bool* value)
{
   *value = readWholeNumber(text, end) != 0;
   return *end != text;
}

bool wholeBool(const char* text)
{
   return strToBool(argText(text));
}

// "%d " or "%g " per element with the last space removed; 15 bytes per
// element plus 16 hold every value.
template <class T>
const char* vectorText(const Vector<T>& vec)
{
   // The longest S32 takes 12 bytes with its space, and "%g" for an F32 at most 13, as in
   // "-1.17549e-38 ", so 15 leaves a margin.
   const U32 size = vec.size() * 15 + 16;
   char* ret = Con::getReturnBuffer(size);
   U32 len = 0;
   // Each turn appends at ret + len and passes on only the room that is left; checking len < size
   // first keeps size - len from reaching zero or wrapping.
   for (U32 i = 0; i < vec.size() && len < size; i++)
   {
      if constexpr (std::is_same_v<T, F32>)
         len += U32(strFormat(ret + len, size - len, "%g ", F64(vec[i])));
      else
         len += U32(strFormat(ret + len, size - len, "%d ", vec[i]));
   }
   // An empty vector is the empty text, whatever the buffer held.
   ret[len ? len - 1 : 0] = 0;
   return ret;
}

}  // namespace

IMPLEMENT_CONSOLETYPE(TypeS32Vector, "intList", sizeof(Vector<S32>))

CONSOLETYPE_GETDATA(TypeS32Vector)
{
   return vectorText(slot<Vector<S32>>(dptr));
}

CONSOLETYPE_SETDATA(TypeS32Vector)
{
   setVector(slot<Vector<S32>>(dptr), argc, argv, "Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\"",
             readS32, textToInt);
}

IMPLEMENT_CONSOLETYPE(TypeF32Vector, "floatList", sizeof(Vector<F32>))

CONSOLETYPE_GETDATA(TypeF32Vector)
{
   return vectorText(slot<Vector<F32>>(dptr));
}

CONSOLETYPE_SETDATA(TypeF32Vector)
{
   setVector(slot<Vector<F32>>(dptr), argc, argv, "Vector<F32> must be set as { a, b, c, ... } or \"a b c ...\"",
             readF32, textToFloat);
}

IMPLEMENT_CONSOLETYPE(TypeBoolVector, "boolList", sizeof(Vector<bool>))

CONSOLETYPE_GETDATA(TypeBoolVector)
{
   const Vector<bool>& vec = slot<Vector<bool>>(dptr);
   // "0 " or "1 " per element, the last space becoming the terminator.
   const U32 size = vec.size() * 2 + 1;
   // Three elements write six characters, and the last space is then replaced by the terminator,
   // as in "1 0 1". The seventh byte matters when the vector is empty, since the terminator still
   // needs room.
   char* ret = Con::getReturnBuffer(size);
   U32 len = 0;
   for (U32 i = 0; i < vec.size(); i++)
   {
      // Looks at the stored byte rather than the bool, so exactly 1 prints as "1" and any other
      // byte as "0".
      ret[len++] = *reinterpret_cast<const U8*>(&vec[i]) == 1 ? '1' : '0';
      ret[len++] = ' ';
   }
   ret[len ? len - 1 : 0] = 0;
   return ret;
}

CONSOLETYPE_SETDATA(TypeBoolVector)
{
   setVector(slot<Vector<bool>>(dptr), argc, argv, "Vector<bool> must be set as { a, b, c, ... } or \"a b c ...\"",
             readBool, wholeBool);
}

//-----------------------------------------------------------------------------
// Enumerations and flags

IMPLEMENT_CONSOLETYPE(TypeEnum, "enumval", sizeof(S32))

CONSOLETYPE_GETDATA(TypeEnum)
{
   const S32 value = slot<S32>(dptr);
   // When several labels share a value, the first in the table is returned. Without a table, or
   // with a value it does not list, the result is the empty text.
   if (tbl)
      for (S32 i = 0; i < tbl->count; i++)
         if (tbl->table[i].value == value)
            return tbl->table[i].label;
   return "";
}

CONSOLETYPE_SETDATA(TypeEnum)
{
   if (argc != 1)
      return;
   // Stays 0 when there is no table or no label matches, so an unknown label overwrites the old
   // value with 0. Labels match without regard to case.
   S32 value = 0;
   if (tbl)
      for (S32 i = 0; i < tbl->count; i++)
         if (strcasecmp(tbl->table[i].label, argText(argv[0])) == 0)
         {
            value = tbl->table[i].value;
            break;
         }
   slot<S32>(dptr) = value;
}

IMPLEMENT_CONSOLETYPE(TypeFlag, "flag", sizeof(S32))

CONSOLETYPE_GETDATA(TypeFlag)
{
   // With a flag of several bits, one of them being set is enough for "true".
   return (U32(slot<S32>(dptr)) & flag) ? "true" : "false";
}

CONSOLETYPE_SETDATA(TypeFlag)
{
   bool set = true;
   if (argc == 1)
      set = strToBool(argText(argv[0]));
   else
      Con::printf("flag must be true or false");
   // Only the bits of flag change: with value 5 and flag 4, clearing gives 1 and setting again
   // gives 5. The work is done on U32 so that the top bit is handled like the others.
   if (set)
      slot<S32>(dptr) = S32(U32(slot<S32>(dptr)) | flag);
   else
      slot<S32>(dptr) = S32(U32(slot<S32>(dptr)) & ~flag);
}

//-----------------------------------------------------------------------------
// Colours: ColorF is four F32 (red, green, blue, alpha), ColorI four bytes.

IMPLEMENT_CONSOLETYPE(TypeColorF, "ColorF", 4 * sizeof(F32))

CONSOLETYPE_GETDATA(TypeColorF)
{
   const F32* c = static_cast<const F32*>(dptr);
   char* ret = Con::getReturnBuffer(128);
   strFormat(ret, 128, "%g %g %g %g", F64(c[0]), F64(c[1]), F64(c[2]), F64(c[3]));
   return ret;
}

CONSOLETYPE_SETDATA(TypeColorF)
{
   F32* c = static_cast<F32*>(dptr);
   if (argc == 1)
   {
      // Parsed into a local with defaults, so channels missing from the text do not keep their old
      // values: "1 0.5" gives 1, 0.5, 0 and alpha 1.
      F32 v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      const S32 n = strScan(argText(argv[0]), "%g %g %g %g", &v[0], &v[1], &v[2], &v[3]);
      c[0] = v[0];
      c[1] = v[1];
      c[2] = v[2];
      // Alpha is taken from the text only when all four numbers were read; otherwise the colour is
      // opaque.
      c[3] = n == 4 ? v[3] : 1.0f;
   }
   else if (argc == 3 || argc == 4)
   {
      c[0] = textToFloat(argv[0]);
      c[1] = textToFloat(argv[1]);
      c[2] = textToFloat(argv[2]);
      c[3] = argc == 4 ? textToFloat(argv[3]) : 1.0f;
   }
   else
      Con::printf("Color must be set as { r, g, b [,a] }");
}

IMPLEMENT_CONSOLETYPE(TypeColorI, "ColorI", 4)

CONSOLETYPE_GETDATA(TypeColorI)
{
   const U8* c = static_cast<const U8*>(dptr);
   // The longest text, "255 255 255 255", needs 16 bytes with its terminator.
   char* ret = Con::getReturnBuffer(32);
   strFormat(ret, 32, "%d %d %d %d", c[0], c[1], c[2], c[3]);
   return ret;
}

// Channels outside 0..255 are clamped into it.
CONSOLETYPE_SETDATA(TypeColorI)
{
   U8* c = static_cast<U8*>(dptr);
   if (argc == 1)
   {
      S32 v[4] = {0, 0, 0, 255};
      // Clamping comes after the scan: "300 -5 20" reads three numbers and stores 255, 0, 20 and
      // alpha 255.
      const S32 n = scanInts(argv[0], v, 4);
      c[0] = clampByte(v[0]);
      c[1] = clampByte(v[1]);
      c[2] = clampByte(v[2]);
      c[3] = n == 4 ? clampByte(v[3]) : 255;
   }
   else if (argc == 3 || argc == 4)
   {
      c[0] = clampByte(textToInt(argv[0]));
      c[1] = clampByte(textToInt(argv[1]));
      c[2] = clampByte(textToInt(argv[2]));
      c[3] = argc == 4 ? clampByte(textToInt(argv[3])) : 255;
   }
   else
      Con::printf("Color must be set as { r, g, b [,a] }");
}

//-----------------------------------------------------------------------------
// Object pointers (one SimObject pointer per element)

namespace {

// Without a lookup hook nothing is ever found, so setting an object slot from text then stores
// null.
SimObject* findSimObject(const char* text)
{
   return gSimHooks.findObject ? gSimHooks.findObject(argText(text)) : nullptr;
}

void assignSimObject(void* dptr, SimObject* obj)
{
   SimObject** target = static_cast<SimObject**>(dptr);
   // The hook gets the address of the slot and the storing is left to it; the pointer is written
   // directly only when there is no hook.
   if (gSimHooks.assign)
      gSimHooks.assign(target, obj);
   else
      *target = obj;
}

const char* simObjectName(SimObject* obj)
{
   const char* name = gSimHooks.getName ? gSimHooks.getName(obj) : nullptr;
   // An empty name is turned into null, so callers have one test for an object without a name.
   return name && *name ? name : nullptr;
}

}  // namespace

IMPLEMENT_CONSOLETYPE(TypeSimObjectPtr, "SimObjectPtr", sizeof(SimObject*))

CONSOLETYPE_GETDATA(TypeSimObjectPtr)
{
   SimObject* obj = slot<SimObject*>(dptr);
   if (!obj)
      return "";
   // The name is returned as the hook gave it, without a copy; only an unnamed object goes on to
   // the id text.
   if (const char* name = simObjectName(obj))
      return name;
   char* ret = Con::getReturnBuffer(16);
   // Without an id hook an unnamed object reads as "0".
   strFormat(ret, 16, "%d", gSimHooks.getId ? S32(gSimHooks.getId(obj)) : 0);
   return ret;
}

CONSOLETYPE_SETDATA(TypeSimObjectPtr)
{
   // A text that matches no object clears the pointer instead of leaving the old one.
   if (argc == 1)
      assignSimObject(dptr, findSimObject(argv[0]));
   else
      Con::printf("(TypeSimObjectPtr) Cannot set multiple args to a single S32.");
}

IMPLEMENT_CONSOLETYPE(TypeSimObjectName, "SimObjectPtr", sizeof(SimObject*))

CONSOLETYPE_GETDATA(TypeSimObjectName)
{
   SimObject* obj = slot<SimObject*>(dptr);
   if (!obj)
      return "";
   const char* name = simObjectName(obj);
   // There is no fallback to the id as in TypeSimObjectPtr, so an unnamed object reads the same as
   // a null pointer.
   return name ? name : "";
}

CONSOLETYPE_SETDATA(TypeSimObjectName)
{
   // Setting works as for TypeSimObjectPtr; the two types differ only in how they read back.
   if (argc == 1)
      assignSimObject(dptr, findSimObject(argv[0]));
   else
      Con::printf("(TypeSimObjectName) Cannot set multiple args to a single S32.");
}
