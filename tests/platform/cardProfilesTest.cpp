// Card profiles: profile scripts register cards, the first match sets the
// preferences, and a quality script is chosen from capabilities and clock.
#include "console/console.h"
#include "console/interpreter/compiledEval.h"
#include "console/consoleExecute.h"
#include "platform/stringTable.h"
#include "host/tempFolder.h"
#include "platform/cardProfiles.h"
#include "platform/glEntryPoints.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// Each test gets a new fixture object and so a new folder with its own set of profile scripts.
// Quality and variant scripts just set a variable to their own name, which lets a test see which
// script ran.
class CardProfilesTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      Interpreter::install();
      // A fatal failure in SetUp makes Google Test skip the test body, so no scripts are written
      // under an empty path.
      ASSERT_FALSE(mFolder.path().empty());
      CardProfiles::setScriptDirectory(mFolder.path().c_str());
      // Capabilities and console variables are global, so both are reset to keep one test's
      // settings out of the next.
      gGLCaps = GLCapabilities();
      for (const char* name : {"$quality", "$variant", "$pref::Video::profiledVendor", "$pref::Video::defaultsVendor",
                               "$pref::Video::defaultsRenderer", "$DisableSystemProfiling", "$pref::Video::allowD3D",
                               "$pref::Video::deleteContext"})
         Con::setVariable(name, "");
      // Profiles: a renderer-specific one before a vendor-wide one, and a
      // vendor-wide one that names its own quality script.
      write("CardProfiles.cs",
            "addCardProfile(\"NVIDIA\", \"GeForce2\", 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, \"\");\n"
            "addCardProfile(\"NVIDIA\", \"*\", 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, \"Fast\");\n"
            "addCardProfile(\"ATI\", \"Rage\", false, true, false, true, true, true, false, false, false, true, "
            "false, true, \"Fast\");\n"
            "addOSCardProfile(\"ATI\", \"*\", 1, 0, 0);\n");
      write("LowProfile.cs", "$quality = \"Low\";");
      write("MediumProfile.cs", "$quality = \"Medium\";");
      write("HighProfile.cs", "$quality = \"High\";");
      write("Fast.cs", "$quality = \"Fast\";");
      // Variant scripts are named after processor maker and Windows version. The W95 one is there
      // to show that it does not run: the Windows 4.0 row further down expects an empty $variant.
      write("IntelW2KCardProfiles.cs", "$variant = \"IntelW2K\";");
      write("AMDW98SECardProfiles.cs", "$variant = \"AMDW98SE\";");
      write("AMDW95CardProfiles.cs", "$variant = \"AMDW95\";");
   }

   // The temporary stream closes at the end of the statement, so the file is complete before a
   // profile run reads it.
   void write(const char* name, const char* text) { std::ofstream(mFolder.file(name)) << text; }

   // Describes the computer a test pretends to run on. The defaults matter: with all capabilities
   // off the score is 25, and at 300 MHz that selects LowProfile.cs, hence the "Low" in the
   // tables.
   static CardProfileEnvironment machine(CardProfileEnvironment::OSFamily family = CardProfileEnvironment::OSUnknown,
                                         U32 major = 0, U32 minor = 0, const char* processor = "Intel Pentium III",
                                         U32 mhz = 300, const char* servicePack = "")
   {
      return CardProfileEnvironment{processor, mhz, family, major, minor, servicePack};
   }

   static std::string var(const char* name) { return Con::getVariable(name); }

   TempFolder mFolder;
};

TEST_F(CardProfilesTest, FirstMatchingProfileSetsPreferences)
{
   // Names in a profile are parts of the driver's strings: "ATI" matches "ATI Technologies Inc."
   // and "Rage" matches "Rage 128". The GeForce2 profile asks for only16 = 1, yet the first row
   // expects 0, because a match without a quality script ends with the defaults. For RIVA TNT2
   // that profile does not fit, so the vendor-wide one applies; its lockArray of 0 shows as
   // disableCVA 1.
   const struct
   {
      const char* vendor;
      const char* renderer;
      const char* only16;        // $pref::Video::only16
      const char* fogTexture;
      const char* disableCVA;    // not lockArray
      const char* quality;
      const char* allowD3D;
   } cases[] = {
      {"NVIDIA Corporation", "GeForce2 MX/AGP", "0", "0", "0", "Low", "1"},   // match without script: defaults
      {"NVIDIA Corporation", "RIVA TNT2", "0", "1", "1", "Fast", "1"},        // vendor-wide match
      {"ATI Technologies Inc.", "Rage 128", "0", "1", "0", "Fast", "0"},      // OS profile of the vendor
      {"ATI Technologies Inc.", "Radeon", "0", "0", "0", "Low", "0"},         // no card match: defaults
      {"Mesa", "llvmpipe", "0", "0", "0", "Low", "1"},
      {nullptr, nullptr, "0", "0", "0", "Low", "1"},
   };
   for (const auto& c : cases)
   {
      // Forgetting the last vendor makes each row count as a new card, since the quality defaults
      // are skipped for a card that already had them.
      Con::setVariable("$pref::Video::defaultsVendor", "");
      CardProfiles::profileCard(c.vendor, c.renderer, machine());
      // Streaming a null const char* is undefined, so the null row needs a label of its own.
      const char* label = c.renderer ? c.renderer : "(null)";
      EXPECT_EQ(var("$pref::Video::only16"), c.only16) << label;
      EXPECT_EQ(var("$pref::KQ::fogTexture"), c.fogTexture) << label;
      EXPECT_EQ(var("$pref::OpenGL::disableEXTCompiledVertexArray"), c.disableCVA) << label;
      EXPECT_EQ(var("$quality"), c.quality) << label;
      EXPECT_EQ(var("$pref::Video::allowD3D"), c.allowD3D) << label;
      EXPECT_EQ(var("$pref::Video::profiledVendor"), c.vendor ? c.vendor : "") << label;
      EXPECT_EQ(var("$pref::Video::defaultsRenderer"), c.renderer ? c.renderer : "") << label;
      // The profile lists are empty again after a run, so the next run has to execute
      // CardProfiles.cs anew.
      EXPECT_EQ(CardProfiles::getCardProfileCount(), 0u);
      EXPECT_EQ(CardProfiles::getOSCardProfileCount(), 0u);
   }
   // The renderer-less default on a match without a quality script.
   EXPECT_EQ(var("$pref::Video::safeModeOn"), "1");
}

TEST_F(CardProfilesTest, RageProfileValuesAndDeleteContextByOS)
{
   // The Rage profile has deleteContext off, but of these systems just Windows NT 5.0 ends up with
   // 0. The variant script depends on processor and system together; the " A" service pack with
   // version 4.10 is what selects W98SE.
   const struct
   {
      CardProfileEnvironment environment;
      const char* deleteContext;
      const char* variant;
   } cases[] = {
      {machine(CardProfileEnvironment::OSWindowsNT, 5, 0), "0", "IntelW2K"},
      {machine(CardProfileEnvironment::OSWindowsNT, 4, 0), "1", ""},
      {machine(CardProfileEnvironment::OSWindows9x, 4, 10, "AMD Athlon", 700, " A"), "1", "AMDW98SE"},
      {machine(CardProfileEnvironment::OSWindows9x, 4, 0, "AMD K6-2", 300), "1", ""},
      {machine(CardProfileEnvironment::OSUnknown), "1", ""},
   };
   for (const auto& c : cases)
   {
      // Cleared for each row, or the name left by an earlier variant script would hide that none
      // ran this time.
      Con::setVariable("$variant", "");
      CardProfiles::profileCard("ATI Technologies Inc.", "Rage Pro", c.environment);
      EXPECT_EQ(var("$pref::Video::deleteContext"), c.deleteContext) << c.variant;
      EXPECT_EQ(var("$variant"), c.variant);
   }
   // These are the preferences left by the last Rage run above. Names starting with "disable" hold
   // the opposite of the profile's flag: texture compression is off in the profile, so
   // disableARBTextureCompression is 1.
   const struct
   {
      const char* name;
      const char* value;
   } values[] = {
      {"$pref::Video::safeModeOn", "0"},          {"$pref::OpenGL::disableEXTCompiledVertexArray", "0"},
      {"$pref::OpenGL::disableSubImage", "1"},    {"$pref::KQ::fogTexture", "1"},
      {"$pref::OpenGL::noEnvColor", "1"},         {"$pref::Video::clipHigh", "1"},
      {"$pref::OpenGL::disableARBTextureCompression", "1"},
      {"$pref::Interior::lockArrays", "0"},       {"$pref::KQ::skipFirstFog", "1"},
      {"$pref::Video::only16", "0"},              {"$pref::OpenGL::noDrawArraysAlpha", "1"},
   };
   for (const auto& v : values)
      EXPECT_EQ(var(v.name), v.value) << v.name;
}

TEST_F(CardProfilesTest, QualityScriptByScoreAndClock)
{
   // At clock 0 the limits show plainly: up to 33 is low, 34 to 66 medium, 67 and up high. A fast
   // processor lifts a card by a class: 25 would be low but gets medium at 600 MHz, and 55 would
   // be medium but gets high at 800.
   const struct
   {
      U32 score;
      U32 mhz;
      const char* script;
   } cases[] = {
      {25, 300, "LowProfile.cs"},  {25, 399, "LowProfile.cs"},     {25, 400, "LowProfile.cs"},
      {25, 600, "MediumProfile.cs"}, {55, 700, "MediumProfile.cs"}, {55, 800, "HighProfile.cs"},
      {33, 0, "LowProfile.cs"},    {34, 0, "MediumProfile.cs"},    {66, 0, "MediumProfile.cs"},
      {67, 0, "HighProfile.cs"},   {100, 0, "HighProfile.cs"},
   };
   for (const auto& c : cases)
      EXPECT_STREQ(CardProfiles::qualityScriptFor(c.score, c.mhz), c.script) << c.score << " " << c.mhz;

   // Even with no capability present the score starts at 25; with the flags below set it reaches
   // 100.
   EXPECT_EQ(CardProfiles::capabilityScore(), 25u);
   gGLCaps.multitexture = gGLCaps.compiledVertexArray = gGLCaps.vertexArrayRange = true;
   gGLCaps.textureCompressionFXT1 = gGLCaps.textureCompressionS3TC = gGLCaps.textureCompressionARB = true;
   gGLCaps.textureEnvCombine = gGLCaps.packedPixels = true;
   EXPECT_EQ(CardProfiles::capabilityScore(), 100u);
   // No profile names Mesa, so the quality script comes from the score, and 100 selects the high
   // one even at 300 MHz.
   CardProfiles::profileCard("Mesa", "llvmpipe", machine());
   EXPECT_EQ(var("$quality"), "High");
}

TEST_F(CardProfilesTest, DefaultsForTheSameCardRunOnce)
{
   // The first run stores the card as the one that had its defaults, which is what the second run
   // compares with.
   CardProfiles::profileCard("ATI Technologies Inc.", "Rage Pro", machine());
   EXPECT_EQ(var("$quality"), "Fast");
   EXPECT_EQ(var("$pref::Video::allowD3D"), "0");

   // The user's changes to the quality defaults survive the next run.
   Con::setVariable("$quality", "user");
   Con::setVariable("$pref::Video::allowD3D", "1");
   Con::setVariable("$pref::KQ::fogTexture", "0");
   CardProfiles::profileCard("ATI Technologies Inc.", "Rage Pro", machine());
   EXPECT_EQ(var("$quality"), "user");
   EXPECT_EQ(var("$pref::Video::allowD3D"), "1");
   EXPECT_EQ(var("$pref::KQ::fogTexture"), "1");   // steps before the quality script still run
   EXPECT_EQ(CardProfiles::getCardProfileCount(), 0u);

   // With profiling disabled the new card is still recorded as profiled, but the defaults are not
   // run. "RIVA TNT2" would otherwise have set $quality to "Fast", and defaultsRenderer keeps
   // naming the earlier card.
   Con::setVariable("$DisableSystemProfiling", "1");
   CardProfiles::profileCard("NVIDIA Corporation", "RIVA TNT2", machine());
   EXPECT_EQ(var("$quality"), "user");
   EXPECT_EQ(var("$pref::Video::profiledRenderer"), "RIVA TNT2");
   EXPECT_EQ(var("$pref::Video::defaultsRenderer"), "Rage Pro");
}

TEST_F(CardProfilesTest, MissingScriptsAreSkipped)
{
   // An empty folder stands for an installation without scripts: the run must finish, leave
   // $quality unset and still write the default preferences.
   TempFolder empty;
   CardProfiles::setScriptDirectory(empty.path().c_str());
   CardProfiles::profileCard("NVIDIA Corporation", "GeForce2", machine(CardProfileEnvironment::OSWindowsNT, 5, 0));
   EXPECT_EQ(var("$quality"), "");
   EXPECT_EQ(var("$pref::Video::safeModeOn"), "1");
   EXPECT_EQ(var("$pref::Video::preferOpenGL"), "1");

   // Registration through the script functions keeps its own copies.
   Con::evaluate("addCardProfile(\"V\", \"*\", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, \"\");"
                 "addOSCardProfile(\"V\", \"R\", 0, 0, 0);");
   // Outside a profile run nothing empties the lists, so both entries can be counted, and the test
   // clears them itself.
   EXPECT_EQ(CardProfiles::getCardProfileCount(), 1u);
   EXPECT_EQ(CardProfiles::getOSCardProfileCount(), 1u);
   CardProfiles::clearProfiles();
}

}  // namespace
