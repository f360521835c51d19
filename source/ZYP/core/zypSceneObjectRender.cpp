// Blend state and debug overlays of scene objects.
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/render/zypQuadBatch.h"
#include "platform/glEntryPoints.h"

#include <algorithm>

namespace {

// The values are bit positions, not masks. hasMode() shifts 1 by them, so DebugCollision, 5, tests
// the bit worth 32.
enum DebugMode : U32
{
   DebugStatistics = 0,
   DebugBoxes = 1,
   DebugLinkPoints = 2,
   DebugMounts = 3,
   DebugWorldLimit = 4,
   DebugCollision = 5,
   DebugContactHistory = 6,
   DebugSortPoint = 7,
};

bool hasMode(U32 mask, DebugMode mode)
{
   return (mask & (1u << mode)) != 0;
}

void setColor(U8 r, U8 g, U8 b)
{
   glColor3ub(r, g, b);
}

void lineLoop(const Point2F* points, U32 count)
{
   glBegin(GL_LINE_LOOP);
   for (U32 i = 0; i < count; i++)
      glVertex2f(points[i].x, points[i].y);
   glEnd();
}

void line(const Point2F& a, const Point2F& b)
{
   glBegin(GL_LINES);
   glVertex2f(a.x, a.y);
   glVertex2f(b.x, b.y);
   glEnd();
}

/// The rectangle from min to max as four corners, clockwise from min.
void boxLoop(const Point2F& min, const Point2F& max)
{
   // The corners must follow the outline, because the line loop joins neighbours and closes the
   // last to the first; another order would draw diagonals.
   const Point2F corners[4] = {min, Point2F(max.x, min.y), max, Point2F(min.x, max.y)};
   lineLoop(corners, 4);
}

}  // namespace

void zypSceneObject::setBlendOptions()
{
   if (mBlendingEnabled)
   {
      glEnable(GL_BLEND);
      glBlendFunc(GLenum(mSrcBlendFactor), GLenum(mDstBlendFactor));
      // OpenGL reads four floats from this address, so the colour's components must lie in memory
      // as red, green, blue and alpha without gaps.
      glColor4fv(&mBlendColor.red);
   }
   else
   {
      // The current colour is OpenGL state that outlives the object, so it is reset to white to
      // keep an earlier blend colour from tinting this one.
      glDisable(GL_BLEND);
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   }
}

void zypSceneObject::renderObject(const zypRenderArgs& render, const RectF& visible)
{
   zypSceneGraph* graph = getSceneGraph();
   if (!graph)
      return;
   // An overlay shows when either the whole graph or this object asks for it.
   const U32 mask = graph->getDebugMask() | mDebugMask;
   // The statistics bit alone draws nothing here, so the batch flush is spared.
   if (mask == 0 || mask == (1u << DebugStatistics))
      return;

   // Quads queued before this object are drawn under its overlays.
   zypQuadBatch::flushAll();
   // Blending is left off on return, so whatever is drawn next has to set its own state.
   glDisable(GL_BLEND);
   const Point2F& position = getPosition();
   const Point2F half = getSize() * 0.5f;
   // A size of 10 by 4 gives 0.8, a fifth of the shorter side; crosses reach that far each way.
   const F32 crossSize = std::min(getSize().x * 0.2f, getSize().y * 0.2f);

   if (hasMode(mask, DebugBoxes))
   {
      setColor(0, 255, 255);
      lineLoop(mWorldCorners, 4);
      setColor(0, 128, 128);
      boxLoop(Point2F(mWorldMinX, mWorldMinY), Point2F(mWorldMaxX, mWorldMaxY));
   }
   if (hasMode(mask, DebugSortPoint))
   {
      // The sort point is in half sizes from the centre: (0, 0) is the centre and (1, 1) the
      // corner at +half. Rotation is not applied.
      const Point2F c(position.x + half.x * mSortPoint.x, position.y + half.y * mSortPoint.y);
      setColor(128, 0, 128);
      line(c + Point2F(-crossSize, -crossSize), c + Point2F(crossSize, crossSize));
      line(c + Point2F(-crossSize, crossSize), c + Point2F(crossSize, -crossSize));
   }
   if (hasMode(mask, DebugCollision) && (isCollisionSendActive() || isCollisionReceiveActive()))
   {
      setColor(0, 255, 0);
      mPhysics.renderCollisionBounds();
   }
   // Drawing also switches the recording, so contacts are kept only while the mode is on, and old
   // ones are dropped otherwise.
   if (hasMode(mask, DebugContactHistory))
   {
      mPhysics.setRecordContactHistory(true);
      mPhysics.renderContactHistory();
   }
   else
   {
      mPhysics.setRecordContactHistory(false);
      mPhysics.clearContactHistory();
   }
   if (hasMode(mask, DebugLinkPoints) && !mLinkPoints.empty())
   {
      setColor(255, 255, 0);
      for (const zypLinkPoint& point : mLinkPoints)
      {
         const Point2F& p = point.worldPoint;
         line(Point2F(p.x - crossSize, p.y), Point2F(p.x + crossSize, p.y));
         line(Point2F(p.x, p.y - crossSize), Point2F(p.x, p.y + crossSize));
      }
   }
   if (hasMode(mask, DebugMounts) && mpMountParent)
   {
      const zypLinkPoint* node = zypSceneObjectMount::findLinkPoint(mpMountParent, mMountNodeId);
      // The mount's link point may not be found, in which case neither line is drawn.
      if (node)
      {
         setColor(255, 0, 0);
         line(position, node->worldPoint);
         setColor(255, 0, 128);
         line(mpMountParent->getPosition(), node->worldPoint);
      }
   }
   if (hasMode(mask, DebugWorldLimit) && mWorldLimitMode != WORLD_LIMIT_OFF)
   {
      setColor(255, 255, 255);
      boxLoop(mWorldLimitMin, mWorldLimitMax);
   }
}
