#pragma once
// Remote commands: a command tag and up to 19 arguments sent over a connection; the
// receiving side runs "serverCmd" or "clientCmd" followed by the command's name.
// Tagged strings cross as the sender's connection slot and are expanded on arrival.
#include "sim/netEvent.h"

class RemoteCommandEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   /// The command and up to 19 arguments.
   static constexpr U32 MaxRemoteCommandArgs = 20;
   static constexpr U32 CommandArgsBits = 5;

   RemoteCommandEvent() = default;
   /// Copies of argv; each tag keeps a reference on its id and is stored as its slot on
   /// connection. The caller has checked the first string and dropped empty trailing ones.
   RemoteCommandEvent(S32 argc, const char** argv, NetConnection* connection);
   ~RemoteCommandEvent() override;
   DECLARE_CONOBJECT(RemoteCommandEvent);

   void pack(NetConnection* connection, BitStream* stream) override;
   /// A count of 0 or above 20, or a first string that is not a tag, is a protocol error.
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   /// Sends argv (a command tag and arguments) on connection; prints an error and sends
   /// nothing when the command is not a tag.
   static void sendRemoteCommand(NetConnection* connection, S32 argc, const char** argv);

private:
   /// Replaces string index with a copy of text.
   void setString(U32 index, const char* text);

   U32 mArgc = 0;
   char* mArgv[MaxRemoteCommandArgs] = {};
   /// The global id each tagged string holds a reference on (0 for plain strings).
   U32 mTagv[MaxRemoteCommandArgs] = {};
};
