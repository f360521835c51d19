function demo(%obj)
{
	echo(%obj);
	$x = %obj.name;
}
