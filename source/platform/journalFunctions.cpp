// Script functions of the journals.
#include "platform/gameInterface.h"
#include "platform/platformString.h"
#include "console/consoleRegistry.h"

// The filename is argv[1], so the count of 2 means exactly one argument. Without a game object the
// call does nothing.
ConsoleFunction(saveJournal, void, 2, 2, "(string filename)Save the journal to the specified file.")
{
   if (gGame)
      gGame->saveJournal(argv[1]);
}

// The third argument is optional; argc is tested before argv[2] is read.
ConsoleFunction(playJournal, void, 2, 3,
                "(string filename, bool break=false)Begin playback of a journal from a specified field, "
                "optionally breaking at the start.")
{
   bool breakAtEnd = argc > 2 && strToBool(argv[2]);
   if (gGame)
      gGame->playJournal(argv[1], breakAtEnd);
}
