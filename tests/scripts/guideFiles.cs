// Loading scripts, writing and reading files.

// exec() compiles and runs a script. A script in a folder below the game folder (the
// working directory) is compiled once, into a .dso file beside it; keep scripts in a
// folder such as scripts/.
exec("scripts/tools.cs");

// FileObject writes and reads text files. A file written by a script needs a folder in
// its name (here saves/), which is made when missing.
%file = new FileObject();
if (%file.openForWrite("saves/progress.txt"))
{
   %file.writeLine("level 2");
   %file.writeLine("score 1250");
   %file.close();
}
if (%file.openForRead("saves/progress.txt"))
{
   while (!%file.isEOF())
      echo("read: " @ %file.readLine());
   %file.close();
}
%file.delete();
echo(describeFile("saves/progress.txt"));

// A file name without a folder is refused.
%file = new FileObject();
echo("write beside main.cs: " @ %file.openForWrite("progress.txt"));
%file.delete();
quit();
