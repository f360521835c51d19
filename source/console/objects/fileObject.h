#pragma once
// Text files for scripts. Reading takes the whole file into memory through the
// resource manager (so archive members read like files) and hands it out line
// by line; writing goes through the write path, so files are written only
// below the working directory and join the resource dictionary.
#include "console/objects/simBase.h"
#include "platform/fileStream.h"

class FileObject : public SimObject
{
   typedef SimObject Parent;

public:
   FileObject();
   ~FileObject() override;

   /// Each open first closes whatever is open. The file name is expanded
   /// like a script path. False when the file cannot be found or read.
   bool readMemory(const char* fileName);
   /// False when the path breaks the write-path rule or cannot be opened.
   bool openForWrite(const char* fileName, bool append = false);

   /// The next line (ending at LF, CR LF or a lone CR, the terminator left
   /// out), in place in the buffer; "" when nothing is open for reading.
   const char* readLine();
   /// True at the end of the text, and when nothing is open for reading.
   bool isEOF() const { return mCurPos == mBufferSize; }
   /// Writes the text and CR LF; nothing when no file is open for writing.
   void writeLine(const char* text);
   /// Writes the text and CR LF.
   void writeTextLine(const char* text) { writeLine(text); }
   /// Writes the prepend text (CR LF when null), the object's script text and
   /// CR LF; nothing when no file is open for writing.
   void writeObject(SimObject* object, const char* prepend = nullptr);
   /// Closes the stream and frees the read buffer. A file being written is
   /// committed; when a write or the commit failed, an error is printed.
   void close();

   DECLARE_CONOBJECT(FileObject);

private:
   U8* mFileBuffer;  ///< the whole file and a NUL, or null
   U32 mBufferSize;
   U32 mCurPos;
   FileStream mStream;
   StringTableEntry mWritePath;  ///< the file open for writing, or null
   bool mWriteFailed;            ///< a write failed (reported once per file)

   /// Prints the error for the first failed write to the open file.
   void noteWrite(bool written, const char* what);
};
