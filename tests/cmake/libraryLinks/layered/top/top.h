#pragma once
// The upper layer of the layered fixture library: it may use the lower one.
#include "layered/base/base.h"

int topValue();
