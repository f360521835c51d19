#include "layered/base/base.h"
#include "layered/top/top.h"

// Declared here, not in a header: used through a call alone.
int topHidden();

int baseValue() { return topHidden() + 1; }
int baseSum() { return topValue() + 2; }
