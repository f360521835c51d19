// Music that a low slider cannot lose: it starts with its channel turned up, and
// the slider only sets the channel's volume from then on.
function onExit() {}

new AudioDescription(MusicDescription) { isStreaming = true; isLooping = true; type = 2; };
new AudioProfile(LevelMusic) { filename = "music.wav"; description = MusicDescription; };

function startMusic()
{
   %slider = alxGetChannelVolume(2);
   alxSetChannelVolume(2, 1);
   $music = alxPlay(LevelMusic);
   alxSetChannelVolume(2, %slider);
}

function onMusicSlider(%value)
{
   alxSetChannelVolume(2, %value * %value);
}

OpenALInitDriver();
onMusicSlider(0.2);
echo("played at slider 0.2: " @ alxPlay(LevelMusic));
startMusic();
onMusicSlider(0);
onMusicSlider(1);
echo("started with startMusic and still playing: " @ alxIsPlaying($music));
quit();
