// main.cs: two engines over the network. One script plays both parts:
//    engine main.cs server [port]     keeps the score of every player
//    engine main.cs client [port]     finds the server, joins it, scores and leaves
// The port is 28000 when none is given.
function onExit() {}

$port = $Game::argc > 3 ? $Game::argv[3] : 28000;
$Pref::Net::BindAddress = "127.0.0.1";   // this machine only; "" to play over the LAN
$Pref::Server::Name = "Guide Server";    // what a LAN query shows

// ---- The server ---------------------------------------------------------------------
function startServer()
{
   if (!setNetPort($port))   // the UDP port the clients connect to
      quit();
   allowConnections(true);
   echo("Server waits on port " @ $port @ ".");
}

// A client asks to join: its address, then what it passed to setConnectArgs. Answer ""
// to let it in, or a reason to refuse it (the client's onConnectRequestRejected gets it).
function GameConnection::onConnectRequest(%client, %address, %name)
{
   if (%name $= "")
      return "Give your name";
   return "";
}

// It joined: %client is its connection, a member of ClientGroup.
function GameConnection::onConnect(%client, %name)
{
   %client.name = %name;
   %client.score = 0;
   echo(%name @ " joined.");
   commandToClient(%client, 'Welcome', %name);   // runs clientCmdWelcome there
}

// commandToServer('Score', %points) on a client runs this here. Whatever a client
// sends may be anything: check it.
function serverCmdScore(%client, %points)
{
   if (%points < 1 || %points > 10)
      return;
   %client.score += %points;
   commandToClient(%client, 'ShowScore', %client.score);
}

// It left: it quit or deleted its connection (the reason it gave), or went silent
// ("TimedOut"), or the server deleted it.
function GameConnection::onDrop(%client, %reason)
{
   echo(%client.name @ " left with " @ %client.score @ " points.");
   schedule(100, 0, quitWhenEmpty);
}

// This small server ends when its last player has gone.
function quitWhenEmpty()
{
   if (ClientGroup.getCount() == 0)
      quit();
}

// ---- The client ---------------------------------------------------------------------
// queryLanServers asks every machine of the LAN (a broadcast to the port) and the
// favourites; a server on this machine is found as a favourite. An empty favourite
// name takes the server's own.
function startClient()
{
   $pref::Client::ServerFavoriteCount = 1;
   $pref::Client::ServerFavorite0 = "" TAB "IP:127.0.0.1:" @ $port;
   queryLanServers($port, 0, "Any", "Any", 0, 255, 16, 0, 0, 0, 0);
}

function onServerQueryStatus(%status, %message, %value)
{
   if (%status !$= "done")
      return;
   if (getServerCount() == 0)
   {
      echo("No server found.");
      quit();
      return;
   }
   setServerInfo(0);   // the first server found, into $ServerInfo::*
   echo("Found " @ $ServerInfo::Name @ " at " @ $ServerInfo::Address @ ".");
   %server = new GameConnection(ServerConnection);
   %server.setConnectArgs("Alice");
   if (!%server.connect($ServerInfo::Address))
      echo("Cannot connect.");   // the reason is printed; onConnectRequestRejected follows
}

function GameConnection::onConnectionAccepted(%server)
{
   echo("Connected.");
}

function clientCmdWelcome(%name)
{
   echo("Welcome, " @ %name @ "!");
   for (%i = 1; %i <= 3; %i++)
      commandToServer('Score', %i * 2);
}

function clientCmdShowScore(%score)
{
   echo("Score: " @ %score);
   if (%score >= 12)
      schedule(500, 0, quit);   // leaving: the server's onDrop follows
}

function GameConnection::onConnectRequestRejected(%server, %reason)
{
   echo("Refused: " @ %reason);
   quit();
}

function GameConnection::onConnectRequestTimedOut(%server)
{
   echo("No answer from the server.");
   quit();
}

function GameConnection::onConnectionTimedOut(%server)
{
   echo("The server went silent.");
   quit();
}

function GameConnection::onConnectionDropped(%server, %reason)
{
   echo("The server closed the connection: " @ %reason);
   quit();
}

if ($Game::argv[2] $= "server")
   startServer();
else
   startClient();
