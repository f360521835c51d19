#pragma once
// The fixture's lowest library.
int lowValue();
