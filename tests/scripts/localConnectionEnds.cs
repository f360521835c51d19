// A local connection (connectLocal: a single-player game, a listen server's own player)
// ends as a networked one does: whichever side deletes it, the commands queued before
// the delete arrive first, the other side hears the reason and its object goes. A
// client deleted by its own onConnect is refused: connectLocal answers the reason.
KNetSetLogging(false);
function onExit() {}
function GameConnection::onConnect(%this, %mode)
{
   %this.mode = %mode;
   echo("server: join " @ %mode);
   if (%mode $= "full")
      %this.delete("Full");
}
function GameConnection::onDrop(%this, %reason) { echo("server: drop " @ %this.mode @ " [" @ %reason @ "]"); }
function GameConnection::onConnectionAccepted(%this) { echo("client: accepted"); }
function GameConnection::onConnectionDropped(%this, %reason) { echo("client: dropped [" @ %reason @ "]"); }
function clientCmdMsg(%i) { echo("client: msg " @ %i); }
function serverCmdMsg(%client, %i) { echo("server: msg " @ %i); }

function join(%mode)
{
   $client = new GameConnection();
   $client.setConnectArgs(%mode);
   echo("connectLocal [" @ $client.connectLocal() @ "]");
}

function report()
{
   echo("client object " @ isObject($client) @ ", server object " @ isObject(LocalClientConnection) @
        ", clients " @ ClientGroup.getCount());
}

// The server deletes its client.
function serverDeletes()
{
   join("kicked");
   for (%i = 0; %i < 5; %i++)
      commandToClient(LocalClientConnection, 'Msg', %i);
   LocalClientConnection.delete("Kicked");
   echo("deleted");
   schedule(1000, 0, clientDeletes);
}

// The client deletes its connection.
function clientDeletes()
{
   report();
   join("leaving");
   for (%i = 0; %i < 5; %i++)
      commandToServer('Msg', %i);
   $client.delete("Leaving");
   echo("deleted");
   schedule(1000, 0, refused);
}

// onConnect deletes the client: no onDrop, and neither object stays.
function refused()
{
   report();
   join("full");
   report();
   schedule(1000, 0, stays);
}

// Without a delete the commands arrive, and the connection stays.
function stays()
{
   join("stays");
   for (%i = 0; %i < 5; %i++)
      commandToClient(LocalClientConnection, 'Msg', %i);
   schedule(1000, 0, done);
}

function done()
{
   report();
   quit();
}

schedule(0, 0, serverDeletes);
