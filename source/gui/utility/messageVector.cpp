// MessageVector: tagged lines, spectators and the dump file.
#include "gui/utility/messageVector.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/numberText.h"
#include "console/fileFunctions.h"
#include "console/scriptText.h"
#include "platform/fileStream.h"
#include "core/resManager.h"

#include <cstdio>
#include <cstring>
#include <string>

// Keeps an ordered list of heap-copied, tagged text lines and reports changes to registered
// callbacks. Insertions and deletions, from C++ or from the script methods at the end, go through
// insertLine and deleteLine, which change the list first and then call notifyAll. A spectator is
// identified by its user value; one that joins or leaves is sent the current lines as insertions
// or deletions, so its own view is filled and emptied in step with the list. The script methods
// turn argument text into numbers and check positions, since the C++ methods leave the valid range
// to their caller.
IMPLEMENT_CONOBJECT(MessageVector);

MessageVector::MessageVector() = default;

// Frees the text copies without telling anyone; the farewell notifications belong to onRemove.
MessageVector::~MessageVector()
{
   for (U32 i = 0; i < mMessageLines.size(); i++)
      delete[] mMessageLines[i].message;
   mMessageLines.clear();
   mSpectators.clear();
}

void MessageVector::notifyAll(MessageCode code, U32 index)
{
   for (U32 i = 0; i < mSpectators.size(); i++)
      mSpectators[i].callback(mSpectators[i].userValue, code, index);
}

void MessageVector::onRemove()
{
   // One spectator gets its whole run of deletions before the next one starts. The lines
   // themselves stay in the list until the destructor, so a callback can still read them here.
   for (U32 i = 0; i < mSpectators.size(); i++)
   {
      // A copy of the record stays usable even if a callback makes the spectator list move its
      // storage.
      const Spectator spectator = mSpectators[i];
      // Counting down from the size keeps the unsigned counter from passing zero: three lines send
      // 2, 1, 0, and an empty list sends nothing.
      for (U32 line = mMessageLines.size(); line > 0; line--)
         spectator.callback(spectator.userValue, LineDeleted, line - 1);
   }
   // Must come before the clear below, which leaves nobody to tell.
   notifyAll(VectorDeleted, 0);
   mSpectators.clear();
   Parent::onRemove();
}

// ---- Lines ----

void MessageVector::insertLine(U32 index, const char* text, S32 tag)
{
   // The text must not be null, as strlen reads it at once.
   const dsize_t length = std::strlen(text);
   MessageLine line;
   line.message = new char[length + 1];
   std::memcpy(line.message, text, length + 1);
   line.messageTag = tag;
   // The list takes over the pointer in the record; deleteLine or the destructor frees it.
   mMessageLines.insert(index, line);
   notifyAll(LineInserted, index);
}

void MessageVector::deleteLine(U32 index)
{
   // Freed before the erase, which drops the only pointer to the text.
   delete[] mMessageLines[index].message;
   mMessageLines.erase(index);
   // The line is already gone here, so the index tells where it stood: after deleting 1 from A, B,
   // C, getLine(1) gives C.
   notifyAll(LineDeleted, index);
}

S32 MessageVector::findLineByTag(S32 tag) const
{
   for (U32 i = 0; i < mMessageLines.size(); i++)
      if (mMessageLines[i].messageTag == tag)
         return S32(i);
   return -1;
}

// ---- Spectators ----

void MessageVector::registerSpectator(SpectatorCallback callback, void* userValue)
{
   // Only the user value is compared, so a second registration with another callback but the same
   // value changes nothing and replays nothing.
   for (U32 i = 0; i < mSpectators.size(); i++)
      if (mSpectators[i].userValue == userValue)
         return;
   mSpectators.push_back(Spectator{callback, userValue});
   for (U32 line = 0; line < mMessageLines.size(); line++)
      callback(userValue, LineInserted, line);
}

void MessageVector::unregisterSpectator(void* userValue)
{
   for (U32 i = 0; i < mSpectators.size(); i++)
   {
      if (mSpectators[i].userValue != userValue)
         continue;
      const Spectator spectator = mSpectators[i];
      // The lines stay in the list; only this spectator is told to drop them, last first so that
      // the remaining indexes in its view stay valid.
      for (U32 line = mMessageLines.size(); line > 0; line--)
         spectator.callback(spectator.userValue, LineDeleted, line - 1);
      // The callback may not change the spectators, but look the record up again.
      for (U32 j = 0; j < mSpectators.size(); j++)
         if (mSpectators[j].userValue == userValue)
         {
            mSpectators.erase(j);
            break;
         }
      return;
   }
   Con::errorf("MessageVector::unregisterSpectator: tried to unregister a spectator that isn't subscribed!");
}

// ---- Dump ----

bool MessageVector::dump(const char* fileName, const char* header) const
{
   char path[1024];
   if (!Con::expandScriptFilename(path, sizeof(path), fileName))
      return false;
   FileStream stream;
   if (!ResourceManager::openForWrite(path, stream, File::Write))
      return false;

   // The whole file is built in memory and handed to the stream in one write.
   std::string text;
   if (header)
   {
      text += header;
      text += "\r\n";
   }
   // Sixteen bytes are enough: the longest number, -2147483648, takes 11, plus CR LF and the
   // terminator makes 14.
   char number[16];
   std::snprintf(number, sizeof(number), "%d\r\n", S32(mMessageLines.size()));
   text += number;
   std::string escaped;
   for (U32 i = 0; i < mMessageLines.size(); i++)
   {
      const MessageLine& line = mMessageLines[i];
      std::snprintf(number, sizeof(number), "%d ", line.messageTag);
      text += number;
      // The buffer is sized from the unescaped length, then appended through c_str(), so the copy
      // ends at the terminator and not at the buffer's full size.
      escaped.resize(expandEscapeSize(std::strlen(line.message)));
      expandEscape(escaped.data(), line.message);
      text += escaped.c_str();
      text += "\r\n";
   }
   const bool written = stream.write(U32(text.size()), text.data());
   // finish runs even after a failed write and is given that result.
   return stream.finish(written);
}

// ---- Script methods ----

ConsoleMethod(MessageVector, clear, void, 2, 2, "() Deletes every line.")
{
   // Deleting from the end means no remaining line has to change its index between notifications.
   while (object->getNumLines() > 0)
      object->deleteLine(object->getNumLines() - 1);
}

ConsoleMethod(MessageVector, pushBackLine, void, 4, 4, "(string msg, int tag) Appends a line.")
{
   object->insertLine(object->getNumLines(), argv[2], scriptWholeNumber(argv[3]));
}

ConsoleMethod(MessageVector, popBackLine, bool, 2, 2, "() Deletes the last line.")
{
   if (object->getNumLines() == 0)
   {
      Con::errorf("MessageVector::popBackLine(): underflow");
      return false;
   }
   object->deleteLine(object->getNumLines() - 1);
   return true;
}

ConsoleMethod(MessageVector, pushFrontLine, void, 3, 4, "(string msg, int tag=0) Inserts a line first.")
{
   // argv[2] is the first script argument, so argc above 3 means a tag was passed.
   object->insertLine(0, argv[2], argc > 3 ? scriptWholeNumber(argv[3]) : 0);
}

ConsoleMethod(MessageVector, popFrontLine, bool, 2, 2, "() Deletes the first line.")
{
   if (object->getNumLines() == 0)
   {
      Con::errorf("MessageVector::popFrontLine(): underflow");
      return false;
   }
   object->deleteLine(0);
   return true;
}

ConsoleMethod(MessageVector, insertLine, bool, 4, 5, "(int insertPos, string msg, int tag=0) Inserts a line.")
{
   // A negative number wraps to a huge unsigned one (-1 becomes 4294967295), so the single
   // comparison below rejects it too. A position equal to the line count is accepted and appends.
   const U32 position = U32(scriptWholeNumber(argv[2]));
   if (position > object->getNumLines())
      return false;
   object->insertLine(position, argv[3], argc > 4 ? scriptWholeNumber(argv[4]) : 0);
   return true;
}

ConsoleMethod(MessageVector, deleteLine, bool, 3, 3, "(int deletePos) Deletes a line.")
{
   const U32 position = U32(scriptWholeNumber(argv[2]));
   // Unlike insertion, the line count itself is refused: with three lines, 2 is the last valid
   // position.
   if (position >= object->getNumLines())
      return false;
   object->deleteLine(position);
   return true;
}

ConsoleMethod(MessageVector, dump, void, 3, 4, "(string filename, string header=\"\") Writes the lines to a file.")
{
   Con::printf("Dumping message vector %s to %s...", object->getName() ? object->getName() : "", argv[2]);
   object->dump(argv[2], argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(MessageVector, getNumLines, S32, 2, 2, "() The line count.")
{
   return S32(object->getNumLines());
}

ConsoleMethod(MessageVector, getLineTextByTag, const char*, 3, 3, "(int tag) Text of the first line with the tag.")
{
   const S32 index = object->findLineByTag(scriptWholeNumber(argv[2]));
   if (index < 0)
      return "";
   // The line owns this text and frees it when deleted, so the script is given the result of
   // getReturnCopy instead of this pointer.
   const char* text = object->getLine(U32(index)).message;
   return Con::getReturnCopy(text, U32(std::strlen(text)));
}

ConsoleMethod(MessageVector, getLineIndexByTag, S32, 3, 3, "(int tag) Index of the first line with the tag, or -1.")
{
   return object->findLineByTag(scriptWholeNumber(argv[2]));
}

ConsoleMethod(MessageVector, getLineText, const char*, 3, 3, "(int line) The line's text.")
{
   const U32 index = U32(scriptWholeNumber(argv[2]));
   if (index >= object->getNumLines())
   {
      Con::errorf("MessageVector::getLineText(con): out of bounds line");
      return "";
   }
   const char* text = object->getLine(index).message;
   return Con::getReturnCopy(text, U32(std::strlen(text)));
}

ConsoleMethod(MessageVector, getLineTag, S32, 3, 3, "(int line) The line's tag.")
{
   const U32 index = U32(scriptWholeNumber(argv[2]));
   if (index >= object->getNumLines())
   {
      Con::errorf("MessageVector::getLineTag(con): out of bounds line");
      // 0 is also the default tag, so only the console error tells this case from a real line.
      return 0;
   }
   return object->getLine(index).messageTag;
}
