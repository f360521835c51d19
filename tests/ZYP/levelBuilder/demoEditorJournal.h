#pragma once
// Journal steps shared by the demo editor's journal tests.
#include "../../gui/journalWriter.h"
#include "platform/platformInput.h"

namespace demoTest {

/// A few frames of the game, then F3 with the pointer over the scene.
inline void openEditor(guiTest::JournalWriter& journal)
{
   journal.frames(4);
   journal.move(300, 200);
   journal.frames();
   journal.press(KeyF3);
   journal.frames(2);
}

/// A key pressed and released with modifiers held.
inline void pressWith(guiTest::JournalWriter& journal, U16 code, U8 modifiers)
{
   journal.input(KeyboardDeviceType, InputObjectKey, code, true, modifiers);
   journal.input(KeyboardDeviceType, InputObjectKey, code, false, modifiers);
}

}  // namespace demoTest
