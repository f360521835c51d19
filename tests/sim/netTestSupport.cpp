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
