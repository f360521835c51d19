/*
 * Registers the connection, event and object types used by the network tests and keeps their
 * shared records in function-local statics, which are created on first use and last until the
 * process ends.
 */
#include "netTestSupport.h"
#include "core/resManager.h"

IMPLEMENT_CONOBJECT(TestConnection);
IMPLEMENT_REMOTE_CREATABLE_CONNECTION(TestConnection);
IMPLEMENT_CONOBJECT(UncreatableTestConnection);

U32 UncreatableTestConnection::constructed = 0;

std::vector<std::string>& TestConnection::log()
{
   static std::vector<std::string> sLog;
   return sLog;
}

IMPLEMENT_CO_NETEVENT(TestEvent);
IMPLEMENT_CONOBJECT_NET(TestNetObject);
U32 TestNetObject::constructed = 0;

std::vector<U32>& TestEvent::processed()
{
   static std::vector<U32> sProcessed;
   return sProcessed;
}

U32& TestEvent::corrupted()
{
   static U32 sCorrupted = 0;
   return sCorrupted;
}

IMPLEMENT_CONOBJECT_NET(NeedsFilesObject);

bool NeedsFilesObject::onAdd()
{
   if (isGhost())
   {
      bool missing = false;
      // The lookup stands before "|| missing" so that an earlier miss doesn't skip it. Without a
      // ResourceManager each path counts as missing.
      for (const std::string& path : paths)
         missing = !(ResourceManager && ResourceManager->find(path.c_str())) || missing;
      if (missing)
      {
         NetConnection::setLastError("Missing files for NeedsFilesObject.");
         return false;
      }
      Con::printf("NeedsFilesObject registered with %d files", S32(paths.size()));
   }
   return Parent::onAdd();
}
