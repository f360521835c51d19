// Every way into script from native code runs the same rows (probe/rows.cs): native
// moves whose callback deletes the object, another object of its set, the set,
// the mount parent, the path or the scene. Each entry prints one line; the
// native code under every row stays clean, whatever the entry.
function onExit() {}

// The entry script, exec, call, eval and the scheduled forms.
exec("probe/rows.cs");
probe("entry script");
call("probe", "call");
eval("probe(\"eval\");");
function Entry::probe(%entry) { probe(%entry); }
function EntryObject::onProbe(%this, %entry) { probe(%entry); }
new ScriptObject(Entries) { class = EntryObject; };
schedule(0, 0, "probe", "scheduled function");
schedule(0, 0, "Entry::probe", "scheduled Namespace::function");
Entries.schedule(0, "onProbe", "scheduled method");
schedule(0, 0, "guiCommands");

// A control's command and altCommand.
function guiCommands()
{
   new GuiButtonCtrl(ProbeButton) { command = "probe(\"GUI command\");"; };
   ProbeButton.performClick();
   new GuiSliderCtrl(ProbeSlider) { extent = "100 20"; altCommand = "probe(\"GUI altCommand\");"; };
   ProbeSlider.setValue(0.5);
   ProbeButton.delete();
   ProbeSlider.delete();
   $client = new GameConnection();
   echo("local connection [" @ $client.connectLocal() @ "]");
   commandToServer('Probe');
}

// Network commands, server and client side.
function serverCmdProbe(%client)
{
   probe("network command on the server");
   commandToClient(%client, 'Probe');
}
function clientCmdProbe()
{
   probe("network command on the client");
   schedule(0, 0, "tcpCallbacks");
}

// TCP and HTTP callbacks over loopback.
function tcpCallbacks()
{
   $client.delete();
   new TCPObject(ProbeServer);
   $port = ProbeServer.listen(0);
   new TCPObject(ProbeClient);
   ProbeClient.connect("127.0.0.1:" @ $port);
}
function ProbeServer::onConnectRequest(%this, %address, %tag)
{
   $peers++;
   new TCPObject("ProbePeer" @ $peers, %tag);
}
function ProbeClient::onConnected(%this)
{
   %this.send("line\n");
}
function ProbePeer1::onLine(%this, %line)
{
   probe("TCP callback");
   %this.send("answer\n");
}
function ProbeClient::onLine(%this, %line)
{
   %this.disconnect();
   new HTTPObject(ProbeWeb);
   ProbeWeb.get("127.0.0.1:" @ $port, "/");
}
function ProbePeer2::onLine(%this, %line)
{
   if (%line !$= "")
      return;
   %this.send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nbody\n");
   %this.schedule(0, "disconnect");
}
function ProbeWeb::onLine(%this, %line)
{
   probe("HTTP callback");
}
function ProbeWeb::onDisconnect(%this)
{
   ProbeServer.disconnect();
   new zypSceneObject(ProbeTimer);
   ProbeTimer.setTimerOn(10);
}

// An object's timer, then a scene's update.
function ProbeTimer::onTimer(%this)
{
   %this.setTimerOff();
   probe("timer");
   new zypSceneGraph(ProbeScene);
}
function ProbeScene::onUpdateScene(%this)
{
   if ($sceneProbed)
      return;
   $sceneProbed = true;
   probe("scene callback");
   schedule(0, 0, "journalInput");
}

// Played back from a journal: a key bound to a function, a key bound to
// commands and a console line.
function journalInput()
{
   ProbeScene.delete();
   new ActionMap(ProbeMap);
   ProbeMap.bind(keyboard, a, probeKey);
   ProbeMap.bindCmd(keyboard, space, "probe(\"bindCmd command\");", "");
   ProbeMap.push();
   playJournal("entries.jrn");
}
function probeKey(%value)
{
   if (%value)
      probe("bind");
}
