#pragma once
// The lower layer of the layered fixture library.
int baseValue();
