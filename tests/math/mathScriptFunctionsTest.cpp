/*
 * Calls the math script functions by name with text arguments and compares the text they return,
 * so that parsing, computing and number formatting are checked together. The fixture starts the
 * console and registers the commands once for the suite, and its helper turns an argument list
 * into one execute call. The random test depends on the order of its calls, since a draw moves one
 * shared state on, and the last test swaps the global kernel table.
 */
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "platform/stringTable.h"
#include "math/mathKernels.h"
#include "math/mathRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

class MathScriptFunctions : public ::testing::Test
{
protected:
   // Runs once, before the first test of the suite. The string table is created only if there is
   // none yet, because it is global and may already be in use by the rest of the program.
   static void SetUpTestSuite()
   {
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      Con::registerCommandRecords();
   }

   // argv[0] is the function name, and the count passed on includes it. A null result becomes
   // "(null)", since building a std::string from a null pointer is undefined.
   static std::string call(std::vector<const char*> argv)
   {
      const char* result = Con::execute(S32(argv.size()), argv.data());
      return result ? result : "(null)";
   }
};

TEST_F(MathScriptFunctions, Results)
{
   // Solver results start with the number of roots and fill unused places with 0: 2x - 4 = 0 gives
   // "1 2 0". MatrixCreate takes its angle in degrees but returns radians, so 180 comes back as
   // 3.14159. mFloatLength stops at nine decimals, which a negative length gives as well. mAtan
   // takes y before x: 1 and -1 give 3 pi / 4, or 2.35619.
   const struct
   {
      std::vector<const char*> call;
      const char* result;
   } cases[] = {
      {{"VectorAdd", "1 2 3", "4 5 6"}, "5 7 9"},
      {{"VectorAdd", "1 2", ""}, "1 2 0"},            // missing values read as 0
      {{"VectorSub", "1 2 3", "4 5 6"}, "-3 -3 -3"},
      {{"VectorScale", "1 2 3", "-2"}, "-2 -4 -6"},
      {{"VectorNormalize", "0 0 0"}, "0 0 0"},
      {{"VectorNormalize", "3 4"}, "0.6 0.8 0"},
      {{"VectorDot", "1 2 3", "4 5 6"}, "32"},
      {{"VectorCross", "1 0 0", "0 1 0"}, "0 0 1"},
      {{"VectorDist", "1 1 1", "4 5 1"}, "5"},
      {{"VectorLen", "3 4 12"}, "13"},
      {{"VectorOrthoBasis", "0 0 1 0"}, "1 0 0 0 1 0 0 0 1"},
      {{"MatrixCreate", "1 2 3", "0 0 1 180"}, "1 2 3 0 0 1 3.14159"},
      {{"MatrixCreate", "1 2 3", "0 1"}, "1 2 3 0 1 0 0"},
      {{"MatrixCreateFromEuler", "0 0 0"}, "0 0 0 1 0 0 0"},
      {{"MatrixMultiply", "1 2 3 0 0 1 0", "1 0 0 0 0 1 0"}, "2 2 3 1 0 0 0"},
      {{"MatrixMulPoint", "1 2 3 0 0 1 0", "1 1 1"}, "2 3 4"},
      {{"MatrixMulVector", "1 2 3 0 0 1 0", "1 1 1"}, "1 1 1"},
      {{"getBoxCenter", "0 -2 0 2 4 6"}, "1 1 3"},
      {{"mSolveQuadratic", "1", "-3", "2"}, "2 1 2"},
      {{"mSolveQuadratic", "0", "2", "-4"}, "1 2 0"},
      {{"mSolveCubic", "1", "-6", "11", "-6"}, "3 1 2 3"},
      {{"mSolveQuartic", "1", "0", "-5", "0", "4"}, "4 -2 -1 1 2"},
      {{"mSolveQuartic", "1", "0", "0", "0", "1"}, "0 0 0 0 0"},
      {{"mFloor", "-1.5"}, "-2"},
      {{"mFloor", "1e20"}, "2147483647"},   // out of range saturates
      {{"mFloor", "-1e20"}, "-2147483648"},
      {{"mFloor", "nan"}, "0"},
      {{"mCeil", "1.2"}, "2"},
      {{"mFloatLength", "3.14159", "2"}, "3.14"},
      {{"mFloatLength", "3.14159", "-1"}, "3.141590118"},
      {{"mFloatLength", "2.5", "0"}, "2"},
      {{"mFloatLength", "1", "10"}, "1.000000000"},
      {{"mAbs", "-2.5"}, "2.5"},
      {{"mSqrt", "16"}, "4"},
      {{"mPow", "2", "10"}, "1024"},
      {{"mLog", "1"}, "0"},
      {{"mSin", "0"}, "0"},
      {{"mCos", "0"}, "1"},
      {{"mTan", "0.5"}, "0.546302"},
      {{"mAsin", "1"}, "1.5708"},
      {{"mAcos", "1"}, "0"},
      {{"mAtan", "1", "-1"}, "2.35619"},
      {{"mRadToDeg", "3.14159265"}, "180"},
      {{"mDegToRad", "90"}, "1.5708"},
      {{"mClamp", "5", "0", "3"}, "3"},
      {{"mClamp", "5", "4", "3"}, "4"},   // min wins when min > max
      {{"mClamp", "-1", "0", "3"}, "0"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(call(c.call), c.result) << c.call[0] << "(" << (c.call.size() > 1 ? c.call[1] : "") << ")";
}

TEST_F(MathScriptFunctions, RandomNumbers)
{
   call({"setRandomSeed", "7"});
   EXPECT_EQ(call({"getRandomSeed"}), "7");

   // Seed 1 draws 16807, 282475249, 1622650073, ...
   const struct
   {
      std::vector<const char*> call;
      const char* result;
   } seeded[] = {
      {{"getRandom"}, "7.82637e-06"},                                  // 16807 / 2^31
      {{"getRandom", "10"}, "1"},                                       // 282475249 mod 11
      {{"getRandom", "2147483647"}, "1622650073"},                     // mod 2^31 keeps r
      {{"getRandom", "-2147483648", "2147483647"}, "-1162539990"},     // the whole range: a + r
   };
   // The rows must run in this order, one draw each. With one argument the result is the draw
   // modulo max + 1, so 10 allows 0 to 10; the last row adds 984943658 to -2147483648.
   call({"setRandomSeed", "1"});
   for (const auto& c : seeded)
      EXPECT_EQ(call(c.call), c.result) << c.call.size();
   // The seed read back is the current state, here the fourth value drawn, and no longer the 1
   // that was set.
   EXPECT_EQ(call({"getRandomSeed"}), "984943658");

   // The same seed repeats the same numbers, and the bounds hold for any draw.
   call({"setRandomSeed", "-12345"});
   std::vector<std::string> first;
   // The bounds are given high first, and the results must still lie from 1 to 3.
   for (int i = 0; i < 20; ++i)
      first.push_back(call({"getRandom", "3", "1"}));
   call({"setRandomSeed", "-12345"});
   for (int i = 0; i < 20; ++i)
   {
      const std::string value = call({"getRandom", "3", "1"});
      EXPECT_EQ(value, first[i]);
      const int v = std::atoi(value.c_str());
      EXPECT_TRUE(v >= 1 && v <= 3) << value;
   }
   for (int i = 0; i < 20; ++i)
   {
      // A maximum of 0 or below leaves 0 as the result, and equal bounds return that bound.
      EXPECT_EQ(call({"getRandom", "0"}), "0");
      EXPECT_EQ(call({"getRandom", "-4"}), "0");
      EXPECT_EQ(call({"getRandom", "5", "5"}), "5");
      const double f = std::atof(call({"getRandom"}).c_str());
      EXPECT_TRUE(f >= 0.0 && f < 1.0);
   }

   // Without an argument the seed comes from the millisecond clock; it still draws.
   call({"setRandomSeed"});
   const double f = std::atof(call({"getRandom"}).c_str());
   EXPECT_TRUE(f >= 0.0 && f < 1.0);
}

TEST_F(MathScriptFunctions, MathInitReinstallsTheKernels)
{
   call({"mathInit", "C"});
   EXPECT_EQ(gMathKernels.matrixMultiply, MathKernelsC::matrixMultiply);
   call({"mathInit"});
   // A table filled here supplies the C routine to compare with. After mathInit without an
   // argument, the global catmullRom entry must be that same routine.
   MathKernelTable plain;
   MathKernelsC::fill(&plain);
   EXPECT_EQ(gMathKernels.catmullRom, plain.catmullRom);
}

}  // namespace
