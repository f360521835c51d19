#pragma once
// A single line of text in the profile's font and colour. The text comes from the
// "text" field, from a language table through "textID", or from the bound console
// variable, which is watched every frame. The base of every control owning one text.
#include "core/resManager.h"
#include "gui/core/guiControl.h"
#include "ygl/gFont.h"

class GuiTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// Bytes the displayed text holds (a longer text is cut at a character boundary).
   static constexpr U32 MaxTextBytes = 1024;

   GuiTextCtrl();
   ~GuiTextCtrl() override;
   static void initPersistFields();

   bool onAdd() override;
   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;

   /// Copies the text (cut to MaxTextBytes), auto-sizes, writes the bound variable
   /// and redraws. Nothing without a profile.
   virtual void setText(const char* text);
   /// The localised text whose id the named console variable holds (-1 or empty: none).
   virtual void setTextID(const char* idVariable);
   virtual void setTextIDIndex(S32 id);

   const char* getText() const { return mText; }

   DECLARE_CONOBJECT(GuiTextCtrl);

protected:
   StringTableEntry mInitialText;
   StringTableEntry mInitialTextID;
   char mText[MaxTextBytes + 1];
   S32 mMaxStrLen;
   Resource<GFont> mFont;

   /// Copies at most maxBytes bytes of text into mText, ending at a character boundary.
   void copyText(const char* text, U32 maxBytes = MaxTextBytes);
   /// Resizes to the text as the profile's "autoSizeWidth"/"autoSizeHeight" ask.
   void autoSize();

private:
   /// "text" written by a script goes through setText as well.
   static bool setInitialText(ConsoleObject* object, const char* data);
   static const char* getInitialText(ConsoleObject* object, const char* data);
};
