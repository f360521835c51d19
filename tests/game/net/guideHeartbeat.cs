// main.cs: each end notices within seconds that the other went silent.
//    engine main.cs server [port]     engine main.cs client [port]
// The client sends 'Beat' every second and the server answers each one. Each side
// keeps the time it last heard the other; a watchdog looks at it every second.
function onExit() {}

$port = $Game::argc > 3 ? $Game::argv[3] : 28000;
$Pref::Net::BindAddress = "127.0.0.1";
$silence = 3000;   // ms without a beat after which the other side counts as gone

// ---- The server ---------------------------------------------------------------------
// A client is watched from its first beat on: before that it is still joining (on a bad
// link its acceptance may take seconds to reach it), and only the engine's own time-out
// ends it.
function serverCmdBeat(%client)
{
   %client.heard = getSimTime();
   commandToClient(%client, 'Beat');
}

// Ends every client that has beaten once and then been silent too long.
function serverWatchdog()
{
   for (%i = ClientGroup.getCount() - 1; %i >= 0; %i--)
   {
      %client = ClientGroup.getObject(%i);
      if (%client.heard !$= "" && getSimTime() - %client.heard > $silence)
         %client.delete("No heartbeat");
   }
   schedule(1000, 0, serverWatchdog);
}

function GameConnection::onDrop(%client, %reason)
{
   echo("The client left: " @ %reason);
   quit();   // this small server serves one client
}

// ---- The client ---------------------------------------------------------------------
function GameConnection::onConnectionAccepted(%server)
{
   $heard = getSimTime();
   beat();
   clientWatchdog();
}

function beat()
{
   commandToServer('Beat');
   schedule(1000, 0, beat);
}

function clientCmdBeat()
{
   $heard = getSimTime();
}

// Leaves a server that has been silent too long.
function clientWatchdog()
{
   if (getSimTime() - $heard > $silence)
   {
      echo("The server went silent.");
      ServerConnection.delete("No heartbeat");
      quit();
      return;
   }
   schedule(1000, 0, clientWatchdog);
}

function GameConnection::onConnectionDropped(%server, %reason)
{
   echo("The server closed the connection: " @ %reason);
   quit();
}

if ($Game::argv[2] $= "server")
{
   setNetPort($port);
   allowConnections(true);
   serverWatchdog();
   echo("Server waits on port " @ $port @ ".");
}
else
{
   new GameConnection(ServerConnection);
   ServerConnection.connect("127.0.0.1:" @ $port);
}
