#include "low/low.h"
#include "side/side.h"

// Declared here, not in a header: used through a call alone.
int lowHidden();
int sideHidden();

int midValue() { return lowValue() + lowHidden() + sideValue() + sideHidden(); }
