#pragma once
// Writes input journals for tests: time, mouse and input records one after another,
// in the byte layout the engine plays back.
#include "platform/event.h"

#include <filesystem>
#include <fstream>

namespace guiTest {

class JournalWriter
{
public:
   explicit JournalWriter(const std::filesystem::path& path) : mOut(path, std::ios::binary) {}

   template <class Record>
   void write(const Record& record)
   {
      mOut.write(reinterpret_cast<const char*>(&record), sizeof(record));
   }
   void time(U32 ms)
   {
      TimeEvent event{};
      event.elapsedMs = ms;
      write(event);
   }
   /// Frames of 32 ms each.
   void frames(int count = 1)
   {
      for (int i = 0; i < count; i++)
         time(32);
   }
   void move(S32 x, S32 y)
   {
      MouseMoveEvent event{};
      event.x = x;
      event.y = y;
      write(event);
   }
   /// A button or key going down or up, with the modifier keys held.
   void input(U16 device, U16 object, U16 instance, bool make, U8 modifiers = 0)
   {
      InputEvent event{};
      event.deviceType = device;
      event.objectType = object;
      event.objectInstance = instance;
      event.action = make ? InputActionMake : InputActionBreak;
      event.value = make ? 1.0f : 0.0f;
      event.modifiers = modifiers;
      write(event);
   }
   /// The left mouse button going down or up.
   void button(bool make) { input(MouseDeviceType, InputObjectButton, 256, make); }
   /// A key pressed and released.
   void press(U16 code)
   {
      input(KeyboardDeviceType, InputObjectKey, code, true);
      input(KeyboardDeviceType, InputObjectKey, code, false);
   }

   /// A script line run by the console when the record is played back.
   void console(const char* text)
   {
      ConsoleEvent event{};
      event.set(text);
      mOut.write(reinterpret_cast<const char*>(&event), event.header.size);
   }

private:
   std::ofstream mOut;
};

}  // namespace guiTest
