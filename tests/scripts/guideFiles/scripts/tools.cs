// scripts/tools.cs: helpers that main.cs loads with exec().
function describeFile(%name)
{
   return %name @ " holds " @ fileSize(%name) @ " bytes";
}
