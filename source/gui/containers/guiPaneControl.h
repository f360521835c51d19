#pragma once
// A captioned pane with an expander and a bar in its title line; a click on the title
// line collapses it to the title height (hiding its content, the first child) or
// restores it, at once.
#include "core/resManager.h"
#include "gui/core/guiControl.h"
#include "ygl/gFont.h"

class GuiPaneControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiPaneControl();
   ~GuiPaneControl() override;
   static void initPersistFields();

   bool onWake() override;
   void onSleep() override;
   /// After a resize the content child fills the area below the title line.
   void layoutOnResize(const ResizeInfo& info) override;
   bool placesOwnChildren() const override { return true; }
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;

   /// Takes the caption from the language table entry named by a console variable.
   virtual void setCaptionID(const char* name);
   virtual void setCaptionIndex(S32 index);

   void setCollapsed(bool collapse);
   bool isCollapsed() const { return mCollapsed; }
   const Point2I& getThumbSize() const { return mThumbSize; }

   DECLARE_CONOBJECT(GuiPaneControl);

private:
   Resource<GFont> mFont;
   bool mCollapsable;
   bool mCollapsed;
   bool mBarBehindText;
   Point2I mOriginalExtents;
   StringTableEntry mCaption;
   StringTableEntry mCaptionID;
   Point2I mThumbSize;
   bool mMouseOver;
   bool mDepressed;

   bool holdsMouseLock();
   /// Draws the caption after the expander; answers its width.
   S32 renderCaption(Point2I offset);
};
