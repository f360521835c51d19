#pragma once
// 2D script utilities: the default scene graph new scene objects join, and the
// point-list console type (the script functions live in zypUtility.cpp).
#include "console/consoleTypes.h"
#include "platform/tVector.h"
#include "math/mathPoint.h"

class SimObject;

/// The scene graph new scene objects join when they belong to none (null when
/// unset); cleared automatically when that graph is deleted.
SimObject* zypGetDefaultSceneGraph();
/// Makes graph (or null) the default scene graph.
void zypSetDefaultSceneGraph(SimObject* graph);

/// A persistent field holding a Vector<Point2F>.
DECLARE_CONSOLETYPE(TypePoint2FVector);

/// Fills points from argc texts as TypePoint2FVector reads them (emptied first).
void zypReadPoint2FVector(Vector<Point2F>& points, S32 argc, const char** argv);
/// "%.3f %.3f" of every point, separated by blanks, in a console return buffer
/// sized to fit.
const char* zypFormatPoint2FVector(const Point2F* points, U32 count);
