/*
 * Runs the handshake, the packet string state and the ending of a game connection, for both the
 * initiating and the accepting side. The initiator sends game name, protocol versions, password
 * and arguments; the acceptor checks them in that order, asks the script, and answers with its
 * protocol version. Once established, the two sides take opposite ghosting roles, and later
 * handlers branch on isConnectionToServer. On the server side an ending is recorded as a
 * disconnect reason first, because onRemove sends that text to the peer and hands it to the
 * script.
 */
#include "game/net/gameConnection.h"
#include "sim/netInterface.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "console/objects/simManager.h"
#include "core/resManager.h"
#include <cstdio>
#include <cstring>
#include <vector>

IMPLEMENT_CONOBJECT(GameConnection);
IMPLEMENT_REMOTE_CREATABLE_CONNECTION(GameConnection);

namespace {

// Set when this process's own connection to a server is established, and null before that.
SimObjectPtr<GameConnection> sServerConnection;
S32 sLagThreshold = 0;
/// Set while the process ends its connections: the scripts have ended.
bool sEndingAtExit = false;

}  // namespace

GameConnection::GameConnection() = default;

GameConnection* GameConnection::getServerConnection() { return sServerConnection; }

void GameConnection::consoleInit()
{
   Con::addVariable("Pref::Net::LagThreshold", TypeS32, &sLagThreshold);
}

// ---- Stored texts --------------------------------------------------------------------------

void GameConnection::setConnectArgs(U32 argc, const char** argv)
{
   // Surplus arguments are dropped. mConnectArgc never exceeding MaxConnectArgs is what
   // callWithConnectArgs relies on for its fixed array.
   mConnectArgc = argc < MaxConnectArgs ? argc : MaxConnectArgs;
   // Slots past the count are emptied so that no text of an earlier, longer call remains.
   for (U32 i = 0; i < MaxConnectArgs; i++)
      mConnectArgv[i] = i < mConnectArgc ? argv[i] : "";
}

void GameConnection::setJoinPassword(const char* password) { mJoinPassword = password ? password : ""; }

void GameConnection::setDisconnectReason(const char* reason)
{
   // Null becomes an empty text and a long reason is cut to the buffer, so the reason is always
   // terminated.
   std::snprintf(mDisconnectReason, sizeof(mDisconnectReason), "%s", reason ? reason : "");
}

// Calls a script method with the optional first text followed by the connect arguments. Script
// arguments start at argv[2], so argv[1] is only a placeholder: two connect arguments plus a first
// text make argc 5.
const char* GameConnection::callWithConnectArgs(const char* method, const char* first)
{
   const char* argv[2 + 1 + MaxConnectArgs];
   S32 argc = 0;
   argv[argc++] = method;
   argv[argc++] = "";
   if (first)
      argv[argc++] = first;
   for (U32 i = 0; i < mConnectArgc; i++)
      argv[argc++] = mConnectArgv[i].c_str();
   return Con::execute(this, argc, argv);
}

// ---- Connect data --------------------------------------------------------------------------

void GameConnection::writeConnectRequest(BitStream* stream)
{
   // The order and types written here must match readConnectRequest exactly, since the stream
   // carries no field names. A change to either needs the same change in the other.
   Parent::writeConnectRequest(stream);
   stream->writeString(GameString);
   stream->write(CurrentProtocolVersion);
   stream->write(MinRequiredProtocolVersion);
   stream->writeString(mJoinPassword.c_str());
   stream->write(mConnectArgc);
   for (U32 i = 0; i < mConnectArgc; i++)
      stream->writeString(mConnectArgv[i].c_str());
}

bool GameConnection::readConnectRequest(BitStream* stream, const char** errorString)
{
   if (!Parent::readConnectRequest(stream, errorString))
      return false;

   char text[StreamStringBufferSize];
   // The game name is checked before the remaining fields, so a request from another game is
   // refused before they are interpreted.
   stream->readString(text);
   if (std::strcmp(text, GameString) != 0)
   {
      *errorString = "CHR_GAME";
      return false;
   }
   U32 currentProtocol = 0, minProtocol = 0;
   stream->read(&currentProtocol);
   stream->read(&minProtocol);
   // Each side must reach the other's minimum. If this side had current 12 and minimum 10, a peer
   // at 9 would be too old, a peer demanding 13 too new, and a peer with current 11 and minimum 10
   // would pass.
   if (currentProtocol < MinRequiredProtocolVersion)
   {
      *errorString = "CHR_PROTOCOL_LESS";
      return false;
   }
   if (minProtocol > CurrentProtocolVersion)
   {
      *errorString = "CHR_PROTOCOL_GREATER";
      return false;
   }
   mProtocolVersion = CurrentProtocolVersion;

   stream->readString(text);
   const char* serverPassword = Con::getVariable("Pref::Server::Password");
   // An empty server password admits everyone; otherwise the match is case-sensitive.
   if (serverPassword[0] && std::strcmp(text, serverPassword) != 0)
   {
      *errorString = "CHR_PASSWORD";
      return false;
   }

   U32 argc = 0;
   stream->read(&argc);
   // The count comes from the peer and indexes mConnectArgv, so it has to be checked before the
   // loop. The validity test also catches a stream that ended before the count.
   if (argc > MaxConnectArgs || !stream->isValid())
   {
      *errorString = "CR_INVALID_ARGS";
      return false;
   }
   mConnectArgc = argc;
   for (U32 i = 0; i < argc; i++)
   {
      stream->readString(text);
      mConnectArgv[i] = text;
   }
   // Checked again after the texts, so the script is not called with arguments from a truncated
   // request.
   if (!stream->isValid())
   {
      *errorString = "CR_INVALID_ARGS";
      return false;
   }

   char address[256];
   // The script receives the peer's address and then the connect arguments. An empty result
   // accepts; anything else is the reason for refusing.
   const char* result = callWithConnectArgs("onConnectRequest", getAddressText(address));
   if (result && result[0])
   {
      // Kept in a member because the caller reads errorString after this method has returned.
      std::snprintf(mRejectReason, sizeof(mRejectReason), "%s", result);
      *errorString = mRejectReason;
      return false;
   }
   return true;
}

void GameConnection::writeConnectAccept(BitStream* stream)
{
   Parent::writeConnectAccept(stream);
   stream->write(mProtocolVersion);
}

bool GameConnection::readConnectAccept(BitStream* stream, const char** errorString)
{
   if (!Parent::readConnectAccept(stream, errorString))
      return false;
   U32 protocolVersion = 0;
   stream->read(&protocolVersion);
   // Stricter than the range test on the request: the acceptor sends its own current version, so a
   // connection succeeds only when both sides have the same one.
   if (protocolVersion != CurrentProtocolVersion)
   {
      *errorString = "CHR_PROTOCOL";
      return false;
   }
   mProtocolVersion = protocolVersion;
   return true;
}

// ---- Packets -------------------------------------------------------------------------------

void GameConnection::writePacket(BitStream* stream, PacketNotify* notify)
{
   // Strings of one packet are written relative to the previous one.
   mPacketStringBuffer[0] = 0;
   // The buffer belongs to this connection and is attached only while the packet is written, so
   // the stream keeps no pointer into it afterwards.
   stream->setStringBuffer(mPacketStringBuffer);
   Parent::writePacket(stream, notify);
   stream->setStringBuffer(nullptr);
}

void GameConnection::readPacket(BitStream* stream)
{
   // Must start empty, as in writePacket. Both ends then build relative strings from the same
   // base, and a lost packet does not affect the next one.
   mPacketStringBuffer[0] = 0;
   stream->setStringBuffer(mPacketStringBuffer);
   Parent::readPacket(stream);
   // The stream outlives a connection that its packet deleted.
   stream->setStringBuffer(nullptr);
}

// ---- Life and endings ----------------------------------------------------------------------

void GameConnection::onConnectionEstablished(bool isInitiator)
{
   if (isInitiator)
   {
      setGhostTo(true);
      setSendingEvents(true);
      getStringTable();
      // Set, together with the server pointer, before the script callback, so that
      // onConnectionAccepted can already find this connection through getServerConnection.
      setIsConnectionToServer();
      sServerConnection = this;
      ConnectionProtocol::note("Connection established %d", S32(getId()));
      Con::executef(this, 1, "onConnectionAccepted");
      return;
   }
   setGhostFrom(true);
   setSendingEvents(true);
   getStringTable();
   // The client joins the group before onConnect runs, so the script already finds it there.
   Sim::getClientGroup()->addObject(this);
   // A client deleted by its own onConnect is refused, not dropped: it never joined.
   SimObject::Hold self(this);
   callWithConnectArgs("onConnect", nullptr);
   // Decided after the callback because onRemove uses it to choose whether onDrop is called.
   mJoined = !self.removed();
}

void GameConnection::onConnectionTimedOut()
{
   if (isConnectionToServer())
   {
      ConnectionProtocol::note("Connection to server timed out");
      Con::executef(this, 1, "onConnectionTimedOut");
      return;
   }
   ConnectionProtocol::note("Client %d timed out.", S32(getId()));
   // No script call here: the reason is stored for onRemove, which passes it to onDrop.
   setDisconnectReason("TimedOut");
}

void GameConnection::onConnectRequestTimedOut() { Con::executef(this, 1, "onConnectRequestTimedOut"); }

void GameConnection::onConnectionDropped(const char* reason)
{
   if (isConnectionToServer())
   {
      ConnectionProtocol::note("Connection with server lost.");
      Con::executef(this, 2, "onConnectionDropped", reason);
      return;
   }
   ConnectionProtocol::note("Client %d disconnected.", S32(getId()));
   setDisconnectReason(reason);
}

void GameConnection::onConnectRequestRejected(const char* reason)
{
   Con::executef(this, 2, "onConnectRequestRejected", reason);
}

void GameConnection::onConnectTerminated(const char* reason)
{
   // Shares the script callback of a rejection, so scripts handle both endings in one method.
   Con::executef(this, 2, "onConnectRequestRejected", reason);
}

void GameConnection::onConnectionError(const char* errorString)
{
   // Marked before the deletion below, so onRemove runs with the peer already known to be gone.
   setPeerGone();
   // The text lives in a shared buffer that the callback may overwrite.
   char text[256];
   std::snprintf(text, sizeof(text), "%s", errorString ? errorString : "");
   if (isConnectionToServer())
   {
      Con::printf("Connection error: %s.", text);
      Con::executef(this, 2, "onConnectionError", text);
   }
   else
   {
      Con::printf("Client %d packet error: %s.", S32(getId()), text);
      // The peer and onDrop get this fixed text; the detailed error is only printed to the
      // console.
      setDisconnectReason("Packet Error.");
   }
   // The script callback above may already have deleted the connection, and one that was never
   // registered must not be deleted this way.
   if (isProperlyAdded() && !isRemoved())
      deleteObject();
}

void GameConnection::onRemove()
{
   // A client still joining (deleted by the server's onConnectRequest or onConnect) is
   // refused with the reason (connectLocal answers it on a local connection); a listed
   // peer, networked or local, gets the events queued for it first.
   if (!mInConnectionList)
   {
      if (isNetworkConnection() && getNetInterface() && !isConnectionToServer())
         getNetInterface()->sendConnectReject(getNetAddress(), getConnectSequence(), mDisconnectReason);
   }
   else if (!startClosing(mDisconnectReason))
      sendDisconnect(mDisconnectReason);
   // Skipped at exit because the scripts have ended by then.
   if (mJoined && !sEndingAtExit)
      Con::executef(this, 2, "onDrop", mDisconnectReason);
   // Comes last, because the messages and the callback above still need the connection's address,
   // sequence and registration.
   Parent::onRemove();
}

void GameConnection::endAllAtExit()
{
   sEndingAtExit = true;
   // The connections are gathered first because deleting them changes the list being walked. The
   // pointers are object references tested again before use, as one deletion may take another
   // connection with it.
   std::vector<SimObjectPtr<NetConnection>> connections;
   for (NetConnection* walk = getConnectionList(); walk; walk = walk->getNext())
      if (walk->isProperlyAdded() && !walk->isRemoved())
         connections.push_back(walk);
   for (NetConnection* connection : connections)
   {
      if (!connection)
         continue;
      GameConnection* game = dynamic_cast<GameConnection*>(connection);
      // A reason set earlier is kept; the default fills in only when there is none.
      if (game && !game->mDisconnectReason[0])
         game->setDisconnectReason(game->isConnectionToServer() ? "Quit" : "Server quit");
      connection->deleteObject();
   }
   // Runs after all deletions, since those are what start the closings to be finished, and before
   // the disconnects are repeated.
   NetConnection::finishAllClosing();
   if (NetInterface* netInterface = NetInterface::get())
      netInterface->repeatDisconnectsAtExit();
   sEndingAtExit = false;
}

// ---- Script methods ------------------------------------------------------------------------

ConsoleMethod(GameConnection, setJoinPassword, void, 3, 3, "(string password)")
{
   object->setJoinPassword(argv[2]);
}

ConsoleMethod(GameConnection, setConnectArgs, void, 3, 17, "(string arg1, ...) Sets the texts sent with the connect request.")
{
   // Skips the method name and the object, so argc 5 passes three texts.
   object->setConnectArgs(U32(argc - 2), argv + 2);
}

ConsoleMethod(GameConnection, activateGhosting, void, 2, 2, "()")
{
   object->activateGhosting();
}

ConsoleMethod(GameConnection, resetGhosting, void, 2, 2, "()")
{
   object->resetGhosting();
}

ConsoleMethod(GameConnection, delete, void, 2, 3,
              "(string reason=NULL) Disconnect a client; reason is sent as part of the disconnect packet.")
{
   // Has to precede deleteObject, which leads to onRemove sending the reason. Without the
   // argument, a reason stored earlier still applies.
   if (argc == 3)
      object->setDisconnectReason(argv[2]);
   object->deleteObject();
}

static S32 cGameConnectionGetServerConnection(SimObject*, S32, const char**)
{
   if (GameConnection* connection = GameConnection::getServerConnection())
      return S32(connection->getId());
   Con::errorf("GameConnection::getServerConnection - no connection available.");
   // Tells the script there is no connection, as opposed to a real object id.
   return -1;
}
// Callable as GameConnection::getServerConnection() and on any connection object.
static ConsoleCommandRecord sGameConnectionGetServerConnection(
   "GameConnection", "getServerConnection", &ConsoleRegistryDetail::thunk<S32, &cGameConnectionGetServerConnection>,
   "() Get the server connection if any.", 1, 2);

ConsoleFunction(purgeResources, void, 1, 1, "Purge resources from the resource manager.")
{
   // The manager exists only between library start-up and shutdown.
   if (ResourceManager)
      ResourceManager->purge();
}
