// 3D shape objects without a window: loading, refusals, vectors in screen order,
// rotations read back, triggers reaching the script in order, and the block
// through scene files, clones and a copy holding a value that is not a number.
function onExit() {}

$g = new zypSceneGraph(ShapeScene);
$s = new zypShape3D(Box) { scenegraph = $g; };
echo("no shape: list '" @ $s.getTextureFileList() @ "', count " @ $s.getDetailLevelCount() @ ", play " @
     $s.playAnimation("spin"));
echo("missing " @ $s.setShape("shapes/none.kqf"));
echo("load " @ $s.setShape("shapes/trigger.kqf") @ ", levels " @ $s.getDetailLevelCount() @ ", shape " @ $s.shape);

// Vectors come in screen order and are kept in shape order.
echo("offset " @ $s.setShapeOffset(1, 2, 3) @ ": " @ $s.getShapeOffset());
echo("offset words " @ $s.setShapeOffset("4 5 6") @ ": " @ $s.getShapeOffset());
echo("offset two " @ $s.setShapeOffset(1, 2));
echo("scale one " @ $s.setShapeScale(2) @ ": " @ $s.getShapeScale());
echo("scale zero " @ $s.setShapeScale(1, 0, 1) @ ", negative " @ $s.setShapeScale(-1) @ ": " @ $s.getShapeScale());
echo("scale three " @ $s.setShapeScale(1, 2, 3) @ ": " @ $s.getShapeScale());
echo("scale infinite " @ $s.setShapeScale("1e999") @ ": " @ $s.getShapeScale());
echo("slow spin " @ $s.setShapeAngularVelocity(0, 0, 0.5) @ ": " @ $s.getShapeAngularVelocity());

// Rotations set in degrees (screen order) read back in radians (shape order).
for (%i = 0; %i < 5; %i++)
{
   %r = getField("90 0 0\t0 30 0\t0 0 45\t30 60 -20\t-45 10 170", %i);
   $s.setShapeRotation(%r);
   echo("rotation " @ %r @ ": " @ $s.getShapeRotation());
}

// Values that are not finite, as script prints them, are invalid values for every
// vector, methods and fields alike; nothing changes.
$inf = 1e999;
echo("rotation infinite " @ $s.setShapeRotation($inf, 0, 0) @ ": " @ $s.getShapeRotation());
echo("scale nan " @ $s.setShapeScale("nan") @ ", words " @ $s.setShapeScale("1 -nan 1") @ ": " @ $s.getShapeScale());
echo("offset " @ $s.setShapeOffset("0 -inf 0") @ ", spin " @ $s.setShapeAngularVelocity(0, 0, "NaN") @ ": " @
     $s.getShapeOffset() @ ", " @ $s.getShapeAngularVelocity());
$s.shapeRotation = "inf 0 0";
$s.shapeScale = "2 nan 2";
echo("fields: rotation " @ $s.getShapeRotation() @ ", scale " @ $s.getShapeScale());

// So are words that name no number, and a scale too small to read back.
echo("words: rotation " @ $s.setShapeRotation("abc", 0, 0) @ " " @ $s.setShapeRotation("", 0, 0) @ " " @
     $s.setShapeRotation("1 2 3x") @ ", time scale " @ $s.setTimeScale("abc") @ ", detail " @
     $s.setDetailLevel("abc") @ " " @ $s.setDetailLevel(0, "") @ ", sequence " @ $s.playAnimationSequence("abc") @
     " " @ $s.playAnimation("spin", "0x1") @ ": " @ $s.getShapeRotation());
echo("tiny scale " @ $s.setShapeScale("1e-30") @ " " @ $s.setShapeScale(1, "0.0000001", 1) @ ", smallest " @
     $s.setShapeScale("0.000001") @ ": " @ $s.getShapeScale());
$s.setShapeScale(1, 2, 3);
$s.shapeOffset = "abc 0 0";
$s.shapeRotation = "";
echo("field words: offset " @ $s.getShapeOffset() @ ", rotation " @ $s.getShapeRotation());

echo("detail " @ $s.setDetailLevel(0, 1.5) @ ", " @ $s.setDetailLevel(1) @ ", " @ $s.setDetailLevel("nan") @ ", " @
     $s.setDetailLevel(0, 0.5));
$s.detailLevel = "-nan";
echo("play index " @ $s.playAnimationSequence(-1) @ " " @ $s.playAnimationSequence(2) @ " " @
     $s.playAnimationSequence(1, 1.5));
echo("play name " @ $s.playAnimation("nothing") @ " " @ $s.playAnimation("SPIN", 1.5) @ " " @
     $s.playAnimation("spin", -1) @ ", field " @ $s.animation);
echo("transition " @ $s.playAnimation("spin", 0, -1) @ ", skin " @ $s.setSkin("base", "nothere"));
echo("time scale infinite " @ $s.setTimeScale("1e999") @ ", trigger " @ $s.setTriggerActive("TRUE"));

function Box::onAnimationTrigger(%this, %n)
{
   echo("trigger " @ %n);
}

function ShapeScene::onUpdateScene(%this)
{
   $steps++;
   if ($steps == 1)
      echo("first update done");
   if ($steps == 3)
   {
      echo("save " @ $g.saveScene("out/shape.scn"));
      echo("load " @ $g.loadScene("out/shape.scn") @ ", objects " @ $g.getSceneObjectCount());
      %l = $g.getSceneObject(1);
      echo("loaded " @ %l.getClassName() @ ", shape " @ %l.shape @ ", offset " @ %l.getShapeOffset() @
           ", scale " @ %l.getShapeScale() @ ", rotation " @ %l.getShapeRotation() @ ", spin " @
           %l.getShapeAngularVelocity() @ ", detail " @ %l.detailLevel @ " " @ %l.intraDetailLevel);
      %c = %l.clone();
      echo("clone " @ %c.getClassName() @ ", offset " @ %c.getShapeOffset() @ ", scale " @ %c.getShapeScale());
      quit();
   }
}

$s.playAnimation("spin");
$s.setShapeRotation(30, 60, -20);
$s.setShapeAngularVelocity(0, 90, 0);
$s.setShapeScale(1, 2, 3);
$s.setShapeOffset(1, 2, 3);
$timeAdvance = 100;
