/*
 * Identifies the processor with the CPUID instruction, estimates its clock rate and leaves the
 * result in Platform::processorInfo. initProcessor drives it: detectCPU reads the raw words,
 * describeProcessor turns them into a type, name and property bits, and describeProcessorClock
 * words the measured rate for the log. The clock measurement spans the time from static
 * initialisation to that call. A bitmap routine installer has to be registered before
 * initProcessor, which hands it the finished property bits as its last step. On other
 * architectures detection yields nothing, and the generic entry with 200 MHz results.
 */
#include "platform/platformCPUInfo.h"

#include "host/hostLog.h"
#include "host/hostClock.h"
#include "platform/stringTable.h"
#include "platform/platform.h"
#include "platform/platformString.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define ENGINE_X86_CPU 1
#endif

// These values stand until initProcessor runs; an mhz of 0 means no rate has been set yet.
ProcessorInfo Platform::processorInfo = {ProcessorX86Compatible, "Unknown x86 Compatible", 0, ProcessorPropC};

namespace {

Platform::BitmapRoutineInstaller sBitmapInstaller = nullptr;

#ifdef ENGINE_X86_CPU
struct ClockReading
{
   U64 cycles;
   U64 ns;   ///< real monotonic time (a test's replacement clock would never move)
};

/// The time-stamp counter paired with the monotonic clock. The clock is read on both
/// sides of the counter and the closest of a few tries kept, so a preemption between
/// the two readings does not skew the pair (a pair read without one lies within 250 ns).
ClockReading readClock()
{
   ClockReading best = {0, 0};
   U64 bestGap = ~0ull;
   // Stops at the first pair within 250 ns, or settles for the closest of 50 tries. The time kept
   // is the middle of the gap: readings of 1000 and 1200 around the counter give 1100.
   for (int i = 0; i < 50 && bestGap > 250; i++)
   {
      const U64 before = Host::monotonicNanoseconds();
      const U64 cycles = __rdtsc();
      const U64 after = Host::monotonicNanoseconds();
      if (after - before < bestGap)
      {
         bestGap = after - before;
         best = {cycles, before + bestGap / 2};
      }
   }
   return best;
}

/// Start of the clock measurement, at static initialisation.
const ClockReading sWindowStart = readClock();
#endif

// Ignores case for ASCII letters only, independent of the locale. Both strings must end together,
// so a mere prefix fails, and an empty vendor matches no maker.
bool vendorIs(const char* vendor, const char* expected)
{
   for (; *vendor && *expected; ++vendor, ++expected)
   {
      char a = *vendor, b = *expected;
      if (a >= 'a' && a <= 'z')
         a = char(a - 'a' + 'A');
      if (b >= 'a' && b <= 'z')
         b = char(b - 'a' + 'A');
      if (a != b)
         return false;
   }
   return *vendor == 0 && *expected == 0;
}

// Interned with its exact spelling; before the string table exists the literal serves.
const char* internName(const char* name)
{
   return StringTable ? StringTable->insert(name, true) : name;
}

void consoleLine(const char* line)
{
   // The line goes through "%s" so that a percent sign in it is not read as a format.
   LogSink::printf("%s", line);
}

}  // namespace

// The outputs are left untouched when CPUID can't be used, so the caller must clear them
// beforehand, as initProcessor does.
void Platform::detectCPU(char vendor[13], U32* signature, U32* features)
{
#ifdef ENGINE_X86_CPU
   unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
   // 0 when the identification instruction is missing (only possible on 32-bit x86).
   const unsigned int maxQuery = __get_cpuid_max(0, nullptr);
   if (maxQuery == 0)
      return;
   __cpuid(0, eax, ebx, ecx, edx);
   // CPUID returns the vendor text in the order EBX, EDX, ECX: "Genu", "ineI", "ntel".
   std::memcpy(vendor, &ebx, 4);
   std::memcpy(vendor + 4, &edx, 4);
   std::memcpy(vendor + 8, &ecx, 4);
   vendor[12] = 0;
   if (maxQuery >= 1)
   {
      // The mask keeps the base family and model and drops the stepping and the extended fields.
      // 0x306A9 becomes 0x6A0, that is family 6, model 10.
      __cpuid(1, eax, ebx, ecx, edx);
      *signature = eax & 0xFF0;
      *features = edx;
   }
   const unsigned int maxExtended = __get_cpuid_max(0x80000000, nullptr);
   if (maxExtended > 0x80000000)
   {
      // Bit 31 of the extended word marks 3DNow on AMD processors. It is merged into the ordinary
      // feature word, and describeProcessor looks at it only for that vendor.
      __cpuid(0x80000001, eax, ebx, ecx, edx);
      *features |= edx & 0x80000000;
   }
#else
   (void)vendor;
   (void)signature;
   (void)features;
#endif
}

// Property bits are only added, never cleared, so info.properties must be reset before the call.
// SSE is recorded just for the Intel and AMD vendor strings; info.mhz is not touched.
void Platform::describeProcessor(U32 signature, ProcessorInfo& info, const char* vendor, U32 features)
{
   if (features & (1u << 0))
      info.properties |= ProcessorPropFPU;
   if (features & (1u << 4))
      info.properties |= ProcessorPropRDTSC;
   if (features & (1u << 23))
      info.properties |= ProcessorPropMMX;

   // With signature 0x6A0 this gives family 6 and model 10, which the Intel branch names Pentium
   // III.
   const U32 family = (signature >> 8) & 0xF;
   const U32 model = (signature >> 4) & 0xF;
   U32 type = ProcessorX86Compatible;
   const char* name = "Unknown x86 Compatible";

   if (vendorIs(vendor, "GenuineIntel"))
   {
      if (features & (1u << 25))
         info.properties |= ProcessorPropSSE;
      switch (family)
      {
      case 4:
         type = ProcessorIntel486;
         name = "Intel 486 class";
         break;
      case 5:
         if (model >= 1 && model <= 3)
         {
            type = ProcessorIntelPentium;
            name = "Intel Pentium";
         }
         else if (model == 4)
         {
            type = ProcessorIntelPentiumMMX;
            name = "Intel Pentium MMX";
         }
         else
         {
            type = ProcessorIntelPentium;
            name = "Intel (unknown, Pentium family)";
         }
         break;
      case 6:
         switch (model)
         {
         case 1:
            type = ProcessorIntelPentiumPro;
            name = "Intel Pentium Pro";
            break;
         case 3:
         case 5:
            type = ProcessorIntelPentiumII;
            name = "Intel Pentium II";
            break;
         case 6:
            type = ProcessorIntelCeleron;
            name = "Intel Pentium Celeron";
            break;
         case 7:
         case 8:
         case 10:
         case 11:
            type = ProcessorIntelPentiumIII;
            name = "Intel Pentium III";
            break;
         default:
            type = ProcessorIntelPentiumPro;
            name = "Intel (unknown, Pentium Pro/II/III family)";
            break;
         }
         break;
      case 15:
         type = ProcessorIntelPentium4;
         name = "Intel Pentium 4";
         break;
      default:
         type = ProcessorIntelUnknown;
         name = "Intel (unknown)";
         break;
      }
   }
   else if (vendorIs(vendor, "AuthenticAMD"))
   {
      if (features & (1u << 31))
         info.properties |= ProcessorProp3DNow;
      if (features & (1u << 25))
         info.properties |= ProcessorPropSSE;
      // Only base families 5 and 6 are told apart. Later processors report base family 15 and end
      // as "AMD (unknown)".
      if (family == 5)
      {
         if (model <= 3)
         {
            type = ProcessorAMDK6_3;
            name = "AMD K5";
         }
         else if (model <= 7)
         {
            type = ProcessorAMDK6;
            name = "AMD K6";
         }
         else if (model == 8)
         {
            type = ProcessorAMDK6_2;
            name = "AMD K6-2";
         }
         else
         {
            type = ProcessorAMDK6_3;
            name = "AMD K6-3";
         }
      }
      else if (family == 6)
      {
         type = ProcessorAMDAthlon;
         name = "AMD Athlon";
      }
      else
      {
         type = ProcessorAMDUnknown;
         name = "AMD (unknown)";
      }
   }
   else if (vendorIs(vendor, "CyrixInstead"))
   {
      // Compares the whole signature, which works because detectCPU has already removed the
      // stepping; 0x520 is family 5, model 2.
      switch (signature)
      {
      case 0x520:
         type = ProcessorCyrix6x86;
         name = "Cyrix 6x86";
         break;
      case 0x440:
         type = ProcessorCyrixMediaGX;
         name = "Cyrix Media GX";
         break;
      case 0x600:
         type = ProcessorCyrix6x86MX;
         name = "Cyrix 6x86mx/MII";
         break;
      case 0x540:
         type = ProcessorCyrixGXm;
         name = "Cyrix GXm";
         break;
      default:
         type = ProcessorCyrixUnknown;
         name = "Cyrix (unknown)";
         break;
      }
   }

   info.type = type;
   info.name = internName(name);
}

// A result of 0 means the rate could not be measured, and describeProcessorClock treats it so.
U32 Platform::measureProcessorMhz()
{
#ifdef ENGINE_X86_CPU
   // The window opened at static initialisation, so start-up's other work runs inside it
   // and only the rest of the shortest window is waited for. The counter runs at a
   // constant rate and both ends are read close to the clock, so a few milliseconds give
   // the same figure as a whole second.
   const U64 minimumWindowNs = 2000000ull;
   // Spins without sleeping, for at most about 2 ms; if start-up has already taken longer, it
   // doesn't wait at all.
   while (Host::monotonicNanoseconds() - sWindowStart.ns < minimumWindowNs)
   {
   }
   const ClockReading end = readClock();
   const U64 cycles = end.cycles - sWindowStart.cycles;
   const U64 elapsed = end.ns - sWindowStart.ns;
   // Guards the division below. As an example, 6,000,000 cycles in 2,000,000 ns are 3e9 per
   // second; the scaling gives 3003, and the added 0.5 makes the later truncation round to
   // nearest.
   if (elapsed == 0)
      return 0;
   // Cycles per second x 1001 x 0.001 x 0.000001, as the one-second measurement scaled.
   const F64 mhz = F64(cycles) * 1e9 / F64(elapsed) * 1001.0 * 0.001 * 0.000001 + 0.5;
   // Written as a negated test so that a NaN is rejected too.
   if (!(mhz > 0.0))
      return 0;
   return mhz >= 65535.0 ? 65535u : U32(mhz);
#else
   return 0;
#endif
}

// Picks the nearer of the closest multiple of 50 and the closest multiple of 200/3, the latter on
// a tie. 734 gives 750 and 733, so 733 wins. 664 gives 650 and 666, and 666 is then turned into
// the customary 667. Signed 64-bit values keep 3 * m from overflowing.
U32 Platform::roundProcessorMhz(U32 measured)
{
   const S64 m = measured;
   const S64 by50 = ((m + 25) / 50) * 50;
   const S64 by66 = (((3 * m + 100) / 200) * 200) / 3;
   const S64 d50 = by50 > m ? by50 - m : m - by50;
   const S64 d66 = by66 > m ? by66 - m : m - by66;
   S64 mhz = d50 < d66 ? by50 : by66;
   if (mhz == 666)
      mhz = 667;
   return U32(mhz);
}

// An unknown rate is worded as such in the line, yet report.mhz is set to 200 so that users of the
// number get something other than 0.
ProcessorClockReport Platform::describeProcessorClock(const char* name, U32 measured, bool canTime)
{
   ProcessorClockReport report;
   report.timedLine[0] = 0;
   if (!canTime || measured == 0)
   {
      report.mhz = 200;
      strFormat(report.line, sizeof(report.line), "   %s, (Unknown) Mhz", name);
      return report;
   }
   report.mhz = roundProcessorMhz(measured);
   if (report.mhz < 1000)
      strFormat(report.line, sizeof(report.line), "   %s, ~%d Mhz", name, S32(report.mhz));
   else
      strFormat(report.line, sizeof(report.line), "   %s, ~%.2f Ghz", name, report.mhz * 0.001);
   // The second line appears only if rounding changed the figure: 3003 is reported as ~3.00 Ghz
   // and also gets a timed line. Otherwise timedLine stays empty, which tells initProcessor to
   // skip it.
   if (measured != report.mhz)
   {
      if (measured < 1000)
         strFormat(report.timedLine, sizeof(report.timedLine), "     (timed at roughly %d Mhz)", S32(measured));
      else
         strFormat(report.timedLine, sizeof(report.timedLine), "     (timed at roughly %.2f Ghz)",
                   measured * 0.001);
   }
   return report;
}

void Platform::setBitmapRoutineInstaller(BitmapRoutineInstaller installer)
{
   sBitmapInstaller = installer;
}

void Platform::initProcessor()
{
   initProcessor(measureProcessorMhz, consoleLine);
}

// Measurement and output come in as functions, so the sequence can run with other sources than the
// real clock and console.
void Platform::initProcessor(U32 (*measureMhz)(), void (*printLine)(const char* line))
{
   printLine("Processor Init:");
   // Reset in full because describeProcessor only adds property bits; a second run would otherwise
   // keep the old ones.
   ProcessorInfo& info = processorInfo;
   info.type = ProcessorX86Compatible;
   info.name = internName("Unknown x86 Compatible");
   info.mhz = 0;
   info.properties = ProcessorPropC;

   char vendor[13] = {};
   U32 signature = 0;
   U32 features = 0;
   detectCPU(vendor, &signature, &features);
   describeProcessor(signature, info, vendor, features);

   // Timing needs the time-stamp counter and floating point; if either is absent, measureMhz is
   // not called.
   const bool canTime = (info.properties & ProcessorPropRDTSC) && (info.properties & ProcessorPropFPU);
   const U32 measured = canTime ? measureMhz() : 0;
   const ProcessorClockReport clock = describeProcessorClock(info.name, measured, canTime);
   info.mhz = clock.mhz;
   printLine(clock.line);
   if (clock.timedLine[0])
      printLine(clock.timedLine);

   if (info.properties & ProcessorPropFPU)
      printLine("   FPU detected");
   if (info.properties & ProcessorPropMMX)
      printLine("   MMX detected");
   if (info.properties & ProcessorProp3DNow)
      printLine("   3DNow detected");
   if (info.properties & ProcessorPropSSE)
      printLine("   SSE detected");
   printLine(" ");

   if (sBitmapInstaller)
      sBitmapInstaller(info.properties);
}
