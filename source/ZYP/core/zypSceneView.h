#pragma once
// zypSceneView: what the scene core tells a view of a scene (the scene window is
// one) about the objects it follows or keeps GUI controls over. The view registers
// itself with the objects concerned; the core knows no window class.

class zypSceneObject;

class zypSceneView
{
public:
   /// The object the view's camera is mounted to is leaving its scene or being
   /// removed: the camera lets go of it.
   virtual void releaseFollowedObject(zypSceneObject* object) = 0;
   /// Places the control attached to the object over it, as the view shows it.
   virtual void placeAttachedControl(zypSceneObject* object) = 0;

protected:
   ~zypSceneView() = default;
};
