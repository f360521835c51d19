#pragma once
// UndoFullPolyAction: "Collision Poly", an object's custom collision polygon
// before and after one edit with the poly tool.
#include "math/mathPoint.h"
#include "platform/tVector.h"
#include "util/UndoAction.h"

class zypSceneObject;

class UndoFullPolyAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   /// Watches the object and records its polygon now as the before polygon.
   explicit UndoFullPolyAction(zypSceneObject* object);
   ~UndoFullPolyAction() override;

   /// Records the object's polygon now as the after polygon.
   void recordAfter();
   /// Whether the before and after polygons differ (count or any coordinate).
   bool hasChanged() const;
   zypSceneObject* getObject() const { return mObject; }

   void undo() override;
   void redo() override;

   /// The object going away takes the action off its manager (which deletes it);
   /// before it has one the action only forgets the object.
   void onDeleteNotify(SimObject* object) override;

   /// The object's local collision polygon.
   static void readPolygon(zypSceneObject* object, Vector<Point2F>& polygon);

private:
   zypSceneObject* mObject;
   Vector<Point2F> mBefore;
   Vector<Point2F> mAfter;

   void apply(const Vector<Point2F>& polygon);
};
