#include "layered/top/top.h"

int topValue() { return baseValue() * 2; }
int topHidden() { return 3; }
