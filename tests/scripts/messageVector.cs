// Message vectors: tagged lines, bounds, tags and the modifier names of the mouse control.
new MessageVector(Chat);
Chat.pushBackLine("one", 1);
Chat.pushFrontLine("zero");
echo("lines: " @ Chat.getNumLines() @ " first: " @ Chat.getLineText(0) @ "/" @ Chat.getLineTag(0));
echo("insert at count: " @ Chat.insertLine(2, "two", 2) @ " past: " @ Chat.insertLine(4, "x", 9)
     @ " lines: " @ Chat.getNumLines());
echo("insert middle: " @ Chat.insertLine(1, "half", 1) @ " " @ Chat.getLineText(1) @ " " @ Chat.getLineText(2));
echo("by tag: " @ Chat.getLineTextByTag(1) @ " " @ Chat.getLineIndexByTag(1) @ " none: ["
     @ Chat.getLineTextByTag(7) @ "] " @ Chat.getLineIndexByTag(7));
echo("delete -1: " @ Chat.deleteLine(-1) @ " at count: " @ Chat.deleteLine(4) @ " ok: " @ Chat.deleteLine(1)
     @ " lines: " @ Chat.getNumLines());
echo("out of range: [" @ Chat.getLineText(3) @ "] " @ Chat.getLineTag(-1));
Chat.pushBackLine("only msg");
echo("lines after short push: " @ Chat.getNumLines());
echo("pop back: " @ Chat.popBackLine() @ " " @ Chat.getLineText(Chat.getNumLines() - 1));
echo("pop front: " @ Chat.popFrontLine() @ " " @ Chat.getLineText(0));
Chat.clear();
echo("cleared: " @ Chat.getNumLines() @ " pops: " @ Chat.popBackLine() @ Chat.popFrontLine());
Chat.pushBackLine("a\tb", 3);
Chat.dump("logs/chat.txt", "header");
Chat.dump("../outside.txt");
%f = new FileObject();
%f.openForRead("logs/chat.txt");
while (!%f.isEOF())
   echo("file: " @ %f.readLine());
%f.delete();
echo("outside: " @ isFile("../outside.txt"));
echo("modifiers:" SPC $EventModifier::LSHIFT SPC $EventModifier::RSHIFT SPC $EventModifier::SHIFT
     SPC $EventModifier::LCTRL SPC $EventModifier::RCTRL SPC $EventModifier::CTRL
     SPC $EventModifier::LALT SPC $EventModifier::RALT SPC $EventModifier::ALT);
Chat.delete();
quit();
