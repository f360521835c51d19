/*
 * Exercises processor detection from the raw CPUID query to the start-up printout. Vendor,
 * signature and feature bits from the query become a type, a name and property flags, a measured
 * speed becomes a rounded clock report, and initProcessor joins these steps and prints the lines.
 * The first and last tests run on the real processor and derive their expectations from it, while
 * the middle two use fixed tables. The callbacks carry no context argument, so what they see is
 * kept in file-level variables that the last test sets and reads.
 */
#include "platform/platformCPUInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace
{

std::vector<std::string> sLines;
void captureLine(const char* line) { sLines.push_back(line); }

U32 sMeasured = 0;
U32 fakeMeasure() { return sMeasured; }

TEST(CpuInfo, DetectionMatchesTheIdentificationQuery)
{
   char vendor[13] = {};
   U32 signature = 0, features = 0;
   Platform::detectCPU(vendor, &signature, &features);
#if defined(__x86_64__) || defined(__i386__)
   unsigned int eax, ebx, ecx, edx;
   ASSERT_TRUE(__get_cpuid(0, &eax, &ebx, &ecx, &edx));
   char expected[13] = {};
   // CPUID leaf 0 returns the vendor text in the order EBX, EDX, ECX. Copied as EBX, ECX, EDX,
   // "GenuineIntel" would come out as "GenuntelineI".
   std::memcpy(expected, &ebx, 4);
   std::memcpy(expected + 4, &edx, 4);
   std::memcpy(expected + 8, &ecx, 4);
   EXPECT_STREQ(vendor, expected);
   ASSERT_TRUE(__get_cpuid(1, &eax, &ebx, &ecx, &edx));
   // The mask keeps family and model and drops the stepping in the low four bits, so 0x6B4 would
   // become 0x6B0, the form used by the table in the next test.
   EXPECT_EQ(signature, eax & 0xFF0);
   // Bit 31 is left out because the description step reads it as the 3DNow flag, which leaf 1 does
   // not report there.
   EXPECT_EQ(features & 0x7FFFFFFF, edx & 0x7FFFFFFF);

   ProcessorInfo info = {0, nullptr, 0, ProcessorPropC};
   Platform::describeProcessor(signature, info, vendor, features);
   EXPECT_EQ((info.properties & ProcessorPropFPU) != 0, (edx & 1) != 0);
   EXPECT_EQ((info.properties & ProcessorPropRDTSC) != 0, (edx & (1u << 4)) != 0);
   EXPECT_EQ((info.properties & ProcessorPropMMX) != 0, (edx & (1u << 23)) != 0);
   EXPECT_NE(info.name, nullptr);
#else
   EXPECT_STREQ(vendor, "");
   EXPECT_EQ(signature, 0u);
   EXPECT_EQ(features, 0u);
#endif
}

TEST(CpuInfo, DescribeProcessorTable)
{
   // Each expected properties value includes 0x1, even with no feature bits set. These three bits
   // add 0x26, giving 0x27; SSE then adds 0x10 for 0x37, and 3DNow adds 0x08 for 0x2F.
   const U32 fpuTscMmx = (1u << 0) | (1u << 4) | (1u << 23);
   // Which of these two count depends on the vendor: the AMD rows honour both, the Intel rows only
   // SSE, and the Cyrix GXm row neither, so it stays at 0x27.
   const U32 sse = 1u << 25, amd3DNow = 1u << 31;
   const struct
   {
      const char* vendor;
      U32 signature;
      U32 features;
      U32 type;
      const char* name;
      U32 properties;
   } cases[] = {
      {"GenuineIntel", 0x480, 0, 2, "Intel 486 class", 0x1},
      {"GenuineIntel", 0x520, 1, 3, "Intel Pentium", 0x3},
      {"GenuineIntel", 0x540, fpuTscMmx, 4, "Intel Pentium MMX", 0x27},
      {"GenuineIntel", 0x580, 0, 3, "Intel (unknown, Pentium family)", 0x1},
      {"GenuineIntel", 0x610, 0, 5, "Intel Pentium Pro", 0x1},
      {"GenuineIntel", 0x650, 0, 6, "Intel Pentium II", 0x1},
      {"GenuineIntel", 0x660, 0, 7, "Intel Pentium Celeron", 0x1},
      {"GenuineIntel", 0x6B0, fpuTscMmx | sse, 8, "Intel Pentium III", 0x37},
      {"GenuineIntel", 0x6F0, 0, 5, "Intel (unknown, Pentium Pro/II/III family)", 0x1},
      {"GenuineIntel", 0xF20, 0, 9, "Intel Pentium 4", 0x1},
      {"GenuineIntel", 0x300, 0, 1, "Intel (unknown)", 0x1},
      {"genuineintel", 0x6A0, amd3DNow, 8, "Intel Pentium III", 0x1},   // Intel ignores the 3DNow bit
      {"AuthenticAMD", 0x530, 0, 12, "AMD K5", 0x1},
      {"AuthenticAMD", 0x570, 0, 10, "AMD K6", 0x1},
      {"AuthenticAMD", 0x580, fpuTscMmx | amd3DNow, 11, "AMD K6-2", 0x2F},
      {"AuthenticAMD", 0x5F0, 0, 12, "AMD K6-3", 0x1},
      {"AuthenticAMD", 0x640, sse, 13, "AMD Athlon", 0x11},
      {"AuthenticAMD", 0xF10, 0, 14, "AMD (unknown)", 0x1},
      {"CyrixInstead", 0x520, 0, 15, "Cyrix 6x86", 0x1},
      {"CyrixInstead", 0x440, 0, 16, "Cyrix Media GX", 0x1},
      {"CyrixInstead", 0x600, 0, 17, "Cyrix 6x86mx/MII", 0x1},
      {"CyrixInstead", 0x540, fpuTscMmx | sse | amd3DNow, 18, "Cyrix GXm", 0x27},
      {"CyrixInstead", 0x550, 0, 19, "Cyrix (unknown)", 0x1},
      {"", 0, 0, 0, "Unknown x86 Compatible", 0x1},
      {"SomeOtherCPU", 0x650, fpuTscMmx | sse, 0, "Unknown x86 Compatible", 0x27},
   };
   for (const auto& c : cases)
   {
      // No row expects type 99 or a null name, so a field that describeProcessor leaves untouched
      // fails the checks.
      ProcessorInfo info = {99, nullptr, 0, ProcessorPropC};
      Platform::describeProcessor(c.signature, info, c.vendor, c.features);
      EXPECT_EQ(info.type, c.type) << c.vendor << " " << std::hex << c.signature;
      EXPECT_STREQ(info.name, c.name) << c.vendor << " " << std::hex << c.signature;
      EXPECT_EQ(info.properties, c.properties) << c.vendor << " " << std::hex << c.signature;
   }
}

TEST(CpuInfo, ClockRoundingAndLines)
{
   // The timed line appears only when rounding changed the value: 598 becomes 600 and gets one,
   // 667 stays and gets none. Each line picks its unit from its own number, so 999 prints as 1.00
   // Ghz but is timed at 999 Mhz. A zero measurement, or a processor that cannot be timed, falls
   // back to 200.
   const struct
   {
      U32 measured;
      bool canTime;
      U32 mhz;
      const char* line;
      const char* timedLine;
   } cases[] = {
      {598, true, 600, "   CPU, ~600 Mhz", "     (timed at roughly 598 Mhz)"},
      {665, true, 667, "   CPU, ~667 Mhz", "     (timed at roughly 665 Mhz)"},
      {667, true, 667, "   CPU, ~667 Mhz", ""},
      {733, true, 733, "   CPU, ~733 Mhz", ""},
      {1266, true, 1266, "   CPU, ~1.27 Ghz", ""},
      {2990, true, 3000, "   CPU, ~3.00 Ghz", "     (timed at roughly 2.99 Ghz)"},
      {999, true, 1000, "   CPU, ~1.00 Ghz", "     (timed at roughly 999 Mhz)"},
      {0, true, 200, "   CPU, (Unknown) Mhz", ""},
      {1500, false, 200, "   CPU, (Unknown) Mhz", ""},
   };
   for (const auto& c : cases)
   {
      const ProcessorClockReport report = Platform::describeProcessorClock("CPU", c.measured, c.canTime);
      EXPECT_EQ(report.mhz, c.mhz) << c.measured;
      EXPECT_STREQ(report.line, c.line) << c.measured;
      EXPECT_STREQ(report.timedLine, c.timedLine) << c.measured;
   }
}

U32 sInstalledWith = 0;
bool sInstallerCalled = false;
void fakeInstaller(U32 properties)
{
   sInstallerCalled = true;
   sInstalledWith = properties;
}

TEST(CpuInfo, InitProcessorPrintsAndFillsTheRecord)
{
   // initProcessor overwrites this global record, so the copy is put back at the end of the test.
   const ProcessorInfo saved = Platform::processorInfo;
   sLines.clear();
   sMeasured = 598;
   Platform::setBitmapRoutineInstaller(fakeInstaller);
   Platform::initProcessor(fakeMeasure, captureLine);
   Platform::setBitmapRoutineInstaller(nullptr);

   const ProcessorInfo& info = Platform::processorInfo;
   ASSERT_FALSE(sLines.empty());
   EXPECT_EQ(sLines.front(), "Processor Init:");
   EXPECT_EQ(sLines.back(), " ");
   EXPECT_TRUE(info.properties & ProcessorPropC);
   EXPECT_TRUE(sInstallerCalled);
   EXPECT_EQ(sInstalledWith, info.properties);

   // Timing needs both the time stamp counter and the FPU. Without either one the 598 reading is
   // ignored and the record holds 200 instead of 600.
   const bool canTime = (info.properties & ProcessorPropRDTSC) && (info.properties & ProcessorPropFPU);
   const ProcessorClockReport clock = Platform::describeProcessorClock(info.name, 598, canTime);
   std::vector<std::string> expected = {"Processor Init:", clock.line};
   if (clock.timedLine[0])
      expected.push_back(clock.timedLine);
   // The rows stand in printing order, because the whole list is compared at once. RDTSC has no
   // line of its own.
   const struct
   {
      U32 bit;
      const char* line;
   } features[] = {{ProcessorPropFPU, "   FPU detected"},
                   {ProcessorPropMMX, "   MMX detected"},
                   {ProcessorProp3DNow, "   3DNow detected"},
                   {ProcessorPropSSE, "   SSE detected"}};
   for (const auto& f : features)
      if (info.properties & f.bit)
         expected.push_back(f.line);
   expected.push_back(" ");
   EXPECT_EQ(sLines, expected);
   EXPECT_EQ(info.mhz, canTime ? 600u : 200u);

   Platform::processorInfo = saved;
}

}  // namespace
