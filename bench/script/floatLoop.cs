function floatLoop(%count)
{
   %x = 0.0;
   for (%i = 0; %i < %count; %i++)
      %x = %x * 0.5 + %i * 0.25;
   return %x;
}
echo("floatLoop " @ floatLoop(4000000));
quit();
