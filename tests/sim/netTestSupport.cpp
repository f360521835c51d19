#include "netTestSupport.h"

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
