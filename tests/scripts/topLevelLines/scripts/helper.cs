// A file with calls of missing functions at the top level.

missingInHelper();
for (%i = 0; %i < 1; %i++)
   missingInLoop(%i);
