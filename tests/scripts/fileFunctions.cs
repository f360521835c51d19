// Script paths and file functions. "./" and "~/" need a running script inside
// a mod folder; this file lies in the game folder itself.
echo("at root: [" @ expandFilename("./x.cs") @ "]");
echo("plain: " @ expandFilename("data/x.cs"));
exec("game/scripts/paths.cs");

echo("ext: " @ fileExt("game/data/x.tar.gz") @ " base: " @ fileBase("game/data/x.tar.gz"));
echo("name: " @ fileName("game/data/x.png") @ " path: " @ filePath("game/data/x.png"));
echo("no dir: [" @ filePath("x.png") @ "] [" @ fileExt("game.v2/x") @ "]");

echo("size: " @ fileSize("game/data/a.txt") @ " dir: " @ fileSize("game/data") @ " missing: " @ fileSize("nope"));
echo("isFile: " @ isFile("game/data/a.txt") @ isFile("game/data/nope.txt"));
echo("crc: " @ getFileCRC("game/data/a.txt") @ " missing: " @ getFileCRC("nope"));

setModPaths("game");
echo("count: " @ getFileCount("game/data/*.txt") @ " multi: " @ getFileCountMultiExpr("*.txt *.png"));
for (%f = findFirstFile("game/data/*.txt"); %f !$= ""; %f = findNextFile("game/data/*.txt"))
   %found = %found SPC %f;
echo("found:" @ %found);
echo("dirs: " @ getDirectoryList("game") @ " | " @ getDirectoryList("game", 1));

echo("writable: " @ isWriteableFileName("game/new.txt") @ isWriteableFileName("../new.txt")
     @ isWriteableFileName("/tmp/new.txt") @ isWriteableFileName("c:new.txt"));
echo("createPath: " @ createPath("made/deep/x.txt") @ " " @ getDirectoryList("made", 1));
echo("outside: " @ createPath("../made/x.txt") @ fileDelete("../x.txt") @ pathCopy("game/data/a.txt", "../a.txt"));
echo("copy: " @ pathCopy("game/data/a.txt", "made/a.txt") @ " " @ fileSize("made/a.txt"));
echo("no overwrite: " @ pathCopy("game/data/b.txt", "made/a.txt") @ " overwrite: "
     @ pathCopy("game/data/b.txt", "made/a.txt", false) @ " " @ fileSize("made/a.txt"));
echo("delete: " @ fileDelete("made/a.txt") @ fileDelete("made/a.txt") @ " " @ isFile("made/a.txt"));
quit();
