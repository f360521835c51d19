// Tile layer pan, wrap, auto-pan and picking from scripts without a window: the
// getters and setters with their argument forms and refusals, picks through pan and
// wrap, and auto-pan under a fixed time advance (with wrap the pan stays within one
// layer width of 0).
function onExit() {}

$g = new zypSceneGraph(PanScene);
$l = $g.getGlobalTileMap().createTileLayer(4, 2, 16, 16);
$l.setArea("0 0", "64 32");

$l.setAutoPanPolar(90, 20);
echo("polar " @ mFloatLength($l.getAutoPanX(), 3) SPC mFloatLength($l.getAutoPanY(), 3));
$l.setAutoPanPolar(0, 20);
echo("polar " @ mFloatLength($l.getAutoPanX(), 3) SPC mFloatLength($l.getAutoPanY(), 3));
$l.setAutoPan("0 0");

function picks()
{
   echo("pick " @ $l.pickTile("17 20") @ " | " @ $l.pickTile(-1, 5) @ " | " @ $l.pickTile(63.9, 31.9));
   $l.setPanPosition("40 0");
   echo("pan " @ $l.getPanPositionX() SPC $l.getPanPositionY() @ ", no wrap " @ $l.pickTile(0, 5) @ " | " @ $l.pickTile(40, 5));
   $l.setWrapX(true);
   echo("wrap " @ $l.getWrapX() @ $l.getWrapY() @ ": " @ $l.pickTile(0, 5) @ " | " @ $l.pickTile(24, 5) @ " | " @ $l.pickTile(40, 5));
   $l.setPanPositionX(-100);
   echo("negative " @ $l.pickTile(0, 5) @ " | " @ $l.pickTile(4, 5));
   $l.setWrap(false, true);
   $l.setPanPosition(0, 8);
   echo("half a tile down " @ $l.pickTile(5, 3) @ " | " @ $l.pickTile(5, 27));

   // Refused forms.
   $l.setPanPosition("1 2 3");
   $l.setAutoPan(1, 2, 3);
   $l.pickTile("1");
   $l.setCursorPosition("1");
   $l.setPanPositionX("1e39");
   echo("kept " @ $l.getPanPositionX() SPC $l.getPanPositionY());
}

// The layer's corners are placed by the scene's first step: the picks run after it,
// then the auto-pan starts.
function PanScene::onUpdateScene(%this)
{
   $steps++;
   if ($steps < 2)
      return;
   if ($steps == 2)
   {
      picks();
      $l.setPanPosition(0, 0);
      $l.setWrap(true, false);
      $l.setAutoPan(100, -100);
      return;
   }
   echo("step " @ $steps @ ": pan " @ $l.getPanPositionX() SPC $l.getPanPositionY());
   if ($steps == 9)
      quit();
}

$timeAdvance = 100;
