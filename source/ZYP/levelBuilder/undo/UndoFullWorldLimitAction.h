#pragma once
// UndoFullWorldLimitAction: "World Limit Change", an object's world limit (mode,
// corners, callback flag) before and after one edit with the world limit tool.
#include "math/mathPoint.h"
#include "util/UndoAction.h"

class zypSceneObject;

class UndoFullWorldLimitAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   struct State
   {
      U32 mode = 0;
      Point2F min = Point2F(0.0f, 0.0f);
      Point2F max = Point2F(0.0f, 0.0f);
      bool callback = false;

      static State of(zypSceneObject* object);
      bool operator!=(const State& o) const
      {
         return mode != o.mode || min != o.min || max != o.max || callback != o.callback;
      }
   };

   /// Watches the object and records its world limit now as the old state.
   explicit UndoFullWorldLimitAction(zypSceneObject* object);
   ~UndoFullWorldLimitAction() override;

   /// Records the object's world limit now as the new state.
   void recordNew();
   bool hasChanged() const { return mOld != mNew; }
   zypSceneObject* getObject() const { return mObject; }

   void undo() override;
   void redo() override;

   /// The object going away takes the action off its manager (which deletes it);
   /// before it has one the action only forgets the object.
   void onDeleteNotify(SimObject* object) override;

private:
   zypSceneObject* mObject;
   State mOld;
   State mNew;

   void apply(const State& state);
};
