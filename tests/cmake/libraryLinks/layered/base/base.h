#pragma once
// The lowest layer of the layered fixture library.
int baseValue();
