/*
 * Adds, extends, removes, looks up and saves bans in one vector shared by the whole process. The
 * script functions at the end turn their argument texts into numbers and pass them to the static
 * methods, so no BanList object is needed. Lengths are converted to an absolute end before they
 * are stored, and 0 stands for no end throughout. No timer removes expired bans; isBanned drops
 * those it passes. The export writes one script call per ban, so running the file adds them back
 * through addBanAbsolute.
 */
#include "game/net/banList.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/fileFunctions.h"
#include "console/scriptText.h"
#include "platform/fileStream.h"
#include "core/resManager.h"
#include "platform/platformString.h"
#include "console/numberText.h"
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>

IMPLEMENT_CONOBJECT(BanList);

// The vector is built on the first call, so it exists whichever code asks for it first.
std::vector<BanList::Ban>& BanList::bans()
{
   static std::vector<Ban> sBans;
   return sBans;
}

S64 BanList::now() { return S64(std::time(nullptr)); }

std::string BanList::storedAddress(const char* address)
{
   std::string text(address ? address : "");
   if (text.size() > MaxAddressLength)
      text.resize(MaxAddressLength);
   if (text.size() >= 3 && strEqualsNoCase(text.substr(0, 3).c_str(), "ip:"))
   {
      // Every port of the address is covered.
      size_t colon = text.find(':', 3);
      // The search starts at index 3 to skip the colon of the prefix: "IP:host:2800" becomes
      // "IP:host:*". Without a second colon the text stays as it is.
      if (colon != std::string::npos)
         text = text.substr(0, colon + 1) + "*";
   }
   return text;
}

void BanList::addBanAbsolute(S32 uniqueId, const char* address, S64 bannedUntil)
{
   // Returns before the search, so an end in the past leaves an existing ban of the id unchanged.
   if (bannedUntil != 0 && bannedUntil < now())
      return;
   for (Ban& ban : bans())
   {
      if (ban.uniqueId == uniqueId)
      {
         // Only the end changes; the address stays the one stored with the first ban.
         ban.bannedUntil = bannedUntil;
         return;
      }
   }
   bans().push_back({uniqueId, storedAddress(address), bannedUntil});
}

void BanList::addBan(S32 uniqueId, const char* address, S64 length)
{
   // A length of 3600 ends an hour from now. Negative lengths other than -1 give an end in the
   // past, which addBanAbsolute ignores.
   addBanAbsolute(uniqueId, address, length == -1 ? 0 : now() + length);
}

void BanList::removeBan(S32 uniqueId)
{
   for (size_t i = 0; i < bans().size(); i++)
   {
      if (bans()[i].uniqueId == uniqueId)
      {
         bans().erase(bans().begin() + std::ptrdiff_t(i));
         return;
      }
   }
}

bool BanList::isBanned(S32 uniqueId)
{
   const S64 current = now();
   for (size_t i = 0; i < bans().size();)
   {
      // The comparison is strict: a ban ending at 1000 still holds at second 1000 and is dropped
      // at 1001.
      if (bans()[i].bannedUntil != 0 && bans()[i].bannedUntil < current)
      {
         // Erasing moves the next ban into slot i, so the index must not advance here or that ban
         // would be skipped.
         bans().erase(bans().begin() + std::ptrdiff_t(i));
         continue;
      }
      if (bans()[i].uniqueId == uniqueId)
         return true;
      i++;
   }
   return false;
}

bool BanList::exportToFile(const char* fileName)
{
   char path[1024];
   // When the name cannot be expanded it is used as given.
   if (!Con::expandScriptFilename(path, sizeof(path), fileName))
      std::snprintf(path, sizeof(path), "%s", fileName);
   FileStream stream;
   if (!ResourceManager::openForWrite(path, stream))
      return false;
   bool written = true;
   for (const Ban& ban : bans())
   {
      // The address is written as an escaped script string: it never runs as code.
      std::string escaped(expandEscapeSize(ban.address.size()), '\0');
      expandEscape(escaped.data(), ban.address.c_str());
      char line[1024];
      S32 length = std::snprintf(line, sizeof(line), "BanList::addAbsolute(%d, \"%s\", %" PRId64 ");\r\n",
                                 ban.uniqueId, escaped.c_str(), ban.bannedUntil);
      // After the first failure the short circuit stops further writes, and the file is abandoned
      // below.
      written = written && length > 0 && stream.write(U32(length), line);
   }
   if (!written)
   {
      stream.abandon();
      return false;
   }
   // The result of closing is passed on, so a failure at that point also counts as a failed
   // export.
   return stream.close();
}

// ---- Script functions ----------------------------------------------------------------------
// Called as BanList::name(...): the arguments start at argv[1].

namespace {

// Read in 64 bits, so ends beyond the S32 range survive an export and reload.
S64 parseTime(const char* text) { return S64(std::strtoll(text, nullptr, 10)); }

void cAddAbsolute(SimObject*, S32, const char** argv)
{
   BanList::addBanAbsolute(scriptAtoi(argv[1]), argv[2], parseTime(argv[3]));
}
void cAdd(SimObject*, S32, const char** argv)
{
   BanList::addBan(scriptAtoi(argv[1]), argv[2], parseTime(argv[3]));
}
void cRemoveBan(SimObject*, S32, const char** argv) { BanList::removeBan(scriptAtoi(argv[1])); }
bool cIsBanned(SimObject*, S32, const char** argv) { return BanList::isBanned(scriptAtoi(argv[1])); }
void cExport(SimObject*, S32, const char** argv) { BanList::exportToFile(argv[1]); }

using ConsoleRegistryDetail::thunk;
ConsoleCommandRecord sAddAbsolute("BanList", "addAbsolute", &thunk<void, &cAddAbsolute>,
                                  "( int ID, TransportAddress TA, int banTime )Ban a user until a given time.", 4, 4);
ConsoleCommandRecord sAdd("BanList", "add", &thunk<void, &cAdd>,
                          "( int ID, TransportAddress TA, int banLength )Ban a user for banLength seconds.", 4, 4);
// The count of 3 includes the function name, so the address must be given although the id alone
// decides; isBanned works the same way.
ConsoleCommandRecord sRemoveBan("BanList", "removeBan", &thunk<void, &cRemoveBan>,
                                "( int ID, TransportAddress TA )Unban someone.", 3, 3);
ConsoleCommandRecord sIsBanned("BanList", "isBanned", &thunk<bool, &cIsBanned>,
                               "( int ID, TransportAddress TA )Is someone banned?", 3, 3);
ConsoleCommandRecord sExport("BanList", "export", &thunk<void, &cExport>, "(string filename)Dump the banlist to a file.",
                             2, 2);

}  // namespace
