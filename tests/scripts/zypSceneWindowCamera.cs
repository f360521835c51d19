// The scene window's camera without drawing: areas, positions and zoom, the
// view limit, jumps and the undo stack, mounts, render masks and conversions.
function onExit() {}

new zypSceneWindow(View) { extent = "100 75"; };
echo("new: position " @ View.getCurrentCameraPosition() @ ", area " @ View.getCurrentCameraArea() @
     ", zoom " @ View.getCurrentCameraZoom() @ ", scene '" @ View.getSceneGraph() @ "'");
echo("extents " @ View.getWindowExtents());

View.setCurrentCameraArea("0 0 99 74");
echo("area " @ View.getCurrentCameraArea() @ ", size " @ View.getCurrentCameraSize());
View.setCurrentCameraArea(99, 74, 0, 0);
echo("corners swapped " @ View.getCurrentCameraArea());
View.setCurrentCameraArea("1 2", "3");


// The view shows up through the world point of the window's corners.
function view()
{
   return View.getWorldPoint(0, 0) @ " to " @ View.getWorldPoint("100 75");
}
View.setCurrentCameraPosition("0 0 100 75");
echo("zoom 1: " @ view());
View.setCurrentCameraZoom(2);
echo("zoom 2: " @ view());
View.setCurrentCameraZoom(0);
echo("zoom 0: " @ view());
View.setCurrentCameraZoom(1);
View.setCurrentCameraPosition(10, 20);
echo("position keeps size: " @ View.getCurrentCameraArea());
View.setCurrentCameraPosition("0 0", "50 50");
echo("position and size: " @ View.getCurrentCameraArea());
View.setCurrentCameraPosition(1, 2, 3);

// The view limit shifts a view that fits and centres one that does not.
View.setViewLimitOn("100 100", "0 0");
View.setCurrentCameraPosition(5, 50, 50, 50);
echo("limited: " @ view());
View.setCurrentCameraPosition(0, 0, 200, 200);
echo("wider than the limit: " @ view());
View.setViewLimitOn(1, 2, 3);
View.setViewLimitOff();
View.setCurrentCameraPosition(0, 0, 200, 200);
echo("unlimited: " @ view());

// Jumps and their undo.
View.setCurrentCameraPosition(0, 0, 100, 75);
View.setTargetCameraPosition(500, 500);
View.startCameraMove(0);
echo("jumped to " @ View.getCurrentCameraPosition() @ ", moving " @ View.getIsCameraMoving());
View.undoCameraMove(0);
echo("undone to " @ View.getCurrentCameraPosition());
View.undoCameraMove(0);
echo("nothing to undo " @ View.getCurrentCameraPosition());
View.setTargetCameraArea(0, 0, 9, 9);
View.startCameraMove(2);
echo("a timed move waits for scene time: moving " @ View.getIsCameraMoving() @ " at " @
     View.getCurrentCameraPosition());
View.completeCameraMove();
echo("completed at " @ View.getCurrentCameraPosition() @ ", moving " @ View.getIsCameraMoving());
View.undoCameraMove(0);
echo("and undone to " @ View.getCurrentCameraPosition());
// Sixty-five jumps keep the last sixty-four views.
for (%i = 1; %i <= 65; %i++)
{
   View.setTargetCameraPosition(%i, 0);
   View.startCameraMove(0);
}
for (%undos = 0; %undos < 100; %undos++)
{
   %before = View.getCurrentCameraPosition();
   View.undoCameraMove(0);
   if (View.getCurrentCameraPosition() $= %before)
      break;
}
echo(%undos @ " undos back to " @ View.getCurrentCameraPosition());

// A mounted camera follows its object; moves of the area are refused, zoom is not.
%scene = new zypSceneGraph();
%ball = new zypSceneObject() { Position = "30 40"; };
%scene.addToScene(%ball);
View.setSceneGraph(%scene);
echo("scene attached " @ (View.getSceneGraph() == %scene.getId()));
View.mount(%ball, "2 0", 0, true);
echo("mounted " @ View.getIsCameraMounted() @ ", centred on " @ View.getCurrentCameraPosition() @
     ", link points " @ %ball.getLinkCount());
View.setCurrentCameraArea(0, 0, 10, 10);
View.setCurrentCameraPosition(0, 0);
View.setTargetCameraArea(0, 0, 10, 10);
View.setTargetCameraPosition(0, 0);
View.undoCameraMove(0);
View.setCurrentCameraZoom(2);
echo("zoom while mounted " @ View.getCurrentCameraZoom());
View.mount(NoSuchObject);
View.mount(%ball, "1 2 3");
View.dismount();
echo("dismounted " @ View.getIsCameraMounted() @ ", link points " @ %ball.getLinkCount());
View.mount(%ball, 0, 0, 0, false);
%ball.delete();
echo("object deleted: mounted " @ View.getIsCameraMounted());
View.dismount();
View.setCurrentCameraZoom(1);

// Removing the object from its scene dismounts the camera.
%box = new zypSceneObject();
%scene.addToScene(%box);
View.mount(%box);
%scene.removeFromScene(%box);
echo("object left the scene: mounted " @ View.getIsCameraMounted());
View.mount(%box);
%box.delete();
echo("object outside any scene deleted: mounted " @ View.getIsCameraMounted());
View.setSceneGraph(NoSuchScene);
%scene.delete();
echo("scene deleted: attached '" @ View.getSceneGraph() @ "'");

// Render masks.
View.setRenderLayers("0 3 31");
echo("layers " @ View.getRenderLayerMask());
View.setRenderLayers(1, 32, -1);
echo("layers " @ View.getRenderLayerMask());
View.setRenderGroups("");
View.setRenderGroups(2);
View.setRenderMasks(-1);
echo("masks " @ View.getRenderLayerMask() SPC View.getRenderGroupMask());

// Conversions.
View.setCurrentCameraPosition(0, 0, 100, 75);
echo("round trip " @ View.getWindowPoint(View.getWorldPoint("12 34")));
echo("in window " @ View.getIsWindowPoint("49.9 0") @ ", just right of it " @ View.getIsWindowPoint("50.01 0"));
echo("canvas point " @ View.getCanvasPoint("3 4"));
View.getWorldPoint(1);
View.getIsWindowPoint(1, 2, 3);
View.setDebugBanner("Liberation Mono", 14, "1 1 1", "0 0 0");
View.setDebugBanner("Liberation Mono", 14, "1 1", "0 0 0");
View.setDebugBanner("Liberation Mono", 14, "1 1 1", "0 0");
quit();
