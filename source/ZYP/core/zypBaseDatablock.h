#pragma once
// zypBaseDatablock: the base of every 2D datablock. Adds the name of a default
// configuration datablock and keeps every registered 2D datablock in one global
// set that scripts and the level editor list.
#include "console/consoleTypes.h"
#include "console/objects/simDatablock.h"

class zypBaseDatablock : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   zypBaseDatablock();
   ~zypBaseDatablock() override;

   /// SimDataBlock's registration, then joins the global 2D datablock set
   /// (registering the set when it is not).
   bool onAdd() override;
   /// Leaves the global set; the set is unregistered once it is empty.
   void onRemove() override;

   bool getIsRegistered() const { return mRegistered; }
   StringTableEntry getDefaultConfig() const { return mDefaultConfig; }
   void setDefaultConfig(const char* name);

   /// The global 2D datablock set (created on first use; registered only while it
   /// holds a datablock).
   static SimSet* getDatablockSet();

   static void initPersistFields();
   DECLARE_CONOBJECT(zypBaseDatablock);

protected:
   bool mRegistered;
   StringTableEntry mDefaultConfig;
};

typedef SimObjectPtr<zypBaseDatablock> zypBaseDatablockPtr;

/// A persistent field holding a 2D datablock (storage zypBaseDatablockPtr:
/// cleared when the datablock is deleted). Set by name or id; read as the id.
DECLARE_CONSOLETYPE(TypezypBaseDatablockPtr);
