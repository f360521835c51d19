#pragma once
// zypTrigger: a scene object that reports the objects that start, keep and stop
// touching it ("onEnter", "onStay", "onLeave" with the other object's id). It
// never pushes anything: collisions with a trigger get no physical response.
#include "ZYP/core/zypSceneObject.h"

class zypTrigger : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   zypTrigger();
   ~zypTrigger() override;

   /// The scene object's onAdd, then collisions are sent and received.
   bool onAdd() override;
   /// Records the other object of a collision for the current step.
   void onCollisionNotify(zypCollisionStatus& status) override;
   /// Starts a new contact list for the step.
   void preIntegrate(F32 sceneTime, F32 elapsed, zypDebugStats& stats) override;
   /// Compares the step's contacts with the previous step's and calls the scripts.
   void postIntegrate(F32 sceneTime, F32 elapsed, zypDebugStats& stats) override;
   bool hasOwnThirdPass() const override { return true; }
   /// The "2DSO" block, then the "2DTR" block (version 3).
   bool saveStream(Stream& stream, U32 saveKey, U32 serial) override;
   bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode) override;

   bool getEnterCallback() const { return mEnterCallback; }
   bool getStayCallback() const { return mStayCallback; }
   bool getLeaveCallback() const { return mLeaveCallback; }
   void setEnterCallback(bool on) { mEnterCallback = on; }
   void setStayCallback(bool on) { mStayCallback = on; }
   void setLeaveCallback(bool on) { mLeaveCallback = on; }
   /// The ids of the objects touching the trigger in the current (previous) step.
   const Vector<SimObjectId>& getCurrentContacts() const { return mContacts[mCurrent]; }
   const Vector<SimObjectId>& getPreviousContacts() const { return mContacts[mPrevious]; }

   static void initPersistFields();
   DECLARE_CONOBJECT(zypTrigger);

private:
   friend struct zypTriggerStream;

   U32 mTriggerLastSaveKey = 0;
   U32 mTriggerTag;
   bool mEnterCallback = true;
   bool mStayCallback = false;
   bool mLeaveCallback = true;
   /// Ids, so an object deleted while listed leaves nothing dangling.
   Vector<SimObjectId> mContacts[2];
   U32 mCurrent = 1;
   U32 mPrevious = 0;
};
