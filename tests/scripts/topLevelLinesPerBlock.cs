// Each block names the lines of its own top-level text: evaluated text counts
// its own lines, and a file compiled again while its top-level code runs goes
// on naming the lines of the code that runs, then the new file its own.
function onExit() {}

eval("\n\nmissingInEval3();");
eval("missingInEval1();");
new FileObject(Writer);
Writer.openForWrite("x/a.cs");
Writer.writeLine("exec(\"x/b.cs\");");
Writer.writeLine("missingOnLine2();");
Writer.writeLine("");
Writer.writeLine("");
Writer.writeLine("missingOnLine5();");
Writer.close();
// b.cs writes a.cs again with the same statements 20 lines lower (the same
// code size) and compiles it.
Writer.openForWrite("x/b.cs");
Writer.writeLine("Writer.openForWrite(\"x/a.cs\");");
Writer.writeLine("Writer.writeLine(\"echo(\\\"a.cs again\\\");\");");
Writer.writeLine("for (%i = 0; %i < 20; %i++) Writer.writeLine(\"\");");
Writer.writeLine("Writer.writeLine(\"missingOnLine2();\");");
Writer.writeLine("Writer.writeLine(\"missingOnLine5();\");");
Writer.writeLine("Writer.close();");
Writer.writeLine("compile(\"x/a.cs\");");
Writer.close();
exec("x/a.cs");
exec("x/a.cs");
Writer.delete();
quit();
