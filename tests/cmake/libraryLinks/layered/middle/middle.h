#pragma once
// The middle layer of the layered fixture library: it may use the lower one.
#include "layered/base/base.h"

int middleValue();
