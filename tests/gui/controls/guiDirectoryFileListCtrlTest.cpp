// Directory file lists in a window: a wake shows the working directory, and a click
// counted twice calls "onDoubleClick" besides the list box's own double-click rule.
#include "../guiWindowFixture.h"

#include "gui/controls/guiDirectoryFileListCtrl.h"

#include <fstream>

using namespace guiTest;

namespace {

class GuiDirectoryFileListTest : public GuiWindowFixture
{
protected:
   void play2(std::initializer_list<std::pair<Point2I, U32>> clicks)
   {
      const std::string path = (dir / "clicks.jrn").string();
      {
         JournalWriter out(path);
         out.time(1000);
         for (const auto& [at, gap] : clicks)
         {
            out.move(at.x, at.y);
            out.write(mouseButton(256, true));
            out.write(mouseButton(256, false));
            out.time(gap);
         }
      }
      play(path);
   }
};

TEST_F(GuiDirectoryFileListTest, DoubleClicksCallOnDoubleClick)
{
   fs::create_directory(dir / "files");
   for (const char* name : {"a.txt", "b.txt", "c.txt"})
      std::ofstream(dir / "files" / name) << name;
   std::ofstream(dir / "top.txt") << "top";
   eval("new GuiControlProfile(ListProfile) { modal = true; fontType = \"Liberation Sans\"; fontSize = 14; };"
        "new GuiControl(Screen) { extent = \"800 600\";"
        "   new GuiDirectoryFileListCtrl(Files) { profile = ListProfile; position = \"100 100\"; }; };"
        "Canvas.setContent(Screen);"
        "function Files::onDoubleClick(%this) { $log = $log @ \"double \"; }"
        "$log = \"\";");
   auto* files = dynamic_cast<GuiDirectoryFileListCtrl*>(Sim::findObject("Files"));
   ASSERT_TRUE(files && files->isAwake());
   EXPECT_EQ(std::string(files->getFilePath()), dir.string());
   EXPECT_GE(files->findItemText("top.txt", true), 0);
   ASSERT_EQ(eval("return Files.setPath(\"files\");"), "1");
   ASSERT_EQ(files->getItemCount(), 3);
   const S32 rowHeight = files->getItemSize().y;
   const Point2I row0 = files->localToGlobalCoord(Point2I(10, rowHeight / 2));
   const Point2I row2 = row0 + Point2I(0, 2 * rowHeight);
   // The second press on the same row: the list box's call and this control's.
   play2({{row0, 32}, {row0, 1000}});
   EXPECT_EQ(eval("return $log;"), "double double ");
   EXPECT_EQ(eval("return Files.getSelectedFile();"), "a.txt");
   // On another row only this control's call.
   eval("$log = \"\";");
   play2({{row0, 32}, {row2, 1000}});
   EXPECT_EQ(eval("return $log;"), "double ");
   EXPECT_EQ(eval("return Files.getSelectedFiles();"), "c.txt");
}

}  // namespace
