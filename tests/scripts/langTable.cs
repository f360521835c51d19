// Language tables: the first language is default and current, lookups fall
// back to the default, and GUI-style lookups go through $I18N:: variables.
new LangTable(Strings);
echo("english: " @ Strings.addLanguage("english.lng", "English"));
echo("french: " @ Strings.addLanguage("french.lng", "French"));
echo("missing: " @ Strings.addLanguage("missing.lng", "Missing"));
echo("damaged: " @ Strings.addLanguage("damaged.lng", "Damaged"));
echo("count: " @ Strings.getNumLang() @ " names: " @ Strings.getLangName(0) @ " " @ Strings.getLangName(1) @ " [" @ Strings.getLangName(9) @ "]");
echo("0: " @ Strings.getString(0) @ " 2: " @ Strings.getString(2) @ " 3: [" @ Strings.getString(3) @ "]");

Strings.setCurrentLanguage(1);
echo("current: " @ Strings.getCurrentLanguage());
echo("0: " @ Strings.getString(0) @ " 1: " @ Strings.getString(1) @ " 2: " @ Strings.getString(2));

Strings.setCurrentLanguage(2);
echo("current after damaged: " @ Strings.getCurrentLanguage());
Strings.setCurrentLanguage(0);
echo("0: " @ Strings.getString(0));

echo("core before: " @ getCoreLangTable());
setCoreLangTable(Strings);
echo("core is Strings: " @ (getCoreLangTable() == Strings.getId()));
setCoreLangTable(NoSuchTable);
quit();
