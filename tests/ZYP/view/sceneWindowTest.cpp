// The scene window in a real canvas (skipped without a display): camera moves and
// shakes timed by played-back time events, drawing through the camera, the debug
// banner, and mouse events from a journal reaching the window and the objects.
#include "../../gui/guiWindowFixture.h"

#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneStep.h"
#include "ZYP/render/zypRenderArgs.h"
#include "ZYP/view/zypSceneWindow.h"
#include "ygl/gFont.h"

#include <cstdlib>

using namespace guiTest;

namespace {

/// A scene object that keeps what the drawing handed it.
class ArgsProbe : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   zypRenderArgs seen;
   U32 draws = 0;
   /// Script run once from the next drawing, as a drawing callback runs.
   std::string drawScript;
   void renderObject(const zypRenderArgs& render, const RectF& visible) override
   {
      seen = render;
      draws++;
      if (!drawScript.empty())
      {
         const std::string script = std::move(drawScript);
         drawScript.clear();
         Con::evaluate(script.c_str());
      }
      Parent::renderObject(render, visible);
   }
   DECLARE_CONOBJECT(ArgsProbe);
};

IMPLEMENT_CONOBJECT(ArgsProbe);

class SceneWindowTest : public GuiWindowFixture
{
protected:
   zypSceneWindow* view = nullptr;
   zypSceneGraph* scene = nullptr;

   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      // 800 x 600 pixels over the default 100 x 75 camera: 8 pixels per world unit.
      eval("new zypSceneGraph(Scene);"
           "new GuiControl(Screen) { profile = GuiDefaultProfile; };"
           "new zypSceneWindow(View) { extent = \"800 600\"; };"
           "Screen.add(View); Canvas.setContent(Screen); View.setSceneGraph(Scene);");
      view = dynamic_cast<zypSceneWindow*>(Sim::findObject("View"));
      scene = dynamic_cast<zypSceneGraph*>(Sim::findObject("Scene"));
      ASSERT_TRUE(view && scene);
   }

   /// Plays time events of ms milliseconds each (every one steps the scene and draws).
   void playTime(U32 events, U32 ms)
   {
      const std::string path = (dir / "time.jrn").string();
      {
         JournalWriter journal(path);
         for (U32 i = 0; i < events; i++)
            journal.time(ms);
      }
      play(path);
   }

   F32 centreX() const
   {
      const RectF& area = view->getCurrentCamera().area;
      return area.point.x + area.extent.x / 2.0f;
   }

   static void frame() { gCanvas->renderFrame(false, false); }
};

TEST_F(SceneWindowTest, MovesFollowSteppedSceneTime)
{
   for (const char* mode : {"LINEAR", "SIGMOID"})
   {
      SCOPED_TRACE(mode);
      const bool sigmoid = std::string(mode) == "SIGMOID";
      eval(std::string("View.setCameraInterpolationMode(") + mode +
           "); View.setCurrentCameraPosition(0, 0); View.setTargetCameraPosition(100, 0); View.startCameraMove(2);");
      playTime(1, 100);
      if (sigmoid)
      {
         EXPECT_NEAR(centreX(), 0.0f, 0.01f);  // a slow start
      }
      playTime(9, 100);
      EXPECT_NEAR(centreX(), 50.0f, 0.01f);
      EXPECT_TRUE(view->getIsCameraMoving());
      // A paused scene steps no time, so the move holds.
      eval("Scene.setScenePause(true);");
      playTime(3, 100);
      EXPECT_NEAR(centreX(), 50.0f, 0.01f);
      eval("Scene.setScenePause(false);");
      playTime(11, 100);
      EXPECT_FALSE(view->getIsCameraMoving());
      EXPECT_FLOAT_EQ(centreX(), 100.0f);
   }
}

TEST_F(SceneWindowTest, ShakeFadesOverRenderTimeAndStops)
{
   playTime(1, 125);
   eval("View.startCameraShake(-10, 1);");
   EXPECT_TRUE(view->getIsCameraShaking());
   EXPECT_FLOAT_EQ(view->getShakeMagnitude(), 10.0f);
   playTime(4, 125);
   EXPECT_TRUE(view->getIsCameraShaking());
   EXPECT_FLOAT_EQ(view->getShakeMagnitude(), 5.0f);
   // The offset stays within the magnitude: half of it in window pixels, in world units.
   const Point2F offset = view->getShakeOffset();
   EXPECT_LE(std::fabs(offset.x), 10.0f * (100.0f / 800.0f) * 0.5f);
   EXPECT_LE(std::fabs(offset.y), 10.0f * (75.0f / 600.0f) * 0.5f);
   playTime(4, 125);
   EXPECT_FALSE(view->getIsCameraShaking());
   EXPECT_EQ(view->getShakeOffset(), Point2F(0.0f, 0.0f));
   // Without time there is nothing to fade: no shake.
   eval("View.startCameraShake(10, 0);");
   EXPECT_FALSE(view->getIsCameraShaking());
}

TEST_F(SceneWindowTest, MountedCameraFollowsItsObject)
{
   eval("$ball = new zypSceneObject() { Position = \"40 0\"; }; Scene.addToScene($ball);"
        "View.mount($ball, \"0 0\", 2, false);");
   // Force 2 over 0.125 s moves a quarter of the way each frame.
   playTime(1, 125);
   EXPECT_NEAR(centreX(), 10.0f, 0.001f);
   playTime(1, 125);
   EXPECT_NEAR(centreX(), 17.5f, 0.001f);
   // A step of force x elapsed of 1 or more lands on the object.
   playTime(1, 500);
   EXPECT_NEAR(centreX(), 40.0f, 0.001f);
   eval("$ball.delete();");
   playTime(1, 125);
   EXPECT_FALSE(view->getIsCameraMounted());
}

TEST_F(SceneWindowTest, DrawsObjectsThroughTheCamera)
{
   eval("$box = new zypSceneObject() { Size = \"20 20\"; Rotation = 45; }; Scene.addToScene($box);"
        "$box.setDebugOn(1);"
        "new GuiControlProfile(Red) { opaque = true; fillColor = \"255 0 0 255\"; };"
        "new GuiControl(Child) { profile = Red; position = \"700 500\"; extent = \"50 50\"; }; View.add(Child);");
   zypUpdateScene(scene, 0.1f);
   frame();
   const ColorI blue(0, 0, 255, 255);
   auto near = [&](Point2F p, const ColorI& color) {
      for (S32 dy = -1; dy <= 1; dy++)
         for (S32 dx = -1; dx <= 1; dx++)
            if (pixelAt(S32(p.x) + dx, S32(p.y) + dy) == color)
               return true;
      return false;
   };
   // The corners of the turned box lie 10 x sqrt(2) world units from its centre,
   // drawn as a diamond around the window's centre (400, 300).
   auto check = [&](F32 scale) {
      const F32 r = 14.1421356f * scale;
      const ColorI cyan(0, 255, 255, 255), teal(0, 128, 128, 255);
      for (const Point2F& d : {Point2F(0.5f, -0.5f), Point2F(0.5f, 0.5f), Point2F(-0.5f, 0.5f), Point2F(-0.5f, -0.5f),
                               Point2F(0.25f, -0.75f), Point2F(-0.75f, 0.25f)})
         EXPECT_TRUE(near(Point2F(400.0f + d.x * r, 300.0f + d.y * r), cyan)) << d.x << "," << d.y << " x " << scale;
      // The world box around it.
      EXPECT_TRUE(near(Point2F(400.0f + r, 300.0f), teal)) << scale;
      EXPECT_TRUE(near(Point2F(400.0f, 300.0f - r), teal)) << scale;
      EXPECT_EQ(pixelAt(400, 300), blue);
   };
   check(8.0f);
   EXPECT_EQ(pixelAt(725, 525), ColorI(255, 0, 0, 255));  // the child control
   // Zoom 2 doubles the box on screen.
   eval("View.setCurrentCameraZoom(2);");
   frame();
   check(16.0f);

   // Without a scene nothing is drawn, not even the children.
   eval("View.resetSceneGraph();");
   frame();
   EXPECT_EQ(pixelAt(725, 525), blue);
   EXPECT_EQ(pixelAt(400, 74), blue);
}

TEST_F(SceneWindowTest, HandsTheObjectsItsViewAndPixels)
{
   eval("$probe = new ArgsProbe() { Size = \"10 10\"; }; Scene.addToScene($probe);");
   ArgsProbe* probe = dynamic_cast<ArgsProbe*>(Sim::findObject(eval("return $probe;").c_str()));
   ASSERT_NE(probe, nullptr);
   zypUpdateScene(scene, 0.1f);
   // Zoom 2 halves the world units a pixel and the view.
   const struct
   {
      const char* zoom;
      F32 unitsPerPixel;
   } cases[] = {{"1", 0.125f}, {"2", 0.0625f}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.zoom);
      eval(std::string("View.setCurrentCameraZoom(") + c.zoom + ");");
      const U32 before = probe->draws;
      frame();
      ASSERT_GT(probe->draws, before);
      const zypRenderArgs& seen = probe->seen;
      EXPECT_TRUE(seen.throughWindow);
      EXPECT_EQ(seen.view, view->getCurrentCamera().zoomedArea);
      EXPECT_FLOAT_EQ(seen.unitsPerPixel.x, c.unitsPerPixel);
      EXPECT_FLOAT_EQ(seen.unitsPerPixel.y, c.unitsPerPixel);
      // The whole window, its world edges on the pixel edges (y running down).
      ASSERT_TRUE(seen.pixels.isValid());
      EXPECT_EQ(seen.pixels.getViewport(), RectI(0, 0, 800, 600));
      const RectF& v = seen.view;
      EXPECT_NEAR(seen.pixels.pixelX(v.point.x), 0.0, 1e-3);
      EXPECT_NEAR(seen.pixels.pixelX(F64(v.point.x) + v.extent.x), 800.0, 1e-3);
      EXPECT_NEAR(seen.pixels.pixelY(v.point.y), 600.0, 1e-3);
      EXPECT_NEAR(seen.pixels.pixelY(F64(v.point.y) + v.extent.y), 0.0, 1e-3);
   }
}

TEST_F(SceneWindowTest, ARepaintFromTheDrawingIsDropped)
{
   const char* const scripts[] = {
      "Canvas.repaint();",
      // More objects than the drawing's lists hold.
      "for ($walkI = 0; $walkI < 100; $walkI++) Scene.addToScene(new zypSceneObject() { Size = \"1 1\"; }); Canvas.repaint();",
   };
   for (const char* script : scripts)
   {
      SCOPED_TRACE(script);
      eval("$first = new ArgsProbe() { Size = \"10 10\"; }; Scene.addToScene($first);"
           "$second = new ArgsProbe() { Size = \"10 10\"; }; Scene.addToScene($second);");
      ArgsProbe* first = dynamic_cast<ArgsProbe*>(Sim::findObject(eval("return $first;").c_str()));
      ArgsProbe* second = dynamic_cast<ArgsProbe*>(Sim::findObject(eval("return $second;").c_str()));
      ASSERT_TRUE(first && second);
      zypUpdateScene(scene, 0.1f);
      first->drawScript = second->drawScript = script;
      frame();
      // Each ran its script, and nothing was drawn twice.
      EXPECT_TRUE(first->drawScript.empty() && second->drawScript.empty());
      EXPECT_EQ(first->draws, 1u);
      EXPECT_EQ(second->draws, 1u);
      eval("Scene.clearScene();");
   }
}

TEST_F(SceneWindowTest, DebugBannerGrowsWithFixedRatePhysics)
{
   GFont* font = view->getDebugFont();
   if (!font)
      GTEST_SKIP() << "no banner font";
   eval("View.setDebugBanner(\"Liberation Mono\", 12, \"1 1 1\", \"1 0 0 1\"); Scene.setDebugOn(0);");
   font = view->getDebugFont();
   ASSERT_NE(font, nullptr);
   const S32 h = S32(font->getHeight());
   zypUpdateScene(scene, 0.1f);
   frame();
   const ColorI red(255, 0, 0, 255);
   const ColorI blue(0, 0, 255, 255);
   EXPECT_EQ(pixelAt(795, 2), red);
   EXPECT_EQ(pixelAt(795, 8 * h + 14), red);
   EXPECT_EQ(pixelAt(795, 8 * h + 18), blue);
   // Text is drawn in white on the banner.
   int ink = 0;
   for (S32 x = 8; x < 300; x++)
      ink += pixelAt(x, 8 + h / 2).green > 128;
   EXPECT_GT(ink, 10);
   eval("Scene.setScenePhysicsFPSActive(true);");
   frame();
   EXPECT_EQ(pixelAt(795, 10 * h + 14), red);
   EXPECT_EQ(pixelAt(795, 10 * h + 18), blue);
   eval("Scene.setDebugOff(0);");
   frame();
   EXPECT_EQ(pixelAt(795, 2), blue);
}

TEST_F(SceneWindowTest, JournalMouseReachesWindowAndObjectsFrontFirst)
{
   // Two overlapping objects (the second added is in front) and one that ignores the mouse.
   eval("$log = \"\";"
        "function View::onMouseDown(%this, %mod, %point, %clicks) { $log = $log @ \"window down \" @ %point @ \" \" @ %clicks @ \";\"; }"
        "function View::onMouseMove(%this, %mod, %point, %clicks) { $log = $log @ \"window move;\"; }"
        "function View::onMouseEnter(%this, %mod, %point, %clicks) { $log = $log @ \"window enter;\"; }"
        "function View::onMouseLeave(%this, %mod, %point, %clicks) { $log = $log @ \"window leave;\"; }"
        "function zypSceneObject::onMouseEnter(%this, %mod, %point, %clicks) { $log = $log @ %this.getName() @ \" enter;\"; }"
        "function zypSceneObject::onMouseLeave(%this, %mod, %point, %clicks) { $log = $log @ %this.getName() @ \" leave;\"; }"
        "function zypSceneObject::onMouseMove(%this, %mod, %point, %clicks) { $log = $log @ %this.getName() @ \" move;\"; }"
        "function zypSceneObject::onMouseDown(%this, %mod, %point, %clicks) { $log = $log @ %this.getName() @ \" down \" @ %point @ \";\"; }"
        "new zypSceneObject(Back) { Position = \"0 0\"; }; Scene.addToScene(Back); Back.setUseMouseEvents(true);"
        "new zypSceneObject(Front) { Position = \"2 2\"; }; Scene.addToScene(Front); Front.setUseMouseEvents(true);"
        "new zypSceneObject(Deaf) { Position = \"1 1\"; }; Scene.addToScene(Deaf);"
        "new GuiControl(Side) { profile = GuiDefaultProfile; extent = \"800 600\"; };");
   const std::string path = (dir / "mouse.jrn").string();
   {
      JournalWriter journal(path);
      journal.time(32);
      journal.move(408, 308);  // world (1, 1): all three objects
      journal.time(32);
      journal.write(mouseButton(256, true));
      journal.write(mouseButton(256, false));
      journal.time(32);
   }
   play(path);
   // With the defaults only the window hears the mouse.
   EXPECT_EQ(eval("return $log;"), "window move;window down 1.000000 1.000000 1;");

   eval("$log = \"\"; View.setUseObjectMouseEvents(true); View.setUseWindowMouseEvents(false);");
   {
      JournalWriter journal(path);
      journal.move(409, 308);
      journal.time(32);
      journal.write(mouseButton(256, true));
      journal.write(mouseButton(256, false));
      journal.time(32);
      journal.move(448, 348);  // world (6, 6): only the front object
      journal.time(32);
      journal.move(600, 300);  // world (25, 0): nothing
      journal.time(32);
   }
   play(path);
   EXPECT_EQ(eval("return $log;"),
             "Front enter;Back enter;Front move;Back move;"
             "Front down 1.125000 1.000000;Back down 1.125000 1.000000;"
             "Back leave;Front move;"
             "Front leave;");
   EXPECT_TRUE(view->getObjectsUnderMouse().empty());

   // Enter and leave reach the window even with its mouse events off.
   eval("$log = \"\"; View.setExtent(400, 600); Screen.add(Side); Side.setPosition(400, 0);");
   {
      JournalWriter journal(path);
      journal.move(500, 100);
      journal.time(32);
      journal.move(100, 100);
      journal.time(32);
      journal.move(500, 100);
      journal.time(32);
   }
   play(path);
   EXPECT_EQ(eval("return $log;"), "window leave;window enter;window leave;");
}

TEST_F(SceneWindowTest, LockedMouseKeepsTheDragOutsideTheWindow)
{
   eval("$log = \"\"; View.setExtent(400, 600); View.setLockMouse(true);"
        "new GuiControl(Side) { profile = GuiDefaultProfile; position = \"400 0\"; extent = \"400 600\"; };"
        "Screen.add(Side);"
        "function View::onMouseDragged(%this, %mod, %point, %clicks) { $log = $log @ \"drag \" @ %point @ \";\"; }"
        "function View::onMouseUp(%this, %mod, %point, %clicks) { $log = $log @ \"up;\"; }");
   const std::string path = (dir / "drag.jrn").string();
   {
      JournalWriter journal(path);
      journal.move(200, 300);
      journal.time(32);
      journal.write(mouseButton(256, true));
      journal.move(600, 300);
      journal.time(32);
      journal.write(mouseButton(256, false));
      journal.move(650, 300);
      journal.time(32);
   }
   play(path);
   // 400 x 600 pixels now show the 100 x 75 camera: 4 pixels per unit across.
   const std::string log = eval("return $log;");
   EXPECT_NE(log.find("drag 100.000000 0.000000;up;"), std::string::npos) << log;
   EXPECT_EQ(log.find("drag", log.find("up;")), std::string::npos) << log;
}

}  // namespace

namespace {

TEST_F(SceneWindowTest, OnlyAResizeThatChangesSomethingCallsOnExtentChange)
{
   eval("function View::onExtentChange(%this, %bounds) { $extents = $extents @ %bounds @ \";\"; }"
        "$extents = \"\"; View.resize(0, 0, 800, 600); View.resize(1, 2, 800, 600); View.resize(1, 2, 800, 600);"
        "View.resize(1, 2, 300, 200); View.resize(1, 2, 300, 200);");
   EXPECT_EQ(eval("return $extents;"), "1 2 800 600;1 2 300 200;");
   eval("$extents = \"\";");
}

TEST_F(SceneWindowTest, CursorMovesToWorldPointsAndBack)
{
   eval("View.setMousePosition(\"10 5\");");
   // World (10, 5) is window pixel (480, 340) at 8 pixels per unit.
   EXPECT_EQ(eval("return Canvas.getCursorPos();"), "480 340");
   EXPECT_EQ(eval("return View.getMousePosition();"), "10.000000 5.000000");
   EXPECT_EQ(eval("return View.getCanvasPoint(3, 4);"), "3 4");
   eval("View.setPosition(100, 50); View.setMousePosition(0, 0);");
   EXPECT_EQ(eval("return Canvas.getCursorPos();"), "500 350");
   EXPECT_EQ(eval("return View.getCanvasPoint(\"3 4\");"), "103 54");
   // Whole-number window points are clamped on entry as decimal ones are.
   EXPECT_EQ(eval("return View.getCanvasPoint(2147483647, -2147483648);"), "268435556 -268435406");
   EXPECT_EQ(eval("return View.getCanvasPoint(\"-99999999999 99999999999\");"), "-268435356 268435506");
   // Without a scene the cursor stays and a warning says why.
   eval("View.resetSceneGraph(); View.setMousePosition(20, 20);");
   EXPECT_EQ(eval("return Canvas.getCursorPos();"), "500 350");
   EXPECT_TRUE(printed("zypSceneWindow::setMousePosition() - No scene attached to window!"));
   EXPECT_EQ(eval("return $EventModifier::CTRL SPC $EventModifier::ALT SPC $EventModifier::RSHIFT;"), "12 48 2");
}

}  // namespace
