#pragma once
// Undo of mounting an object onto another: undo dismounts it back to where it was (onto
// the mount it had before, if any), redo mounts it again.
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/undo/UndoObjectAction.h"
#include "math/mathPoint.h"

class zypSceneObject;

/// How an object is mounted, as mount takes it.
struct LevelBuilderMountSettings
{
   Point2F offset = Point2F(0.0f, 0.0f);
   F32 force = 0.0f;
   bool trackRotation = true;
   bool sendToMount = true;
   bool owned = false;
   bool inheritAttributes = false;
};

class UndoMountAction : public UndoObjectAction
{
   typedef UndoObjectAction Parent;

public:
   /// The position is where the object goes when it is dismounted.
   UndoMountAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object, zypSceneObject* parent,
                   const Point2F& position, const LevelBuilderMountSettings& settings,
                   const char* actionName = "Mount Object");

   void undo() override { dismountObject(); }
   void redo() override { mountObject(); }

   void setPosition(const Point2F& position) { mPosition = position; }
   void setOffset(const Point2F& offset) { mSettings.offset = offset; }
   const Point2F& getPosition() const { return mPosition; }
   const LevelBuilderMountSettings& getSettings() const { return mSettings; }
   /// The mount made its link point on the parent: undo takes the point away again.
   void setMadeLinkPoint(bool made) { mMadeLinkPoint = made; }
   /// The mount the object had before this one: undo makes it again.
   void setPreviousMount(const LevelBuilderSceneEdit::BinnedMount& mount) { mPrevious = mount; }

protected:
   Point2F mPosition;
   zypSceneObject* mObject;
   zypSceneObject* mParent;
   LevelBuilderMountSettings mSettings;
   bool mMadeLinkPoint = false;
   LevelBuilderSceneEdit::BinnedMount mPrevious = {};

   /// Mounts with the recorded settings; -1 when the mount was refused.
   S32 mountObject();
   void dismountObject();
   /// "onObjectChanged" for the parent, then the object's spatial refresh.
   void report();
};
