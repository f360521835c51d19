// Directory file lists: the working directory at wake, paths below the working
// directory, masks (two at once), a bad path keeping the list, an empty filter keeping
// the masks, only the files directly in the directory, and the selected names.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiCanvas(Offscreen);
new GuiDirectoryFileListCtrl(Files) { profile = GuiDefaultProfile; };

function items()
{
   %out = "";
   for (%i = 0; %i < Files.getItemCount(); %i++)
      %out = %out @ (%i ? " " : "") @ Files.getItemText(%i);
   return %out;
}

function check(%what, %got, %want)
{
   echo((%got $= %want ? "ok   " : "FAIL ") @ %what @ ": " @ %got @ (%got $= %want ? "" : "  (want " @ %want @ ")"));
}

function Files::onDoubleClick(%this) { echo("double click"); }

check("persistent fields", Files.AllowMultipleSelections SPC Files.FitParentWidth, "1 1");
Offscreen.add(Files);
check("a wake lists the working directory", Files.findItemText("guiDirectoryFileList.cs") >= 0, 1);
check("folders are not files", Files.findItemText("files"), -1);

check("setPath below the working directory", Files.setPath("files", "*.txt"), 1);
check("one mask, any letter case", items(),
      "alpha.txt Gamma.TXT this_is_a_rather_long_file_name_that_needs_more_than_sixty_four_bytes_alone.txt");
Files.setFilter("*.png *.cs");
check("two masks separated by a space", items(), "beta.png delta.cs");
Files.setFilter("*.md\t*.png");
check("two masks separated by a tab", items(), "beta.png notes.md");

check("a missing path is refused", Files.setPath("nothere", "*.*"), 0);
check("a file is no directory", Files.setPath("files/alpha.txt"), 0);
check("the list stays after a refusal", items(), "beta.png notes.md");

check("an empty filter keeps the masks", Files.setPath("files/", ""), 1);
check("the list of the kept masks", items(), "beta.png notes.md");
check("a leading slash is still below the working directory", Files.setPath("/files/sub", "*.*"), 1);
check("a sub-directory's files", items(), "inner.txt");
Files.setPath("files", "*.*");
check("files of sub-directories are not listed", Files.findItemText("inner.txt"), -1);

check("nothing selected", "[" @ Files.getSelectedFiles() @ "] [" @ Files.getSelectedFile() @ "]", "[] []");
Files.setSelected(Files.findItemText("notes.md"));
Files.setSelected(Files.findItemText("alpha.txt"));
check("two names joined by one space, in list order", Files.getSelectedFiles(), "alpha.txt notes.md");
check("the first selected name", Files.getSelectedFile(), "alpha.txt");
Files.setSelected(Files.findItemText("this_is_a_rather_long_file_name_that_needs_more_than_sixty_four_bytes_alone.txt"));
check("long names are not cut", getWord(Files.getSelectedFiles(), 2),
      "this_is_a_rather_long_file_name_that_needs_more_than_sixty_four_bytes_alone.txt");
Files.setFilter("*.png");
check("a new filter empties the selection", Files.getSelCount() SPC Files.getSelectedFiles(), "0 ");
echo("-- a script path without a mod directory:");
check("is refused", Files.setPath("~/files"), 0);
quit();
