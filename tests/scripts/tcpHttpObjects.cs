// Script TCP sockets over loopback: a listener adopts each connection, a client sends
// three texts back to back, lines arrive whole and in order; an HTTP object's GET goes
// to a listener that answers with a chunked body whose chunks split lines. The listener
// takes any free port, so that test runs side by side do not collide.
schedule(20000, 0, "quit");
function onExit() {}

new TCPObject(Server);
$port = Server.listen(0);
echo("listening on a port of its own: " @ ($port > 0));

function Server::onConnectRequest(%this, %address, %tag)
{
   echo("request from loopback: " @ (strstr(%address, "127.0.0.1") >= 0));
   $peers++;
   %peer = new TCPObject("Peer" @ $peers, %tag);
   echo("adopted in TCPGroup: " @ (%peer.getGroup() == TCPGroup.getId()));
}

// The first peer echoes what the plain client sends; the second plays an HTTP server.
function Peer1::onLine(%this, %line)
{
   echo("server got [" @ %line @ "]");
   if (%line $= "bye")
   {
      %this.send("welcome\r\nsecond line\nand a tail");
      %this.schedule(300, "disconnect");
   }
}

function Peer2::onLine(%this, %line)
{
   echo("request line [" @ %line @ "]");
   if (%line !$= "")
      return;
   %this.send("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: ChUnKeD\r\n\r\n");
   %this.send("7\r\nfirst l\r\n", "9\r\nine\nsecon\r\n", "4\r\nd\r\nl\r\n", "3\r\nast\r\n", "0\r\n\r\n");
   %this.schedule(200, "disconnect");
}

new TCPObject(Client);
function Client::onConnected(%this)
{
   echo("client connected");
   %this.send("one\r\ntw", "o\n", "bye\n");
}
function Client::onLine(%this, %line)
{
   echo("client got [" @ %line @ "]");
}
function Client::onDisconnect(%this)
{
   echo("client disconnected");
   startHttp();
}
Client.connect("127.0.0.1:" @ $port);

function startHttp()
{
   new HTTPObject(Web);
   Web.get("127.0.0.1:" @ $port, "/a b/c~d", "x=1&y=2");
}
function Web::onConnected(%this)
{
   echo("web connected");
}
function Web::onLine(%this, %line)
{
   echo("body [" @ %line @ "]");
}
function Web::onDisconnect(%this)
{
   echo("web done");
   Server.disconnect();
   echo("two objects take creation arguments? " @ isObject(new TCPObject(Bad, 1, 2)));
   quit();
}
