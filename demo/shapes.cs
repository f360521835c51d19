// ---- The turning cube ----
// Run by main.cs once the ball scene exists. A 3D cube (cube.kqf, written by the
// shape tests' writer) stands in the upper right of the box and plays its cyclic
// "spin" sequence, turning about the screen's vertical axis once every four seconds,
// while the whole shape rolls slowly about the horizontal one. It only draws; it
// takes no part in collisions, and it is immovable, so the scene's gravity leaves
// it where it stands.

function makeShapeScene()
{
   %cube = new zypShape3D(DemoCube) { Position = "30 -20"; Size = "10 10"; Layer = 2; Immovable = true; };
   DemoScene.addToScene(%cube);
   if (!%cube.setShape("cube.kqf"))
      return;
   %cube.playAnimation("spin");
   %cube.setShapeRotation(20, 0, 0);
   %cube.setShapeAngularVelocity(15, 0, 0);
}

makeShapeScene();
