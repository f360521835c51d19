#pragma once
// The in-game console's controls: GuiConsole shows the console log as a one-column cell
// grid that grows as lines arrive and follows the newest line while scrolled to the
// bottom; GuiConsoleEditCtrl is the input line with tab completion of script names and
// Page Up / Page Down handed to the log's scroll container; GuiConsoleTextCtrl shows the
// value of a script expression, evaluated every frame.
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiArrayCtrl.h"

class GuiScrollCtrl;

class GuiConsole : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   GuiConsole();
   ~GuiConsole() override;

   bool onWake() override;
   void onPreRender() override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   DECLARE_CONOBJECT(GuiConsole);

private:
   Resource<GFont> mConsoleFont;
};

class GuiConsoleEditCtrl : public GuiTextEditCtrl
{
   typedef GuiTextEditCtrl Parent;

public:
   /// Longest line a completion produces.
   static constexpr U32 MaxCompletionChars = 1024;

   GuiConsoleEditCtrl();
   static void initPersistFields();

   bool onKeyDown(const GuiEvent& event) override;

   bool getUseSiblingScroller() const { return mUseSiblingScroller; }

   DECLARE_CONOBJECT(GuiConsoleEditCtrl);

private:
   bool mUseSiblingScroller;
   SimObjectPtr<GuiScrollCtrl> mSiblingScroller;

   void complete(bool forward);
   /// The first scroll container among the parent's members, depth first.
   GuiScrollCtrl* findSiblingScroller() const;
};

class GuiConsoleTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiConsoleTextCtrl();
   ~GuiConsoleTextCtrl() override;
   static void initPersistFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   virtual void setText(const char* text);

   const char* getResultText() const { return mResultText.empty() && !mHasResult ? nullptr : mResultText.c_str(); }

   DECLARE_CONOBJECT(GuiConsoleTextCtrl);

private:
   StringTableEntry mExpression;
   std::string mResultText;
   bool mHasResult;
   Resource<GFont> mFont;
};
