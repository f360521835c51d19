// Debug drawing of a record's collision shapes and contact history.
#include "ZYP/collision/zypCollisionLocal.h"
#include "platform/glEntryPoints.h"

namespace {

/// The square of half side h round p, filled or outlined by mode.
void drawSquare(GLenum mode, const Point2F& p, F32 h)
{
   glBegin(mode);
   glVertex2f(p.x - h, p.y - h);
   glVertex2f(p.x + h, p.y - h);
   glVertex2f(p.x + h, p.y + h);
   glVertex2f(p.x - h, p.y + h);
   glEnd();
}

}  // namespace

// Full detection draws the circle first: the polygon pass sets its own colours for the corner
// squares and leaves green current, while the circle and the polygon's edges take whatever colour
// is current on entry.
void zypPhysics::renderCollisionBounds() const
{
   switch (mDetectionMode)
   {
   case COLLISION_DETECTION_FULL:
      renderCollisionCircle();
      renderCollisionPoly();
      break;
   case COLLISION_DETECTION_CIRCLE:
      renderCollisionCircle();
      break;
   case COLLISION_DETECTION_POLYGON:
      renderCollisionPoly();
      break;
   default:
      break;
   }
}

void zypPhysics::renderCollisionCircle() const
{
   // One degree in radians, so the loop draws about 360 segments. GL_LINES takes vertices in
   // pairs, hence both ends are given per pass; the record's rotation plays no part.
   const F32 step = 0.017453292f;
   const F32 r = mCircleRadius;
   glBegin(GL_LINES);
   for (F32 a = 0.0f; a < 6.2831855f; a += step)
   {
      const F32 b = a + step;
      glVertex2f(mPosition.x - r * std::sin(a), mPosition.y + r * std::cos(a));
      glVertex2f(mPosition.x - r * std::sin(b), mPosition.y + r * std::cos(b));
   }
   glEnd();
}

void zypPhysics::renderCollisionPoly() const
{
   const U32 count = mScaledPoly.size();
   if (count == 0)
      return;
   glBegin(GL_LINES);
   for (U32 i = 0; i < count; i++)
   {
      // Point 0 is joined to the last one, which closes the outline; corners turn by the record's
      // rotation before its position is added.
      const Point2F from = rotateToWorld(mScaledPoly[i == 0 ? count - 1 : i - 1]) + mPosition;
      const Point2F to = rotateToWorld(mScaledPoly[i]) + mPosition;
      glVertex2f(from.x, from.y);
      glVertex2f(to.x, to.y);
   }
   glEnd();
   const F32 h = 0.4f;
   for (U32 i = 0; i < count; i++)
   {
      const Point2F p = rotateToWorld(mScaledPoly[i]) + mPosition;
      glColor3f(1.0f, 1.0f, 0.0f);
      drawSquare(GL_QUADS, p, h);
      glColor3f(0.0f, 1.0f, 0.0f);
      drawSquare(GL_LINE_LOOP, p, h);
   }
}

void zypPhysics::renderContactHistory() const
{
   if (mContactHistory.empty())
      return;
   glBegin(GL_LINE_STRIP);
   // Oldest entry first; one vertex per entry, at its first source contact, red for an overlap and
   // green otherwise.
   for (const zypCollisionStatus& entry : mContactHistory)
   {
      if (entry.overlapped)
         glColor4ub(255, 0, 0, 255);
      else
         glColor4ub(0, 255, 0, 255);
      glVertex2f(entry.srcContacts[0].x, entry.srcContacts[0].y);
   }
   glEnd();
}
