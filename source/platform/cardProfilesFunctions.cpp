// Script functions of the graphics card profiles.
#include "platform/cardProfiles.h"
#include "console/consoleRegistry.h"
#include "platform/platformString.h"

// The limits 16, 16 count argv[0] as well, so a script passes exactly fifteen values: two match
// strings, twelve flags and the quality script name.
ConsoleFunction(addCardProfile, void, 16, 16,
                "(string vendor, string renderer,bool safeMode, bool lockArray, bool subImage, bool fogTexture,"
                "bool noEnvColor, bool clipHigh, bool deleteContext, bool texCompressbool interiorLock, bool "
                "skipFirstFog, bool only16,bool noArraysAlpha, string proFile)Register a card profile with the card "
                "profile manager")
{
   // The flags go over purely by position, argv[3] to argv[14]; all are bool, so two swapped
   // indices would still compile and silently set the wrong preference.
   CardProfiles::addCardProfile(argv[1], argv[2], strToBool(argv[3]), strToBool(argv[4]), strToBool(argv[5]),
                                strToBool(argv[6]), strToBool(argv[7]), strToBool(argv[8]), strToBool(argv[9]),
                                strToBool(argv[10]), strToBool(argv[11]), strToBool(argv[12]), strToBool(argv[13]),
                                strToBool(argv[14]), argv[15]);
}

// Six counts argv[0] again, which leaves two match strings and three flags.
ConsoleFunction(addOSCardProfile, void, 6, 6,
                "(string vendor, string renderer, bool allowOpenGL, bool allowD3D, bool preferOpenGL) Register with "
                "the profile manager what rendering mode is preferred with the specified card.")
{
   CardProfiles::addOSCardProfile(argv[1], argv[2], strToBool(argv[3]), strToBool(argv[4]), strToBool(argv[5]));
}
