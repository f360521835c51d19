#pragma once
// Collision queries on physics records that the container and picking use: line
// casts against a record's collision shapes. The swept record-against-record test
// is zypPhysics::calculateCollision; its response is zypPhysics::resolveCollision.
#include "platform/types.h"
#include "math/mathPoint.h"

class zypPhysics;

namespace zypCollision {

/// Casts the segment start-end against the record's shapes as its detection mode
/// chooses (CIRCLE, POLYGON, FULL = circle then polygon, CUSTOM never). On a hit
/// gives the entry parameter (0..1 along the segment) and a unit world normal (zero
/// when the segment starts inside a polygon). A zero-length segment hits only when
/// its start lies inside.
bool castLine(const Point2F& start, const Point2F& end, const zypPhysics& record, F32& time, Point2F& normal);
bool castLineCircle(const Point2F& start, const Point2F& end, const zypPhysics& record, F32& time, Point2F& normal);
bool castLinePoly(const Point2F& start, const Point2F& end, const zypPhysics& record, F32& time, Point2F& normal);

}  // namespace zypCollision
