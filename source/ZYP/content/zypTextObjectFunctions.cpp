// Persistent fields and script methods of zypTextObject.
#include "ZYP/content/zypTextObject.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "ZYP/zypStringElements.h"

#include <cmath>

// ---- Fields ----

struct zypTextObjectFields
{
   // The cast is unchecked. It holds because initPersistFields registers these setters for
   // zypTextObject, so obj is that class or one derived from it.
   static zypTextObject* self(ConsoleObject* obj) { return static_cast<zypTextObject*>(obj); }

   /// A number from script text; a value not finite in F32 warns and is refused.
   static bool readFinite(const char* field, const char* data, F32& value)
   {
      // value is written before it is tested, so after a false return it holds the refused number.
      // Callers may use it only when the result is true.
      value = zypReadFloat(data);
      // Only NaN and the infinities stop here. Zero and negative numbers are finite and go on to
      // the setter, so any range limit has to be kept there.
      if (std::isfinite(value))
         return true;
      // A null data prints as an empty string, because passing a null pointer to %s is undefined.
      Con::warnf("zypTextObject::%s - Invalid value '%s'!", field, data ? data : "");
      return false;
   }

   // Nothing is stored directly: the setters decide.
   static bool setText(ConsoleObject* obj, const char* data)
   {
      self(obj)->setText(data);
      // False tells the console that the assignment is finished, so it skips its own write to
      // mTextField. Such a write would change what the field reads back while mText and the layout
      // kept the old text.
      return false;
   }
   static bool setFont(ConsoleObject* obj, const char* data)
   {
      // The bool result is dropped, so a script that assigns the field learns of a failed font
      // only by reading the name back.
      self(obj)->setFont(data);
      return false;
   }
   static bool setWordWrap(ConsoleObject* obj, const char* data)
   {
      self(obj)->setWordWrap(zypReadBool(data));
      return false;
   }
   static bool setHideOverflow(ConsoleObject* obj, const char* data)
   {
      // This setter only stores the flag and leaves the layout clean, so the character records
      // stay valid across the change.
      self(obj)->setHideOverflow(zypReadBool(data));
      return false;
   }
   static bool setTextAlign(ConsoleObject* obj, const char* data)
   {
      // The names come from the same table that the textAlign field is registered with, so a name
      // read from the field can be assigned back.
      self(obj)->setTextAlign(zypEnumValue(zypTextObject::getTextAlignTable(), data, zypTextObject::Left));
      return false;
   }
   static bool setLineHeight(ConsoleObject* obj, const char* data)
   {
      F32 value;
      // A refused number leaves the old line height in place. Otherwise a NaN or infinity could
      // enter the height ratio that rescales the object.
      if (readFinite("lineHeight", data, value))
         self(obj)->setLineHeight(value);
      return false;
   }
   static bool setAspectRatio(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (readFinite("aspectRatio", data, value))
         self(obj)->setAspectRatio(value);
      return false;
   }
   static bool setLineSpacing(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (readFinite("lineSpacing", data, value))
         self(obj)->setLineSpacing(value);
      return false;
   }
   static bool setCharacterSpacing(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (readFinite("characterSpacing", data, value))
         self(obj)->setCharacterSpacing(value);
      return false;
   }
   static bool setAutoSize(ConsoleObject* obj, const char* data)
   {
      // Only the flag changes here. Turning it on does not resize the object at this point.
      self(obj)->setAutoSize(zypReadBool(data));
      return false;
   }
   static bool setFontSizes(ConsoleObject* obj, const char* data)
   {
      zypTextObject* text = self(obj);
      // The assignment replaces the list instead of adding to it: "12 24" asks for just those two
      // sizes whatever was listed before, and an empty string leaves none.
      text->removeAllFontSizes();
      const U32 count = countWords(data);
      // Each result is ignored, so one size that cannot be made does not keep the later ones from
      // being tried. The temporary behind c_str() lives until the end of the statement, long
      // enough for the number to be read.
      for (U32 i = 0; i < count; i++)
         text->addFontSize(zypReadInt(getWordInBuffer(data, i).c_str()));
      return false;
   }
   // textColor has no storage of its own. The value goes through the BlendColor field by name, so
   // whatever setter that field has also runs for this one.
   static bool setTextColor(ConsoleObject* obj, const char* data)
   {
      // The scene object's own blend-colour setter.
      self(obj)->setDataField(StringTable->insert("BlendColor"), nullptr, data);
      return false;
   }
};

void zypTextObject::initPersistFields()
{
   // Without this call the class would lack its inherited fields, and setTextColor relies on one
   // of them, BlendColor.
   Parent::initPersistFields();
   typedef zypTextObjectFields F;
   // The getter reads raw memory at the offset, and a string field needs a const char* there. That
   // is why it points at mTextField and not at the std::string mTextUTF8; mTextField must follow
   // each text change or scripts read old text.
   addProtectedField("text", TypeCaseString, FIELD_OFFSET(zypTextObject, mTextField), &F::setText, &defaultProtectedGetFn,
                     nullptr, "The text that is displayed by the object.");
   addProtectedField("font", TypeString, FIELD_OFFSET(zypTextObject, mFontName), &F::setFont, &defaultProtectedGetFn,
                     nullptr, "The name of the font to render the text with.");
   addProtectedField("wordWrap", TypeBool, FIELD_OFFSET(zypTextObject, mWordWrap), &F::setWordWrap,
                     &defaultProtectedGetFn, nullptr, "Whether or not text should automatically wrap to the next line.");
   addProtectedField("hideOverflow", TypeBool, FIELD_OFFSET(zypTextObject, mHideOverflow), &F::setHideOverflow,
                     &defaultProtectedGetFn, nullptr, "Whether or not text outside the object bounds should be hidden.");
   // TypeEnum reads an S32 at the offset, which is why mTextAlign is declared S32 and not as the
   // enum. The table turns the number into its name, such as 2 into the one for Right.
   addProtectedField("textAlign", TypeEnum, FIELD_OFFSET(zypTextObject, mTextAlign), &F::setTextAlign,
                     &defaultProtectedGetFn, &getTextAlignTable(),
                     "The alignment of the text within the object bounds.\n<b>Possible Values</b>\n -Left: Each line "
                     "begins at the left bounds of the object.\n -Right: Each line ends at the right bounds of the "
                     "object.\n -Center: Each line of text is centered within the object bounds.\n -Justify: Text on "
                     "complete lines is spaced out to fill the object bounds.\n");
   addProtectedField("lineHeight", TypeF32, FIELD_OFFSET(zypTextObject, mLineHeight), &F::setLineHeight,
                     &defaultProtectedGetFn, nullptr,
                     "The height, in world units, of each line. Normally this would be specified by the font size, "
                     "but the text object is designed to scale with resolution changes, so this parameter becomes "
                     "necessary.");
   addProtectedField("aspectRatio", TypeF32, FIELD_OFFSET(zypTextObject, mAspectRatio), &F::setAspectRatio,
                     &defaultProtectedGetFn, nullptr, "The ratio of a characters width to its height.");
   addProtectedField("lineSpacing", TypeF32, FIELD_OFFSET(zypTextObject, mLineSpacing), &F::setLineSpacing,
                     &defaultProtectedGetFn, nullptr, "The amount of extra space to include between each line.");
   addProtectedField("characterSpacing", TypeF32, FIELD_OFFSET(zypTextObject, mCharacterSpacing),
                     &F::setCharacterSpacing, &defaultProtectedGetFn, nullptr,
                     "The amount of extra space to include between each character.");
   addProtectedField("autoSize", TypeBool, FIELD_OFFSET(zypTextObject, mAutoSize), &F::setAutoSize,
                     &defaultProtectedGetFn, nullptr,
                     "Whether or not the object should be scaled when the text is changed.");
   // Reads come from mFontSizeField, a plain list of numbers, since the console cannot read the
   // FontEntry records in mFonts. Code that changes mFonts must bring this list up to date too.
   addProtectedField("fontSizes", TypeF32Vector, FIELD_OFFSET(zypTextObject, mFontSizeField), &F::setFontSizes,
                     &defaultProtectedGetFn, nullptr, "Space separated list of font sizes the text object should use.");
   // The offset is that of the blend colour itself, so both fields read the same member and cannot
   // disagree.
   addProtectedField("textColor", TypeColorF, FIELD_OFFSET(zypTextObject, mBlendColor), &F::setTextColor,
                     &defaultProtectedGetFn, nullptr, "The color of the text.");
}

// ---- Script methods ----

ConsoleMethod(zypTextObject, addFontSize, bool, 3, 3,
              "(S32 fontSize)\nAdds a font size to the text object. Additional font sizes can make the font look "
              "better at more display sizes and resolutions.@param fontSize The font size to add to the text "
              "object.\n@return Whether or not the creation of the font was successful.")
{
   // argv[0] is the method name and argv[1] the object, so the first script argument is argv[2].
   // The limits 3, 3 count those two as well.
   return object->addFontSize(zypReadInt(argv[2]));
}

ConsoleMethod(zypTextObject, removeFontSize, void, 3, 3,
              "(S32 fontSize)\nRemoves a font from the text object.\n@param fontSize The font size to remove from the "
              "text object.")
{
   // Nothing is returned, so a script cannot tell from the call whether the size was listed.
   object->removeFontSize(zypReadInt(argv[2]));
}

ConsoleMethod(zypTextObject, removeAllFontSizes, void, 2, 2,
              "()\nRemoves all of the font sizes from the text object. Effectively, all fonts will be removed, so, "
              "nothing will be rendered until a font size is added.")
{
   object->removeAllFontSizes();
}

ConsoleMethod(zypTextObject, addAutoFontSize, bool, 5, 5,
              "(S32 screenHeight, F32 cameraHeight, F32 characterHeight)\nAdds a font size based on a screen height, "
              "camera height, and character height. The resulting font size is automatically calculated.\n@param "
              "screenHeight The height of the screen in pixels.\n@param cameraHeight The height of the camera in "
              "world units.\n@param characterHeight The height of a character in world units.\n@return Whether or not "
              "the creation of the font was successful.")
{
   // With a screen of 768 pixels, a camera height of 75 and characters 5 units high, the size
   // works out as 5 x 768 / 75 = 51.2 pixels, before it becomes a whole font size. The camera
   // height is the divisor, which is why 0 is refused.
   return object->addAutoFontSize(zypReadInt(argv[2]), zypReadFloat(argv[3]), zypReadFloat(argv[4]));
}
