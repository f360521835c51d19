// Numbers beyond the integer range passed to script parameters read as their
// "%g" texts, whatever the range of the integer they would truncate to.
function readings(%x)
{
   return %x @ "|" @ (%x + 0) @ "|" @ strlen(%x) @ "|" @ (%x $= "0");
}
%v = 1000;
echo("signed range: " @ readings(%v * 2147483.647) SPC readings(%v * 2147483.648) SPC
     readings(%v * -2147483.648) SPC readings(%v * -2147483.649));
echo("beyond: " @ readings(%v * 3000000) SPC readings(%v * -3000000) SPC readings(%v * 1e300) SPC
     readings(%v * 4294967.296) SPC readings(%v * 4294967.297));
echo("edges: " @ readings(%v * 999.999) SPC readings(%v * -999.999) SPC readings(%v * 999.9995) SPC
     readings(%v - 1000.0625) SPC readings(%v * -0.0000001));
function pair(%a, %b) { return %a @ "," @ %b; }
echo("pairs: " @ pair(%v * 2147483.648, %v + 1) SPC pair(%v - 1000, %v * -0));
quit();
