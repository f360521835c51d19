// The canvas in a real window (skipped without a display): creation, layers and their
// callbacks, accelerators, clicks counted on the game clock from a played-back journal,
// the mouse lock, and the cursor read back from the frame.
#include "guiWindowFixture.h"
#include "host/hostMessageQueue.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace guiTest;

namespace {

/// A control that records what the canvas sends it.
class RecordingCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   std::vector<std::string> calls;
   void onMouseDown(const GuiEvent& event) override
   {
      calls.push_back("down" + std::to_string(event.mouseClickCount));
   }
   void onMouseUp(const GuiEvent&) override { calls.push_back("up"); }
   void onMouseEnter(const GuiEvent&) override { calls.push_back("enter"); }
   void onMouseLeave(const GuiEvent&) override { calls.push_back("leave"); }
   void onMouseDragged(const GuiEvent&) override { calls.push_back("dragged"); }
   void onLoseFirstResponder() override
   {
      calls.push_back("lost");
      Parent::onLoseFirstResponder();
   }
   DECLARE_CONOBJECT(RecordingCtrl);
};
IMPLEMENT_CONOBJECT(RecordingCtrl);

class GuiCanvasTest : public GuiWindowFixture
{
protected:
   /// The collected lines the layer callbacks of the test printed.
   static std::vector<std::string> calls()
   {
      std::vector<std::string> out;
      for (const std::string& line : lines())
         for (const char* prefix : {"wake ", "sleep ", "push ", "pop "})
            if (line.rfind(prefix, 0) == 0)
               out.push_back(line);
      return out;
   }

   RecordingCtrl* makeRecorder(const char* name)
   {
      RecordingCtrl* ctrl = new RecordingCtrl;
      EXPECT_TRUE(ctrl->registerObject(name));
      Sim::getGuiGroup()->addObject(ctrl);
      return ctrl;
   }
};

TEST_F(GuiCanvasTest, SecondCreateCanvasFails)
{
   EXPECT_EQ(EngineServices::canvas(), static_cast<CanvasService*>(gCanvas));
   EXPECT_EQ(eval("return Canvas.getId() == " + std::to_string(gCanvas->getId()) + ";"), "1");
   lines().clear();
   EXPECT_EQ(eval("return createCanvas(\"Again\");"), "0");
   EXPECT_TRUE(printed("CreateCanvas: canvas has already been instantiated"));
   // A long title is cut at a character boundary within 255 bytes.
   std::string title;
   for (int i = 0; i < 200; i++)
      title += "\xC3\xA9";  // two bytes each
   eval("setCanvasTitle(\"" + title + "\");");
   EXPECT_EQ(std::strlen(gPlatformState.windowTitle), 254u);
   EXPECT_EQ(std::string(gPlatformState.windowTitle), title.substr(0, 254));
}

TEST_F(GuiCanvasTest, LayersKeepOrderAndCallbacks)
{
   eval("function GuiControl::onWake(%this) { echo(\"wake\" SPC %this.getName()); }"
        "function GuiControl::onSleep(%this) { echo(\"sleep\" SPC %this.getName()); }"
        "function GuiControl::onDialogPush(%this) { echo(\"push\" SPC %this.getName()); }"
        "function GuiControl::onDialogPop(%this) { echo(\"pop\" SPC %this.getName()); }"
        "new GuiControl(Content); new GuiControl(Second); new GuiControl(D1); new GuiControl(D2); new GuiControl(D3);"
        "function order() { %s = \"\"; for (%i = 0; %i < Canvas.getCount(); %i++)"
        " %s = %s SPC Canvas.getObject(%i).getName(); return trim(%s); }");
   lines().clear();
   eval("Canvas.setContent(Content); Canvas.pushDialog(D1, 2); Canvas.pushDialog(D2, 1); Canvas.pushDialog(D3, 2);");
   EXPECT_EQ(eval("return order();"), "Content D2 D1 D3");
   EXPECT_EQ(calls(), (std::vector<std::string>{"wake Content", "wake D1", "push D1", "wake D2", "push D2",
                                                "wake D3", "push D3"}));
   EXPECT_EQ(eval("return Canvas.getContent() == Content.getId();"), "1");

   // A new content keeps the dialogs; the old one goes back to GuiGroup asleep.
   lines().clear();
   eval("Canvas.setContent(Second);");
   EXPECT_EQ(eval("return order();"), "Second D2 D1 D3");
   EXPECT_EQ(eval("return Content.getGroup().getName() SPC Content.isAwake();"), "GuiGroup 0");

   lines().clear();
   eval("Canvas.popLayer(2); Canvas.popDialog(D2);");
   EXPECT_EQ(eval("return order();"), "Second D1");
   EXPECT_EQ(calls(), (std::vector<std::string>{"pop D3", "sleep D3", "pop D2", "sleep D2"}));
   // A control that is no layer is left alone; an absent layer pops the content.
   eval("Canvas.popDialog(Content); Canvas.popLayer(7);");
   EXPECT_EQ(eval("return order();"), "D1");
   lines().clear();
   eval("Canvas.setContent(NoSuchControl); Canvas.pushDialog(\"\");");
   EXPECT_TRUE(printed("setContent(): Invalid control: NoSuchControl"));
   EXPECT_TRUE(printed("pushDialog(): Invalid control: "));
}

TEST_F(GuiCanvasTest, AcceleratorsFollowTheTopLayer)
{
   eval("new GuiControl(Page) { accelerator = \"a\"; command = \"echo(\\\"page\\\");\"; };"
        "new GuiControl(Dialog) { accelerator = \"b\"; command = \"echo(\\\"dialog\\\");\"; };"
        "Page.setActive(true); Dialog.setActive(true); Canvas.setContent(Page);");
   const U16 keyA = 33, keyB = 34;
   EXPECT_EQ(gCanvas->getAcceleratorCount(), 1u) << testing::PrintToString(lines());
   lines().clear();
   EXPECT_TRUE(gCanvas->processInputEvent(key(keyA, InputActionMake)));
   EXPECT_TRUE(printed("page"));
   eval("Canvas.pushDialog(Dialog);");
   lines().clear();
   EXPECT_FALSE(gCanvas->processInputEvent(key(keyA, InputActionMake)));
   EXPECT_TRUE(gCanvas->processInputEvent(key(keyB, InputActionMake)));
   EXPECT_EQ(lines(), std::vector<std::string>{"dialog"});
   // A repeat goes to the accelerator too; the canvas takes every repeat.
   EXPECT_TRUE(gCanvas->processInputEvent(key(keyB, InputActionRepeat)));
   EXPECT_TRUE(gCanvas->processInputEvent(key(keyA, InputActionRepeat)));
   // Deleting the accelerated control leaves no entry behind to call.
   eval("Dialog.delete();");
   EXPECT_FALSE(gCanvas->processInputEvent(key(keyB, InputActionMake)));
}

TEST_F(GuiCanvasTest, TabWrapsShiftTabGoesBackAndADeletedFocusIsForgotten)
{
   eval("new GuiControlProfile(Box) { tab = false; canKeyFocus = false; };"
        "new GuiControlProfile(Stop) { tab = true; canKeyFocus = true; };"
        "new GuiControl(Form) { profile = Box; };");
   RecordingCtrl* stops[3];
   for (int i = 0; i < 3; i++)
   {
      const std::string name(1, char('A' + i));
      stops[i] = makeRecorder(name.c_str());
      eval(name + ".setProfile(Stop); " + name + ".setActive(true); Form.addGuiControl(" + name + ");");
   }
   eval("Canvas.setContent(Form);");
   auto focus = [&]() {
      GuiControl* responder = gCanvas->getFirstResponder();
      return std::string(responder && responder->getName() ? responder->getName() : "none");
   };
   const U16 tab = 2;
   EXPECT_EQ(focus(), "A");
   std::string seen;
   for (int i = 0; i < 3; i++)
   {
      EXPECT_TRUE(gCanvas->processInputEvent(key(tab, InputActionMake)));
      seen += focus();
   }
   // Names keep the spelling the string table met first (another test may have used it).
   EXPECT_STRCASEEQ(seen.c_str(), "BCA");  // wraps to the first stop
   stops[0]->calls.clear();
   EXPECT_TRUE(gCanvas->processInputEvent(key(tab, InputActionMake, InputModLeftShift)));
   EXPECT_EQ(focus(), "C");  // back, wrapping to the last stop
   EXPECT_EQ(stops[0]->calls, std::vector<std::string>{"lost"});  // told once
   // Tab with control held moves nothing (and no accelerator takes it).
   EXPECT_FALSE(gCanvas->processInputEvent(key(tab, InputActionMake, InputModLeftControl)));
   EXPECT_EQ(focus(), "C");

   // Deleting the focused control, then keys: nothing reaches it.
   eval("C.delete();");
   EXPECT_EQ(focus(), "none");
   EXPECT_FALSE(gCanvas->processInputEvent(key(33, InputActionMake)));
   EXPECT_TRUE(gCanvas->processInputEvent(key(33, InputActionRepeat)));
   EXPECT_FALSE(gCanvas->processInputEvent(key(33, InputActionBreak)));
   EXPECT_TRUE(gCanvas->processInputEvent(key(tab, InputActionMake)));
   EXPECT_EQ(focus(), "A");
}

TEST_F(GuiCanvasTest, JournalClicksCountOnTheGameClock)
{
   RecordingCtrl* ctrl = makeRecorder("Clicker");
   gCanvas->setContent(ctrl);
   ctrl->calls.clear();

   // Time events drive the game clock during playback.
   const std::string journal = (dir / "clicks.jrn").string();
   {
      std::ofstream out(journal, std::ios::binary);
      auto time = [&](U32 ms) {
         TimeEvent event{};
         event.elapsedMs = ms;
         out.write(reinterpret_cast<const char*>(&event), sizeof(event));
      };
      auto click = [&]() {
         for (bool make : {true, false})
         {
            InputEvent event = mouseButton(256, make);
            out.write(reinterpret_cast<const char*>(&event), sizeof(event));
         }
      };
      time(100);
      click();
      time(300);
      click();  // 300 ms after the first press: a double click
      time(700);
      click();  // 700 ms later: a single click again
      time(20);
      InputEvent right = mouseButton(257, true);
      out.write(reinterpret_cast<const char*>(&right), sizeof(right));
      time(20);
      click();  // a left press after a right press starts at 1
   }
   ASSERT_TRUE(game.playJournal(journal.c_str(), false));
   for (int i = 0; i < 40 && game.getJournalMode() == GameInterface::JournalPlay; i++)
      game.journalProcess();
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
   EXPECT_EQ(ctrl->calls, (std::vector<std::string>{"down1", "up", "down2", "up", "down1", "up", "down1", "up"}));
   EXPECT_EQ(accumulatedRealTime, 1140u);
}

TEST_F(GuiCanvasTest, MouseLockSendsEnterAndLeaveOnlyToTheLockedControl)
{
   eval("new GuiControl(Screen) { profile = GuiDefaultProfile; extent = \"800 600\"; };");
   GuiControl* screen = dynamic_cast<GuiControl*>(Sim::findObject("Screen"));
   RecordingCtrl* left = makeRecorder("LeftBox");
   RecordingCtrl* right = makeRecorder("RightBox");
   screen->addObject(left);
   screen->addObject(right);
   left->resize(Point2I(0, 0), Point2I(100, 100));
   right->resize(Point2I(200, 0), Point2I(100, 100));
   gCanvas->setContent(screen);

   auto moveTo = [&](S32 x, S32 y) {
      MouseMoveEvent move{};
      move.x = x;
      move.y = y;
      gCanvas->processMouseMoveEvent(move);
   };
   moveTo(10, 10);
   EXPECT_EQ(gCanvas->getMouseControl(), left);
   left->calls.clear();
   gCanvas->mouseLock(left);
   moveTo(250, 10);  // over the other box: only the locked one hears of it
   moveTo(20, 20);
   EXPECT_TRUE(right->calls.empty());
   EXPECT_EQ(left->calls, (std::vector<std::string>{"leave", "enter"}));
   moveTo(250, 10);
   left->calls.clear();
   gCanvas->mouseUnlock(left);
   EXPECT_EQ(right->calls, std::vector<std::string>{"enter"});
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);

   // Deleting the control under the mouse clears the canvas's reference.
   right->deleteObject();
   EXPECT_EQ(gCanvas->getMouseControl(), nullptr);
   EXPECT_EQ(eval("return Canvas.getCursorPos();"), "250 10");
}

TEST_F(GuiCanvasTest, TooltipShowsAfterTheHoverTime)
{
   eval("new GuiControlProfile(Tip) { fillColor = \"255 255 0 255\"; borderColor = \"0 0 0 255\"; };"
        "new GuiControl(Slow) { profile = GuiDefaultProfile; tooltipprofile = Tip; tooltip = \"Hi\";"
        " hovertime = 100000; };"
        "new GuiControl(Quick) { profile = GuiDefaultProfile; tooltipprofile = Tip; tooltip = \"Hi\";"
        " hovertime = 0; };"
        "Canvas.setContent(Slow); Canvas.setCursorPos(100, 100);");
   MouseMoveEvent move{};
   move.x = 100;
   move.y = 100;
   gCanvas->processMouseMoveEvent(move);
   const ColorI yellow(255, 255, 0, 255), blue(0, 0, 255, 255);
   // The first frame starts the hover; the box would open below and right of the cursor.
   for (int frame = 0; frame < 2; frame++)
      gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(102, 101), blue);
   eval("Canvas.setContent(Quick);");
   gCanvas->processMouseMoveEvent(move);
   for (int frame = 0; frame < 2; frame++)
      gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(102, 101), yellow);
   EXPECT_EQ(pixelAt(100, 100), ColorI(255, 0, 0, 255));  // the cursor goes over it
}

TEST_F(GuiCanvasTest, ControlBordersNearTheS32LimitsStayInRange)
{
   eval("new GuiControlProfile(Bordered) { opaque = true; border = 1; };"
        "new GuiControl(Framed) { profile = Bordered; extent = \"800 600\"; };"
        "Canvas.setContent(Framed);");
   GuiControl* framed = dynamic_cast<GuiControl*>(Sim::findObject("Framed"));
   ASSERT_TRUE(framed);
   const RectI clip(0, 0, 800, 600);
   for (S32 border = 1; border <= 5; border++)
   {
      eval("Bordered.border = " + std::to_string(border) + ";");
      for (const Point2I& offset : {Point2I(0x7fffff00, 0x7fffff00), Point2I(-0x7fffffff - 1, -0x7fffffff - 1)})
         framed->onRender(offset, clip);  // no signed overflow reported by the sanitizer
   }
   // On screen the border is drawn as before.
   eval("Bordered.border = 1; Bordered.borderColor = \"255 0 0 255\"; Bordered.fillColor = \"0 0 255 255\";");
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(0, 300), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixelAt(400, 300), ColorI(0, 0, 255, 255));
}

TEST_F(GuiCanvasTest, AControlTreeAtItsDepthLimitDrawsResizesAndDeletes)
{
   // 99 controls under the canvas (100 levels with it), each 1 pixel in from its
   // parent and sized with it; the deepest is red, the rest blue.
   eval("new GuiControlProfile(DeepRed) { opaque = true; fillColor = \"255 0 0 255\"; };"
        "$parent = new GuiControl(DeepTop) { extent = \"800 600\"; };"
        "for ($i = 1; $i < 99; $i++) {"
        "  $child = new GuiControl() { position = \"1 1\"; extent = \"700 500\"; horizSizing = \"width\";"
        "                              vertSizing = \"height\"; };"
        "  $parent.add($child); $parent = $child; }"
        "$parent.profile = DeepRed; Canvas.setContent(DeepTop);"
        "$parent.add(new GuiControl(TooDeep));");
   EXPECT_EQ(eval("return $parent.isAwake() && TooDeep.getGroup() != $parent.getId();"), "1");
   EXPECT_TRUE(printed("the control tree would be deeper than 100 controls"));
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(400, 300), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixelAt(97, 300), ColorI(0, 0, 255, 255));
   // The chain below follows a resize of the canvas content's child.
   eval("DeepTop.getObject(0).resize(1, 1, 400, 300);");
   EXPECT_EQ(eval("return $parent.getExtent();"), "400 300");
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(300, 250), ColorI(255, 0, 0, 255));
   EXPECT_NE(pixelAt(600, 500), ColorI(255, 0, 0, 255));
   eval("DeepTop.delete(); TooDeep.delete();");
   EXPECT_EQ(eval("return isObject($parent);"), "0");
   gCanvas->renderFrame(false, false);
   eval("$parent = $child = $i = \"\";");
}

TEST_F(GuiCanvasTest, ScriptWholeNumberCoordinatesAreClampedOnEntry)
{
   // Each script method that takes whole-number coordinates, at and beyond the S32
   // limits, inside an offset parent, then a frame drawn with the cursor shown.
   eval("new GuiControl(Top) { extent = \"800 600\"; };"
        "new GuiControl(Offset) { extent = \"640 480\"; position = \"30 40\"; };"
        "Top.add(Offset); Canvas.setContent(Top); Canvas.cursorOn();"
        "Offset.add(new GuiButtonCtrl(Button) { extent = \"40 20\"; });"
        "Offset.add(new GuiScrollCtrl(Scroll) { extent = \"100 100\"; });"
        "Scroll.add(new GuiControl() { extent = \"400 400\"; });"
        "Offset.add(new GuiBitmapCtrl(Picture) { extent = \"50 50\"; });");
   const struct
   {
      const char* call;
      const char* read;
      const char* expected;
   } cases[] = {
      {"Button.setPosition(2147483647, 2147483647);", "Button.getPosition()", "16777216 16777216"},
      {"Button.setPosition(99999999999, -99999999999);", "Button.getPosition()", "16777216 -16777216"},
      {"Button.setPositionGlobal(-2147483648, -2147483648);", "Button.getPosition()", "-16777216 -16777216"},
      {"Button.setCenter(2147483647, -2147483648);", "Button.getPosition()", "16777216 -16777216"},
      {"Button.resize(2147483647, 0, 2147483647, 2147483647);", "Button.getExtent()", "16777216 16777216"},
      {"Button.setExtent(-2147483648, 2147483647);", "Button.getExtent()", "8 16777216"},
      {"$in = Button.pointInControl(2147483647, -2147483648);", "$in", "0"},
      {"Canvas.setCursorPos(2147483647, 2147483647);", "Canvas.getCursorPos()", "268435456 268435456"},
      {"Canvas.setCursorPos(\"-2147483648 -9999999999\");", "Canvas.getCursorPos()", "-268435456 -268435456"},
      {"Scroll.setScrollPosition(2147483647, -2147483648);", "Scroll.getScrollPositionY()", "0"},
      {"Picture.setValue(2147483647, -2147483648);", "1", "1"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.call);
      eval(c.call);
      EXPECT_EQ(eval(std::string("return ") + c.read + ";"), c.expected);
      gCanvas->renderFrame(false, false);  // no signed overflow reported by the sanitizer
   }
   eval("$in = \"\";");
}

TEST_F(GuiCanvasTest, RedSquareCursorWithoutCursorObject)
{
   auto pumpMessages = []() {
      std::vector<Host::Message> messages;
      for (int i = 0; i < 5; i++)
      {
         usleep(20000);
         Host::pumpWindowEvents();
      }
      for (Host::Message message; Host::peekMessage(message);)
         messages.push_back(message);
      return messages;
   };
   pumpMessages();  // what showing the window brought
   eval("new GuiControl(Backdrop) { profile = GuiDefaultProfile; };"
        "Canvas.setContent(Backdrop); Canvas.setCursorPos(100, 50);");
   // Moving the system cursor there reports no motion back.
   for (const Host::Message& message : pumpMessages())
      EXPECT_NE(message.message, U32(Host::WM_MOUSEMOVE))
         << (message.lParam & 0xFFFF) << "," << ((message.lParam >> 16) & 0xFFFF);
   gCanvas->renderFrame(false, false);
   const ColorI red(255, 0, 0, 255), blue(0, 0, 255, 255);
   EXPECT_EQ(pixelAt(100, 50), red);
   EXPECT_EQ(pixelAt(101, 51), red);
   EXPECT_EQ(pixelAt(102, 52), blue);
   EXPECT_EQ(pixelAt(99, 50), blue);
   // The layer covers the screen.
   EXPECT_EQ(eval("return Backdrop.extent;"), "800 600");

   // Hidden: no square.
   eval("Canvas.hideCursor();");
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(100, 50), blue);
   // A cursor object draws its bitmap with the hot spot on the cursor point.
   writePng("green.png", 4, 4, [](U32, U32) { return ColorI(0, 255, 0, 255); });
   eval("new GuiCursor(Green) { bitmapName = \"green\"; hotSpot = \"1 1\"; };"
        "Canvas.setCursor(Green); Canvas.showCursor();");
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(99, 49), ColorI(0, 255, 0, 255));
   EXPECT_EQ(pixelAt(102, 52), ColorI(0, 255, 0, 255));
   EXPECT_EQ(pixelAt(103, 53), blue);
   // A render offset no pixel holds puts the cursor out of sight.
   eval("Green.renderOffset = \"nan 1e30\";");
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(102, 52), blue);
   lines().clear();
   eval("Canvas.setCursor(NoCursorOfThisName);");
   EXPECT_TRUE(printed("NoCursorOfThisName is not a valid cursor."));
}

}  // namespace

// A screenshot taken between frames (from a scheduled event, say) saves the frame
// the canvas shows, whatever the buffer being drawn holds once that frame is shown.
TEST_F(GuiCanvasTest, ScreenShotBetweenFramesSavesTheFrameShown)
{
   eval("new GuiControl(Backdrop) { profile = GuiDefaultProfile; };"
        "Canvas.setContent(Backdrop); Canvas.hideCursor();");
   gCanvas->renderFrame(false, true);
   // What the buffer holds after the swap is not defined: here another colour.
   glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
   glClear(GL_COLOR_BUFFER_BIT);
   Con::executef(3, "screenShot", "between.png", "PNG");
   GBitmap shot;
   {
      FileStream in;
      ASSERT_TRUE(in.open((dir / "between.png").string().c_str(), File::Read));
      ASSERT_TRUE(GBitmap::readPng(in, shot));
   }
   ASSERT_EQ(shot.getWidth(), 800u);
   ASSERT_EQ(shot.getHeight(), 600u);
   for (S32 y : {0, 300, 599})
      for (S32 x : {0, 400, 799})
      {
         const U8* p = shot.getAddress(x, y);
         EXPECT_EQ(ColorI(p[0], p[1], p[2], 255), ColorI(0, 0, 255, 255)) << x << "," << y;
      }
}
