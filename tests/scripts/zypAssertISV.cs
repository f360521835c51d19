// A false condition ends the engine with the assertion's text; a true one does nothing.
zypAssertISV(true, "not shown");
zypAssertISV(1, "not shown either");
echo("before");
zypAssertISV(0, "The level file is broken.");
echo("after");
