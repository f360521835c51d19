// Particle effects and emitters from scripts: graph methods and their messages,
// values and indices that change nothing, emitter lists, "onStopEffect" that
// deletes an emitter or the effect, killing stopped effects, and effectFile.
function onExit() {}

%g = new zypSceneGraph();
%fx = new zypParticleEffect();
%g.addToScene(%fx);
%e = %fx.addEmitter();
echo("emitter " @ %e.getEmitterName() @ ", parent ok " @ (%e.getParentEffect() == %fx.getId()) @ ", count " @ %fx.getEmitterCount());

// Graph methods without a selection.
echo("no selection: " @ %e.addDataKey(0.5, 1) SPC %e.getDataKeyCount() SPC %e.clearDataKeys() SPC %e.getDataKey(0));
%e.setDataKeyValue(0, 1);
%fx.setDataKeyValue(0, 1);
%fx.clearDataKeys();
%e.selectGraph("nothing");

// One graph of the emitter, edited.
%e.selectGraph("SPEED_base");
echo("speed " @ %e.getDataKey(0) @ " bounds " @ %e.getMinValue() SPC %e.getMaxValue() SPC %e.getMinTime() SPC %e.getMaxTime());
echo("add " @ %e.addDataKey(10, 20) SPC %e.addDataKey(10, 30) SPC %e.getDataKeyCount() @ " at 5: " @ %e.getGraphValue(5));
echo("past the end: " @ %e.getDataKey(2));
echo("index -1: " @ %e.getDataKey(-1));
echo("refused: " @ %e.addDataKey(1e39, 1) SPC %e.addDataKey(5, 1e39) SPC %e.addDataKey(2000, 1) SPC
     %e.setDataKeyValue(-1, 3) SPC %e.setDataKeyValue(1, 1e39) SPC %e.removeDataKey(-1) SPC %e.removeDataKey(0));
echo("kept " @ %e.getDataKeyCount() SPC %e.getDataKey(0) SPC %e.getDataKey(1));
echo("repeat " @ %e.setTimeRepeat(-1) SPC %e.setTimeRepeat(1e39) SPC %e.setTimeRepeat(2) SPC %e.getTimeRepeat());
echo("scale " @ %e.setValueScale(-1) SPC %e.setValueScale(0.5) SPC %e.getValueScale() @ " at 0: " @ %e.getGraphValue(0));
echo("cleared " @ %e.clearDataKeys() SPC %e.getDataKeyCount() SPC %e.getDataKey(0));

// The effect's graphs.
%fx.selectGraph("quantity_scale");
echo("effect quantity " @ %fx.getDataKey(0) SPC %fx.getMaxValue() SPC %fx.getGraphValue(100));

// Emitter lists.
%second = %fx.addEmitter();
%third = new zypParticleEmitter();
%third.setEmitterName("Third");
echo("adopted " @ (%fx.addEmitter(%third) == %third.getId()) @ " name " @ %third.getEmitterName() @
     " parent ok " @ (%third.getParentEffect() == %fx.getId()));
echo("find " @ (%fx.findEmitterObject("third") == %third.getId()) SPC %fx.findEmitterObject("nobody"));
%fx.moveEmitter(2, 0);
echo("order " @ %fx.getEmitterObject(0).getEmitterName() SPC %fx.getEmitterObject(1).getEmitterName() SPC
     %fx.getEmitterObject(2).getEmitterName());
%other = new zypParticleEffect();
%g.addToScene(%other);
%other.addEmitter(%second);
echo("moved: counts " @ %fx.getEmitterCount() SPC %other.getEmitterCount() @ " parent ok " @
     (%second.getParentEffect() == %other.getId()));
%fx.removeEmitter(%third);
echo("removed and deleted " @ isObject(%third) @ ", count " @ %fx.getEmitterCount());
%fx.removeEmitter(0);

// Simulations.
echo("peak " @ %fx.findParticlePeak(1, 0.3, 1000) @ " mode " @ %fx.getEffectLifeMode());
echo("peak refused " @ %fx.findParticlePeak(1, 0, 10));
echo("move " @ %fx.moveEffectTo(0.5, 0.25));

// "onStopEffect" deleting an emitter, then the effect itself.
function zypParticleEffect::onStopEffect(%this)
{
   echo("  onStopEffect " @ %this.tag);
   if (isObject(%this.victim))
      %this.victim.delete();
   if (%this.selfDelete)
      %this.delete();
}
%fx.tag = "fx";
%fx.victim = %e;
echo("play " @ %fx.playEffect());
%fx.stopEffect(false);
echo("emitter deleted " @ !isObject(%e) @ ", effect alive " @ isObject(%fx));
%fx.victim = "";
%fx.playEffect();
%fx.selfDelete = true;
%id = %fx.getId();
echo("add while playing " @ %fx.addEmitter());
echo("effect deleted " @ !isObject(%id));

%other.tag = "other";
%other.selfDelete = true;
%other.playEffect();
%otherId = %other.getId();
%other.stopEffect(false, true);
echo("killed by its callback " @ !isObject(%otherId));

// A stopped effect: waiting and killing only sets flags; without waiting it goes.
%idle = new zypParticleEffect();
%idle.tag = "idle";
%idle.stopEffect(true, true);
echo("idle alive " @ isObject(%idle));
%idleId = %idle.getId();
%idle.stopEffect(false, true);
echo("idle deleted " @ !isObject(%idleId));
%lone = new zypParticleEffect();
echo("lone play " @ %lone.playEffect());
%lone.addEmitter();
echo("lone play " @ %lone.playEffect());

// effectFile joins the default scene, also from a new block.
zypBeginScene(%g);
%filed = new zypParticleEffect() { effectFile = "fire.eff"; };
echo("filed in scene " @ (%filed.scenegraph == %g.getId()) @ " file " @ %filed.effectFile);
zypEndScene();
%late = new zypParticleEffect();
%late.effectFile = "smoke.eff";
echo("no default scene '" @ %late.scenegraph @ "' file " @ %late.effectFile);
%late.effectTime = -5;
%late.effectMode = "cycle";
echo("fields " @ %late.getEffectLifeMode());
quit();
