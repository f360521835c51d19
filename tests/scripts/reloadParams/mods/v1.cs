function pair(%a, %b)
{
   %local = "[" @ %a @ "," @ %b @ "]";
   return %local;
}
