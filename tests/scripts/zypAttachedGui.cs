// A GUI control attached to a scene object follows it through the window's camera,
// sized to the object's box or keeping its extent, and lets go when the object
// changes scenes or the control or window is deleted.
function onExit() {}

$scene = new zypSceneGraph();
$other = new zypSceneGraph();
new zypSceneWindow(View) { extent = "200 150"; };
View.setSceneGraph($scene);
new GuiControl(Holder);
new GuiControl(Outside);
new GuiControl(Label) { extent = "20 10"; };
new GuiControl(Frame) { extent = "1 1"; };
Holder.add(Label);
$ball = new zypSceneObject() { Position = "10 5"; Size = "10 10"; };
$box = new zypSceneObject() { Position = "-20 0"; Size = "10 10"; };
$scene.addToScene($ball);
$scene.addToScene($box);
$ball.attachGui(Label, View);
$box.attachGui(Frame, View, true);
echo("label moved into the window " @ (Label.getGroup() == View.getId()));
$ball.attachGui(NoSuchControl, View);
$ball.attachGui(Label, NoSuchWindow);
Outside.add(View);
(new zypSceneObject()).attachGui(Outside, View);
GuiGroup.add(View);

function show()
{
   echo("  label " @ Label.position @ " / " @ Label.extent @ ", frame " @ Frame.position @ " / " @ Frame.extent);
}

function zypSceneGraph::onUpdateScene(%this)
{
   if (%this != $scene)
      return;
   $updates++;
   echo("update " @ $updates);
   show();
   if ($updates == 1)
      $ball.setPosition("20 5");
   else if ($updates == 2)
      View.setCurrentCameraZoom(2);
   else if ($updates == 3)
   {
      $other.addToScene($ball);
      Frame.delete();
   }
   else if ($updates == 4)
   {
      View.setCurrentCameraZoom(1);
      $box.attachGui(Holder, View, true);
      echo("holder moved into the window " @ (Holder.getGroup() == View.getId()));
      Outside.add(Holder);
      Holder.resize(1, 2, 3, 4);
      View.delete();
   }
   else if ($updates == 5)
   {
      echo("holder kept " @ Holder.position @ " / " @ Holder.extent);
      quit();
   }
}
$timeAdvance = 100;
