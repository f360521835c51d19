// A connect that cannot start answers false at once and prints why; once the script has
// gone on, the connection's onConnectRequestRejected gets the reason and the connection
// is deleted, as when a server refuses. A connect that can start opens a port first
// when none is open.
function onExit() {}
$Pref::Net::BindAddress = "127.0.0.1";

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   echo("rejected [" @ %this.address @ "]: " @ %reason);
   if (%this.address $= "300.1.2.3")
      %this.delete();   // deleting itself from the callback is fine
}

function tryConnect(%address)
{
   %c = new GameConnection();
   %c.address = %address;
   echo("connect(\"" @ %address @ "\") answers " @ %c.connect(%address));
   return %c;
}

$a = tryConnect("");
$b = tryConnect("nosuchhost.invalid:28000");
$c = tryConnect("127.0.0.1:99999");
$d = tryConnect("300.1.2.3");
// The script deletes this one itself: no callback follows.
$e = tryConnect("127.0.0.1:-5");
$e.delete();
// A second try with a good address replaces the refusal of the first.
$f = tryConnect("127.0.0.1:port");
echo("again: " @ $f.connect("127.0.0.1:9"));
// connect on a connection already connecting answers false and changes nothing.
echo("while connecting: " @ $f.connect("127.0.0.1:port"));
echo("callbacks wait for the next tick");

function check()
{
   echo("deleted after the refusal: " @ !isObject($a) @ !isObject($b) @ !isObject($c) @ !isObject($d));
   echo("the retried one is still connecting: " @ isObject($f));
   $f.delete();
   quit();
}
schedule(100, 0, check);
