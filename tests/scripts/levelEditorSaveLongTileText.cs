// The demo editor's Save with a tile text longer than a tile file holds: the save
// names the tile and reports that the level was not saved; once the text is short
// enough the level saves.
function onExit() {}

exec("scripts/levelEditor.cs");
new zypSceneGraph(DemoScene);
%layer = DemoScene.getGlobalTileMap().createTileLayer(2, 2, 1, 1);
%layer.setActiveTile(1, 0, "zypTestTile");
%long = "";
for (%i = 0; %i < 40; %i++)
   %long = %long @ "echo(" @ %i @ ");";
echo("script of " @ strlen(%long) @ " characters");
%layer.setTileScript(1, 0, %long);
levelEditorSave("levels/long.cs");
echo("level file: " @ isFile("levels/long.cs"));
%layer.setTileScript(1, 0, getSubStr(%long, 0, 255));
levelEditorSave("levels/long.cs");
echo("level file: " @ isFile("levels/long.cs"));
quit();
