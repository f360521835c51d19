// Returns the constant 5 without calling into another library.
int spareValue() { return 5; }
