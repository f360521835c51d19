#pragma once
// MessageVector: an ordered list of tagged text lines for chat and message logs,
// watched by spectators that are told of every inserted and deleted line.
#include "console/objects/simBase.h"
#include "platform/tVector.h"

class MessageVector : public SimObject
{
   typedef SimObject Parent;

public:
   enum MessageCode
   {
      LineInserted = 0,   ///< a line now stands at the index
      LineDeleted = 1,    ///< the line at the index is about to go, or leaves this spectator's view
      VectorDeleted = 2,  ///< the vector is being removed (index 0)
   };

   /// userValue: the value given at registration (a pointer-sized opaque value).
   typedef void (*SpectatorCallback)(void* userValue, MessageCode code, U32 index);

   struct MessageLine
   {
      char* message;  ///< owned copy, zero-terminated
      S32 messageTag;
   };

   MessageVector();
   ~MessageVector() override;

   /// Sends LineDeleted for every line (last first) and VectorDeleted to every
   /// spectator, then forgets them.
   void onRemove() override;

   /// Inserts a copy of text at index (0 <= index <= line count) and tells every spectator.
   virtual void insertLine(U32 index, const char* text, S32 tag);
   /// Removes the line at index (a valid index) and tells every spectator.
   virtual void deleteLine(U32 index);

   /// Appends a spectator unless one with the same user value exists; the new
   /// one alone is sent LineInserted for every line, in order.
   void registerSpectator(SpectatorCallback callback, void* userValue);
   /// Sends the spectator alone LineDeleted for every line (last first) and
   /// drops it; an error when no spectator has that user value.
   void unregisterSpectator(void* userValue);

   U32 getNumLines() const { return mMessageLines.size(); }
   const MessageLine& getLine(U32 index) const { return mMessageLines[index]; }
   /// Index of the first line with the tag, or -1.
   S32 findLineByTag(S32 tag) const;

   /// Writes the header (when given), the line count and "tag text" lines with
   /// escaped text, each ending in CR LF. False when the file could not be written.
   bool dump(const char* fileName, const char* header) const;

   DECLARE_CONOBJECT(MessageVector);

private:
   struct Spectator
   {
      SpectatorCallback callback;
      void* userValue;
   };

   Vector<MessageLine> mMessageLines;
   Vector<Spectator> mSpectators;

   void notifyAll(MessageCode code, U32 index);
};
