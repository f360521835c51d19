#pragma once
// The top layer of the layered fixture library: it may use the lower ones.
#include "layered/middle/middle.h"

int topValue();
