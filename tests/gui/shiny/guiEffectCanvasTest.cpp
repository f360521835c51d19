// The effect canvas: refused without a display device (in a separate engine run),
// frames drawn as by the plain canvas with one swap per call, the grid rebuilt for
// the display size, a started effect that shows the displaced frame copy and ends
// after 102 ticks, and setContent restarting the count.
#include "../guiWindowFixture.h"

#include "gui/shiny/guiEffectCanvas.h"
#include "ygl/vectorField.h"

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

using namespace guiTest;

namespace {

const ColorI kRed(255, 0, 0, 255);
const ColorI kBlue(0, 0, 255, 255);

U32 gSwaps = 0;
WGLFnSwapBuffers gRealSwap = nullptr;

WGLBool countingSwap(WGLDeviceContext dc)
{
   gSwaps++;
   return gRealSwap(dc);
}

class GuiEffectCanvasTest : public GuiWindowFixture
{
protected:
   GuiEffectCanvas* canvas = nullptr;

   const char* canvasFunction() const override { return "createEffectCanvas"; }

   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      canvas = dynamic_cast<GuiEffectCanvas*>(gCanvas);
      ASSERT_TRUE(canvas);
      gRealSwap = reinterpret_cast<WGLFnSwapBuffers>(gGLActive[GLEntry_wglSwapBuffers]);
      gGLActive[GLEntry_wglSwapBuffers] = reinterpret_cast<void*>(&countingSwap);
      gSwaps = 0;
      // Left half red, right half blue.
      eval("new GuiControlProfile(RedFill) { opaque = true; modal = true; fillColor = \"255 0 0 255\"; };"
           "new GuiControlProfile(BlueFill) { opaque = true; modal = true; fillColor = \"0 0 255 255\"; };"
           "new GuiControl(Screen) { profile = BlueFill; extent = \"800 600\";"
           "   new GuiControl(Half) { profile = RedFill; extent = \"400 600\"; }; };"
           "Canvas.setContent(Screen);");
      moveTo(790, 590);
   }

   void TearDown() override
   {
      if (gRealSwap)
         gGLActive[GLEntry_wglSwapBuffers] = reinterpret_cast<void*>(gRealSwap);
      gRealSwap = nullptr;
      GuiWindowFixture::TearDown();
   }
};

TEST_F(GuiEffectCanvasTest, DrawsLikeThePlainCanvasWithOneSwapPerCall)
{
   EXPECT_STREQ(canvas->getClassName(), "GuiEffectCanvas");
   EXPECT_EQ(eval("return createEffectCanvas(\"Again\");"), "0");
   EXPECT_TRUE(printed("createEffectCanvas: canvas has already been instantiated"));

   // Pre-render only, with and without a swap requested: one swap each.
   canvas->renderFrame(true, false);
   EXPECT_EQ(gSwaps, 1u);
   canvas->renderFrame(false, true);
   EXPECT_EQ(gSwaps, 2u);
   canvas->renderFrame(false, false);
   EXPECT_EQ(gSwaps, 3u);
   // The swap leaves the back buffer undefined: read a frame drawn without one.
   gGLActive[GLEntry_wglSwapBuffers] = GLLoader::stubOf(GLEntry_wglSwapBuffers);
   canvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(395, 300), kRed);
   EXPECT_EQ(pixelAt(405, 300), kBlue);
   EXPECT_FALSE(canvas->isEffectOn());
}

TEST_F(GuiEffectCanvasTest, TheGridFollowsTheDisplaySize)
{
   EXPECT_EQ(canvas->getLastScreenSize(), Point2I(640, 480));
   canvas->renderFrame(false, false);
   EXPECT_EQ(canvas->getLastScreenSize(), Point2I(800, 600));
   const VectorField* field = canvas->getVectorField();
   ASSERT_TRUE(field);
   EXPECT_EQ(field->getColumns(), 16);
   EXPECT_EQ(field->getRows(), 12);
   // The used part of a 1024 x 1024 texture, each point moved by 0.01 to the right.
   EXPECT_FLOAT_EQ(field->getWidth(), 800.0f / 1024.0f);
   EXPECT_FLOAT_EQ(field->getHeight(), 600.0f / 1024.0f);
   EXPECT_FLOAT_EQ(field->getDisplacedPoints()[5].x, field->getRegularPoints()[5].x + 0.01f);
   EXPECT_FLOAT_EQ(field->getDisplacedPoints()[5].y, field->getRegularPoints()[5].y);
}

TEST_F(GuiEffectCanvasTest, StartedEffectShowsTheShiftedCopyAndEndsAfter102Ticks)
{
   gGLActive[GLEntry_wglSwapBuffers] = GLLoader::stubOf(GLEntry_wglSwapBuffers);
   canvas->renderFrame(false, false);
   eval("Canvas.startEffect();");
   EXPECT_TRUE(canvas->isCaptureBeforeSet());
   canvas->renderFrame(false, false);
   EXPECT_TRUE(canvas->isEffectOn());
   EXPECT_FALSE(canvas->isCaptureBeforeSet());
   // The copy is drawn shifted left by 0.01 of the texture: about 10 pixels of blue
   // now show left of the edge at 400.
   EXPECT_EQ(pixelAt(395, 300), kBlue);
   EXPECT_EQ(pixelAt(380, 300), kRed);

   for (int i = 0; i < 101; i++)
      canvas->processTick();
   EXPECT_TRUE(canvas->isEffectOn());
   EXPECT_EQ(canvas->getEffectTicks(), 101);
   EXPECT_TRUE(canvas->isCaptureAfterSet());  // set by the tick whose previous count was 100
   canvas->renderFrame(false, false);
   EXPECT_FALSE(canvas->isCaptureAfterSet());
   canvas->processTick();
   EXPECT_FALSE(canvas->isEffectOn());
   EXPECT_FALSE(canvas->isCaptureAfterSet());
   canvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(395, 300), kRed);

   // Ticks while the effect is off count nothing.
   canvas->processTick();
   EXPECT_EQ(canvas->getEffectTicks(), 102);
}

TEST_F(GuiEffectCanvasTest, SetContentRestartsTheCount)
{
   gGLActive[GLEntry_wglSwapBuffers] = GLLoader::stubOf(GLEntry_wglSwapBuffers);
   eval("Canvas.startEffect();");
   canvas->renderFrame(false, false);
   for (int i = 0; i < 60; i++)
      canvas->processTick();
   eval("new GuiControl(Other) { profile = RedFill; }; Canvas.setContent(Other);");
   EXPECT_EQ(canvas->getEffectTicks(), 0);
   for (int i = 0; i < 101; i++)
      canvas->processTick();
   EXPECT_TRUE(canvas->isEffectOn());
   canvas->processTick();
   EXPECT_FALSE(canvas->isEffectOn());
}

TEST(GuiEffectCanvasNoDevice, CreateFailsWithoutADisplayDevice)
{
   const char* engine = std::getenv("ENGINE_BINARY");
   if (!engine)
      GTEST_SKIP() << "no engine binary";
   namespace fs = std::filesystem;
   std::string pattern = (fs::temp_directory_path() / "effectNoDevice.XXXXXX").string();
   ASSERT_NE(mkdtemp(pattern.data()), nullptr);
   const fs::path dir = pattern;
   {
      std::ofstream script(dir / "main.cs");
      script << "echo(\"made: \" @ createEffectCanvas(\"No device\") @ \" \" @ isObject(Canvas));\nquit();\n";
   }
   const std::string command = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY ENGINE_INSTANCE_DIR='" +
                               dir.string() + "' ENGINE_ECHO_STDOUT=1 ENGINE_NO_MESSAGE_BOX=1 '" + engine +
                               "' main.cs > out.txt 2> err.txt";
   const int status = std::system(command.c_str());
   std::ifstream outFile(dir / "out.txt");
   const std::string out((std::istreambuf_iterator<char>(outFile)), std::istreambuf_iterator<char>());
   fs::remove_all(dir);
   EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
   EXPECT_NE(out.find("made: 0 0"), std::string::npos) << out;
}

}  // namespace
