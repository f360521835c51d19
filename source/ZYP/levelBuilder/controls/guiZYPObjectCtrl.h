#pragma once
// guiZYPObjectCtrl: a radio button showing a live picture of one 2D scene object,
// drawn by the object's own render operation into the button's inset area (narrowed
// or flattened to the object's proportions), with a caption over it.
#include "ZYP/core/zypSceneObject.h"
#include "gui/controls/guiButtonCtrl.h"

class guiZYPObjectCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   guiZYPObjectCtrl();
   ~guiZYPObjectCtrl() override;
   static void initPersistFields();

   // ---- GuiControl ----
   bool onWake() override;
   void onSleep() override;
   /// Wakes again after the inspector's changes, then takes the "sceneObject" field.
   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   /// "onDoubleClick" on a pressed button released with an even click count.
   void onMouseUp(const GuiEvent& event) override;
   /// "onMouseDragged" only.
   void onMouseDragged(const GuiEvent& event) override;

   // ---- Object and caption ----
   /// Shows the named (or numbered) scene object; "" or anything else shows none.
   void setSceneObject(const char* name);
   zypSceneObject* getSceneObject() const { return mSceneObject; }
   StringTableEntry getSceneObjectName() const { return mSceneObjectName; }
   void setCaption(const char* caption);
   StringTableEntry getCaption() const { return mCaption; }
   S32 getRenderMargin() const { return mRenderMargin; }

   /// The viewport the picture of an object of objectSize takes inside area: the
   /// area narrowed (tall objects) or flattened (wide ones) to the object's ratio,
   /// centred. Empty for an object without area.
   static RectI pictureViewport(const RectI& area, const Point2F& objectSize);

   DECLARE_CONOBJECT(guiZYPObjectCtrl);

private:
   SimObjectPtr<zypSceneObject> mSceneObject;
   StringTableEntry mSceneObjectName;
   S32 mRenderMargin;
   StringTableEntry mCaption;

   void renderBackground(const RectI& bounds, GuiControlProfile* profile);
   void renderPicture(const RectI& area, const RectI& control, GuiControlProfile* profile);
   void renderCaption(const RectI& bounds, GuiControlProfile* profile);
};
