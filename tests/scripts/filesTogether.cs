// writeFilesTogether: what the function sees of the files it writes, copies,
// appends to and deletes; what is left when it keeps them back, fails late or
// forgets its return; and isFile/getFileCount after deletions.
function onExit() {}
function wr(%name, %text)
{
   %f = new FileObject();
   %ok = %f.openForWrite(%name);
   if (%ok)
   {
      %f.writeLine(%text);
      %f.close();
   }
   %f.delete();
   return %ok;
}
function rd(%name)
{
   %f = new FileObject();
   if (!%f.openForRead(%name))
   {
      %f.delete();
      return "<none>";
   }
   %t = %f.readLine();
   while (!%f.isEOF())
      %t = %t @ "|" @ %f.readLine();
   %f.close();
   %f.delete();
   return %t;
}
function state(%name) { return %name @ "=" @ isFile(%name) @ "/" @ fileSize(%name) @ "/" @ rd(%name); }

function changeAll()
{
   wr("data/new.txt", "new");
   echo("  " @ state("data/new.txt"));
   echo("  copy " @ pathCopy("data/new.txt", "data/copy.txt") @ pathCopy("data/new.txt", "data/copy.txt") @ " "
        @ state("data/copy.txt"));
   echo("  delete " @ fileDelete("data/scratch.txt") @ fileDelete("data/scratch.txt") @ " " @ state("data/scratch.txt")
        @ " copy " @ pathCopy("data/scratch.txt", "data/x.txt", false));
   wr("data/gone.txt", "gone");
   echo("  written and deleted " @ fileDelete("data/gone.txt") @ " " @ state("data/gone.txt"));
   %f = new FileObject();
   %f.openForAppend("data/old.txt");
   %f.writeLine("appended");
   %f.close();
   %f.delete();
   echo("  " @ state("data/old.txt"));
   echo("  count " @ getFileCount("data/*"));
   return $keep;
}
function showAll()
{
   %names = "data/new.txt data/copy.txt data/scratch.txt data/gone.txt data/old.txt";
   for (%i = 0; %i < getWordCount(%names); %i++)
      echo("  " @ state(getWord(%names, %i)));
   echo("  count " @ getFileCount("data/*"));
}

wr("data/old.txt", "old");
wr("data/scratch.txt", "scratch");
echo("kept back:");
$keep = false;
echo("answer " @ writeFilesTogether(changeAll));
showAll();
echo("committed:");
$keep = true;
echo("answer " @ writeFilesTogether(changeAll));
showAll();

// A target that cannot be replaced at the end: the files replaced before it get
// their old contents back, and the message names it.
function lateFailure()
{
   wr("data/a.txt", "newA");
   wr("data/z.txt", "newZ");
   createPath("data/z.txt/inner/");
   return true;
}
wr("data/a.txt", "oldA");
echo("late failure: answer " @ writeFilesTogether(lateFailure) @ " " @ state("data/a.txt"));

// A function without a return value, and an inner call that keeps its files back.
function noReturn()
{
   %f = new FileObject();
   %f.openForWrite("data/a.txt");
   %f.writeLine("unreturned");
   %f.close();
   %f.delete();
}
echo("no return: answer " @ writeFilesTogether(noReturn) @ " " @ state("data/a.txt"));
function innerDrop() { return false; }
function outer() { wr("data/a.txt", "outer"); writeFilesTogether(innerDrop); return true; }
echo("inner kept back: answer " @ writeFilesTogether(outer) @ " " @ state("data/a.txt"));

// Outside a hold: a file deleted is gone for isFile and getFileCount at once.
wr("saves/kept.txt", "k");
wr("saves/b.txt", "b");
echo("saves " @ getFileCount("saves/*") @ " delete " @ fileDelete("saves/b.txt") @ " " @ state("saves/b.txt")
     @ " count " @ getFileCount("saves/*") @ " first " @ findFirstFile("saves/*"));
function dropped() { wr("saves/dropped.txt", "d"); return false; }
echo("dropped: answer " @ writeFilesTogether(dropped) @ " " @ state("saves/dropped.txt") @ " count "
     @ getFileCount("saves/*"));
quit();
