#pragma once
// An editor window of 800 x 600 pixels showing a scene through a scene edit, the
// canvas's content in a real GL window (skipped without a display), for tests that
// read back what the editor and its tools draw.
#include "../../gui/guiWindowFixture.h"

#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"

#include <string>

namespace levelBuilderTest {

class EditWindowFixture : public guiTest::GuiWindowFixture
{
protected:
   LevelBuilderSceneWindow* window = nullptr;
   LevelBuilderSceneEdit* sceneEdit = nullptr;

   /// Makes EditScene, EditTools and EditWindow (the canvas's content), then runs
   /// script (the test's tools and objects), and paints the background black.
   /// Check HasFatalFailure after it.
   void openEditWindow(const std::string& script)
   {
      eval("new zypSceneGraph(EditScene); new LevelBuilderSceneEdit(EditTools);"
           "new LevelBuilderSceneWindow(EditWindow) { profile = GuiDefaultProfile; extent = \"800 600\"; };"
           "Canvas.setContent(EditWindow); EditWindow.setSceneGraph(EditScene); EditWindow.setSceneEdit(EditTools);" +
           script);
      window = dynamic_cast<LevelBuilderSceneWindow*>(Sim::findObject("EditWindow"));
      sceneEdit = dynamic_cast<LevelBuilderSceneEdit*>(Sim::findObject("EditTools"));
      ASSERT_TRUE(window && sceneEdit);
      sceneEdit->setFillColor(ColorF(0.0f, 0.0f, 0.0f, 1.0f));
   }

   /// Only the tools' drawing over the background: no grid, camera outline or guides.
   void hideGuides()
   {
      sceneEdit->setGridVisibility(false);
      sceneEdit->setCameraVisibility(false);
      sceneEdit->setGuidesVisibility(false);
   }

   /// The pixel's colour, alpha aside.
   static bool is(S32 x, S32 y, const ColorI& c)
   {
      const ColorI p = pixelAt(x, y);
      return p.red == c.red && p.green == c.green && p.blue == c.blue;
   }
};

}  // namespace levelBuilderTest
