/*
 * Checks how the math types are set from text and printed back, using the console type records
 * directly without a running console. A value may come as one text holding all components or as
 * one text per component, and the number of texts decides which reading applies. The main test
 * sends such sets through each type's record; the others cover the record fields, the matrix
 * elements a set may touch, cutting to a small buffer, and the vector length with a dead zone.
 */
#include "math/mathTypeText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace MathTypes;

// Prints through the type's own record, and passes the buffer size along as the limit for the
// writer.
std::string format(U32 type, const void* value)
{
   char buffer[256];
   consoleTypes[type].getData(value, buffer, sizeof(buffer));
   return buffer;
}

// Each case starts from a value set by one text, applies the texts and reads the value back.
TEST(MathTypeText, SetAndReadBack)
{
   // For the points, rectangles and boxes, one short text changes just the components it names:
   // "5" on "1 2" gives "5 2". A matrix position instead clears the rest, so "1" gives "1 0 0",
   // and its fourth number is printed only when it is not 1. A rotation is read back from the
   // matrix, so 45 degrees about -y stands for -45 about y.
   const struct
   {
      U32 type;
      const char* initial;
      std::vector<const char*> texts;
      bool accepted;
      const char* readBack;
   } cases[] = {
      {Point2ITypeIndex, "1 2", {"-30 40"}, true, "-30 40"},
      {Point2ITypeIndex, "1 2", {"5"}, true, "5 2"},                  // missing y stays
      {Point2ITypeIndex, "1 2", {"7", "-8"}, true, "7 -8"},
      {Point2ITypeIndex, "1 2", {"12abc", "x"}, true, "12 0"},        // decimal readings
      {Point2ITypeIndex, "1 2", {"1", "2", "3"}, false, "1 2"},
      {Point2FTypeIndex, "0 0", {"1 2.5"}, true, "1.000 2.500"},
      {Point2FTypeIndex, "0 0", {"0.00049 -3"}, true, "0.000 -3.000"},
      {Point2FTypeIndex, "4 5", {"0.5", "0.25"}, true, "0.500 0.250"},
      {Point2FTypeIndex, "4 5", {"1", "2", "3"}, false, "4.000 5.000"},
      {Point3FTypeIndex, "4 5 6", {"1"}, true, "1 5 6"},
      {Point3FTypeIndex, "4 5 6", {"1.5 -2 1e+10"}, true, "1.5 -2 1e+10"},
      {Point3FTypeIndex, "4 5 6", {"1", "2", "3"}, true, "1 2 3"},
      {Point3FTypeIndex, "4 5 6", {"1", "2"}, false, "4 5 6"},
      {Point3FTypeIndex, "4 5 6", {""}, true, "4 5 6"},
      {Point4FTypeIndex, "1 2 3 4", {"5 6"}, true, "5 6 3 4"},
      {Point4FTypeIndex, "1 2 3 4", {"5", "6", "7", "8"}, true, "5 6 7 8"},
      {Point4FTypeIndex, "1 2 3 4", {"5", "6", "7"}, false, "1 2 3 4"},
      {RectITypeIndex, "0 0 0 0", {"10 20 640 480"}, true, "10 20 640 480"},
      {RectITypeIndex, "1 2 3 4", {"-5", "6", "7", "8"}, true, "-5 6 7 8"},
      {RectITypeIndex, "1 2 3 4", {"9", "9"}, false, "1 2 3 4"},
      {RectFTypeIndex, "0 0 0 0", {"0.5 1 2.25 3"}, true, "0.5 1 2.25 3"},
      {RectFTypeIndex, "1 2 3 4", {"5"}, true, "5 2 3 4"},
      {RectFTypeIndex, "1 2 3 4", {"5", "6"}, false, "1 2 3 4"},
      {MatrixPositionTypeIndex, "9 9 9 9", {"1 2 3"}, true, "1 2 3"},           // w becomes 1
      {MatrixPositionTypeIndex, "9 9 9", {"1 2 3 2"}, true, "1 2 3 2"},
      {MatrixPositionTypeIndex, "9 9 9", {"1"}, true, "1 0 0"},                  // others cleared
      {MatrixPositionTypeIndex, "9 9 9", {"1", "2"}, true, "1 2 9"},            // others stay
      {MatrixPositionTypeIndex, "9 9 9", {"1", "2", "3", "4"}, true, "1 2 3 4"},
      {MatrixPositionTypeIndex, "9 9 9", {"1", "2", "3", "4", "5"}, false, "9 9 9"},
      {MatrixRotationTypeIndex, "1 0 0 0", {"0 0 1 90"}, true, "0 0 1 90"},
      {MatrixRotationTypeIndex, "1 0 0 0", {"0", "1", "0", "-45"}, true, "0 -1 0 45"},
      // A wrong count prints the message and leaves the identity rotation.
      {MatrixRotationTypeIndex, "0 0 1 90", {"0", "0", "1"}, false, "1 0 0 0"},
      {Box3FTypeIndex, "0 0 0 0 0 0", {"-1 -2 -3 4 5 6"}, true, "-1 -2 -3 4 5 6"},
      {Box3FTypeIndex, "1 2 3 4 5 6", {"7 8"}, true, "7 8 3 4 5 6"},
      {Box3FTypeIndex, "1 2 3 4 5 6", {"1", "1", "1", "2", "2", "2"}, false, "1 2 3 4 5 6"},
   };

   for (const auto& c : cases)
   {
      const MathConsoleType& type = consoleTypes[c.type];
      // At 64 bytes a MatrixF matches the largest valueSize in the records, so one variable can
      // hold whichever type the row names.
      MatrixF storage;   // room and alignment for every type
      const char* initial[1] = {c.initial};
      // The start value must be accepted, or the row would be judged against whatever the storage
      // held.
      ASSERT_TRUE(type.setData(&storage, 1, initial));
      EXPECT_EQ(type.setData(&storage, S32(c.texts.size()), c.texts.data()), c.accepted)
         << type.typeName << " " << c.texts[0];
      // Read back after a refusal too, because a wrong count must leave the old value, or the
      // identity in the case of a rotation.
      EXPECT_EQ(format(c.type, &storage), c.readBack) << type.typeName << " " << c.texts[0];
   }
}

TEST(MathTypeText, RegistrationRecords)
{
   // Rows stand in the order of the type indices. The array is sized by ConsoleTypeCount, so a
   // type added without a row meets a null name here and fails. Both matrix types count a whole
   // matrix, 16 floats or 64 bytes.
   const struct
   {
      const char* typeName;
      const char* className;
      U32 valueSize;
   } expected[ConsoleTypeCount] = {
      {"TypePoint2I", "Point2I", 8},
      {"TypePoint2F", "Point2F", 8},
      {"TypePoint3F", "Point3F", 12},
      {"TypePoint4F", "Point4F", 16},
      {"TypeRectI", "RectI", 16},
      {"TypeRectF", "RectF", 16},
      {"TypeMatrixPosition", "MatrixPosition", 64},
      {"TypeMatrixRotation", "MatrixRotation", 64},
      {"TypeBox3F", "Box3F", 24},
   };
   for (U32 i = 0; i < ConsoleTypeCount; ++i)
   {
      EXPECT_STREQ(consoleTypes[i].typeName, expected[i].typeName);
      EXPECT_STREQ(consoleTypes[i].className, expected[i].className);
      EXPECT_EQ(consoleTypes[i].valueSize, expected[i].valueSize) << expected[i].typeName;
   }
}

TEST(MathTypeText, MatrixTextsTouchOnlyTheirOwnElements)
{
   MatrixF m;
   // Each element gets its own number, so a stray write shows where it landed. The position sits
   // in elements 3, 7 and 11.
   for (U32 i = 0; i < 16; ++i)
      m.m[i] = F32(i + 100);
   const char* rotation[1] = {"1 0 0 180"};
   // A half turn about x leaves the x axis alone, so element 0 becomes 1, while the position and
   // the bottom row keep their numbers.
   setMatrixRotation(&m, 1, rotation);
   EXPECT_EQ(m.getPosition(), Point3F(103.0f, 107.0f, 111.0f));
   EXPECT_EQ(m.m[12], 112.0f);
   EXPECT_EQ(m.m[15], 115.0f);
   EXPECT_EQ(m.m[0], 1.0f);

   const char* position[1] = {"1 2 3"};
   // Three numbers also reset element 15 to 1; the rotation part and element 12 must stay as they
   // were.
   setMatrixPosition(&m, 1, position);
   EXPECT_EQ(m.m[15], 1.0f);
   EXPECT_EQ(m.m[0], 1.0f);
   EXPECT_EQ(m.m[12], 112.0f);
}

TEST(MathTypeText, OutputIsCutToTheBuffer)
{
   const Box3F box(-1.5e-30f, -2.5e-30f, -3.5e-30f, 4.5e30f, 5.5e30f, 6.5e30f);
   char buffer[16];
   std::memset(buffer, 'x', sizeof(buffer));
   // The limit is 12 although the buffer has 16 bytes, so a write beyond it is caught by the 'x'
   // marks. 11 characters and the terminator fit; the full text would take about 50.
   formatBox3F(box, buffer, 12);
   EXPECT_EQ(std::strlen(buffer), 11u);
   EXPECT_EQ(buffer[12], 'x');
}

TEST(MathTypeText, LengthWithDeadZone)
{
   // This vector is about 0.0087 long and must read as exactly 0. Longer ones keep their full
   // length: 0.02 stays 0.02, with no dead zone taken off.
   EXPECT_EQ(Point3F(0.005f, 0.005f, 0.005f).lenWithDeadZone(), 0.0f);
   EXPECT_FLOAT_EQ(Point3F(0.02f, 0.0f, 0.0f).lenWithDeadZone(), 0.02f);
   EXPECT_FLOAT_EQ(Point3F(0.0f, -3.0f, 4.0f).lenWithDeadZone(), 5.0f);
}

}  // namespace
