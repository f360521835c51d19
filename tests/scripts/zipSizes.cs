// Archive members whose declared size their data cannot hold are refused
// with a console error; the engine goes on.
setModPaths("huge;big;short;good");
echo("huge exec: " @ exec("huge/a.cs") @ " compile: " @ compile("huge/a.cs"));
echo("big exec: " @ exec("big/a.cs") @ " compile: " @ compile("big/a.cs"));
echo("short exec: " @ exec("short/a.cs") @ " compile: " @ compile("short/a.cs"));
%f = new FileObject();
echo("short read: " @ %f.openForRead("short/a.cs"));
%f.delete();
echo("good exec: " @ exec("good/a.cs"));
quit();
