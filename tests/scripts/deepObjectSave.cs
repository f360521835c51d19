// Objects nested as deep as a script file reads back save and load back; deeper
// ones are refused with a message (a control tree stops far sooner: guiTreeDepth). Lines deeper than 16 levels keep the 16th
// level's indent.
function onExit() {}

// A chain of %depth levels of %class (the top is level 1); the bottom is named %leaf.
function chain(%class, %depth, %leaf)
{
   %top = %class $= "ScriptGroup" ? new ScriptGroup() : new SimGroup();
   %parent = %top;
   for (%i = 1; %i < %depth; %i++)
   {
      %child = %class $= "ScriptGroup" ? new ScriptGroup() : new SimGroup();
      %parent.add(%child);
      %parent = %child;
   }
   %parent.setName(%leaf);
   return %top;
}
function leafIndent(%file, %leaf)
{
   %f = new FileObject();
   %f.openForRead(%file);
   while (!%f.isEOF())
   {
      %line = %f.readLine();
      if (strstr(%line, %leaf) >= 0)
         break;
   }
   %f.close();
   %f.delete();
   return strlen(%line) - strlen(ltrim(%line));
}

for (%row = 0; %row < 2; %row++)
{
   %class = getWord("SimGroup ScriptGroup", %row);
   %top = chain(%class, 900, "Leaf" @ %class);
   echo(%class @ " 900 deep: save " @ %top.save("data/deep.cs") @ ", leaf indented " @ leafIndent("data/deep.cs", "Leaf" @ %class));
   %top.delete();
   echo("   exec " @ exec("data/deep.cs") @ ", leaf back " @ isObject("Leaf" @ %class));
   ("Leaf" @ %class).getGroup().delete();

   %top = chain(%class, 901, "Deeper" @ %class);
   echo(%class @ " 901 deep: save " @ %top.save("data/deep.cs") @ ", the 900 deep file stays " @ (leafIndent("data/deep.cs", "Leaf" @ %class) == 48));
   %top.delete();
}

%top = chain("SimGroup", 1000, "Written");
%top.setName("WrittenTop");
%f = new FileObject();
%f.openForWrite("data/written.cs");
%f.writeLine("// before");
%f.writeObject(%top);
%f.writeLine("// after");
%f.close();
%f.delete();
%top.delete();
echo("writeObject 1000 deep: " @ fileSize("data/written.cs") @ " bytes");

quit();
