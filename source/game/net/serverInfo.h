#pragma once
// One known game server of the server browser: what its ping and info answers said.
#include "platform/event.h"
#include <string>

struct ServerInfo
{
   /// Status word bits.
   enum Status : U32
   {
      Dedicated = 0x1,
      Password = 0x2,
      Querying = 0x10000000,      ///< an info request is out
      RefreshedSingly = 0x20000000,///< refreshed on its own: exempt from the filters
      DetailsReceived = 0x40000000,
      Failed = 0x80000000,
   };

   U8 numPlayers = 0;
   U8 maxPlayers = 0;
   U8 numBots = 0;
   std::string name;
   std::string gameType;
   std::string missionName;
   std::string missionType;
   std::string statusText;
   std::string infoText;
   NetAddress address = {};
   U32 version = 0;
   U32 ping = 0;
   U32 cpuSpeed = 0;
   bool isFavorite = false;
   /// It answered a ping: only such entries are left when a query is done.
   bool answered = false;
   U32 status = 0;

   bool isDedicated() const { return status & Dedicated; }
   bool isPassworded() const { return status & Password; }
};
