// The ban list: adding, extending, expiry on lookup, export as script that restores it.
function show(%what) { echo(%what @ ": " @ BanList::isBanned(1, "") SPC BanList::isBanned(2, "") SPC BanList::isBanned(3, "") SPC BanList::isBanned(4, "")); }

BanList::export("prefs/empty.cs");
%f = new FileObject();
%f.openForRead("prefs/empty.cs");
echo("empty file exists " @ isFile("prefs/empty.cs") @ " eof " @ %f.isEOF());
%f.close();

BanList::add(1, "IP:10.0.0.1:28000", -1);
BanList::add(2, "IP:10.0.0.2:28000", 3600);
BanList::add(2, "IP:10.0.0.9:1", 7200);
BanList::addAbsolute(3, "ip:\"quoted\");echo(\"injected\");//:5", 2000000000);
BanList::addAbsolute(4, "IP:10.0.0.4:1", 1);
show("after adding");
BanList::removeBan(2, "");
show("after removing 2");
BanList::add(5, "IP:10.0.0.5:28000", 86400);
%long = "name:";
for (%i = 0; %i < 20; %i++)
   %long = %long @ "0123456789";
BanList::add(6, %long, -1);
BanList::export("prefs/bans.cs");
%f.openForRead("prefs/bans.cs");
while (!%f.isEOF())
{
   %line = %f.readLine();
   %cut = strstr(%line, "\", ") + 3;
   %time = getSubStr(%line, %cut, 100);
   %t = getSubStr(%time, 0, strlen(%time) - 2);
   if (%t > 1000000 && %t != 2000000000)
      %t = "<in a day>";
   echo(getSubStr(%line, 0, %cut) @ %t @ " length " @ strlen(%line));
}
%f.close();
BanList::removeBan(1, "");
BanList::removeBan(3, "");
show("cleared");
exec("prefs/bans.cs");
show("restored");
echo("6 restored " @ BanList::isBanned(6, ""));
BanList::export("../outside.cs");
echo("outside " @ isFile("../outside.cs"));
quit();
