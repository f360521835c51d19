/*
 * Carries a script command with its arguments over a connection and runs it at the other end as a
 * script function. The sending side checks that the command is a tag, builds an event whose tags
 * are rewritten as the numbers the connection uses, and posts it. The receiving side reads the
 * strings, expands the tags and calls a clientCmd or serverCmd function. An event owns heap copies
 * of its strings and, when sending, references on tagged strings, which its destructor gives back.
 */
#include "game/net/remoteCommandEvent.h"
#include "game/net/gameConnection.h"
#include "sim/connectionStringTable.h"
#include "sim/netConnection.h"
#include "console/netStringTable.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/objects/simManager.h"
#include "core/bitStream.h"
#include "platform/platformMemory.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CO_NETEVENT(RemoteCommandEvent);

namespace {

bool isTag(const char* text) { return text && text[0] == StringTagPrefixByte; }

U32 tagId(const char* tag) { return U32(std::strtoul(tag + 1, nullptr, 10)); }

/// The text of a command tag for messages ("" for an unknown tag or a plain text).
const char* commandName(const char* tag)
{
   const char* text = isTag(tag) && gNetStringTable ? gNetStringTable->lookupString(tagId(tag)) : nullptr;
   return text ? text : "";
}

}  // namespace

RemoteCommandEvent::RemoteCommandEvent(S32 argc, const char** argv, NetConnection* connection)
{
   mArgc = argc < 0 ? 0 : U32(argc) > MaxRemoteCommandArgs ? MaxRemoteCommandArgs : U32(argc);
   ConnectionStringTable* table = connection->hasStringTable() ? connection->getStringTable() : nullptr;
   for (U32 i = 0; i < mArgc; i++)
   {
      if (!isTag(argv[i]))
      {
         setString(i, argv[i]);
         continue;
      }
      U32 id = tagId(argv[i]);
      // The reference keeps the tagged string in the table until the event is destroyed. The tag
      // is noted only if the reference was taken, so the destructor releases no more than that.
      if (gNetStringTable && gNetStringTable->incStringRef(id))
         mTagv[i] = id;
      char slot[16];
      std::snprintf(slot, sizeof(slot), "%c%u", StringTagPrefixByte, table ? table->checkString(id) : id);
      setString(i, slot);
   }
}

RemoteCommandEvent::~RemoteCommandEvent()
{
   for (U32 i = 0; i < MaxRemoteCommandArgs; i++)
   {
      if (mArgv[i])
         memoryFree(mArgv[i]);
      if (mTagv[i] && gNetStringTable)
         gNetStringTable->removeString(mTagv[i]);
   }
}

void RemoteCommandEvent::setString(U32 index, const char* text)
{
   dsize_t length = std::strlen(text);
   // Copied before the old string is freed, because text may point into it.
   char* copy = static_cast<char*>(memoryAlloc(length + 1));
   std::memcpy(copy, text, length + 1);
   if (mArgv[index])
      memoryFree(mArgv[index]);
   mArgv[index] = copy;
}

void RemoteCommandEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeInt(mArgc, CommandArgsBits);
   for (U32 i = 0; i < mArgc; i++)
      packString(mArgv[i], stream);
}

void RemoteCommandEvent::unpack(NetConnection*, BitStream* stream)
{
   U32 argc = stream->readInt(CommandArgsBits);
   // Refused before a string is stored: mArgv has room for MaxRemoteCommandArgs strings, and a
   // command needs at least its name.
   if (argc == 0 || argc > MaxRemoteCommandArgs)
   {
      NetConnection::setLastError("Invalid packet.");
      return;
   }
   mArgc = argc;
   for (U32 i = 0; i < mArgc; i++)
      setString(i, unpackString(stream));
   if (!isTag(mArgv[0]))
      NetConnection::setLastError("Invalid packet.");
}

void RemoteCommandEvent::process(NetConnection* connection)
{
   if (!gNetStringTable || mArgc == 0)
      return;
   // Last to first: a tag takes the strings after it, already expanded, as %1 to %9.
   for (U32 i = mArgc; i-- > 0;)
   {
      if (!isTag(mArgv[i]))
         continue;
      // The number is the peer's, so it becomes an id of this side before the local table is
      // asked. With 4 strings, the tag at index 1 then gets 4 - 1 - 1 = 2 arguments, those at 2
      // and 3.
      U32 id = connection->getStringTable()->lookupRemote(tagId(mArgv[i]));
      setString(i, gNetStringTable->expandString(id, mArgc - i - 1, mArgv + i + 1));
   }

   // The name is what follows the first space of the expanded tag: "Fire" there makes
   // serverCmdFire on a server, while no space leaves the bare prefix.
   const char* space = std::strchr(mArgv[0], ' ');
   const char* name = space ? space + 1 : "";
   const bool toClient = connection->isConnectionToServer();
   char function[StreamStringBufferSize + 16];
   std::snprintf(function, sizeof(function), "%s%s", toClient ? "clientCmd" : "serverCmd", name);

   const char* argv[MaxRemoteCommandArgs + 1];
   char idText[16];
   S32 argc = 0;
   argv[argc++] = function;
   // A serverCmd function gets the connection's id as its first argument, which tells it who sent
   // the command. With it, argc reaches at most MaxRemoteCommandArgs + 1, the size of argv.
   if (!toClient)
   {
      std::snprintf(idText, sizeof(idText), "%d", S32(connection->getId()));
      argv[argc++] = idText;
   }
   for (U32 i = 1; i < mArgc; i++)
      argv[argc++] = mArgv[i];
   Con::execute(argc, argv);
}

void RemoteCommandEvent::sendRemoteCommand(NetConnection* connection, S32 argc, const char** argv)
{
   if (argc < 1 || !isTag(argv[0]))
   {
      Con::errorf("Remote Command Error - command must be a tag.");
      return;
   }
   // Trailing empty arguments are not sent: a tag, "a", "" and "" go out as two strings. An empty
   // one in the middle stays, so later arguments keep their positions, and the command itself is
   // never dropped.
   while (argc > 1 && !argv[argc - 1][0])
      argc--;
   connection->postNetEvent(new RemoteCommandEvent(argc, argv, connection));
}

// ---- Script functions ----------------------------------------------------------------------

ConsoleFunction(commandToServer, void, 2, RemoteCommandEvent::MaxRemoteCommandArgs + 1,
                "(string func, ...)Send a command to the server.")
{
   NetConnection* connection = GameConnection::getServerConnection();
   if (!connection)
   {
      Con::warnf("commandToServer: no connection to a server; '%s' was not sent.", commandName(argv[1]));
      return;
   }
   RemoteCommandEvent::sendRemoteCommand(connection, argc - 1, argv + 1);
}

// The limit is one higher than for commandToServer, since argv holds the client between the
// function name and the command.
ConsoleFunction(commandToClient, void, 3, RemoteCommandEvent::MaxRemoteCommandArgs + 2,
                "(NetConnection client, string func, ...)")
{
   NetConnection* connection = nullptr;
   if (!Sim::findObject(argv[1], connection))
   {
      Con::warnf("commandToClient: '%s' is not a connection; '%s' was not sent.", argv[1], commandName(argv[2]));
      return;
   }
   RemoteCommandEvent::sendRemoteCommand(connection, argc - 2, argv + 2);
}
