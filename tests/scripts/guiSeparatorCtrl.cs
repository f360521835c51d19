// The separator's fields: defaults, the type by name and the caption as given.
new GuiSeparatorCtrl(Sep);
echo("extent " @ Sep.extent);
echo("type " @ Sep.Type @ ", margin " @ Sep.BorderMargin @ ", left " @ Sep.LeftMargin @ ", invisible " @ Sep.Invisible
     @ ", caption '" @ Sep.Caption @ "'");
Sep.Type = "Horizontal";
Sep.Caption = "Group \"A\"";
echo("type " @ Sep.Type @ ", caption " @ Sep.Caption);
Sep.Type = "vertical";
echo("type " @ Sep.Type);
quit();
