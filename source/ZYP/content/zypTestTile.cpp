/*
 * Shows a flat quad whose brightness climbs from 0 towards 1 and then drops back, over and over.
 * integrateTile adds the elapsed time through setTime, which keeps it in 0 to below 1, and
 * renderTile scales the colour by getBrightness. Only the time goes into the tile's own stream
 * block, which follows the parent's block. The datablock registers the address of mTestDatablock,
 * so that pointer may change only through setTestDatablock.
 */
#include "ZYP/content/zypTestTile.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "math/mathRandom.h"
#include "platform/glEntryPoints.h"
#include "ZYP/core/zypStreamBlock.h"

#include <cmath>

IMPLEMENT_CONOBJECT(zypTestTileDatablock);
IMPLEMENT_CONOBJECT(zypTestTile);

namespace {

constexpr U32 TestTileTag = zypStreamTag('2', 'D', 'A', 'T');

/// x modulo 1 into 0 to below 1.
F32 wrapUnit(F32 x)
{
   // fmod keeps the sign: -0.25 stays -0.25 and becomes 0.75. A tiny negative plus 1 can round to
   // exactly 1, which the last line turns into 0.
   const F32 r = std::fmod(x, 1.0f);
   const F32 w = r < 0.0f ? r + 1.0f : r;
   return w < 1.0f ? w : 0.0f;
}

// A short or non-finite time fails the load.
bool loadV1(zypTestTile& tile, Stream& stream, zypSceneGraph*, Vector<zypSceneObject*>&, bool)
{
   zypBlockReader reader(stream, "zypTestTile");
   F32 time;
   if (!reader.read(time))
      return false;
   tile.setTime(time);
   return true;
}

bool saveV1(zypTestTile& tile, Stream& stream, U32, U32)
{
   return stream.write(tile.getTime());
}

const zypStreamVersionEntry<zypTestTile> TestTileVersions[] = {
   {1, false, &loadV1, &saveV1},
};

}  // namespace

void zypTestTileDatablock::initPersistFields()
{
   Parent::initPersistFields();
}

zypTestTile::~zypTestTile()
{
   // Unregisters the member's address before the member goes away.
   setTestDatablock(nullptr);
}

void zypTestTile::initPersistFields()
{
   Parent::initPersistFields();
}

void zypTestTile::setTestDatablock(SimObject* datablock)
{
   if (mTestDatablock == datablock)
      return;
   // The old datablock must let go while the pointer still names it; after the assignment it could
   // no longer be reached.
   if (mTestDatablock)
      mTestDatablock->unregisterReference(&mTestDatablock);
   mTestDatablock = datablock;
   if (mTestDatablock)
      mTestDatablock->registerReference(&mTestDatablock);
}

bool zypTestTile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (!mTestDatablock)
      return true;
   zypTestTileDatablock* datablock = dynamic_cast<zypTestTileDatablock*>(mTestDatablock);
   if (datablock && datablock->getIsRegistered())
      return true;
   const char* name = datablock && datablock->getName() ? datablock->getName() : "UNKNOWN!";
   Con::warnf("zypTestTile::onAdd() - zypTestTile Datablock is invalid! (%s)", name);
   return false;
}

// ---- Tile hooks ----

void zypTestTile::setTime(F32 time)
{
   // An infinite or NaN time would turn into NaN in wrapUnit and stay in every later sum, so it
   // restarts at 0.
   mTime = std::isfinite(time) ? wrapUnit(time) : 0.0f;
}

void zypTestTile::initialiseTile()
{
   mTime = 0.0f;
   // The order of the draws matters: with the same seed, another order gives other tiles.
   mPhase = Math::scriptRandom.randF();
   mColour.blue = Math::scriptRandom.randF();
   mColour.green = Math::scriptRandom.randF();
   mColour.red = Math::scriptRandom.randF();
   mColour.alpha = 1.0f;
}

void zypTestTile::integrateTile(F32, F32 elapsed, zypDebugStats&)
{
   setTime(mTime + elapsed);
}

F32 zypTestTile::getBrightness() const
{
   return wrapUnit(mPhase + mTime);
}

void zypTestTile::renderTile(const RectF&, const RectF&, const Point2F corners[4])
{
   const F32 b = getBrightness();
   glDisable(GL_TEXTURE_2D);
   glColor4f(b * mColour.red, b * mColour.green, b * mColour.blue, 1.0f);
   glBegin(GL_QUADS);
   for (U32 i = 0; i < 4; i++)
      glVertex2f(corners[i].x, corners[i].y);
   glEnd();
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glEnable(GL_TEXTURE_2D);
}

// ---- Stream block ----

bool zypTestTile::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
{
   return Parent::loadStream(stream, graph, loaded, copyMode) &&
          zypStreamBlock::load(*this, stream, "zypTestTile", TestTileTag, TestTileVersions, graph, loaded, copyMode);
}

bool zypTestTile::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   if (!Parent::saveStream(stream, saveKey, serial))
      return false;
   // A second call with the same save key writes only what the parent writes.
   if (saveKey == mTestSaveKey)
      return true;
   mTestSaveKey = saveKey;
   return zypStreamBlock::save(*this, stream, "zypTestTile", TestTileTag, TestTileVersions, 1, saveKey, serial);
}
