#pragma once
// zypShape3D: a scene object showing a ".kqf" shape with one animation thread,
// turned by an angular velocity and drawn with its own orthographic projection into
// the screen rectangle the object covers; saved as the "2DS3" block. Vectors are
// held in shape order (x across, z up, y depth); script setters take screen order.
#include "ZYP/core/zypSceneObject.h"
#include "math/mathPoint.h"
#include "math/mathQuat.h"

class KQShapeInstance;
class KQThread;
class zypPixelGrid;

class zypShape3D : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   zypShape3D();
   ~zypShape3D() override;

   // ---- Shape ----
   /// Replaces the instance by one of the named shape (script-expanded); false with a
   /// warning when it cannot be loaded, the old instance being dropped already.
   bool setShape(const char* fileName);
   KQShapeInstance* getInstance() const { return mInstance; }
   KQThread* getThread() const { return mThread; }
   const char* getShapeFile() const { return mShapeFile; }
   /// Loads the skin's textures for every material from the shape's directory.
   bool setSkin(const char* skinSet, const char* skinName);
   /// Tab-separated texture files of the materials and animated materials; "" without a shape.
   const char* getTextureFileList();

   // ---- Animation ----
   /// Plays a sequence by name or index from start (seconds are positions 0..1),
   /// cross-fading over transition seconds when above 0.
   bool playAnimation(const char* name, F32 start, F32 transition);
   bool playAnimationSequence(S32 index, F32 start, F32 transition);
   bool setTimeScale(F32 scale);
   bool setTriggerActive(bool active);
   bool getTriggerActive() const { return mTriggerActive; }
   bool setDetailLevel(S32 level, F32 intra);
   S32 getDetailLevel() const { return mDetailLevel; }
   F32 getIntraDetail() const { return mIntraDetail; }

   // ---- Orientation (shape order, radians) ----
   void setShapeRotation(const Point3F& euler);
   /// The Euler angles of the current rotation, also stored as the object's angles.
   Point3F getShapeRotation();
   const QuatF& getRotationQuat() const { return mRotation; }
   void setRotationQuat(const QuatF& q) { mRotation = q; }
   void setShapeAngularVelocity(const Point3F& velocity);
   const Point3F& getShapeAngularVelocity() const { return mAngularVelocity; }
   bool isAngularVelocityActive() const { return mAngularActive; }
   void setShapeOffset(const Point3F& offset) { mOffset = offset; }
   const Point3F& getShapeOffset() const { return mOffset; }
   /// False (with the warning) unless every component is above 0.
   bool setShapeScale(const Point3F& scale);
   const Point3F& getShapeScale() const { return mScale; }

   /// The Euler angles whose setFromEuler quaternion is q.
   static Point3F quatToEuler(const QuatF& q);

   // ---- Scene object ----
   void onRemove() override;
   void integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats) override;
   void renderObject(const zypRenderArgs& render, const RectF& visible) override;
   bool saveStream(Stream& stream, U32 saveKey, U32 serial) override;
   bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(zypShape3D);

private:
   friend struct zypShape3DFields;
   friend struct zypShape3DStream;

   void dropInstance();
   bool startSequence(S32 index, F32 start, F32 transition);
   /// Calls "onAnimationTrigger" for every set trigger state; stops when a callback
   /// replaces the shape or deletes the object.
   void dispatchTriggers();
   /// The canvas rectangle of the world box on the view's pixels; false when it has none.
   bool getScreenRect(const zypPixelGrid& pixels, RectI& rect) const;
   void drawShape();

   StringTableEntry mShapeFile;
   KQShapeInstance* mInstance = nullptr;
   KQThread* mThread = nullptr;
   StringTableEntry mAnimationName;
   S32 mDetailLevel = 0;
   F32 mIntraDetail = 0.0f;
   QuatF mRotation{0.0f, 0.0f, 0.0f, 1.0f};
   Point3F mRotationEuler{0.0f, 0.0f, 0.0f};
   Point3F mAngularVelocity{0.0f, 0.0f, 0.0f};
   bool mAngularActive = false;
   bool mTriggerActive = false;
   Point3F mOffset{0.0f, 0.0f, 0.0f};
   Point3F mScale{1.0f, 1.0f, 1.0f};
   U32 mShape3DTag;
   U32 mShape3DLastSaveKey = 0;
};
