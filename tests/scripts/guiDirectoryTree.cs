// The directory tree over a fixture: the folders of the mod path in sorted order with
// their on-disk spelling, sub-folders loaded once on first expansion, a path two levels
// down revealed by setSelectedPath (which calls "onSelectPath", not "onSelect"), and a
// mod path without folders shown by its absolute path.
$GUI::fontCacheDirectory = "";
new GuiControlProfile(GuiDefaultProfile) { fontType = "Liberation Sans"; fontSize = 14; };
new GuiControlProfile(TreeProfile) { fontType = "Liberation Sans"; fontSize = 14; bitmap = "treecells"; };
new GuiCanvas(Offscreen);

function check(%what, %got, %want)
{
   echo((%got $= %want ? "ok   " : "FAIL ") @ %what @ ": " @ %got @ (%got $= %want ? "" : "  (want " @ %want @ ")"));
}
function children(%tree, %item)
{
   %s = "";
   for (%c = %tree.getChild(%item); %c > 0; %c = %tree.getNextSibling(%c))
      %s = %s @ %tree.getItemText(%c) @ " ";
   return %s;
}
function Dirs::onSelectPath(%this, %path) { $log = $log @ "path " @ %path @ ";"; }
function Dirs::onSelect(%this, %id) { $log = $log @ "select;"; }

setModPaths("game");
new GuiControl(Screen) { profile = GuiDefaultProfile;
   new GuiScrollCtrl(Scroll) { profile = GuiDefaultProfile; extent = "200 200";
      new GuiDirectoryTreeCtrl(Dirs) { profile = TreeProfile; itemHeight = 20; };
   };
};
Offscreen.add(Screen);

%game = Dirs.getFirstRootItem();
check("one top-level item per mod path", Dirs.getItemText(%game) SPC Dirs.getNextSibling(%game), "game 0");
check("its folders, sorted, as spelled", children(Dirs, %game), "Zed art scripts ");
%art = Dirs.getChild(%game);
%art = Dirs.getNextSibling(%art);
check("folder value", Dirs.getItemValue(%art), "game/art");
check("not loaded before expansion", Dirs.getChild(%art), 0);

// A folder two levels down, revealed and selected from its path.
$log = "";
check("setSelectedPath answers false", Dirs.setSelectedPath("game/art/sprites/big"), 0);
check("callbacks", $log, "path game/art/sprites/big;");
check("selected path", Dirs.getSelectedPath(), "game/art/sprites/big");
%sprites = Dirs.getChild(%art);
check("the chain below", children(Dirs, %sprites), "big ");
check("its parent listed whole", children(Dirs, %art), "sprites tiles ");
check("a missing path", Dirs.setSelectedPath("game/none") SPC Dirs.getSelectedPath(), "0 game/art/sprites/big");

// Expanding again adds nothing.
Dirs.expandItem(%art, true);
Dirs.expandItem(%art, false);
Dirs.expandItem(%art, true);
check("loaded once", children(Dirs, %art), "sprites tiles ");
%tiles = Dirs.getNextSibling(Dirs.getChild(%art));
Dirs.expandItem(%tiles, true);
check("a folder without folders", Dirs.getChild(%tiles), 0);

// A mod path without folders: its absolute path, one item per component.
Offscreen.remove(Screen);
setModPaths("flat");
Offscreen.add(Screen);
%top = Dirs.getFirstRootItem();
%text = Dirs.getItemText(%top);
check("absolute base keeps its leading slash", getSubStr(%text, 0, 1) @ (strpos(%text, "/", 1) < 0), "/1");
%leaf = %top;
while (Dirs.getChild(%leaf) > 0)
   %leaf = Dirs.getChild(%leaf);
check("the last component", Dirs.getItemText(%leaf), "flat");
check("its value is the absolute path", getSubStr(Dirs.getItemValue(%leaf), 0, 1), "/");
quit();
