/*
 * Registers the active tile and its datablock with the console, and gives the tile its datablock
 * handling and its stream format. Attaching a datablock registers the address of the tile's
 * pointer with it; replacing the datablock or destroying the tile withdraws that registration.
 * Loading and saving go through the shared stream block, with a tag and a version table whose
 * single version adds no data of its own.
 */
#include "ZYP/content/zypActiveTile.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "ZYP/core/zypStreamBlock.h"

IMPLEMENT_CONOBJECT(zypActiveTileDatablock);
IMPLEMENT_CONOBJECT(zypActiveTile);

namespace {

constexpr U32 ActiveTileTag = zypStreamTag('2', 'D', 'A', 'T');

bool loadV1(zypActiveTile&, Stream&, zypSceneGraph*, Vector<zypSceneObject*>&, bool)
{
   return true;
}

bool saveV1(zypActiveTile&, Stream&, U32, U32)
{
   return true;
}

const zypStreamVersionEntry<zypActiveTile> ActiveTileVersions[] = {
   {1, false, &loadV1, &saveV1},
};

}  // namespace

void zypActiveTileDatablock::initPersistFields()
{
   Parent::initPersistFields();
}

// ---- Construction ----

zypActiveTile::zypActiveTile() = default;

zypActiveTile::~zypActiveTile()
{
   // Withdraws the registered address of mDatablock, which would otherwise outlive the tile.
   setDatablock(nullptr);
}

void zypActiveTile::initPersistFields()
{
   Parent::initPersistFields();
}

bool zypActiveTile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   zypActiveTileDatablock* datablock = getDatablock();
   // Having no datablock is accepted; one that is set must be registered.
   if (datablock && !datablock->getIsRegistered())
   {
      Con::warnf("zypActiveTile::onAdd() - zypActiveTile Datablock is invalid! (%s)", getDatablockName());
      return false;
   }
   return true;
}

// ---- Datablock ----

zypActiveTileDatablock* zypActiveTile::getDatablock() const
{
   return static_cast<zypActiveTileDatablock*>(mDatablock);
}

const char* zypActiveTile::getDatablockName() const
{
   const char* name = mDatablock ? mDatablock->getName() : nullptr;
   return name ? name : "";
}

void zypActiveTile::setDatablock(zypActiveTileDatablock* datablock)
{
   if (mDatablock == datablock)
      return;
   // The old datablock is released before the pointer is overwritten, since the call is made
   // through that pointer.
   if (mDatablock)
      mDatablock->unregisterReference(&mDatablock);
   mDatablock = datablock;
   if (mDatablock)
      mDatablock->registerReference(&mDatablock);
}

// ---- Stream block ----

bool zypActiveTile::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
{
   return zypStreamBlock::load(*this, stream, "zypActiveTile", ActiveTileTag, ActiveTileVersions, graph, loaded,
                               copyMode);
}

bool zypActiveTile::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   // A repeated visit under the same key writes nothing and still succeeds, so one save does not
   // store the tile twice.
   if (saveKey == mSaveKey)
      return true;
   mSaveKey = saveKey;
   return zypStreamBlock::save(*this, stream, "zypActiveTile", ActiveTileTag, ActiveTileVersions, 1, saveKey, serial);
}
