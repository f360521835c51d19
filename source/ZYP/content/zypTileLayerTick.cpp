// zypTileLayer at run time: auto-pan, wrap, the blinking cursor and the tile icons.
#include "ZYP/content/zypTileMap.h"

#include "console/console.h"
#include "console/objects/simBase.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/zypGeometry.h"

#include <cmath>

namespace {

/// With wrap on, pan stays within one layer width of 0 (whole widths taken off).
F32 keepWithinWidth(F32 pan, F32 width)
{
   // Both tests are negated so that NaN fails them: a NaN pan or width, like a width of 0 or less,
   // returns pan untouched and never reaches fmod. With width 32, a pan of 20 is kept, 70 becomes
   // 6 and -70 becomes -6, as fmod keeps the sign.
   if (!(width > 0.0f) || !(std::fabs(pan) >= width))
      return pan;
   const F32 reduced = std::fmod(pan, width);
   // An infinite pan makes fmod return NaN, so the layer restarts from 0 instead of carrying NaN
   // through later steps.
   return std::isfinite(reduced) ? reduced : 0.0f;
}

}  // namespace

// ---- Step ----

void zypTileLayer::preIntegrate(F32 sceneTime, F32 elapsed, zypDebugStats& stats)
{
   freePendingRecords();
   Parent::preIntegrate(sceneTime, elapsed, stats);
}

void zypTileLayer::integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats)
{
   if (isNotZeroEpsilon(mAutoPan.x))
   {
      mPanPosition.x += mAutoPan.x * elapsed;
      if (mWrapX)
         mPanPosition.x = keepWithinWidth(mPanPosition.x, F32(mTileCountX) * mTileSizeX);
   }
   if (isNotZeroEpsilon(mAutoPan.y))
   {
      mPanPosition.y += mAutoPan.y * elapsed;
      if (mWrapY)
         mPanPosition.y = keepWithinWidth(mPanPosition.y, F32(mTileCountY) * mTileSizeY);
   }
   if (mCursorIconActive)
   {
      mCursorBlinkTimer -= elapsed;
      // At most one toggle happens a step, and the overshoot is dropped. With a blink time of 0.25
      // and steps of 0.1 the timer runs 0.15, 0.05, -0.05, so the cursor flips on the third step.
      // A time of 0 or less flips it every step.
      if (mCursorBlinkTimer <= 0.0f)
      {
         mCursorBlinkTimer = mCursorBlinkTime;
         mCursorShown = !mCursorShown;
      }
   }
   Parent::integrateObject(sceneTime, elapsed, stats);
}

// ---- Settings ----

void zypTileLayer::setWrap(bool wrapX, bool wrapY)
{
   mWrapX = wrapX;
   mWrapY = wrapY;
}

void zypTileLayer::setAutoPanPolar(F32 angle, F32 speed)
{
   // Whole turns come off first, so a large angle keeps its precision: 450 becomes 90. Speed 10
   // then gives about (10, 0), and angle 0 gives (0, -10), since negative y is up.
   const F32 radians = std::fmod(angle, 360.0f) * F32(M_PI / 180.0);
   mAutoPan = Point2F(speed * std::sin(radians), -speed * std::cos(radians));
}

void zypTileLayer::setCursorIconActive(bool on, F32 blinkTime)
{
   mCursorIconActive = on;
   mCursorBlinkTime = blinkTime;
   mCursorShown = true;
   mCursorBlinkTimer = mCursorBlinkTime;
}

void zypTileLayer::setCursorPosition(S32 column, S32 row)
{
   mCursorPosition = Point2I(column, row);
   mCursorShown = true;
   mCursorBlinkTimer = mCursorBlinkTime;
}

bool zypTileLayer::setTileIcons(const char* imageMapName)
{
   zypImageMapDatablock* map = dynamic_cast<zypImageMapDatablock*>(Sim::findObject(imageMapName));
   if (!map || !map->isValid())
   {
      Con::warnf("zypTileLayer::setTileIcons() - zypImageMapDatablock Datablock is invalid! (%s)", imageMapName);
      return false;
   }
   if (map->getFrameCount() < 2)
   {
      Con::warnf("zypTileLayer::setTileIcons() - Invalid Number of Frames available %d; require at least %d! (%s)",
                 S32(map->getFrameCount()), 2, imageMapName);
      return false;
   }
   zypImageMapDatablock::assignImageMapRef(map, &mTileIconMap);
   return true;
}
