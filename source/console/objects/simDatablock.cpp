/*
 * Gives datablocks their ids, files them in one group and deletes that group's members on request.
 * An id from assignDataBlockId has to be in place before onAdd runs, because onAdd decides by id
 * whether to file the object. The id and key counters are static, shared by all datablocks, and
 * Sim::deleteDataBlocks restarts both after its pass over the group.
 */
#include "console/objects/simDatablock.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/objects/simManager.h"

IMPLEMENT_CONOBJECT_DATABLOCK(SimDataBlock);

SimObjectId SimDataBlock::sNextObjectId = DataBlockObjectIdFirst;
U32 SimDataBlock::sNextModifiedKey = 0;

SimDataBlock::SimDataBlock() : mModifiedKey(0)
{
}

void SimDataBlock::initPersistFields()
{
   Parent::initPersistFields();
}

bool SimDataBlock::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mModifiedKey = ++sNextModifiedKey;
   // A datablock registered with an id outside the range is not filed here. The group is null
   // until Sim::init has made the roots.
   if (getId() >= DataBlockObjectIdFirst && getId() <= DataBlockObjectIdLast)
      if (SimGroup* group = Sim::getDataBlockGroup())
         group->addObject(this);
   return true;
}

void SimDataBlock::onStaticModified(const char* slotName)
{
   mModifiedKey = sNextModifiedKey++;
   Parent::onStaticModified(slotName);
}

void SimDataBlock::packData(BitStream* stream)
{
}

void SimDataBlock::unpackData(BitStream* stream)
{
}

bool SimDataBlock::preload(bool server, char* errorBuffer, U32 errorBufferSize)
{
   return true;
}

bool SimDataBlock::assignDataBlockId(SimDataBlock* block, const char* position)
{
   if (!block)
      return false;
   // Checked before the counter moves: handing out 1026 leaves it at 1027, and further calls are
   // refused until resetCounters.
   if (sNextObjectId > DataBlockObjectIdLast)
   {
      // Past the range the id would collide with ordinary objects.
      const char* name = block->getName() ? block->getName() : "";
      if (position)
         Con::errorf(ConsoleTypeScript, "%s: Unable to declare datablock %s: all datablock ids %u to %u are in use.",
                     position, name, U32(DataBlockObjectIdFirst), U32(DataBlockObjectIdLast));
      else
         Con::errorf(ConsoleTypeScript, "Unable to declare datablock %s: all datablock ids %u to %u are in use.", name,
                     U32(DataBlockObjectIdFirst), U32(DataBlockObjectIdLast));
      return false;
   }
   block->setId(sNextObjectId++);
   return true;
}

void SimDataBlock::resetCounters()
{
   sNextObjectId = DataBlockObjectIdFirst;
   sNextModifiedKey = 0;
}

namespace Sim {

void deleteDataBlocks()
{
   if (SimDataBlockGroup* group = getDataBlockGroup())
   {
      // Last first. A deletion may take other datablocks along (callbacks), or
      // be refused; the position is clamped to what is left each time.
      for (U32 i = group->size(); i > 0;)
      {
         // With five members, i = 5 deletes at(4); if that took two others along, i = 4 is cut to
         // the 2 left and at(1) goes next.
         if (i > group->size())
            i = group->size();
         // Clamping to an emptied group gives 0, which the unsigned decrement below would wrap to
         // a huge index.
         if (i == 0)
            break;
         i--;
         group->at(i)->deleteObject();
      }
   }
   SimDataBlock::resetCounters();
}

}  // namespace Sim

ConsoleFunction(deleteDataBlocks, void, 1, 1,
                "Delete all the datablocks we've downloaded. This is usually done in preparation of downloading a new "
                "set of datablocks,  such as occurs on a mission change, but it's also good post-mission cleanup.")
{
   Sim::deleteDataBlocks();
}
