// Installation of the math kernels for the detected processor.
#include "host/hostLog.h"
#include "math/mathKernels.h"
#include "platform/platformCPUInfo.h"
#include "platform/platformString.h"

#include <strings.h>

namespace {

void consoleLine(const char* line)
{
   // The text goes in as an argument, so a percent sign in an echoed unknown word is printed as it
   // stands.
   LogSink::printf("%s", line);
}

// Not null at any time: setInitOutput stores consoleLine in place of null, so the calls below need
// no test.
Math::LineOutput sOutput = consoleLine;

}  // namespace

const char* const Math::mathInitUsage =
   "( ... )Install the math library with specified extensions.\n\n"
   "Possible parameters are:\n"
   "    - 'DETECT' Autodetect math lib settings.\n"
   "    - 'C' Enable the C math routines. C routines are always enabled.\n"
   "    - 'FPU' Enable floating point unit routines.\n"
   "    - 'MMX' Enable MMX math routines.\n"
   "    - '3DNOW' Enable 3dNow! math routines.\n"
   "    - 'SSE' Enable SSE math routines.\n";

Math::LineOutput Math::setInitOutput(LineOutput output)
{
   LineOutput previous = sOutput;
   sOutput = output ? output : consoleLine;
   return previous;
}

void Math::init(U32 mask)
{
   const U32 detected = Platform::processorInfo.properties;
   // A requested extension the processor lacks is dropped here, so its kernel is not installed.
   const U32 flags = mask == 0 ? detected : (mask & detected);

   sOutput("Math Init:");
   sOutput("   Installing Standard C extensions");
   // Refilling the table first undoes the matrix product of an earlier call, whose extensions may
   // not be in this mask.
   installMathCKernels();

   // The plain multiply-divide pair already compiles to one 64-bit multiply and one
   // division, which is what the processor's own form is; slots 0 and 1 keep it.
   sOutput("   Installing Assembly extensions");

   if (flags & ProcessorPropFPU)
      sOutput("   Installing FPU extensions");

   if (flags & ProcessorPropMMX)
   {
      sOutput("   Installing MMX extensions");
      // 3DNow is looked at only when the MMX bit is set too, so a mask needs both bits.
      if (flags & ProcessorProp3DNow)
      {
         sOutput("   Installing 3DNow extensions");
         gMathKernels.matrixMultiply = MathKernels3DNow::matrixMultiply;
      }
   }

   // Comes after 3DNow, so SSE wins when both bits are set.
   if (flags & ProcessorPropSSE)
   {
      sOutput("   Installing SSE extensions");
      gMathKernels.matrixMultiply = MathKernelsSSE::matrixMultiply;
   }

   sOutput(" ");
}

void Math::initFromWords(S32 argc, const char* const* argv)
{
   if (argc <= 0)
   {
      init(0);
      return;
   }
   // Mask 0 would mean detect, so the C bit keeps a list of only unknown words on the plain
   // kernels.
   U32 flags = ProcessorPropC;
   for (S32 i = 0; i < argc; ++i)
   {
      // strcasecmp needs a real string, so a null entry is replaced.
      const char* word = argv[i] ? argv[i] : "";
      if (strcasecmp(word, "DETECT") == 0)
      {
         // Drops the flags gathered from earlier words.
         init(0);
         return;
      }
      if (strcasecmp(word, "C") == 0)
         flags |= ProcessorPropC;
      else if (strcasecmp(word, "FPU") == 0)
         flags |= ProcessorPropFPU;
      else if (strcasecmp(word, "MMX") == 0)
         flags |= ProcessorPropMMX;
      else if (strcasecmp(word, "3DNOW") == 0)
         flags |= ProcessorProp3DNow;
      else if (strcasecmp(word, "SSE") == 0)
         flags |= ProcessorPropSSE;
      else
      {
         char line[512];
         strFormat(line, sizeof(line), "Error: MathInit(): ignoring unknown math extension '%s'", word);
         sOutput(line);
      }
   }
   init(flags);
}
