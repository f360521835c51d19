// An effect given its effectFile before it is in a scene loads the file once it
// joins one: made inside a scene graph's block (as a saved level makes it), or
// added to a scene later. A level saved and run again keeps its emitters.
function onExit() {}

%scene = new zypSceneGraph();
%fx = new zypParticleEffect();
%scene.addToScene(%fx);
%fx.addEmitter();
%fx.addEmitter();
%fx.saveEffect("saved/two.eff");
%fx.delete();

new zypSceneGraph(Level) {
   new zypParticleEffect(InLevel) {
      effectFile = "saved/two.eff";
      Position = "3 4";
   };
};
echo("in a level's block: " @ InLevel.getEmitterCount() @ " emitters at " @ InLevel.getPosition());

%late = new zypParticleEffect() { effectFile = "saved/two.eff"; };
echo("out of a scene: " @ %late.getEmitterCount() @ " emitters");
%scene.addToScene(%late);
echo("added to a scene: " @ %late.getEmitterCount() @ " emitters");
%scene.removeFromScene(%late);
%scene.addToScene(%late);
echo("added again: " @ %late.getEmitterCount() @ " emitters");

Level.save("levels/effect.cs");
Level.delete();
exec("levels/effect.cs");
echo("level run again: " @ InLevel.getEmitterCount() @ " emitters at " @ InLevel.getPosition());
quit();
