#pragma once
// A library the middle one uses without declaring it.
int sideValue();
