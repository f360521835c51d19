#pragma once
// The base of every control: a group whose members are its child controls,
// with a rectangle and sizing rules, a shared profile, the awake/asleep life
// cycle under the canvas, keyboard focus and tab order, accelerators,
// tooltips and the default answers of the operations controls override.
//
// Where things live:
//   life cycle, sizing, focus, tab order, input defaults ..... guiControl.cpp
//   rendering, tooltips, text helpers ....................... guiControlRender.cpp
//   persistent fields, namespaces, saving .................... guiControlFields.cpp
//   script methods ........................................... guiControlFunctions.cpp
#include "console/objects/simBase.h"
#include "console/objects/scriptObject.h"
#include "console/objects/simSet.h"
#include "gui/core/guiCoordinateValidator.h"
#include "gui/core/guiTypes.h"
#include "math/mathRect.h"

#include <vector>

class GuiCanvas;
class GuiControlProfile;
class GuiCursor;
class LangTable;
struct InputEvent;

class GuiControl : public SimGroup
{
   typedef SimGroup Parent;

public:
   GuiControl();
   ~GuiControl() override;

   // ---- SimObject and SimSet ----------------------------------------------------
   /// Chains the namespaces (native class, "superclass", "class", name), joins
   /// "GuiGroup" and calls "onAdd"; never fails.
   bool onAdd() override;
   /// "onRemove", undoes the namespace links, gives up focus, removes the
   /// members and tells the parent control.
   void onRemove() override;
   /// Rebalances the profile references when "Profile" or "tooltipprofile"
   /// is written while awake.
   void onStaticModified(const char* slotName) override;
   void inspectPreApply() override;
   void inspectPostApply() override;
   /// Written only when "canSave" is set here and on every ancestor control.
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
   /// Adopts a control (others are ignored) and wakes it when this one is awake.
   /// A control that would make the tree deeper than MaxTreeDepth is refused with
   /// an error and stays where it was.
   void addObject(SimObject* object) override;
   /// The most controls on a path from the top of a control tree down, both ends
   /// counted. Walks over the tree recurse once per level: the limit keeps them well
   /// within the native stack, and the sum of the positions along a path (each
   /// within CoordinateLimit) within 32 bits.
   static const U32 MaxTreeDepth = 100;
   /// Puts an awake child to sleep and lets it go.
   void removeObject(SimObject* object) override;

   // ---- Visibility, geometry and sizing -------------------------------------------
   virtual void setVisible(bool visible);
   /// Row height and column width of one scroll step.
   virtual void getScrollLineSizes(U32* rowHeight, U32* columnWidth);
   /// The cursor to show over this control; null keeps the canvas's own.
   virtual void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent);
   /// Positions and extents are kept within +-CoordinateLimit, the limit of every
   /// pixel field, so that the sums of nested positions, extents and offsets stay
   /// in 32 bits.
   static constexpr S32 CoordinateLimit = GuiCoordinateValidator::Limit;
   static S32 clampCoordinate(S32 value) { return GuiCoordinateValidator::clamp(value); }
   static Point2I clampCoordinates(const Point2I& point)
   {
      return Point2I(clampCoordinate(point.x), clampCoordinate(point.y));
   }
   /// Stores the bounds resizedBounds gives. A move alone only stores the position;
   /// a changed extent re-lays the children (unless placesOwnChildren) and tells the
   /// parent. Then, unless that deleted the control, layoutOnResize runs, and when
   /// the bounds changed onResized. A resize that changes nothing tells nobody: it
   /// only lays the contents out again. Not virtual, so that no control can break
   /// the rule: controls override the hooks.
   void resize(const Point2I& newPosition, const Point2I& newExtent);
   /// The bounds a resize to (position, extent) stores: both clamped, the extent
   /// at least the minimum extent.
   virtual RectI resizedBounds(const Point2I& newPosition, const Point2I& newExtent) const;
   virtual void setPosition(const Point2I& newPosition);
   virtual void setExtent(const Point2I& newExtent);
   virtual void setBounds(const RectI& newBounds);
   virtual void setLeft(S32 newLeft);
   virtual void setTop(S32 newTop);
   virtual void setWidth(S32 newWidth);
   virtual void setHeight(S32 newHeight);
   virtual void onChildResized(GuiControl* child);
   /// The five sizing rules on each axis, then resize.
   virtual void onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent);

   // ---- Drawing --------------------------------------------------------------------
   /// offset: canvas position of the top-left corner; updateRect: the clip.
   virtual void onRender(Point2I offset, const RectI& updateRect);
   /// Draws the tooltip box at the hover point; false when nothing was drawn.
   virtual bool renderTooltip(Point2I hoverPos, const char* tipText = nullptr);
   /// Marks the control's rectangle dirty on the canvas.
   virtual void setUpdate();
   /// Called every frame before drawing.
   virtual void onPreRender();

   // ---- Life cycle -----------------------------------------------------------------
   virtual bool onWake();
   virtual void onSleep();
   virtual void onChildRemoved(GuiControl* child);
   virtual void onChildAdded(GuiControl* child);

   // ---- Value ------------------------------------------------------------------------
   /// The control's value text; null when it has none.
   virtual const char* getScriptValue();
   virtual void setScriptValue(const char* value);

   // ---- Hit testing and input ----------------------------------------------------------
   /// point in the parent's coordinates.
   virtual bool pointInControl(const Point2I& parentCoordPoint);
   /// point in this control's coordinates; a child is a hit only when the
   /// control found has a "modal" profile. initialLayer -1 tests every layer.
   virtual GuiControl* findHitControl(const Point2I& point, S32 initialLayer = -1);
   virtual bool onInputEvent(const InputEvent& event);
   virtual void onMouseUp(const GuiEvent& event);
   virtual void onMouseDown(const GuiEvent& event);
   virtual void onMouseMove(const GuiEvent& event);
   virtual void onMouseDragged(const GuiEvent& event);
   virtual void onMouseEnter(const GuiEvent& event);
   virtual void onMouseLeave(const GuiEvent& event);
   virtual bool onMouseWheelUp(const GuiEvent& event);
   virtual bool onMouseWheelDown(const GuiEvent& event);
   virtual void onRightMouseDown(const GuiEvent& event);
   virtual void onRightMouseUp(const GuiEvent& event);
   virtual void onRightMouseDragged(const GuiEvent& event);
   virtual void onMiddleMouseDown(const GuiEvent& event);
   virtual void onMiddleMouseUp(const GuiEvent& event);
   virtual void onMiddleMouseDragged(const GuiEvent& event);
   /// The GUI editor offers its mouse events here first; true keeps the event.
   virtual bool onMouseDownEditor(const GuiEvent& event, Point2I offset);
   virtual bool onMouseUpEditor(const GuiEvent& event, Point2I offset);
   virtual bool onRightMouseDownEditor(const GuiEvent& event, Point2I offset);
   virtual bool onMouseDraggedEditor(const GuiEvent& event, Point2I offset);

   // ---- Tab order and focus -------------------------------------------------------------
   virtual GuiControl* findFirstTabStop();
   virtual GuiControl* findLastTabStop(bool firstCall = true);
   virtual GuiControl* findPrevTabStop(GuiControl* curResponder, bool firstCall = true);
   virtual GuiControl* findNextTabStop(GuiControl* curResponder, bool firstCall = true);
   /// True for this control and every control below it.
   virtual bool isDescendant(GuiControl* child);
   virtual void setFirstResponder();
   virtual void setFirstResponderChild(GuiControl* firstResponder);
   virtual void makeFirstResponder(bool value);
   virtual void onLoseFirstResponder();

   // ---- Keys and actions -----------------------------------------------------------------
   virtual void registerAccelerators();
   virtual void onAcceleratorDown(U32 index);
   virtual void onAcceleratorUp(U32 index);
   virtual bool onKeyDown(const GuiEvent& event);
   virtual bool onKeyUp(const GuiEvent& event);
   virtual bool onKeyRepeat(const GuiEvent& event);
   /// Runs "Command" (with "$ThisControl" set) or the "onAction" callback.
   virtual void onAction();
   virtual void onGroupMessage(GuiControl* sender, S32 message);
   virtual void onDialogPush();
   virtual void onDialogPop();

   /// Active controls take commands and tab focus; clearing it gives up focus.
   virtual void setActive(bool value);

   // ---- Awake and asleep -------------------------------------------------------------------
   /// Wakes the children, then this control. False when this control failed
   /// to wake: the error says why, the control stays in the tree asleep (with
   /// its children asleep, neither drawn nor hit) so that nothing is lost, and
   /// the caller skips its remaining steps for it. The next wake tries again.
   bool awaken();
   /// Puts the children to sleep, then this control.
   void sleep();

   /// Brackets a GUI call: native GUI code that goes on after what it runs
   /// (a SimObject::NativeScope, so objects deleted meanwhile are freed at the
   /// next safe point).
   class CallScope
   {
   public:
      CallScope() = default;
      CallScope(const CallScope&) = delete;
      CallScope& operator=(const CallScope&) = delete;

   private:
      SimObject::NativeScope mNative;
   };
   /// The children of a control as they are now, for a walk that runs
   /// callbacks: each is held (SimObject::Hold), and reads null once removed.
   class ChildSnapshot
   {
   public:
      enum Which : bool
      {
         All,
         Visible,  ///< only the children visible now
      };
      explicit ChildSnapshot(SimSet* control, Which which = All);
      U32 size() const { return U32(mChildren.size()); }
      /// The child, or null when it was removed meanwhile.
      GuiControl* operator[](U32 index) const
      {
         const Child& child = mChildren[index];
         return child.hold.removed() ? nullptr : child.control;
      }

   private:
      struct Child
      {
         GuiControl* control;
         SimObject::Hold hold;
      };
      std::vector<Child> mChildren;
   };
   /// True when the last wake of this control failed (it is kept asleep).
   bool hasFailedWake() const { return mWakeFailed; }
   /// deleteObject of a control not removed yet (null allowed).
   static void deleteAfterCall(GuiControl* control);
   /// A script or native delete: unregisters at once (within a GUI call) and
   /// frees the control at the next safe point, at once when no native code is
   /// below (see SimObject's rule).
   void deleteObject() override;

   // ---- Helpers --------------------------------------------------------------------------------
   /// The parent when it is a control, else null.
   GuiControl* getParent() const;
   /// The canvas at the top of the chain of parent controls, or null.
   GuiCanvas* getRoot() const;
   Point2I localToGlobalCoord(const Point2I& src) const;
   Point2I globalToLocalCoord(const Point2I& src) const;
   /// Adds a rectangle (in this control's coordinates) to the canvas's dirty region.
   void setUpdateRegion(Point2I pos, Point2I ext);
   /// Clears this control as the recorded focus of its ancestors and the canvas.
   void clearFirstResponder();
   /// The language table of the first control upwards that has one.
   LangTable* getLangTable();
   void renderChildControls(Point2I offset, const RectI& updateRect);
   /// One line in the profile's font, justified in the box and centred vertically.
   void renderJustifiedText(Point2I offset, Point2I extent, const char* text);
   /// onGroupMessage(this, message) on every other child of the parent control.
   void messageSiblings(S32 message);
   /// Replaces the profile, moving the reference while awake.
   void setControlProfile(GuiControlProfile* profile);
   /// True when the canvas's cursor lies inside the control.
   bool cursorInControl();
   void lockMouse();
   /// The next (forward) or previous tab stop after curResponder, searched only
   /// among this control's children and wrapping round; remembered as this
   /// control's focus. Null when curResponder is not below this control.
   GuiControl* cycleTabStop(GuiControl* curResponder, bool forward);

   // ---- State ------------------------------------------------------------------------------------
   bool isVisible() const { return mVisible; }
   bool isActive() const { return mActive; }
   bool isAwake() const { return mAwake; }
   bool getCanSave() const { return mCanSave; }
   void setCanSave(bool value) { mCanSave = value; }
   S32 getLayer() const { return mLayer; }
   void setLayer(S32 layer) { mLayer = layer; }
   const RectI& getBounds() const { return mBounds; }
   const Point2I& getPosition() const { return mBounds.point; }
   const Point2I& getExtent() const { return mBounds.extent; }
   const Point2I& getMinExtent() const { return mMinExtent; }
   void setMinExtent(const Point2I& extent) { mMinExtent = clampCoordinates(extent); }
   /// Stores the position (clamped): no resize, no redraw.
   void setPositionDirect(const Point2I& position) { mBounds.point = clampCoordinates(position); }
   S32 getHorizSizing() const { return mHorizSizing; }
   S32 getVertSizing() const { return mVertSizing; }
   GuiControlProfile* getControlProfile() const;
   GuiControlProfile* getTooltipProfile() const;
   GuiControl* getFirstResponder() const;
   StringTableEntry getConsoleVariable() const { return mConsoleVariable; }
   StringTableEntry getConsoleCommand() const { return mConsoleCommand; }
   StringTableEntry getAltConsoleCommand() const { return mAltConsoleCommand; }
   StringTableEntry getAcceleratorKey() const { return mAcceleratorKey; }
   StringTableEntry getTooltip() const { return mTooltip; }
   StringTableEntry getFirstFocus() const { return mFirstFocus; }
   S32 getTipHoverTime() const { return mTipHoverTime; }
   StringTableEntry getClassNamespace() const { return mClassName; }
   StringTableEntry getSuperClassNamespace() const { return mSuperClassName; }
   void setConsoleVariable(const char* variable);
   void setConsoleCommand(const char* command);
   void setAltConsoleCommand(const char* command);
   void setTooltip(const char* text);
   void setAcceleratorKey(const char* text);

   /// Runs script text as a command of this control: "$ThisControl" is the
   /// control's id and the text runs in a frame of its own.
   const char* evalCommand(const char* command);

   static void initPersistFields();
   DECLARE_CONOBJECT(GuiControl);

protected:
   StringTableEntry mClassName;
   StringTableEntry mSuperClassName;
   SimObjectPtr<GuiControlProfile> mProfile;
   SimObjectPtr<GuiControlProfile> mTooltipProfile;
   S32 mTipHoverTime;
   bool mVisible;
   bool mActive;
   bool mAwake;
   bool mCanSave;
   S32 mLayer;
   RectI mBounds;
   Point2I mMinExtent;
   StringTableEntry mLangTableName;
   SimObjectPtr<LangTable> mLangTable;
   SimObjectPtr<GuiControl> mFirstResponder;
   S32 mHorizSizing;
   S32 mVertSizing;
   StringTableEntry mConsoleVariable;
   StringTableEntry mConsoleCommand;
   StringTableEntry mAltConsoleCommand;
   StringTableEntry mAcceleratorKey;
   StringTableEntry mTooltip;
   StringTableEntry mFirstFocus;  ///< "firstFocus": the control focused when this one becomes a layer

   /// What a resize hook is told: the bounds before the resize, and the extent it
   /// asked for (within the coordinate limits, before the minimum extent).
   struct ResizeInfo
   {
      RectI oldBounds;
      Point2I requested;
   };
   /// Lays the contents out after every resize, also one that changes nothing
   /// (oldBounds == mBounds then: scripts resize a container to its own bounds to
   /// lay it out again). Tells no script itself. An override calls its parent class's
   /// first.
   virtual void layoutOnResize(const ResizeInfo& info);
   /// Runs after a resize that changed the bounds, once the contents are laid out:
   /// where scripts are told. An override calls its parent class's first.
   virtual void onResized(const ResizeInfo& info);
   /// True for containers that lay their children out themselves (in layoutOnResize):
   /// a changed extent then does not pass the sizing rules on to the children.
   virtual bool placesOwnChildren() const { return false; }
   /// The child visited index-th when Tab walks the children (the child order here).
   virtual GuiControl* tabOrderChild(U32 index) { return static_cast<GuiControl*>(at(index)); }
   /// The sizing rules of every child for a change of this control's extent from
   /// oldExtent to newExtent (the children may delete this control).
   void resizeChildren(const Point2I& oldExtent, const Point2I& newExtent);
   /// Marks the control awake or asleep without running onWake/onSleep.
   void setAwakeFlag(bool awake) { mAwake = awake; }
   /// Takes the references of the profiles set now (awake controls only).
   void acquireProfiles();
   /// Releases the references acquireProfiles took.
   void releaseProfiles();

private:
   /// The profiles this control holds a reference on while awake.
   SimObjectPtr<GuiControlProfile> mHeldProfile;
   SimObjectPtr<GuiControlProfile> mHeldTooltipProfile;
   ScriptNamespaceLinks mNamespaceLinks;
   bool mWakeFailed;
   bool mSleeping;  ///< inside onSleep: a nested sleep does nothing

   /// The profile the class name suggests, else "GuiDefaultProfile", else null.
   GuiControlProfile* findDefaultProfile();
};
