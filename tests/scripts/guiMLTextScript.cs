// The markup text control's script methods without a window: the text field, setText
// and getText, addText and maxChars, setCursorPosition's answer, forceReflow asleep,
// scrolling without a scroll container, the fields and "StripMLControlChars".
function onExit() {}

new GuiMLTextCtrl(ML) { extent = "300 20"; text = "Hello <font:Arial:14>world"; };
echo("text field: " @ ML.getText());
ML.setText("abcde");
echo("setText: " @ ML.getText() @ " / value " @ ML.getValue());
// true only when the index had to be clamped
echo("cursor -3: " @ ML.setCursorPosition(-3));
echo("cursor 5: " @ ML.setCursorPosition(5));
echo("cursor 9: " @ ML.setCursorPosition(9));
echo("cursor 1: " @ ML.setCursorPosition(1));
echo("cursor 0: " @ ML.setCursorPosition(0));

// addText refuses a text only when its own length reaches maxChars.
ML.maxChars = 4;
ML.addText("xyz", false);
echo("addText 3 under 4: " @ ML.getText());
ML.addText("wxyz", "TRUE");
echo("addText 4 under 4: " @ ML.getText());
ML.setText("123456");
echo("setText cut: " @ ML.getText());
ML.maxChars = -1;
ML.addText("789", 1);
echo("no limit: " @ ML.getText());
ML.setValue("");
echo("empty: [" @ ML.getText() @ "]");

ML.forceReflow();
ML.scrollToTag(3);
ML.scrollToTop();
ML.scrollToBottom();
ML.setAlpha(0.5);
echo("fields: " @ ML.lineSpacing SPC ML.allowColorChars SPC ML.maxChars);

echo("strip: " @ StripMLControlChars("<font:Arial:14>Hi<br>there"));
echo("strip tab: " @ StripMLControlChars("a\tb"));
echo("strip link: " @ StripMLControlChars("<a:gamelink1>go</a> <color:ff000080>x<just:center>"));
quit();
