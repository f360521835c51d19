/*
 * Picks video settings for a graphics card by running profile scripts and matching the card's
 * vendor and renderer against registered entries. A profiling run executes the general script and
 * possibly a variant for processor and OS, takes the first matching entry, and writes its flags or
 * a set of defaults to script variables. Unless the card already had its defaults applied, it then
 * runs a quality script and sets the driver choices from the OS entries. The two registries are
 * file-level vectors that own their strings; entries must be added before the search that uses
 * them, and the end of the run empties both.
 */
#include "platform/cardProfiles.h"
#include "platform/scriptAccess.h"
#include "host/hostLog.h"
#include "platform/fileStream.h"
#include "platform/tVector.h"
#include "platform/glEntryPoints.h"
#include "platform/platformCPUInfo.h"
#include "platform/platformFile.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

Vector<CardProfile> sCardProfiles;
Vector<OSCardProfile> sOSCardProfiles;
std::string sScriptDirectory;
bool sScriptDirectorySet = false;

// Profile scripts are small; anything larger is not one.
const U32 MaxProfileScriptSize = 4u << 20;

const char* orEmpty(const char* text)
{
   return text ? text : "";
}

bool matches(const char* profileVendor, const char* profileRenderer, const char* vendor, const char* renderer)
{
   // Both tests are case-sensitive substring searches, so an empty profile text matches
   // everything. The "*" wildcard works for the renderer alone; in a vendor it would be searched
   // for literally.
   if (!std::strstr(vendor, profileVendor))
      return false;
   return !std::strcmp(profileRenderer, "*") || std::strstr(renderer, profileRenderer);
}

void setFlag(const char* name, bool value)
{
   Script::setVariable(name, value ? "1" : "0");
}

// The OS word of the profile variant, or null when there is none.
const char* osWord(const CardProfileEnvironment& environment, bool intel)
{
   switch (environment.osFamily)
   {
   case CardProfileEnvironment::OSWindows9x:
      if (environment.osMinor == 0)
         return intel ? "W95" : nullptr;
      if (environment.osMinor == 10)
      {
         // The suffix is looked for in the second character, as in " A". Testing the first
         // character beforehand keeps an empty string from being read past its terminator.
         const char* pack = orEmpty(environment.servicePack);
         return pack[0] && pack[1] == 'A' ? "W98SE" : "W98";
      }
      return "WME";
   case CardProfileEnvironment::OSWindowsNT:
      // Later versions share this word: 5.0, 5.1 and 6.0 give "W2K", while 4.0 has no variant.
      return environment.osMajor >= 5 ? "W2K" : nullptr;
   default:
      return nullptr;
   }
}

void runScript(const char* fileName)
{
   execProfileScript(fileName);
}

}  // namespace

void execProfileScript(const char* fileName)
{
   if (!fileName || !*fileName)
      return;
   std::string path = CardProfiles::getScriptDirectory();
   if (!path.empty() && path.back() != '/')
      path += '/';
   path += fileName;

   FileStream stream;
   // A script that cannot be opened is skipped silently, so optional variants need no check by the
   // caller. Oversized and unreadable files are logged.
   if (!stream.open(path.c_str(), File::Read))
      return;
   U32 size = stream.getStreamSize();
   if (size > MaxProfileScriptSize)
   {
      LogSink::errorf("execProfileScript: %s is too large to be a profile script.", path.c_str());
      stream.close();
      return;
   }
   // The extra byte holds the terminator that eval's text needs. The size limit above also keeps
   // this sum from overflowing.
   char* text = static_cast<char*>(memoryAlloc(dsize_t(size) + 1));
   // An empty file counts as read without calling the stream, and an empty text is then evaluated.
   bool read = !size || stream.read(size, text);
   stream.close();
   if (read)
   {
      text[size] = 0;
      Script::executef(2, "eval", text);
   }
   else
      LogSink::errorf("execProfileScript: could not read %s.", path.c_str());
   memoryFree(text);
}

void profileCard(const char* vendor, const char* renderer)
{
   CardProfiles::profileCard(vendor, renderer, CardProfiles::currentEnvironment());
}

namespace CardProfiles {

void addCardProfile(const char* vendor, const char* renderer, bool safeMode, bool lockArray, bool subImage,
                    bool fogTexture, bool noEnvColor, bool clipHigh, bool deleteContext, bool texCompress,
                    bool interiorLock, bool skipFirstFog, bool only16, bool noArraysAlpha, const char* proFile)
{
   CardProfile profile;
   // The registry keeps its own copies, which clearProfiles frees. A null becomes an empty string,
   // which matches every vendor or renderer.
   profile.vendor = strDuplicate(vendor ? vendor : "");
   profile.renderer = strDuplicate(renderer ? renderer : "");
   profile.safeMode = safeMode;
   profile.lockArray = lockArray;
   profile.subImage = subImage;
   profile.fogTexture = fogTexture;
   profile.noEnvColor = noEnvColor;
   profile.clipHigh = clipHigh;
   profile.deleteContext = deleteContext;
   profile.texCompress = texCompress;
   profile.interiorLock = interiorLock;
   profile.skipFirstFog = skipFirstFog;
   profile.only16 = only16;
   profile.noArraysAlpha = noArraysAlpha;
   // Null and empty both mean that the entry names no script; profileCard then falls back to the
   // defaults and a quality script.
   profile.proFile = proFile && *proFile ? strDuplicate(proFile) : nullptr;
   sCardProfiles.push_back(profile);
}

void addOSCardProfile(const char* vendor, const char* renderer, bool allowOpenGL, bool allowD3D, bool preferOpenGL)
{
   OSCardProfile profile;
   profile.vendor = strDuplicate(vendor ? vendor : "");
   profile.renderer = strDuplicate(renderer ? renderer : "");
   profile.allowOpenGL = allowOpenGL;
   profile.allowD3D = allowD3D;
   profile.preferOpenGL = preferOpenGL;
   sOSCardProfiles.push_back(profile);
}

U32 getCardProfileCount()
{
   return sCardProfiles.size();
}

U32 getOSCardProfileCount()
{
   return sOSCardProfiles.size();
}

void clearProfiles()
{
   for (U32 i = 0; i < sCardProfiles.size(); i++)
   {
      // Vendor and renderer are stored as copies even when given as null, so just the script name
      // needs a check before it is freed.
      memoryFree(sCardProfiles[i].vendor);
      memoryFree(sCardProfiles[i].renderer);
      if (sCardProfiles[i].proFile)
         memoryFree(sCardProfiles[i].proFile);
   }
   sCardProfiles.clear();
   for (U32 i = 0; i < sOSCardProfiles.size(); i++)
   {
      memoryFree(sOSCardProfiles[i].vendor);
      memoryFree(sOSCardProfiles[i].renderer);
   }
   sOSCardProfiles.clear();
}

void setScriptDirectory(const char* directory)
{
   sScriptDirectory = orEmpty(directory);
   // The separate flag lets an empty directory count as a choice; script names are then opened as
   // they stand, with no slash in front.
   sScriptDirectorySet = true;
}

const char* getScriptDirectory()
{
   // The current directory is captured on first use and kept, so later changes of it do not move
   // the script lookup. The returned pointer holds until the directory is set again.
   if (!sScriptDirectorySet)
   {
      sScriptDirectory = orEmpty(Platform::getCurrentDirectory());
      sScriptDirectorySet = true;
   }
   return sScriptDirectory.c_str();
}

CardProfileEnvironment currentEnvironment()
{
   CardProfileEnvironment environment = {};
   environment.processorName = Platform::processorInfo.name;
   environment.processorMhz = Platform::processorInfo.mhz;
   // With the OS unknown, profileCard finds no variant script and always turns deleteContext on.
   // Callers that know the OS must fill in an environment themselves.
   environment.osFamily = CardProfileEnvironment::OSUnknown;
   return environment;
}

U32 capabilityScore()
{
   const GLCapabilities& caps = gGLCaps;
   // With flags of 0 or 1 the score runs from 25 for none to 25 + 25 + 15 + 10 + 5 * 5 = 100 for
   // all of them.
   return 25 + 25 * U32(caps.multitexture) + 15 * U32(caps.compiledVertexArray) + 10 * U32(caps.vertexArrayRange) +
          5 * (U32(caps.textureCompressionFXT1) + U32(caps.textureCompressionS3TC) +
               U32(caps.textureCompressionARB) + U32(caps.textureEnvCombine) + U32(caps.packedPixels));
}

const char* qualityScriptFor(U32 score, U32 mhz)
{
   // The clock adds up to 15 points: a bare score of 25 stays low at 500 MHz (30) but reaches
   // medium at 700 MHz (35), and 65 becomes high at 500 MHz (70).
   U32 bonus = mhz < 400 ? 0 : mhz < 600 ? 5 : mhz < 800 ? 10 : 15;
   U32 total = score + bonus;
   if (total <= 33)
      return "LowProfile.cs";
   if (total <= 66)
      return "MediumProfile.cs";
   return "HighProfile.cs";
}

void profileCard(const char* vendorText, const char* rendererText, const CardProfileEnvironment& environment)
{
   const char* vendor = orEmpty(vendorText);
   const char* renderer = orEmpty(rendererText);
   const bool nt5 = environment.osFamily == CardProfileEnvironment::OSWindowsNT && environment.osMajor == 5;

   // Scripts run before the search so that entries they register can be found by it.
   runScript("CardProfiles.cs");
   // A processor whose name lacks the searched word is treated as intel, and so is one with no
   // name.
   const bool intel = !std::strstr(orEmpty(environment.processorName), "AMD");
   if (const char* os = osWord(environment, intel))
   {
      char variant[64];
      std::snprintf(variant, sizeof(variant), "%s%sCardProfiles.cs", intel ? "Intel" : "AMD", os);
      runScript(variant);
   }

   const CardProfile* match = nullptr;
   // The search stops at the first hit, so a specific renderer has to be registered before a "*"
   // entry for the same vendor.
   for (U32 i = 0; i < sCardProfiles.size() && !match; i++)
      if (matches(sCardProfiles[i].vendor, sCardProfiles[i].renderer, vendor, renderer))
         match = &sCardProfiles[i];

   // Copied now: the profile script runs after the registry may have changed.
   std::string proFile = match && match->proFile ? match->proFile : "";
   if (match)
   {
      setFlag("$pref::Video::safeModeOn", match->safeMode);
      // Some entry fields say that a feature may be used while the variable disables it, hence the
      // negations here and for subImage and texCompress.
      setFlag("$pref::OpenGL::disableEXTCompiledVertexArray", !match->lockArray);
      setFlag("$pref::OpenGL::disableSubImage", !match->subImage);
      setFlag("$pref::KQ::fogTexture", match->fogTexture);
      setFlag("$pref::OpenGL::noEnvColor", match->noEnvColor);
      setFlag("$pref::Video::clipHigh", match->clipHigh);
      // The context is kept just when the entry allows it and the OS is NT with major version 5;
      // elsewhere this is always 1.
      setFlag("$pref::Video::deleteContext", match->deleteContext || !nt5);
      setFlag("$pref::OpenGL::disableARBTextureCompression", !match->texCompress);
      setFlag("$pref::Interior::lockArrays", match->interiorLock);
      setFlag("$pref::KQ::skipFirstFog", match->skipFirstFog);
      setFlag("$pref::Video::only16", match->only16);
      setFlag("$pref::OpenGL::noDrawArraysAlpha", match->noArraysAlpha);
   }

   U32 score = 0;
   // This also holds for a matching entry without a script name: the defaults below then replace
   // the flags just written. The score is needed in this case alone, to choose the quality script.
   if (proFile.empty())
   {
      score = capabilityScore();
      Script::setVariable("$pref::Video::safeModeOn", "1");
      Script::setVariable("$pref::OpenGL::disableEXTCompiledVertexArray", "0");
      Script::setVariable("$pref::OpenGL::disableSubImage", "0");
      Script::setVariable("$pref::KQ::fogTexture", "0");
      Script::setVariable("$pref::OpenGL::noEnvColor", "0");
      Script::setVariable("$pref::Video::clipHigh", "0");
      Script::setVariable("$pref::Video::deleteContext", "1");
      Script::setVariable("$pref::OpenGL::disableARBTextureCompression", "0");
      Script::setVariable("$pref::Interior::lockArrays", "1");
      Script::setVariable("$pref::KQ::skipFirstFog", "0");
      Script::setVariable("$pref::Video::only16", "0");
      Script::setVariable("$pref::OpenGL::noDrawArraysAlpha", "0");
   }

   Script::setVariable("$pref::Video::profiledVendor", vendor);
   Script::setVariable("$pref::Video::profiledRenderer", renderer);

   // Runs the quality script and driver choices once per card. Vendor and renderer must both equal
   // the pair stored at the end of this block for it to be skipped; the flags above are rewritten
   // on each run regardless.
   if (!Script::getBoolVariable("$DisableSystemProfiling") &&
       !(!std::strcmp(vendor, Script::getVariable("$pref::Video::defaultsVendor")) &&
         !std::strcmp(renderer, Script::getVariable("$pref::Video::defaultsRenderer"))))
   {
      if (!proFile.empty())
      {
         std::string script = proFile + ".cs";
         runScript(script.c_str());
      }
      else
         runScript(qualityScriptFor(score, environment.processorMhz));

      // Searched after the quality script has run, so OS entries added by that script are seen
      // too. Without a match both drivers are allowed and OpenGL is preferred.
      const OSCardProfile* osMatch = nullptr;
      for (U32 i = 0; i < sOSCardProfiles.size() && !osMatch; i++)
         if (matches(sOSCardProfiles[i].vendor, sOSCardProfiles[i].renderer, vendor, renderer))
            osMatch = &sOSCardProfiles[i];
      setFlag("$pref::Video::allowOpenGL", osMatch ? osMatch->allowOpenGL : true);
      setFlag("$pref::Video::allowD3D", osMatch ? osMatch->allowD3D : true);
      setFlag("$pref::Video::preferOpenGL", osMatch ? osMatch->preferOpenGL : true);
      Script::setVariable("$pref::Video::defaultsVendor", vendor);
      Script::setVariable("$pref::Video::defaultsRenderer", renderer);
   }

   // Entries serve one run. Keeping them would leave old ones ahead of those the next run
   // registers, and the first match wins.
   clearProfiles();
}

}  // namespace CardProfiles

