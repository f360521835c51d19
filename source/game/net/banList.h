#pragma once
// The server's list of banned players: unique id, the address the player came from
// (with its port replaced by "*") and the time the ban ends. Scripts reach it through
// the functions of the "BanList" namespace; the list is one for the process.
#include "console/objects/simBase.h"
#include <string>
#include <vector>

class BanList : public SimObject
{
   typedef SimObject Parent;

public:
   /// Address texts keep at most this many characters.
   static const U32 MaxAddressLength = 127;

   struct Ban
   {
      S32 uniqueId;
      std::string address;
      /// Seconds since 1970 (UTC); 0 never ends.
      S64 bannedUntil;
   };

   DECLARE_CONOBJECT(BanList);

   /// Nothing when the end is past; otherwise a ban of the id gets the new end, or a
   /// new ban is appended.
   static void addBanAbsolute(S32 uniqueId, const char* address, S64 bannedUntil);
   /// For length seconds from now; -1 never ends.
   static void addBan(S32 uniqueId, const char* address, S64 length);
   /// Removes the first ban of the id.
   static void removeBan(S32 uniqueId);
   /// Drops expired bans on the way to the first one of the id.
   static bool isBanned(S32 uniqueId);
   /// Writes the list as script that restores it; false when the file cannot be written.
   static bool exportToFile(const char* fileName);

   /// The process's list, in insertion order.
   static std::vector<Ban>& bans();

   /// Seconds since 1970, in 64 bits.
   static S64 now();
   /// The stored form of an address text: cut, and an "ip:" address's port made "*".
   static std::string storedAddress(const char* address);
};
