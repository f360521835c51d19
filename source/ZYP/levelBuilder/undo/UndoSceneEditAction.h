#pragma once
// The base of the scene edit's own undo actions: per-object records that watch their objects.
#include "platform/tVector.h"
#include "util/UndoAction.h"

class LevelBuilderSceneEdit;

class UndoSceneEditAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   /// One recorded object with where it came from and where it went (either may be null).
   struct Record
   {
      SimObject* object;
      SimObject* from;
      SimObject* to;
      bool acquired;
      /// A subclass's index into its own per-record values.
      U32 data = 0;
   };

   UndoSceneEditAction(const char* actionName, LevelBuilderSceneEdit* sceneEdit);
   ~UndoSceneEditAction() override;

   /// Records an object (watched, with its containers).
   void addRecord(SimObject* object, SimObject* from, SimObject* to, bool acquired = false);
   U32 getRecordCount() const { return mRecords.size(); }
   bool isEmpty() const { return mRecords.empty(); }

   /// Drops the records of a deleted object; without records left the action
   /// leaves its manager (deleted), or, before it has one, just stays empty.
   void onDeleteNotify(SimObject* object) override;

protected:
   Vector<Record> mRecords;
   LevelBuilderSceneEdit* mSceneEdit;
   /// Whether the deleted object is one the whole action depends on.
   virtual bool dropsAction(SimObject* object) { return false; }
   /// Forgets a deleted object held outside the records.
   virtual void forgetExtra(SimObject* object) {}

   /// Watches an object held outside the records; null is ignored.
   void watch(SimObject* object);
   void unwatch(SimObject* object);
   /// Runs a walk over the records during which deleted objects are only marked;
   /// the records are tidied afterwards (and an emptied action removed).
   void beginWalk() { mWalking++; }
   void endWalk();
   /// Calls the script function "refreshTreeView" when it is defined.
   static void refreshTreeView();

private:
   U32 mWalking = 0;
   bool mDropAll = false;
   void dropRecord(U32 index);
   /// Removes dead records; true when the action removed itself.
   bool tidy();
};
