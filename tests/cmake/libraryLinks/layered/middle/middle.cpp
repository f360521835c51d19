/*
 * Adds 3 to baseValue, so the result depends on base.cpp.
 */
#include "layered/middle/middle.h"

int middleValue() { return baseValue() + 3; }
