// Saved object text executed back, text files, the save-game object and chunk files.
new SimGroup(SaveRoot) {
   new SimObject("two words") {
      note = "\"; echo(\"injected\"); \"";
      Alpha = "tab\there";
   };
   new SimSet(SaveInner) {
      canSaveDynamicFields = false;
      colour = "red";
   };
};
echo("save: " @ SaveRoot.save("data/saved.cs"));

%f = new FileObject();
%f.openForRead("data/saved.cs");
while (!%f.isEOF())
   echo("| " @ %f.readLine());
%f.close();

SaveRoot.delete();
exec("data/saved.cs");
%o = nameToID("two words");
echo("loaded: " @ %o.note @ " / " @ %o.Alpha @ " / " @ %o.getGroup().getName() @ " / " @ SaveInner.colour @ ".");

%f.openForWrite("data/lines.txt");
%f.writeLine("crlf");
%f.writeLine("lf\nlone cr\rlast");
%f.close();
%f.openForAppend("data/lines.txt");
%f.writeLine("appended");
%f.close();
%f.openForRead("data/lines.txt");
while (!%f.isEOF())
   echo("line: [" @ %f.readLine() @ "]");
echo("past end: [" @ %f.readLine() @ "]");
echo("refused: " @ %f.openForWrite("nodir.txt") @ %f.openForWrite("../x.txt") @ %f.openForAppend("/tmp/x.txt"));
%f.writeObject(NoSuchObject);
%f.delete();

%g = new LoadSaveGame();
%g.SetGameData("Level Two; score = 10");
echo("saved game: " @ %g.SaveGame("data/slot.sav") @ " " @ %g.mSaveGameString);
echo("loaded game: " @ %g.LoadGame("data/slot.sav"));
%g.delete();

%root = new SimChunk(ChunkRoot);
%root.add(new TextChunk() { textData = "Hello Chunk"; });
%root.add(new SimChunk());
echo("chunk saved: " @ saveChunkFile(ChunkRoot, "data/tree.chunk"));
ChunkRoot.delete();
%id = loadChunkFile("data/tree.chunk");
echo("chunk loaded: " @ %id.getCount() @ " " @ %id.getObject(0).textData @ " in " @ %id.getGroup().getName());
echo("missing: " @ loadChunkFile("data/missing.chunk") @ " " @ saveChunkFile(NoSuchChunk, "data/x.chunk"));
quit();
