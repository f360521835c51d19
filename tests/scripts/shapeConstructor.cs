// Shape constructor datablocks: sequence files imported into a base shape and
// renamed, a missing file skipped while the others import, a failed import, and a
// missing base shape; the imported sequences then play on a 3D shape object.
function onExit() {}

datablock KQShapeConstructor(BoxAnims)
{
   baseShape = "shapes/box.kqf";
   sequence0 = "anims/walk.kqs  Run";
   sequence1 = "anims/none.kqs";
   sequence2 = "anims/jump.kqs";
};
echo("with a missing file: " @ isObject(BoxAnims));

$g = new zypSceneGraph(ShapeScene);
$s = new zypShape3D(Box) { scenegraph = $g; };
echo("load " @ $s.setShape("shapes/box.kqf"));
echo("play Run " @ $s.playAnimation("Run") @ ", jump " @ $s.playAnimation("jump") @ ", walk " @
     $s.playAnimation("walk"));

datablock KQShapeConstructor(GhostAnims)
{
   baseShape = "shapes/box.kqf";
   sequence0 = "anims/ghost.kqs";
   sequence1 = "anims/walk.kqs";
};
echo("with a failed import: " @ isObject(GhostAnims));

datablock KQShapeConstructor(NoBase)
{
   baseShape = "shapes/none.kqf";
   sequence0 = "anims/walk.kqs";
};
echo("without a base shape: " @ isObject(NoBase));

datablock KQShapeConstructor(Gapless)
{
   baseShape = "shapes/box.kqf";
   sequence0 = "anims/walk.kqs\tStroll";
};
echo("all found: " @ isObject(Gapless) @ ", play Stroll " @ $s.playAnimation("Stroll"));
datablock KQShapeConstructor(Again)
{
   baseShape = "shapes/box.kqf";
   sequence0 = "anims/jump.kqs  Leap";
};
echo("already imported: " @ isObject(Again) @ ", play Leap " @ $s.playAnimation("Leap"));
quit();
