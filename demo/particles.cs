// ---- Sparks and a fountain ----
// Run by main.cs once the ball scene exists. The spark effect is built here in
// script and saved once to an effect file; every time a ball hits a wall a new
// effect loads that file, plays at the ball and deletes itself when its last
// spark is gone. A small fountain plays in the lower right corner all the time.
// Both sit behind the balls. Particles show ball frames once the sheet is cut.

$DemoSparkFile = "saved/sparks.eff";

// A short burst of small, fast, fading particles in every direction.
function makeSparkFile()
{
   %fx = new zypParticleEffect();
   DemoScene.addToScene(%fx);
   %emitter = %fx.addEmitter();
   %emitter.setEmitterName("sparks");
   %emitter.setIntenseParticles(true);
   setParticleImage(%emitter, 0);
   setEmitterKey(%emitter, "quantity_base", 200);
   setEmitterKey(%emitter, "particlelife_base", 0.4);
   setEmitterKey(%emitter, "particlelife_var", 0.3);
   setEmitterKey(%emitter, "sizex_base", 1.2);
   setEmitterKey(%emitter, "speed_base", 6);
   setEmitterKey(%emitter, "speed_var", 4);
   %emitter.selectGraph("visibility_life");
   %emitter.addDataKey(1, 0);
   %emitter.selectGraph("green_life");
   %emitter.addDataKey(1, 0.3);
   %fx.selectGraph("emissionforce_base");
   %fx.setDataKeyValue(0, 5);
   %ok = %fx.saveEffect($DemoSparkFile);
   %fx.delete();
   return %ok;
}

function setEmitterKey(%emitter, %graph, %value)
{
   %emitter.selectGraph(%graph);
   %emitter.setDataKeyValue(0, %value);
}

// The red ball's frame for sparks, the blue ball's for drops.
function setParticleImage(%emitter, %frame)
{
   if (isObject(DemoSpriteMap))
      %emitter.setImageMap(DemoSpriteMap, %frame);
}

// Sparks where a ball touches a wall; the effect ends itself. The effect file
// brings the object's own fields too (position, layer, immovability): they are set
// after loading, so the sparks stay behind the balls. The game makes sparks as it
// runs, so they are not part of the scene: a level saved meanwhile leaves them out.
function demoSparks(%position)
{
   if (!$DemoSparksSaved)
      $DemoSparksSaved = makeSparkFile();
   %fx = new zypParticleEffect();
   %fx.setCanSave(false);
   DemoScene.addToScene(%fx);
   if (!%fx.loadEffect($DemoSparkFile))
   {
      %fx.delete();
      return;
   }
   %fx.Position = %position;
   %fx.Layer = 2;
   %fx.Immovable = true;
   setParticleImage(%fx.getEmitterObject(0), 0);
   %fx.setEffectLifeMode("KILL", 0.1);
   %fx.playEffect();
}

// A fast ball meeting anything but the other ball throws sparks.
function Ball::sparkAtBounce(%this, %other)
{
   %velocity = %this.getLinearVelocity();
   %speed = mSqrt(mPow(getWord(%velocity, 0), 2) + mPow(getWord(%velocity, 1), 2));
   if (%other.class !$= "Ball" && %speed > 5)
      demoSparks(%this.Position);
}

// Drops rising from the lower right corner and falling back.
function makeFountain()
{
   %fx = new zypParticleEffect(DemoFountain) { Position = "40 30"; Immovable = true; Layer = 2; };
   DemoScene.addToScene(%fx);
   %emitter = %fx.addEmitter();
   %emitter.setEmitterName("drops");
   %emitter.setFixedForceAngle(180);
   setEmitterKey(%emitter, "quantity_base", 40);
   setEmitterKey(%emitter, "particlelife_base", 1.5);
   setEmitterKey(%emitter, "sizex_base", 1.5);
   setEmitterKey(%emitter, "fixedforce_base", 4);
   %emitter.selectGraph("visibility_life");
   %emitter.addDataKey(1, 0.2);
   %fx.selectGraph("emissionarc_base");
   %fx.setDataKeyValue(0, 30);
   %fx.selectGraph("emissionforce_base");
   %fx.setDataKeyValue(0, 3);
   %fx.selectGraph("speed_scale");
   %fx.setDataKeyValue(0, 1.5);
   %fx.playEffect();
}

function showParticleSprites()
{
   if (isObject(DemoFountain))
      setParticleImage(DemoFountain.getEmitterObject(0), 10);
}

makeFountain();
