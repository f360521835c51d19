/*
 * Holds the state that concrete tools build on: whether the tool is active and which window it was
 * activated with. onActivate sets both and onDeactivate clears both, while the event slots here
 * decline their events until a subclass overrides them. The window is watched through a delete
 * notification, so its disappearance ends the activation instead of leaving a stale pointer. The
 * two nut helpers draw directly with OpenGL in canvas pixels, using the tool's nut size and
 * colours.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderBaseTool.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"
#include "console/console.h"
#include "console/consoleNamespace.h"
#include "console/consoleRegistry.h"
#include "platform/glEntryPoints.h"
#include "ygl/dgl.h"

IMPLEMENT_CONOBJECT(LevelBuilderBaseTool);

LevelBuilderBaseTool::LevelBuilderBaseTool()
   : mToolName(StringTable->insert("Base Tool")), mToolTexture(StringTable->insert(""))
{
}

LevelBuilderBaseTool::~LevelBuilderBaseTool()
{
   // Withdraws the delete notification, so the window keeps no reference to a destroyed tool.
   watchWindow(nullptr);
}

// ---- Registration ----

bool LevelBuilderBaseTool::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Only a named tool gets linked; an unnamed one keeps the namespace the parent gave it.
   if (getName() && getName()[0])
      mNameSpace = mLinks.link(StringTable->insert(getClassName()), nullptr, nullptr, getName());
   return true;
}

// Deactivation comes first, while the tool is still registered and its namespace links are in
// place for any script callbacks an override makes.
void LevelBuilderBaseTool::onRemove()
{
   if (mActive)
      onDeactivate();
   watchWindow(nullptr);
   mLinks.unlink();
   Parent::onRemove();
}

void LevelBuilderBaseTool::onDeleteNotify(SimObject* object)
{
   if (object == mToolWindow)
   {
      // Cleared before onDeactivate, so that overrides see no window through getToolWindow, and
      // watchWindow(nullptr) returns early instead of calling clearNotify on the object being
      // deleted.
      mToolWindow = nullptr;
      if (mActive)
         onDeactivate();
   }
   Parent::onDeleteNotify(object);
}

void LevelBuilderBaseTool::watchWindow(SimObject* window)
{
   // Returning here for the same window avoids registering a second notification for it.
   if (mToolWindow == window)
      return;
   if (mToolWindow)
      mToolWindow->clearNotify(this);
   mToolWindow = window;
   if (mToolWindow)
      mToolWindow->deleteNotify(this);
}

LevelBuilderSceneWindow* LevelBuilderBaseTool::getToolWindow() const
{
   // The downcast holds because onActivate is the one place that stores a non-null window, and it
   // takes a LevelBuilderSceneWindow.
   return static_cast<LevelBuilderSceneWindow*>(mToolWindow);
}

// ---- Default slots ----

bool LevelBuilderBaseTool::onAcquireObject(zypSceneObject*)
{
   return mActive;
}

void LevelBuilderBaseTool::onRelinquishObject(zypSceneObject*) {}
bool LevelBuilderBaseTool::onMouseMove(LevelBuilderSceneWindow*, const MouseStatus&) { return false; }
bool LevelBuilderBaseTool::onMouseDown(LevelBuilderSceneWindow*, const MouseStatus&) { return false; }
bool LevelBuilderBaseTool::onMouseUp(LevelBuilderSceneWindow*, const MouseStatus&) { return false; }
bool LevelBuilderBaseTool::onMouseDragged(LevelBuilderSceneWindow*, const MouseStatus&) { return false; }
bool LevelBuilderBaseTool::onRightMouseDown(LevelBuilderSceneWindow*, const MouseStatus&) { return false; }
bool LevelBuilderBaseTool::onRightMouseUp(LevelBuilderSceneWindow*, const MouseStatus&) { return false; }
bool LevelBuilderBaseTool::onRightMouseDragged(LevelBuilderSceneWindow*, const MouseStatus&) { return false; }
bool LevelBuilderBaseTool::onMiddleMouseDown(LevelBuilderSceneWindow*, const MouseStatus&) { return false; }
bool LevelBuilderBaseTool::onMiddleMouseUp(LevelBuilderSceneWindow*, const MouseStatus&) { return false; }
bool LevelBuilderBaseTool::onMiddleMouseDragged(LevelBuilderSceneWindow*, const MouseStatus&) { return false; }
bool LevelBuilderBaseTool::onMouseWheelUp(LevelBuilderSceneWindow*, const MouseStatus&) { return false; }
bool LevelBuilderBaseTool::onMouseWheelDown(LevelBuilderSceneWindow*, const MouseStatus&) { return false; }
bool LevelBuilderBaseTool::onKeyDown(LevelBuilderSceneWindow*, const GuiEvent&) { return false; }
bool LevelBuilderBaseTool::onKeyUp(LevelBuilderSceneWindow*, const GuiEvent&) { return false; }
bool LevelBuilderBaseTool::onKeyRepeat(LevelBuilderSceneWindow*, const GuiEvent&) { return false; }
void LevelBuilderBaseTool::onRenderGraph(LevelBuilderSceneWindow*) {}

// ---- Activation ----

bool LevelBuilderBaseTool::onActivate(LevelBuilderSceneWindow* window)
{
   // An active tool refuses even another window; it must be deactivated before it can move there.
   if (mActive || !window || !window->getSceneEdit())
      return false;
   mActive = true;
   watchWindow(window);
   return true;
}

void LevelBuilderBaseTool::onDeactivate()
{
   mActive = false;
   watchWindow(nullptr);
}

// ---- Name and texture ----

void LevelBuilderBaseTool::setToolName(const char* name)
{
   mToolName = StringTable->insert(name ? name : "");
}

void LevelBuilderBaseTool::setToolTexture(const char* name)
{
   mToolTexture = StringTable->insert(name ? name : "");
}

// ---- Drawing ----

void LevelBuilderBaseTool::drawSizingNut(S32 x, S32 y) const
{
   // A nut at the edge of the S32 range keeps its corners inside it.
   const F32 n = F32(mNutSize);
   // The offsets are added as floats, so the sum cannot overflow S32 before toPixel converts it.
   auto corner = [x, y](F32 dx, F32 dy) {
      return Point2I(toPixel(F32(x) + dx), toPixel(F32(y) + dy));
   };
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   // The fill starts one pixel further in than the outline: with size 3 at x = 100 it runs from 98
   // to 103, the outline from 97 to 103.
   drawFilledRectFromCorners(corner(1.0f - n, 1.0f - n), mNutFillColor, corner(n, n));
   drawRectOutlineFromCorners(corner(-n, -n), mNutOutlineColor, corner(n, n));
}

void LevelBuilderBaseTool::drawArrowNut(S32 x, S32 y) const
{
   const F32 n = F32(mNutSize);
   // The half pixel puts the vertices at pixel centres: x = 100 with size 3 gives a left side of
   // 97.5 and a right side of 103.5.
   const F32 cx = F32(x) + 0.5f;
   const F32 cy = F32(y) + 0.5f;
   const F32 left = cx - n, right = cx + n, top = cy - n, bottom = cy + n, point = cy + 2.0f * n;
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   glColor4ub(mNutFillColor.red, mNutFillColor.green, mNutFillColor.blue, mNutFillColor.alpha);
   // The first four vertices form the square as two triangles; the fifth joins the bottom corners
   // to the tip, which lies two nut sizes below the centre.
   glBegin(GL_TRIANGLE_STRIP);
   glVertex2f(left, top);
   glVertex2f(right, top);
   glVertex2f(left, bottom);
   glVertex2f(right, bottom);
   glVertex2f(cx, point);
   glEnd();
   glColor4ub(mNutOutlineColor.red, mNutOutlineColor.green, mNutOutlineColor.blue, mNutOutlineColor.alpha);
   glBegin(GL_LINE_STRIP);
   glVertex2f(left, top);
   glVertex2f(right, top);
   glVertex2f(right, bottom);
   glVertex2f(cx, point);
   glVertex2f(left, bottom);
   glVertex2f(left, top);
   glEnd();
}
