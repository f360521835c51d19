// Windowed test programs ask ctest for a display of their own ("displays" resource).
// tools/test.sh starts one Xvfb server per parallel job and names each in the resource
// file as "x<number>"; ctest hands the chosen one to the test in
// CTEST_RESOURCE_GROUP_0_DISPLAYS ("id:x<number>,slots:1"). Point DISPLAY at it, and
// the engine's instance folder at one of that display's own, before any test runs.
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace
{
const bool displayFromResource = [] {
   const char* group = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
   if (!group)
      return false;
   const std::string text(group);
   const std::string::size_type at = text.find("id:x");
   if (at == std::string::npos)
      return false;
   const std::string number = text.substr(at + 4, text.find(',', at) - (at + 4));
   setenv("DISPLAY", (":" + number).c_str(), 1);
   if (const char* instance = std::getenv("ENGINE_INSTANCE_DIR"))
   {
      const std::string own = std::string(instance) + "/display" + number;
      mkdir(own.c_str(), 0755);
      setenv("ENGINE_INSTANCE_DIR", own.c_str(), 1);
   }
   return true;
}();
} // namespace
