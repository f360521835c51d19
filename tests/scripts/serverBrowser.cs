// The server browser seen from script: a master query without a usable master ends at
// once, the list answers for no entry, and a LAN query that finds nothing ends so.
function onServerQueryStatus(%status, %message, %value)
{
   echo("status " @ %status @ "|" @ %message @ "|" @ %value);
   if (%status $= "done" && $afterDone !$= "")
   {
      %next = $afterDone;
      $afterDone = "";
      eval(%next);
   }
}

$Pref::Master0 = "1:";
$Pref::Master1 = "no colon";
$Pref::Master2 = "0:IP:127.0.0.1:28002";
queryMasterServer(0, "Any", "Any", 0, 255, 16, 0, 0, 0, 0);
echo("servers " @ getServerCount() @ ", setServerInfo(0) " @ setServerInfo(0));
cancelServerQuery();
stopServerQuery();

$afterDone = "echo(\"servers \" @ getServerCount()); quit();";
queryLanServers(28999, 0, "Any", "Any", 0, 255, 16, 0, 0, 0, 0);
schedule(10000, 0, quit);
