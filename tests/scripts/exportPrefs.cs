// export() writes through the resource manager: missing folders are made, lines end
// in CR LF, the file joins the resource list, and exec of it restores the values.
$Pref::Test::Name = "Ann \"the\" Coder";
$Pref::Test::Level = 7;
$Pref::Test::Ratio = 0.5;
$Other = "not exported";
export("$Pref::Test::*", "prefs/vars.cs");
// Three lines of text plus one CR LF each.
echo("size: " @ fileSize("prefs/vars.cs"));
echo("listed: " @ findFirstFile("prefs/*"));
export("$Other", "prefs/vars.cs", true);
echo("appended: " @ fileSize("prefs/vars.cs"));

deleteVariables("$Pref::Test::*");
$Other = "";
echo("cleared: [" @ $Pref::Test::Name @ "] [" @ $Pref::Test::Level @ "]");
echo("exec: " @ exec("prefs/vars.cs"));
echo("restored: [" @ $Pref::Test::Name @ "] [" @ $Pref::Test::Level @ "] [" @ $Pref::Test::Ratio @ "] [" @ $Other @ "]");

// A file directly in the game folder, or outside it, is refused.
export("$Pref::Test::*", "vars.cs");
export("$Pref::Test::*", "../vars.cs");
echo("bare: " @ isFile("vars.cs"));
quit();
