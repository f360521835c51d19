/*
 * Returns two constants; side.h omits sideHidden, so mid.cpp declares it.
 */
#include "side/side.h"

int sideValue() { return 3; }
int sideHidden() { return 4; }
