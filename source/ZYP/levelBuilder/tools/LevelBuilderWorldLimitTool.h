#pragma once
// LevelBuilderWorldLimitTool: edits the world-limit rectangle of one scene object,
// moved by a drag inside it and resized by its nuts. Every drag is applied to the
// object at once and is a step in the tool's private history; the end of an edit
// records one "World Limit Change" on the scene edit's manager.
#include "ZYP/levelBuilder/tools/LevelBuilderBaseEditTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderHistoryTool.h"
#include "ZYP/levelBuilder/undo/UndoFullWorldLimitAction.h"
#include "ZYP/levelBuilder/undo/UndoWorldLimitAction.h"
#include "math/mathColor.h"
#include "math/mathPoint.h"
#include "math/mathRect.h"

class LevelBuilderWorldLimitTool
   : public LevelBuilderHistoryTool<LevelBuilderBaseEditTool, zypSceneObject, UndoWorldLimitAction,
                                    UndoFullWorldLimitAction>
{
   typedef LevelBuilderHistoryTool<LevelBuilderBaseEditTool, zypSceneObject, UndoWorldLimitAction,
                                   UndoFullWorldLimitAction>
      Parent;

public:
   LevelBuilderWorldLimitTool();

   // ---- Slots ----
   bool onAcquireObject(zypSceneObject* object) override;
   void onRelinquishObject(zypSceneObject* object) override;
   bool onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   void onRenderGraph(LevelBuilderSceneWindow* window) override;

   // ---- Editing ----
   /// Starts editing the object (an edit in progress is finished first); an empty
   /// or inverted limit becomes the object's default limit first, as part of the edit.
   void editObject(zypSceneObject* object) override;
   /// Applies the rectangle and records the change.
   void finishEdit() override;
   /// Puts the limit back as it was before the edit (an empty one too) and records nothing.
   void cancelEdit();

   // ---- Working rectangle ----
   const Point2F& getLimitCentre() const { return mLimitCentre; }
   const Point2F& getLimitSize() const { return mLimitSize; }
   /// Sets the working rectangle without applying it.
   void setLimitRect(const Point2F& centre, const Point2F& size);
   RectF getLimitRect() const;
   /// The rectangle to the object's world limit (a stored mode 7 is passed as 3).
   void applyLimit();

   DECLARE_CONOBJECT(LevelBuilderWorldLimitTool);

private:
   F32 mAspectRatio = 1.0f;
   bool mMoving = false;
   Point2F mLimitCentre = Point2F(0.0f, 0.0f);
   Point2F mLimitSize = Point2F(100.0f, 75.0f);
   Point2F mGrabOffset = Point2F(0.0f, 0.0f);
   ColorI mOutlineColor = ColorI(255, 255, 255, 200);
   ColorI mFillColor = ColorI(40, 40, 40, 150);

   /// The camera goes back and the edit ends.
   void onEditObjectDeleted() override;
   /// Clears the history, the pending step and the edited object.
   void endEdit();
};
