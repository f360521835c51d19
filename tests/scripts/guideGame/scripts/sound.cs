// scripts/sound.cs: a short sound played at every bounce.
function initSound()
{
   // Opens the sound device; without one the game runs silent.
   if (!OpenALInitDriver())
      return;
   new AudioDescription(EffectDescription) { volume = 0.8; isLooping = false; type = 0; };
   new AudioProfile(BounceSound) { filename = "bounce.wav"; description = EffectDescription; };
}

function playBounce()
{
   if (isObject(BounceSound))
      alxPlay(BounceSound);
}
