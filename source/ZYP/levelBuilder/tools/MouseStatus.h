#pragma once
// The record an editor window fills for one mouse event and hands to the scene edit and its tool.
#include "math/mathPoint.h"
#include "math/mathRect.h"
#include "platform/tVector.h"
#include "platform/types.h"

class zypSceneObject;

struct MouseStatus
{
   /// Event kinds (8 and 12 are never produced).
   enum Kind : U32
   {
      None = 0,
      LeftMouseDown = 1,
      LeftMouseUp = 2,
      LeftMouseDragged = 3,
      MouseMove = 4,
      RightMouseDown = 5,
      RightMouseUp = 6,
      RightMouseDragged = 7,
      MiddleMouseDown = 9,
      MiddleMouseUp = 10,
      MiddleMouseDragged = 11,
      MouseWheelUp = 13,
      MouseWheelDown = 14,
   };

   U32 type = None;
   // Copied from the GuiEvent.
   U16 character = 0;
   U8 modifier = 0;
   U8 keyCode = 0;
   Point2I windowPoint = Point2I(0, 0);
   S32 clickCount = 0;
   /// The scene objects under the mouse (not owned).
   Vector<zypSceneObject*> pickList;
   Point2I lastWindowPoint = Point2I(0, 0);
   Point2F worldPoint = Point2F(0.0f, 0.0f);
   Point2F lastWorldPoint = Point2F(0.0f, 0.0f);
   /// True while a drag rectangle exists.
   U32 dragActive = 0;
   /// Start and (current - start); the extent may be negative.
   RectF dragRectWorld = RectF(Point2F(0.0f, 0.0f), Point2F(0.0f, 0.0f));
   /// Minimum corner and absolute extent.
   RectF dragRectNormalWorld = RectF(Point2F(0.0f, 0.0f), Point2F(0.0f, 0.0f));
   RectI dragRect = RectI(0, 0, 0, 0);
   RectI dragRectNormal = RectI(0, 0, 0, 0);
   /// The scene objects in the drag rectangle (not owned).
   Vector<zypSceneObject*> dragPickList;
   zypSceneObject* firstPickPoint = nullptr;
   zypSceneObject* firstPickRect = nullptr;

   /// Fills the canvas drag rectangle and its normalised form from two canvas points.
   void setDragCanvasRect(const Point2I& start, const Point2I& current)
   {
      dragRect.set(start.x, start.y, current.x - start.x, current.y - start.y);
      dragRectNormal = normalise(dragRect);
   }
   /// Fills the world drag rectangle and its normalised form from two world points.
   void setDragWorldRect(const Point2F& start, const Point2F& current)
   {
      dragRectWorld = RectF(start, Point2F(current.x - start.x, current.y - start.y));
      dragRectNormalWorld = normalise(dragRectWorld);
   }
   /// Sets the first objects from the two lists (null when a list is empty).
   void updateFirstPicks()
   {
      firstPickPoint = pickList.empty() ? nullptr : pickList[0];
      firstPickRect = dragPickList.empty() ? nullptr : dragPickList[0];
   }

   /// The rectangle with negative extents made positive and the position at the smaller corner.
   template <class Rect>
   static Rect normalise(const Rect& r)
   {
      Rect out = r;
      if (out.extent.x < 0)
      {
         out.point.x += out.extent.x;
         out.extent.x = -out.extent.x;
      }
      if (out.extent.y < 0)
      {
         out.point.y += out.extent.y;
         out.extent.y = -out.extent.y;
      }
      return out;
   }
};
