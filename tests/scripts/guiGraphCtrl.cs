// The graph's data from script: samples and their fall-off, the maximum kept, bad plot
// ids and sample numbers, graph types, matchScale and the auto-plot variable setup.
new GuiGraphCtrl(Graph);
echo("new: " @ Graph.getDatum(0, 0) @ " " @ Graph.getDatum(5, 199));

Graph.addDatum(1, 5);
echo("added: " @ Graph.getDatum(1, 0) @ " " @ Graph.getDatum(1, 1));
for (%i = 0; %i < 199; %i++)
   Graph.addDatum(1, 0.5);
echo("199 later: " @ Graph.getDatum(1, 199));
Graph.addDatum(1, 0.25);
echo("200 later: " @ Graph.getDatum(1, 199) @ " " @ Graph.getDatum(1, 0));

// Bad plot ids and sample numbers.
Graph.addDatum(6, 1);
Graph.addDatum(-1, 1);
echo("bad datum: " @ Graph.getDatum(6, 0) @ " " @ Graph.getDatum(0, 200) @ " " @ Graph.getDatum(0, -1));
Graph.removeAutoPlot(7);
Graph.setGraphType(9, "Bar");
Graph.addAutoPlot(-2, "$never", 10);
echo("never set: \"" @ $never @ "\"");
echo("no number means plot 0: " @ Graph.getDatum("abc", 0));

// Non-finite samples are kept as given.
Graph.addDatum(2, "inf");
Graph.addDatum(2, "nan");
echo("non-finite: " @ Graph.getDatum(2, 1) @ " " @ Graph.getDatum(2, 0));

Graph.setGraphType(3, "bar");
Graph.setGraphType(3, "Line");
Graph.setGraphType(4, "FILLED");

// matchScale raises all listed plots to the largest maximum; a bad id changes nothing.
Graph.addDatum(4, 7);
Graph.matchScale(0, 4, 9);
Graph.matchScale(0, 4);
Graph.addDatum(0, 6);
Graph.addDatum(5, 3);
Graph.matchScale(5, 0, 5);

$counter = 12;
Graph.addAutoPlot(0, "$counter", 1000);
echo("auto-plot resets: " @ $counter);
quit();
