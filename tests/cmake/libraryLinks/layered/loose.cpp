#include "layered/top/top.h"

// Outside the layers: bound by none of them.
int looseValue() { return topValue() + baseValue(); }
