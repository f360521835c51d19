$beforeError = "yes";
function broken(
