#pragma once
// Console types: each converts one native value between the text scripts see
// and its in-memory form. Persistent fields and bound variables name a type by
// its integer id; Con::setData and Con::getData dispatch through the type table.
//
// Every type is one static object that registers itself during static
// initialisation: it takes the next id, joins the global list and writes its
// id into a global named after it (TypeS32, TypeString, ...). Other subsystems
// add their own types with the macros at the end of this file.
#include "platform/types.h"

class SimObject;

/// A field's table of (value, label) pairs. Labels compare without letter case.
struct EnumTable
{
   struct Entry
   {
      S32 value;
      const char* label;
   };

   S32 count;
   const Entry* table;

   constexpr EnumTable(S32 inCount, const Entry* inTable) : count(inCount), table(inTable) {}
};

class ConsoleBaseType
{
public:
   /// valueSize is the byte step between the elements of an array field;
   /// idSlot receives the new id.
   ConsoleBaseType(U32 valueSize, S32* idSlot, const char* typeName);
   virtual ~ConsoleBaseType() = default;
   ConsoleBaseType(const ConsoleBaseType&) = delete;
   ConsoleBaseType& operator=(const ConsoleBaseType&) = delete;

   /// Stores argv[0..argc-1] into the value at dptr. Wrong argument counts
   /// print the type's message and leave the value alone (see each type).
   virtual void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) = 0;
   /// The value's text, normally in a console return buffer (valid until the
   /// next console call). The text types answer their stored pointer, which is
   /// null for a text never set.
   virtual const char* getData(void* dptr, const EnumTable* tbl, U32 flag) = 0;
   /// The name shown in script documentation.
   virtual const char* getTypeClassName() = 0;
   virtual bool isDatablock() { return false; }
   /// The text to store for data; buffer (bufferSize bytes) may receive it.
   virtual const char* prepData(const char* data, char* buffer, U32 bufferSize) { return data; }

   S32 getTypeID() const { return mTypeID; }
   U32 getTypeSize() const { return mTypeSize; }
   const char* getTypeName() const { return mTypeName; }
   /// Class name of the inspector row that edits this type; empty by default.
   const char* getInspectorFieldType() const { return mInspectorFieldType; }
   void setInspectorFieldType(const char* className) { mInspectorFieldType = className ? className : ""; }
   ConsoleBaseType* getListNext() const { return mListNext; }

   /// Newest type first.
   static ConsoleBaseType* getListHead();
   /// Number of types registered so far.
   static S32 getTypeCount();
   /// Builds the id-indexed type table from the list. Con::init calls it; the
   /// first lookup builds it when nobody did.
   static void initialize();
   /// The type of an id, or null for an id no type has.
   static ConsoleBaseType* getType(S32 typeID);

private:
   ConsoleBaseType* mListNext;
   S32 mTypeID;
   U32 mTypeSize;
   const char* mTypeName;
   const char* mInspectorFieldType;
};

namespace Con {

/// Sets element index of the array at dptr from the single text argv[0].
void setData(S32 type, void* dptr, S32 index, const char** argv, const EnumTable* tbl = nullptr, U32 flag = 0);
/// The text of element index of the array at dptr; "" for an unknown type.
const char* getData(S32 type, void* dptr, S32 index, const EnumTable* tbl = nullptr, U32 flag = 0);
/// The type of an id, or null.
ConsoleBaseType* getType(S32 type);

/// Expands text as a script path into buffer (size bytes); false when the
/// path is not acceptable. The script path library installs the real one;
/// until then the text is taken as it is.
typedef bool (*FilenameExpandFn)(char* buffer, U32 size, const char* text);
void setFilenameExpandFn(FilenameExpandFn fn);
FilenameExpandFn getFilenameExpandFn();
/// The installed expansion (or the identity) of text into buffer.
bool expandTypeFilename(char* buffer, U32 size, const char* text);

/// How the object-pointer types reach the simulation. Until the simulation
/// installs them no object is ever found.
struct SimObjectTypeHooks
{
   /// The object of a name, id or path, or null.
   SimObject* (*findObject)(const char* text);
   /// The object's name, or null/"" when it has none.
   const char* (*getName)(SimObject* obj);
   U32 (*getId)(SimObject* obj);
   /// Stores obj in the slot. Optional: the simulation may keep the slot
   /// registered with the object so its deletion clears it; null means a
   /// plain store.
   void (*assign)(SimObject** slot, SimObject* obj);
};
/// Installs hooks (copied); null removes them.
void setSimObjectTypeHooks(const SimObjectTypeHooks* hooks);

}  // namespace Con

// Console type ids.
#define DECLARE_CONSOLETYPE(TypeName) extern S32 TypeName

DECLARE_CONSOLETYPE(TypeString);
DECLARE_CONSOLETYPE(TypeCaseString);
DECLARE_CONSOLETYPE(TypeFilename);
DECLARE_CONSOLETYPE(TypeS8);
DECLARE_CONSOLETYPE(TypeS32);
DECLARE_CONSOLETYPE(TypeS32Vector);
DECLARE_CONSOLETYPE(TypeF32);
DECLARE_CONSOLETYPE(TypeF32Vector);
DECLARE_CONSOLETYPE(TypeBool);
DECLARE_CONSOLETYPE(TypeBoolVector);
DECLARE_CONSOLETYPE(TypeEnum);
DECLARE_CONSOLETYPE(TypeFlag);
DECLARE_CONSOLETYPE(TypeColorF);
DECLARE_CONSOLETYPE(TypeColorI);
DECLARE_CONSOLETYPE(TypeSimObjectPtr);
DECLARE_CONSOLETYPE(TypeSimObjectName);

// Defining a console type in a .cpp file:
//
//    IMPLEMENT_CONSOLETYPE(TypePoint2I, "Point2I", sizeof(Point2I))
//    CONSOLETYPE_GETDATA(TypePoint2I) { ... dptr, tbl, flag ... return text; }
//    CONSOLETYPE_SETDATA(TypePoint2I) { ... dptr, argc, argv, tbl, flag ... }
//
// IMPLEMENT_CONSOLETYPE_PREP also declares prepData, defined with
// CONSOLETYPE_PREPDATA(TypeName) { ... data, buffer, bufferSize ... }.
// IMPLEMENT_DATABLOCK_CONSOLETYPE makes a type whose isDatablock is true.
#define CONSOLETYPE_CLASS_(TypeName, className, valueSize, datablock, extraDecl)                              \
   S32 TypeName = -1;                                                                                          \
   namespace                                                                                                  \
   {                                                                                                          \
   class ConsoleType_##TypeName final : public ConsoleBaseType                                                \
   {                                                                                                          \
   public:                                                                                                    \
      ConsoleType_##TypeName() : ConsoleBaseType(U32(valueSize), &TypeName, #TypeName) {}                     \
      void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) override;         \
      const char* getData(void* dptr, const EnumTable* tbl, U32 flag) override;                               \
      const char* getTypeClassName() override { return className; }                                          \
      bool isDatablock() override { return datablock; }                                                       \
      extraDecl                                                                                               \
   };                                                                                                         \
   ConsoleType_##TypeName gConsoleTypeObject_##TypeName;                                                      \
   }

#define IMPLEMENT_CONSOLETYPE(TypeName, className, valueSize) \
   CONSOLETYPE_CLASS_(TypeName, className, valueSize, false, )
#define IMPLEMENT_CONSOLETYPE_PREP(TypeName, className, valueSize) \
   CONSOLETYPE_CLASS_(TypeName, className, valueSize, false,      \
                      const char* prepData(const char* data, char* buffer, U32 bufferSize) override;)
#define IMPLEMENT_DATABLOCK_CONSOLETYPE(TypeName, className, valueSize) \
   CONSOLETYPE_CLASS_(TypeName, className, valueSize, true, )

#define CONSOLETYPE_GETDATA(TypeName)                                                                 \
   const char* ConsoleType_##TypeName::getData(void* dptr, [[maybe_unused]] const EnumTable* tbl, \
                                               [[maybe_unused]] U32 flag)
#define CONSOLETYPE_SETDATA(TypeName)                                                                      \
   void ConsoleType_##TypeName::setData(void* dptr, [[maybe_unused]] S32 argc, [[maybe_unused]] const char** argv, \
                                        [[maybe_unused]] const EnumTable* tbl, [[maybe_unused]] U32 flag)
#define CONSOLETYPE_PREPDATA(TypeName) \
   const char* ConsoleType_##TypeName::prepData(const char* data, char* buffer, U32 bufferSize)
