#pragma once
// Processor identification: vendor, family and model give a type and a display name, the
// feature bits give the properties that choose the math kernels and the bitmap routines,
// and the time-stamp counter timed for one second gives the clock.
#include "platform/types.h"

enum ProcessorType : U32
{
   ProcessorX86Compatible = 0,
   ProcessorIntelUnknown = 1,
   ProcessorIntel486 = 2,
   ProcessorIntelPentium = 3,
   ProcessorIntelPentiumMMX = 4,
   ProcessorIntelPentiumPro = 5,
   ProcessorIntelPentiumII = 6,
   ProcessorIntelCeleron = 7,
   ProcessorIntelPentiumIII = 8,
   ProcessorIntelPentium4 = 9,
   ProcessorAMDK6 = 10,
   ProcessorAMDK6_2 = 11,
   ProcessorAMDK6_3 = 12,   // also the K5
   ProcessorAMDAthlon = 13,
   ProcessorAMDUnknown = 14,
   ProcessorCyrix6x86 = 15,
   ProcessorCyrixMediaGX = 16,
   ProcessorCyrix6x86MX = 17,
   ProcessorCyrixGXm = 18,
   ProcessorCyrixUnknown = 19,
};

enum ProcessorProperties : U32
{
   ProcessorPropC = 0x1,        // plain code, always usable
   ProcessorPropFPU = 0x2,
   ProcessorPropMMX = 0x4,
   ProcessorProp3DNow = 0x8,
   ProcessorPropSSE = 0x10,
   ProcessorPropRDTSC = 0x20,   // time-stamp counter
};

struct ProcessorInfo
{
   U32 type;          // ProcessorType
   const char* name;  // interned display name
   U32 mhz;           // clock in MHz; 200 when it could not be measured
   U32 properties;    // ProcessorProperties bits
};

/// The clock figures that initProcessor derives from a measurement and prints.
struct ProcessorClockReport
{
   U32 mhz;                 // the figure kept in ProcessorInfo::mhz
   char line[96];           // "   <name>, ..." clock line
   char timedLine[64];      // "     (timed at roughly ...)" or empty
};

namespace Platform {

/// The process-wide record; "Unknown x86 Compatible" with only the plain-code property
/// until initProcessor runs.
extern ProcessorInfo processorInfo;

/// Identifies the processor, measures its clock (busy-waits one second), prints the
/// "Processor Init:" block and installs the bitmap routines. Called once at start-up,
/// before Math::init.
void initProcessor();
/// As initProcessor with the clock measurement and the console output supplied by the caller.
void initProcessor(U32 (*measureMhz)(), void (*printLine)(const char* line));

/// The identification query: the 12 vendor characters (NUL-terminated), the family/model
/// signature (stepping removed) and the feature word with the extended 3DNow bit ORed in.
/// Without the identification instruction nothing is written.
void detectCPU(char vendor[13], U32* signature, U32* features);
/// Fills type, name and property bits from the query results.
void describeProcessor(U32 signature, ProcessorInfo& info, const char* vendor, U32 features);
/// Times the time-stamp counter against the monotonic clock, from static initialisation
/// until now but over at least 2 ms; MHz scaled as a one-second measurement would be.
U32 measureProcessorMhz();
/// The marketing figure for a measured clock: the nearer of the multiples of 50 and of 200/3.
U32 roundProcessorMhz(U32 measured);
/// The clock figure and lines for a measurement; canTime false (no counter or no FPU) or a
/// measurement of 0 gives "(Unknown) Mhz" and 200.
ProcessorClockReport describeProcessorClock(const char* name, U32 measured, bool canTime);

/// Installs the bitmap reduction routines for the processor properties. The bitmap code
/// registers it; initProcessor calls it last (nothing is installed while none is set).
typedef void (*BitmapRoutineInstaller)(U32 properties);
void setBitmapRoutineInstaller(BitmapRoutineInstaller installer);

}  // namespace Platform
