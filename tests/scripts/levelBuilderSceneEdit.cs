// The scene edit from script without tools: settings, guides, refused values and
// the recycle bin.
function onExit() {}
function refreshTreeView() { echo("refreshTreeView"); }
function LevelBuilderSceneEdit::onObjectResurrected(%this, %id) { echo("resurrected " @ (%id == $A)); }

new zypSceneGraph(Scene);
new LevelBuilderSceneEdit(Edit);
echo("grid " @ Edit.getGridColor() @ " / fill " @ Edit.getFillColor() @ " / design " @ Edit.getDesignResolution());
echo("snap " @ Edit.getGridSnapX() SPC Edit.getGridSnapY() SPC Edit.getSnapToGrid() SPC Edit.getSnapThreshold()
     @ " rotation " @ Edit.getRotationSnap() SPC Edit.getRotationSnapAngle() SPC Edit.getRotationSnapThreshold());
echo("manager " @ LevelBuilderUndoManager.getClassName() @ " levels " @ LevelBuilderUndoManager.numLevels
     @ " set " @ Edit.getAcquiredObjects().getClassName() @ " " @ Edit.getAcquiredObjectCount());
echo("tool " @ Edit.getActiveTool() @ " window " @ Edit.getLastWindow() @ " group " @ Edit.getAcquiredGroup());

Edit.setGridColor(255, 128, 0);
Edit.setFillColor(1, 2, 3, 260);
echo("colours " @ Edit.getGridColor() @ " / " @ Edit.getFillColor());
Edit.setDesignResolution(-1, 10);
Edit.setRotationSnapAngle("1e40");
Edit.setSnapThreshold("nan");
echo("design " @ Edit.getDesignResolution() @ " angle " @ Edit.getRotationSnapAngle() @ " threshold " @ Edit.getSnapThreshold());

Edit.addXGuide(1);
Edit.addXGuide(2);
Edit.removeXGuide(5);
Edit.removeXGuide(1);
Edit.removeYGuide(1);

// Deleting with nothing acquired records nothing but refreshes the tree.
Edit.deleteAcquiredObjects();
echo("undo count " @ LevelBuilderUndoManager.getUndoCount());

// Binned objects leave their group and scene and come back into them.
$A = new zypSceneObject();
$B = new zypSceneObject();
Scene.addToScene($A);
Scene.addToScene($B);
%group = new zypSceneObjectGroup();
Scene.addToScene(%group);
%group.add($A);
Edit.moveToRecycleBin($A);
Edit.moveToRecycleBin($A);
Edit.moveToRecycleBin($B);
echo("bin " @ Edit.getRecycledObjectCount() @ " first " @ (Edit.getRecycledObject(0) == $A)
     @ " out of range " @ Edit.getRecycledObject(-1) SPC Edit.getRecycledObject(2)
     @ " scene " @ $A.getSceneGraph() @ " group size " @ %group.getCount());
Edit.moveFromRecycleBin($A);
echo("back " @ ($A.getSceneGraph() == Scene.getId()) @ " group size " @ %group.getCount() @ " bin " @ Edit.getRecycledObjectCount());
$B.delete();
echo("deleted binned object, bin " @ Edit.getRecycledObjectCount());

Edit.delete();
echo("manager after delete " @ isObject(LevelBuilderUndoManager));
quit();
