#pragma once
// Helpers of the physics and collision tests: placing records and comparing points.
#include "ZYP/physics/zypPhysics.h"
#include <gtest/gtest.h>

/// An initialised square record of the given size at (x, y) with velocity (vx, vy).
inline void placeRecord(zypPhysics& record, F32 x, F32 y, F32 size, F32 vx = 0.0f, F32 vy = 0.0f,
                        zypCollisionDetectionMode mode = COLLISION_DETECTION_POLYGON)
{
   record.initialise(nullptr, "");
   record.setSize(Point2F(size, size));
   record.setPosition(Point2F(x, y));
   record.setLinearVelocity(Point2F(vx, vy));
   record.setCollisionDetection(mode);
}

/// Zero components compare after adding 0, so -0 and 0 read alike. A tolerance of 0
/// compares to within a few units in the last place.
inline void expectPoint(const Point2F& p, F32 x, F32 y, F32 tolerance = 0.0f)
{
   if (tolerance == 0.0f)
   {
      EXPECT_FLOAT_EQ(p.x + 0.0f, x);
      EXPECT_FLOAT_EQ(p.y + 0.0f, y);
   }
   else
   {
      EXPECT_NEAR(p.x, x, tolerance);
      EXPECT_NEAR(p.y, y, tolerance);
   }
}
