// The demo's datablocks: the image maps cut from its pictures and the animations
// played from them. Scene objects and level files name these, so a game that loads
// a level saved by the demo's editor execs this file first, with sprites.png and
// clouds.png in the game folder (file names are relative to it, wherever this file
// is). Image maps need the window's GL: exec it after createCanvas.

// The sprite sheet: 16 x 16 cells. 0-7 the red ball spinning, 8-9 it squashed,
// 10-19 the same for the blue ball, 20 a wall brick, 21 a corner brick, 22-23 water.
new zypImageMapDatablock(DemoSpriteMap)
{
   imageName = "sprites.png";
   imageMode = "CELL";
   cellWidth = 16;
   cellHeight = 16;
   filterMode = "NONE";
};

// A ball's spin (eight frames, cycling) and squash (played once).
new zypAnimationDatablock(RedSpin) { imageMap = DemoSpriteMap; animationFrames = "0 1 2 3 4 5 6 7"; animationTime = 0.8; };
new zypAnimationDatablock(RedSquash) { imageMap = DemoSpriteMap; animationFrames = "8 9 8"; animationTime = 0.24; animationCycle = false; };
new zypAnimationDatablock(BlueSpin) { imageMap = DemoSpriteMap; animationFrames = "10 11 12 13 14 15 16 17"; animationTime = 0.8; };
new zypAnimationDatablock(BlueSquash) { imageMap = DemoSpriteMap; animationFrames = "18 19 18"; animationTime = 0.24; animationCycle = false; };

// The water in the floor tiles.
new zypAnimationDatablock(DemoWater) { imageMap = DemoSpriteMap; animationFrames = "22 23"; animationTime = 1; };

// The clouds: one picture, for the scroller and the picture tool.
new zypImageMapDatablock(DemoCloudMap) { imageName = "clouds.png"; imageMode = "FULL"; };
new zypChunkedImageDatablock(DemoPictureImage) { imageName = "clouds.png"; };
