// Every writer that appends adds its lines at the end of the file as it is at the
// time, in place: a log held open keeps what other writers append meanwhile, and
// its own lines follow when it writes them out.
function onExit() {}
function onKeyA(%value) {}
function rdAll(%name)
{
   %f = new FileObject();
   %f.openForRead(%name);
   %t = %f.readLine();
   while (!%f.isEOF())
      %t = %t @ "|" @ %f.readLine();
   %f.close();
   %f.delete();
   return %t;
}

%f = new FileObject();
%f.openForWrite("data/log.txt");
%f.writeLine("old");
%f.close();
%f.delete();

$session = new FileObject();
$session.openForAppend("data/log.txt");
$session.writeLine("session 1");
new ConsoleLogger(AppendLog, "data/log.txt", true);
echo("logged line 1");

%e = new FileObject();
%e.openForAppend("data/log.txt");
%e.writeLine("event");
%e.close();
%e.delete();
$Pref::Append::Volume = 3;
export("$Pref::Append::*", "data/log.txt", true);
new ActionMap(AppendMap);
AppendMap.bind(keyboard, a, onKeyA);
AppendMap.save("data/log.txt", true);
echo("logged line 2");
AppendLog.detach();
AppendLog.delete();
echo("while the session is open: " @ rdAll("data/log.txt"));

$session.writeLine("session 2");
$session.close();
$session.delete();
echo("after it closed: " @ rdAll("data/log.txt"));
quit();
