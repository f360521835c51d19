/*
 * Keeps each added datablock in one shared set that scripts can ask for by id. onAdd registers the
 * set when it is not registered yet and puts the datablock in; onRemove takes it out and
 * unregisters the set once it is empty. Both work on the set under the same lock. The default
 * configuration is kept only as a name.
 */
#include "ZYP/core/zypBaseDatablock.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/objects/dataBlockPointerType.h"
#include "host/hostSync.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(zypBaseDatablock);

namespace {

// The lock is built on first use, so it exists whenever the first datablock is added.
Host::Mutex& datablockSetLock()
{
   static Host::Mutex lock;
   return lock;
}

}  // namespace

SimSet* zypBaseDatablock::getDatablockSet()
{
   // Lives for the process; only its registration comes and goes.
   static SimSet* set = new SimSet;
   return set;
}

zypBaseDatablock::zypBaseDatablock() : mRegistered(false), mDefaultConfig(StringTable->insert(""))
{
}

zypBaseDatablock::~zypBaseDatablock() = default;

void zypBaseDatablock::initPersistFields()
{
   Parent::initPersistFields();
   addField("defaultConfig", TypeString, FIELD_OFFSET(zypBaseDatablock, mDefaultConfig));
}

void zypBaseDatablock::setDefaultConfig(const char* name)
{
   // A null name is stored as an empty string, so the field gets an interned string either way.
   mDefaultConfig = StringTable->insert(name ? name : "");
}

bool zypBaseDatablock::onAdd()
{
   if (!Parent::onAdd())
      return false;
   SimSet* set = getDatablockSet();
   // Held from the registration test to the insertion, so that a removal on another thread cannot
   // unregister the set in between.
   Host::MutexLock guard(datablockSetLock());
   if (!set->isProperlyAdded())
      set->registerObject();
   if (!set->isMember(this))
      set->addObject(this);
   mRegistered = true;
   return true;
}

void zypBaseDatablock::onRemove()
{
   clearFlags(FlagAdded);
   {
      SimSet* set = getDatablockSet();
      Host::MutexLock guard(datablockSetLock());
      set->removeObject(this);
      // The set is unregistered but never deleted, so the pointer from getDatablockSet stays
      // valid.
      if (set->empty() && set->isProperlyAdded())
      {
         set->unregisterObject();
         // The next registration takes a fresh id.
         set->setId(0);
      }
   }
   mRegistered = false;
   Parent::onRemove();
}

// ---- Console type ----

IMPLEMENT_DATABLOCK_CONSOLETYPE(TypezypBaseDatablockPtr, "zypBaseDatablock", sizeof(zypBaseDatablockPtr))
CONSOLETYPE_SETDATA(TypezypBaseDatablockPtr)
{
   Con::setDataBlockPointer<zypBaseDatablock, zypBaseDatablockPtr>(dptr, argc, argv, "zypBaseDatablock");
}
CONSOLETYPE_GETDATA(TypezypBaseDatablockPtr)
{
   return Con::getDataBlockPointer<zypBaseDatablockPtr>(dptr);
}

// ---- Script methods ----

ConsoleMethod(zypBaseDatablock, setDefaultConfigDatablock, void, 3, 3, "(name) - Sets the default configuration datablock.")
{
   object->setDefaultConfig(argv[2]);
}

ConsoleMethod(zypBaseDatablock, getDefaultConfigDatablock, const char*, 2, 2, "() - Gets the default configuration datablock.")
{
   return object->getDefaultConfig();
}

ConsoleMethod(zypBaseDatablock, getDatablockClassName, const char*, 2, 2, "() - Gets the datablock's class name.")
{
   return object->getClassName();
}

ConsoleFunction(getZYPDatablockSet, S32, 1, 1, "() - Gets the set of all 2D datablocks.")
{
   // The id changes when the set empties and fills again, so scripts should ask for it anew and
   // not store it.
   return S32(zypBaseDatablock::getDatablockSet()->getId());
}
