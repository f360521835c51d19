/*
 * Takes a copy of an object's collision polygon before and after an edit, and sets one of them on
 * undo or redo. The object is a raw pointer, so delete notification keeps it from dangling.
 */
#include "ZYP/levelBuilder/undo/UndoFullPolyAction.h"
#include "ZYP/core/zypSceneObject.h"

UndoFullPolyAction::UndoFullPolyAction(zypSceneObject* object) : UndoAction("Collision Poly"), mObject(object)
{
   if (mObject)
   {
      mObject->deleteNotify(this);
      readPolygon(mObject, mBefore);
   }
}

UndoFullPolyAction::~UndoFullPolyAction()
{
   // Withdraws the registration made in the constructor, so the object does not notify a destroyed
   // action.
   if (mObject)
      mObject->clearNotify(this);
}

void UndoFullPolyAction::readPolygon(zypSceneObject* object, Vector<Point2F>& polygon)
{
   polygon = object->getPhysics().getLocalPoly();
}

void UndoFullPolyAction::recordAfter()
{
   if (mObject)
      readPolygon(mObject, mAfter);
}

bool UndoFullPolyAction::hasChanged() const
{
   // Equal counts let the loop below index both lists with one bound.
   if (mBefore.size() != mAfter.size())
      return true;
   for (U32 i = 0; i < mBefore.size(); i++)
      if (mBefore[i].x != mAfter[i].x || mBefore[i].y != mAfter[i].y)
         return true;
   return false;
}

void UndoFullPolyAction::apply(const Vector<Point2F>& polygon)
{
   if (mObject && !polygon.empty())
      mObject->setCollisionPolyCustom(polygon.size(), polygon.address());
}

void UndoFullPolyAction::undo()
{
   apply(mBefore);
}

void UndoFullPolyAction::redo()
{
   apply(mAfter);
}

void UndoFullPolyAction::onDeleteNotify(SimObject* object)
{
   if (object == mObject)
   {
      // Cleared before removeSelf, because the destructor it can trigger would otherwise call
      // clearNotify on the object being deleted.
      mObject = nullptr;
      // Deletes this action when it is on a manager: touch nothing after.
      removeSelf();
      return;
   }
   Parent::onDeleteNotify(object);
}
