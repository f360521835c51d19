// Network connection objects from script: addresses, rates, statistics, local
// connections and the start of a handshake.
KNetSetLogging();
KNetSetLogging(false);
allowConnections(true);

%c = new NetConnection();
echo("ping " @ %c.getPing() @ " loss " @ %c.getPacketLoss());
echo("stats " @ $Stats::netBitsSent SPC $Stats::netBitsReceived SPC $Stats::netGhostUpdates);
echo("prefs " @ $pref::Net::PacketRateToServer SPC $pref::Net::PacketRateToClient SPC $pref::Net::PacketSize SPC $pref::Net::MaxConnections);

// Out-of-range preferences are clamped and written back.
$pref::Net::PacketRateToServer = 50;
$pref::Net::PacketRateToClient = 0;
$pref::Net::PacketSize = 50;
%c.checkMaxRate();
echo("clamped " @ $pref::Net::PacketRateToServer SPC $pref::Net::PacketRateToClient SPC $pref::Net::PacketSize);
$pref::Net::PacketSize = 1000;
%c.checkMaxRate();
echo("clamped " @ $pref::Net::PacketSize);

%c.connect("IPX:zz");
%c.setSimulatedNetParams(0.5);

// A plain connection is not one a peer may create.
%id = %c.getId();
echo("connectLocal: " @ %c.connectLocal());
echo("still there: " @ isObject(%id));

// The handshake starts on the process's port.
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
// Logging off (above) silences the handshake's notes; on brings them back.
%s = new NetConnection();
%s.connect("IP:127.0.0.1:9");
%s.delete();
KNetSetLogging(true);
%d = new NetConnection();
%d.connect("IP:127.0.0.1:9");
echo("address " @ %d.getAddress());
%d.delete();
quit();
