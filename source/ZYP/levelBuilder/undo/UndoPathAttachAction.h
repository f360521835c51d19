#pragma once
// Undo of attaching an object to a path: undo detaches it back to where it was, redo attaches it again.
#include "ZYP/levelBuilder/undo/UndoObjectAction.h"
#include "math/mathPoint.h"

class zypPath;
class zypSceneObject;

/// How an object rides a path, as attachObject takes it.
struct LevelBuilderPathSettings
{
   F32 speed = 10.0f;
   S32 direction = 1;
   bool orient = true;
   S32 startNode = 0;
   S32 endNode = 0;
   S32 followMode = 0;
   S32 loops = -1;
};

class UndoPathAttachAction : public UndoObjectAction
{
   typedef UndoObjectAction Parent;

public:
   /// The position is where the object goes when it is detached.
   UndoPathAttachAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object, zypPath* path,
                        const Point2F& position, const LevelBuilderPathSettings& settings,
                        const char* actionName = "Attach to Path");

   void undo() override { detachObject(); }
   void redo() override { attachObject(); }

   void setPosition(const Point2F& position) { mPosition = position; }
   const LevelBuilderPathSettings& getSettings() const { return mSettings; }
   /// The settings of the object's attachment record on the path (unchanged without one).
   static LevelBuilderPathSettings settingsOf(zypPath* path, zypSceneObject* object,
                                              const LevelBuilderPathSettings& fallback);

protected:
   Point2F mPosition;
   zypSceneObject* mObject;
   zypPath* mPath;
   LevelBuilderPathSettings mSettings;

   /// Attaches at the start node (the object is sent there).
   void attachObject();
   void detachObject();
   void report();
};
