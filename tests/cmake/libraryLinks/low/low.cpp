/*
 * Returns two constants; lowHidden is absent from low.h, so mid.cpp declares it.
 */
#include "low/low.h"

int lowValue() { return 1; }
int lowHidden() { return 2; }
