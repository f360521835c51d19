function pair(%x, %a)
{
   %local = "[" @ %a @ "," @ %b @ "]";
   return %local @ %x;
}
