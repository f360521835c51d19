#pragma once
// LevelBuilderMountTool: carries an object with the mouse, snapping to the link points
// and positions of the objects under it and to path nodes; a left click mounts it onto
// the object under the mouse, attaches it to a path whose node it sits on, or records
// the plain move. dismountObject takes any object off its mount or path.
#include "ZYP/levelBuilder/tools/LevelBuilderBaseTool.h"
#include "console/objects/simBase.h"
#include "math/mathPoint.h"

#include <vector>

class LevelBuilderSceneEdit;
class zypPath;
class zypSceneObject;

class LevelBuilderMountTool : public LevelBuilderBaseTool
{
   typedef LevelBuilderBaseTool Parent;

public:
   /// How far (world units) a snap may reach from the mouse.
   static constexpr F32 SnapDistance = 2.5f;
   /// The scene graph's debug bit that draws every object's link points.
   static constexpr U32 LinkPointDebugBit = 4u;

   LevelBuilderMountTool();

   // ---- Slots ----
   bool onAcquireObject(zypSceneObject* object) override;
   void onRelinquishObject(zypSceneObject* object) override;
   bool onMouseMove(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onRightMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   /// Turns on the link point drawing of the window's scene graph.
   bool onActivate(LevelBuilderSceneWindow* window) override;
   void onDeactivate() override;

   // ---- Editing ----
   /// Starts carrying the object (half transparent); an object already carried is finished first.
   void editObject(zypSceneObject* object);
   /// Puts the carried object back where it was picked up (a put-down without a click
   /// records nothing, so it changes nothing) and calls "onFinishEdit".
   void finishEdit() { endCarry(true); }
   zypSceneObject* getEditObject() const { return mEditObject; }

   /// Where the carried object goes for the mouse status: the closest node of a path
   /// of its scene, link point or object position of the picked objects within the
   /// snap distance, else the mouse's world point (always with a shift key held).
   static Point2F snapTarget(const MouseStatus& status, const zypSceneObject* carried);
   /// The paths of the object's scene other than the object.
   static std::vector<zypPath*> pathsOf(const zypSceneObject* object);
   /// The path with a node where the object is (and that node), or null.
   static zypPath* pathNodeUnder(const zypSceneObject* object, S32& node);

   // ---- Dismounting ----
   /// Takes a mounted object off its parent, or an object off its path, moves it by
   /// (+10, +10) and records the undo action. False when it is on neither.
   static bool dismountObject(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object);
   /// The mounted case alone.
   static bool dismountMounted(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object);
   /// Adds the action to the scene edit's manager and reports both objects changed, each
   /// only while the callbacks before it left it there.
   static void recordAndReport(LevelBuilderSceneEdit* sceneEdit, UndoAction* action, zypSceneObject* object,
                               zypSceneObject* other);

   DECLARE_CONOBJECT(LevelBuilderMountTool);

private:
   F32 mSavedAlpha = 1.0f;
   Point2F mSavedPosition = Point2F(0.0f, 0.0f);
   SimObjectPtr<zypSceneObject> mEditObject;
   /// The last press picked the object up (its double click's second press is no put-down).
   bool mJustPickedUp = false;

   bool carrying(LevelBuilderSceneWindow* window) const;
   /// A press while nothing is carried picks up the front-most object under the mouse.
   bool pickUp(LevelBuilderSceneWindow* window, const MouseStatus& status);
   void setDebugBit(bool on);
   /// Ends the carry: the blend alpha comes back, and with putBack the place it was picked up from.
   void endCarry(bool putBack);
   /// The same for a tool without a window, without callbacks.
   void restoreState();
   /// The commits of a click; each answers whether it recorded an action.
   bool commitMount(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* parent);
   bool commitAttach(LevelBuilderSceneEdit* sceneEdit, zypPath* path, S32 node);
   void commitMove(LevelBuilderSceneEdit* sceneEdit);
};
