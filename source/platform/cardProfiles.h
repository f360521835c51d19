#pragma once
// Card profiles: the first time the GL device meets a graphics card, profile
// scripts register per-card rendering preferences, the first profile matching
// the card is applied (or defaults), and a quality script chosen from the
// card's capabilities and the processor clock runs.
#include "platform/types.h"

struct CardProfile
{
   char* vendor;     // substring of the GL vendor string
   char* renderer;   // "*" or a substring of the GL renderer string
   bool safeMode;
   bool lockArray;
   bool subImage;
   bool fogTexture;
   bool noEnvColor;
   bool clipHigh;
   bool deleteContext;
   bool texCompress;
   bool interiorLock;
   bool skipFirstFog;
   bool only16;
   bool noArraysAlpha;
   char* proFile;    // quality script name without ".cs", or null
};

struct OSCardProfile
{
   char* vendor;
   char* renderer;
   bool allowOpenGL;
   bool allowD3D;
   bool preferOpenGL;
};

/// What profiling reads of the machine besides the card.
struct CardProfileEnvironment
{
   enum OSFamily : U32
   {
      OSUnknown,    // version cannot be read: no OS word
      OSWindows9x,
      OSWindowsNT,
   };
   const char* processorName;
   U32 processorMhz;
   OSFamily osFamily;
   U32 osMajor;
   U32 osMinor;
   const char* servicePack;
};

/// Runs card profiling for the GL vendor and renderer strings (null counts as
/// the empty text) on this machine.
void profileCard(const char* vendor, const char* renderer);
/// Reads a profile script from the profile folder and evaluates it; a file
/// that cannot be opened is skipped silently.
void execProfileScript(const char* fileName);

namespace CardProfiles {

void addCardProfile(const char* vendor, const char* renderer, bool safeMode, bool lockArray, bool subImage,
                    bool fogTexture, bool noEnvColor, bool clipHigh, bool deleteContext, bool texCompress,
                    bool interiorLock, bool skipFirstFog, bool only16, bool noArraysAlpha, const char* proFile);
void addOSCardProfile(const char* vendor, const char* renderer, bool allowOpenGL, bool allowD3D, bool preferOpenGL);
U32 getCardProfileCount();
U32 getOSCardProfileCount();
/// Frees every registered profile.
void clearProfiles();

/// profileCard with the machine described by environment.
void profileCard(const char* vendor, const char* renderer, const CardProfileEnvironment& environment);
/// The environment of this machine (processor record; the OS version cannot be read).
CardProfileEnvironment currentEnvironment();

/// The folder the profile scripts are read from: the game's own folder, the
/// one its entry script came from. Until set, the working directory at start.
void setScriptDirectory(const char* directory);
const char* getScriptDirectory();

/// Capability score of the current GL (25 to 100).
U32 capabilityScore();
/// The quality script for a score plus the processor bonus of mhz.
const char* qualityScriptFor(U32 score, U32 mhz);

}  // namespace CardProfiles
