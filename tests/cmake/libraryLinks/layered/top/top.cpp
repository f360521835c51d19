/*
 * Doubles middleValue; base.cpp declares topHidden itself, as top.h omits it.
 */
#include "layered/top/top.h"

int topValue() { return middleValue() * 2; }
int topHidden() { return 3; }
