// GUI controls a scene window keeps placed over scene objects.
#include "ZYP/view/zypSceneWindow.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "console/console.h"
#include "gui/core/guiControl.h"
#include "math/mathPixel.h"

// Keeps GUI controls over scene objects as this window's camera shows them. attachObjectGui
// records the pair on the object and makes the control a child of the window, since the positions
// worked out later are relative to the window. placeAttachedControl takes the control back from
// the object and turns world units into window pixels: it subtracts the view's minimum and divides
// by the world units per pixel.
void zypSceneWindow::attachObjectGui(zypSceneObject* object, GuiControl* control, bool sizeControl)
{
   // Runs before the check below, so a refused control still ends the object's earlier attachment.
   object->detachGui();
   // The window cannot take in the control that holds it.
   if (control->isDescendant(this))
   {
      Con::warnf("zypSceneObject::attachGui() - GuiControl %s holds the zypSceneWindow!", control->getIdString());
      return;
   }
   object->setAttachedGui(control, this, this, sizeControl);
   if (control->getParent() != this)
   {
      if (SimGroup* parent = control->getGroup())
         parent->removeObject(control);
      addObject(control);
   }
}

void zypSceneWindow::placeAttachedControl(zypSceneObject* object)
{
   GuiControl* control = static_cast<GuiControl*>(object->getAttachedGuiControl());
   // World positions of one scene mean nothing in another scene's camera, so a mismatch ends the
   // attachment.
   if (static_cast<SimObject*>(getSceneGraph()) != static_cast<SimObject*>(object->getSceneGraph()))
   {
      Con::warnf("zypSceneObject::updateAttachedGui() - zypSceneWindow is not attached to my zypSceneGraph!");
      object->detachGui();
      return;
   }
   // The record is read as it stands, not recomputed; worldPerPixel must be nonzero by now.
   const zypCameraView& view = getCurrentCamera();
   const Point2F origin = view.viewMin;
   const Point2F perPixel = view.worldPerPixel;
   const RectF& box = object->getWorldBox();
   Point2I position;
   Point2I extent = control->getExtent();
   if (object->getSizeAttachedGui())
   {
      // With origin 0 and 0.5 units per pixel, a box from 10 to 30 gives 20 and 60: position 20,
      // width 40.
      const F32 left = (box.point.x - origin.x) / perPixel.x;
      const F32 top = (box.point.y - origin.y) / perPixel.y;
      const F32 right = (box.point.x + box.extent.x - origin.x) / perPixel.x;
      const F32 bottom = (box.point.y + box.extent.y - origin.y) / perPixel.y;
      position.set(toPixel(left), toPixel(top));
      extent.set(toPixel(right - left), toPixel(bottom - top));
   }
   else
   {
      // Centres the control and keeps its size: object at 20, origin 0, 0.5 units per pixel and
      // width 30 give 40 - 15 = 25.
      const F32 x = (object->getPosition().x - origin.x) / perPixel.x - F32(extent.x / 2);
      const F32 y = (object->getPosition().y - origin.y) / perPixel.y - F32(extent.y / 2);
      position.set(toPixel(x), toPixel(y));
   }
   control->resize(position, extent);
}
