// Script functions over namespaces and packages.
#include "console/consoleNamespace.h"
#include "console/consoleRegistry.h"

// Lets scripts switch packages and ask whether a package or function exists, passing each request
// on to the namespace code.
ConsoleFunctionGroupBegin(Packages, "Functions relating to the control of packages.");

ConsoleFunction(isPackage, bool, 2, 2, "isPackage(packageName)")
{
   // Unlike insert, lookup does not intern the text, so an unknown name gives null and the answer
   // is false.
   StringTableEntry name = StringTable->lookup(argv[1]);
   return name && Namespace::isPackage(name);
}

ConsoleFunction(activatePackage, void, 2, 2, "activatePackage(packageName)")
{
   Namespace::activatePackage(StringTable->insert(argv[1]));
}

ConsoleFunction(deactivatePackage, void, 2, 2, "deactivatePackage(packageName)")
{
   StringTableEntry name = StringTable->lookup(argv[1]);
   if (name)
      Namespace::deactivatePackage(name);
}

ConsoleFunctionGroupEnd(Packages);

ConsoleFunction(isFunction, bool, 2, 2, "isFunction(funcName)")
{
   return Con::isFunction(argv[1]);
}
