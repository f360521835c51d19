// Animated sprites without a window: an image map cannot compile before a canvas
// exists, so these are the refusals, the idle sprite, the end signal re-armed by a
// refused play (heard one step later under a fixed time advance) and the block of
// a sprite that plays nothing. Playing, callbacks and drawing are tested natively
// under Xvfb.
function onExit() {}

// An animation needs a valid image map.
new zypAnimationDatablock(NoMapAnimation) { imageMap = "NoSuchMap"; };
echo("animation exists " @ isObject(NoMapAnimation));

$g = new zypSceneGraph(AnimationScene);
$s = new zypAnimatedSprite(Idle) { scenegraph = $g; };
echo("new: finished " @ $s.getIsAnimationFinished() @ ", name '" @ $s.getAnimationName() @ "', frame " @
     $s.getAnimationFrame() @ ", time " @ $s.getAnimationTime() @ ", field '" @ $s.animationName @ "'");

// An empty name is refused without a word; anything else that is not an animation warns.
echo("empty " @ $s.playAnimation(""));
echo("missing " @ $s.playAnimation(NoSuchAnimation, true, 2, true));
echo("not an animation " @ $s.playAnimation(AnimationScene));
$s.setAnimation("NoSuchAnimation");
$s.animationName = "AlsoMissing";
echo("field '" @ $s.animationName @ "'");
$s.setAnimationFrame(0);

function Idle::onAnimationStart(%this) { echo("start"); }
function Idle::onAnimationEnd(%this) { echo("end in update " @ ($steps + 1)); }

// The refused plays cleared the end signal: the idle controller counts as finished,
// so the next step signals an end, once.
function AnimationScene::onUpdateScene(%this)
{
   $steps++;
   if ($steps == 3)
   {
      // The block of a sprite that plays nothing survives scene files and clones.
      echo("save " @ $g.saveScene("out/animated.scn"));
      echo("load " @ $g.loadScene("out/animated.scn") @ ", objects " @ $g.getSceneObjectCount());
      // The scene's own tile map comes back first.
      %l = $g.getSceneObject(1);
      echo("loaded " @ %l.getClassName() @ ", finished " @ %l.getIsAnimationFinished() @ ", name '" @
           %l.getAnimationName() @ "'");
      %c = %l.clone();
      echo("clone " @ %c.getClassName() @ ", name '" @ %c.getAnimationName() @ "'");
      %o = new zypStaticSprite() { scenegraph = $g; };
      echo("copy into a static sprite " @ %o.copy(%l));
      quit();
   }
}

$timeAdvance = 100;
