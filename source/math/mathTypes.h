#pragma once
// Console types of the math value types: persistent fields and bound variables
// of these types read and write their text forms.
#include "platform/types.h"

// Type ids, assigned when the types register with the console.
extern S32 TypePoint2I;
extern S32 TypePoint2F;
extern S32 TypePoint3F;
extern S32 TypePoint4F;
extern S32 TypeRectI;
extern S32 TypeRectF;
extern S32 TypeMatrixPosition;
extern S32 TypeMatrixRotation;
extern S32 TypeBox3F;
