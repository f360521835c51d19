// A connection the listener does not adopt while "onConnectRequest" runs is closed.
function onExit() {}
new TCPObject(Server);
%port = Server.listen(0);
function Server::onConnectRequest(%this, %a, %t) { echo("not adopted"); }
new TCPObject(Client);
Client.connect("127.0.0.1:" @ %port);
function Client::onConnected(%this) { echo("connected"); }
function Client::onDisconnect(%this) { echo("closed by the listener"); quit(); }
schedule(5000, 0, "quit");
