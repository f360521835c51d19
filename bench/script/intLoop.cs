function intLoop(%count)
{
   %sum = 0;
   for (%i = 0; %i < %count; %i++)
      %sum = (%sum + %i * 7) % 1000003;
   return %sum;
}
echo("intLoop " @ intLoop(4000000));
quit();
