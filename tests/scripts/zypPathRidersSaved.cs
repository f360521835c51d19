// A path saved with its scene names only riders written with it: one in the
// editor's recycle bin or not to be saved is left out with a warning, and the
// riders after it come back; a record naming no object of the scene warns when
// read back.
function onExit() {}

new zypSceneGraph(Scene);
new LevelBuilderSceneEdit(Edit);
%path = new zypPath(Track);
Scene.addToScene(%path);
%path.addNode("0 0");
%path.addNode("10 0");
for (%i = 0; %i < 3; %i++)
{
   %rider = new zypSceneObject(getWord("Binned Unsaved Kept", %i));
   Scene.addToScene(%rider);
   %path.attachObject(%rider, 1);
}
Edit.moveToRecycleBin(Binned);
Unsaved.setCanSave(false);
echo("riders " @ %path.getAttachedObjectCount());
Scene.save("levels/track.cs");
new FileObject(Text);
Text.openForRead("levels/track.cs");
while (!Text.isEOF())
{
   %line = trim(Text.readLine());
   if (strstr(strlwr(%line), "object") == 0)
      echo(%line);
}
Text.close();

Scene.delete();
Edit.delete();
exec("levels/track.cs");
Scene.performPostInit();
echo("read back: riders " @ Track.getAttachedObjectCount() @ ", first " @ Track.getAttachedObject(0).getName());

// A record whose object is gone from the text.
%text = "new zypSceneGraph(Other) { new zypPath(Lonely) { objectCount = \"1\"; object0 = \"7 0 1 1 1 0 0 0 WRAP\"; }; };";
eval(%text);
Other.performPostInit();
echo("lonely riders " @ Lonely.getAttachedObjectCount());
quit();
