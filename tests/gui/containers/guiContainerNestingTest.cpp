// Every container nested in every other, asleep and then awake on a real canvas, resized
// to ordinary, empty and far-out bounds: each resize ends, the bounds stay within the
// coordinate limit, and a resize that changes nothing tells neither the parent nor
// the scripts.
#include "../guiWindowFixture.h"

#include "gui/core/guiControl.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace guiTest;

namespace {

const char* const Containers[] = {
   "GuiControl",         "GuiAutoScrollCtrl", "GuiControlArrayControl", "GuiDragAndDropControl",
   "GuiDynamicCtrlArrayControl", "GuiFormCtrl", "GuiFrameSetCtrl",       "GuiPaneControl",
   "GuiRolloutCtrl",     "GuiScrollCtrl",     "GuiStackControl",        "GuiTabBookCtrl",
   "GuiTabPageCtrl",     "GuiWindowCtrl",     "GuiScriptNotifyCtrl",
};

class GuiContainerNestingTest : public GuiWindowFixture
{
protected:
   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      eval("new GuiControl(Screen) { profile = GuiDefaultProfile; extent = \"800 600\"; };"
           "Canvas.setContent(Screen);"
           // Resizes a control to ordinary, empty, negative and far-out bounds, back and forth.
           "function shake(%c)"
           "{"
           "   %c.resize(5, 5, 300, 200);"
           "   %c.resize(0, 0, 0, 0);"
           "   %c.resize(-7, -7, -40, -40);"
           "   %c.resize(2147483647, 2147483647, 2147483647, 2147483647);"
           "   %c.resize(-2147483648, -2147483648, -2147483648, -2147483648);"
           "   %c.setExtent(2147483647, 1);"
           "   %c.setPosition(-2147483648, 2147483647);"
           "   %c.resize(3, 4, 120, 90);"
           "   %c.resize(3, 4, 120, 90);"
           "}");
   }

   /// True when every number of "x y" is within the coordinate limit.
   static bool withinLimit(const std::string& text)
   {
      long x = 0, y = 0;
      if (std::sscanf(text.c_str(), "%ld %ld", &x, &y) != 2)
         return false;
      const long limit = GuiControl::CoordinateLimit;
      return x >= -limit && x <= limit && y >= -limit && y <= limit;
   }
};

TEST_F(GuiContainerNestingTest, EveryContainerInEveryOtherResizesAndEnds)
{
   for (const char* parent : Containers)
      for (const char* child : Containers)
      {
         SCOPED_TRACE(std::string(child) + " in " + parent);
         eval(std::string("$p = new ") + parent + "() { profile = GuiDefaultProfile; extent = \"200 150\"; };" +
              "$c = new " + child + "() { profile = GuiDefaultProfile; extent = \"100 50\"; };" +
              "$c.add(new GuiControl() { profile = GuiDefaultProfile; extent = \"40 30\"; });"
              "$p.add($c);"
              "shake($p); shake($c);"
              "Screen.add($p);"
              "shake($p); shake($c);"
              "$p.setExtent(2147483647, 2147483647);");
         // A window may close itself (and so its child) by its own rules; whatever stays
         // keeps its bounds within the limit.
         for (const char* control : {"$p", "$c"})
            if (eval(std::string("return isObject(") + control + ");") == "1")
               for (const char* getter : {".getPosition()", ".getExtent()"})
               {
                  const std::string value = eval(std::string("return ") + control + getter + ";");
                  EXPECT_TRUE(withinLimit(value)) << control << getter << " " << value;
               }
         gCanvas->renderFrame(false, false);
         eval("if (isObject($p)) $p.delete();");
      }
   eval("$p = \"\"; $c = \"\";");
}

TEST_F(GuiContainerNestingTest, AResizeThatChangesNothingTellsNobody)
{
   eval("new GuiScriptNotifyCtrl(Watcher) { profile = GuiDefaultProfile; extent = \"400 300\"; onChildResized = true; };"
        "Screen.add(Watcher);"
        "function Watcher::onChildResized(%this, %child) { $told = $told SPC \"parent\"; }"
        "function Probe::onResize(%this) { $told = $told SPC \"onResize\"; }");
   for (const char* name : Containers)
   {
      SCOPED_TRACE(name);
      eval(std::string("new ") + name + "(Probe) { profile = GuiDefaultProfile; extent = \"100 50\"; onResize = true; };" +
           "Probe.add(new GuiControl() { profile = GuiDefaultProfile; extent = \"40 30\"; });"
           "Watcher.add(Probe);"
           "Probe.resize(10, 20, 150, 80);");
      const std::string bounds = eval("return Probe.getPosition() SPC Probe.getExtent();");
      eval("$told = \"\"; $b = Probe.getPosition() SPC Probe.getExtent();"
           "Probe.resize(getWord($b, 0), getWord($b, 1), getWord($b, 2), getWord($b, 3));");
      EXPECT_EQ(eval("return $told;"), "");
      EXPECT_EQ(eval("return Probe.getPosition() SPC Probe.getExtent();"), bounds);
      eval("Probe.delete();");
   }
   eval("$told = \"\"; $b = \"\";");
}

}  // namespace
