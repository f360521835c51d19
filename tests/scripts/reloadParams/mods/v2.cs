function pair(%b, %a)
{
   %local = "[" @ %a @ "," @ %b @ "]";
   return %local;
}
