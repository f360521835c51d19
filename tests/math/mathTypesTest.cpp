/*
 * Checks the math and colour types as the console knows them, through their registered ids. Texts
 * are set and read back with the console's own calls, while a consumer collects the printed lines
 * so that error messages can be compared. Nothing here starts the console, so the types must be
 * registered by the time a test runs.
 */
#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mathColor.h"
#include "math/mathTypeText.h"
#include "math/mathTypes.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gMessages;

// Matches the console's consumer signature; the level is ignored and the line is copied, so it
// outlasts the call.
void recordMessage(ConsolePrintLevel, const char* line)
{
   gMessages.push_back(line);
}

class MathConsoleTypes : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // The list is global, so lines from an earlier test would otherwise count in this one.
      gMessages.clear();
      Con::addConsumer(recordMessage);
   }
   // Undoes SetUp, so that the consumer does not stay registered and collect lines outside these
   // tests.
   void TearDown() override { Con::removeConsumer(recordMessage); }
};

}  // namespace

TEST_F(MathConsoleTypes, RegisteredWithTheTextFormRecords)
{
   // The ids must stand in the order of MathTypes::consoleTypes, because one index walks both
   // arrays.
   const S32* ids[MathTypes::ConsoleTypeCount] = {&TypePoint2I, &TypePoint2F, &TypePoint3F,
                                                  &TypePoint4F, &TypeRectI,   &TypeRectF,
                                                  &TypeMatrixPosition, &TypeMatrixRotation, &TypeBox3F};
   for (U32 i = 0; i < MathTypes::ConsoleTypeCount; i++)
   {
      const MathConsoleType& record = MathTypes::consoleTypes[i];
      SCOPED_TRACE(record.typeName);
      ConsoleBaseType* cbt = Con::getType(*ids[i]);
      ASSERT_NE(cbt, nullptr);
      EXPECT_STREQ(cbt->getTypeName(), record.typeName);
      EXPECT_STREQ(cbt->getTypeClassName(), record.className);
      EXPECT_EQ(cbt->getTypeSize(), record.valueSize);
      EXPECT_FALSE(cbt->isDatablock());
   }
}

TEST_F(MathConsoleTypes, TextsThroughTheConsole)
{
   // The third argument is an array index: the text goes to element 1, and element 0 must keep its
   // zeros.
   Point2F points[2];
   const char* text[] = {"1 2.5"};
   Con::setData(TypePoint2F, points, 1, text);
   EXPECT_STREQ(Con::getData(TypePoint2F, points, 0), "0.000 0.000");
   EXPECT_STREQ(Con::getData(TypePoint2F, points, 1), "1.000 2.500");

   // Array elements of the position type are whole matrices.
   MatrixF matrices[2];
   const char* position[] = {"1 2 3 2"};
   Con::setData(TypeMatrixPosition, matrices, 1, position);
   EXPECT_STREQ(Con::getData(TypeMatrixPosition, matrices, 0), "0 0 0");
   EXPECT_STREQ(Con::getData(TypeMatrixPosition, matrices, 1), "1 2 3 2");

   // Three separate texts: the message, and the identity rotation.
   const char* three[] = {"0", "0", "1"};
   const char* turn[] = {"0 0 1 90"};
   MatrixF rotation;
   Con::setData(TypeMatrixRotation, &rotation, 0, turn);
   EXPECT_STREQ(Con::getData(TypeMatrixRotation, &rotation, 0), "0 0 1 90");
   // The type object's own setData takes the number of texts, which the Con::setData calls here do
   // not pass. Three is a wrong count for a rotation, so the 90 degree turn set above is replaced
   // by the identity.
   Con::getType(TypeMatrixRotation)->setData(&rotation, 3, three, nullptr, 0);
   EXPECT_STREQ(Con::getData(TypeMatrixRotation, &rotation, 0), "1 0 0 0");
   // Comparing the whole list also proves that the accepted texts before it printed nothing.
   EXPECT_EQ(gMessages,
             std::vector<std::string>{"Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\""});

   Box3F box(1, 2, 3, 4, 5, 6);
   const char* six[] = {"0", "0", "0", "1", "1", "1"};
   Con::getType(TypeBox3F)->setData(&box, 6, six, nullptr, 0);
   EXPECT_STREQ(Con::getData(TypeBox3F, &box, 0), "1 2 3 4 5 6");
   EXPECT_EQ(gMessages.back(), "Box3F must be set as \"xMin yMin zMin xMax yMax zMax\"");
}

TEST_F(MathConsoleTypes, ColourValuesThroughTheColourTypes)
{
   // Missing components have defaults: alpha is opaque, 1.0 or 255 depending on the type, and a
   // missing blue below reads as 0.
   ColorF colourF;
   const char* half[] = {"1 0.5 0"};
   Con::setData(TypeColorF, &colourF, 0, half);
   EXPECT_EQ(colourF.red, 1.0f);
   EXPECT_EQ(colourF.green, 0.5f);
   EXPECT_EQ(colourF.blue, 0.0f);
   EXPECT_EQ(colourF.alpha, 1.0f);

   ColorI colours[2];
   const char* two[] = {"255 128"};
   Con::setData(TypeColorI, colours, 1, two);
   EXPECT_EQ(colours[0].alpha, 255);
   EXPECT_EQ(colours[1].red, 255);
   EXPECT_EQ(colours[1].green, 128);
   EXPECT_EQ(colours[1].blue, 0);
   EXPECT_EQ(colours[1].alpha, 255);
   EXPECT_STREQ(Con::getData(TypeColorI, colours, 1), "255 128 0 255");
}
