#pragma once
// Console types of the math value types: persistent fields and bound variables
// of these types read and write their text forms.
#include "console/consoleTypes.h"

DECLARE_CONSOLETYPE(TypePoint2I);
DECLARE_CONSOLETYPE(TypePoint2F);
DECLARE_CONSOLETYPE(TypePoint3F);
DECLARE_CONSOLETYPE(TypePoint4F);
DECLARE_CONSOLETYPE(TypeRectI);
DECLARE_CONSOLETYPE(TypeRectF);
DECLARE_CONSOLETYPE(TypeMatrixPosition);
DECLARE_CONSOLETYPE(TypeMatrixRotation);
DECLARE_CONSOLETYPE(TypeBox3F);
