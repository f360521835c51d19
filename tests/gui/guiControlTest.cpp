// The control base without a window: resizing and who hears about it, hit testing,
// waking and sleeping (and a wake that fails), profile references, focus and tab
// order under a canvas, accelerators, and commands.
#include "guiCanvasFixture.h"

#include "console/consoleNamespace.h"
#include "gui/core/guiControl.h"
#include "gui/core/guiProfileNames.h"
#include "i18n/lang.h"
#include "platform/platformInput.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

using namespace guiTest;

// Shared log that the recording controls below append to from their overrides. Tests compare it as
// a whole list, so both the order and the absence of an entry count. SetUp empties it, and some
// tests clear it again once their tree is built, to keep only the step under test.
static std::vector<std::string> gEvents;

/// Names are interned without regard to case, so another test may have given
/// one its spelling first: tests compare them in lower case.
static std::string lowerName(const SimObject* object)
{
   // A null object and one without a name both give "none", so a test that reads the focus when
   // there is none gets a readable mismatch instead of a crash.
   std::string name = object && object->getName() ? object->getName() : "none";
   // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
   // plain char may hold for bytes above 127.
   std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
   return name;
}

/// A control that records its life cycle and what it is told.
class GuiRecordCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   // Makes onWake refuse before Parent::onWake runs, so the base does none of its own wake work
   // for this control.
   bool failWake = false;
   S32 childResized = 0;
   S32 lostFocus = 0;
   std::string tag() const { return lowerName(this); }

   // The "wake" entry is written after the base has accepted, so seeing it in the log means that
   // the whole wake of this control succeeded. A refusal by the base leaves no entry at all.
   bool onWake() override
   {
      if (failWake)
      {
         gEvents.push_back("failwake " + tag());
         return false;
      }
      if (!Parent::onWake())
         return false;
      gEvents.push_back("wake " + tag());
      return true;
   }
   // Logged before the base runs, so the entry marks the start of this control's sleep.
   void onSleep() override
   {
      gEvents.push_back("sleep " + tag());
      Parent::onSleep();
   }
   // Logs the child's name, not the parent's: "added child" means that some recording parent was
   // told about "child".
   void onChildAdded(GuiControl* child) override
   {
      gEvents.push_back("added " + lowerName(child));
   }
   // Counted rather than logged, so the expected event lists stay free of sizing notices.
   void onChildResized(GuiControl*) override { childResized++; }
   void onLoseFirstResponder() override
   {
      // Counts how often the control is told, which lets a test tell one notice from a doubled
      // one.
      lostFocus++;
      Parent::onLoseFirstResponder();
   }
   DECLARE_CONOBJECT(GuiRecordCtrl);
};
IMPLEMENT_CONOBJECT(GuiRecordCtrl);

/// A class whose name has no "Ctrl": its profile is looked up as "GuiPlainBoxProfile".
class GuiPlainBox : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiPlainBox);
};
IMPLEMENT_CONOBJECT(GuiPlainBox);

namespace {

// Gives the tests a small set of profiles and, on request, a canvas. Controls wake when they are
// added under the canvas, so tests of sizing and hit testing do without one.
class GuiControlTest : public GuiFixture
{
protected:
   // Stays null in tests that do not call makeCanvas, which is why TearDown checks it.
   GuiCanvas* canvas = nullptr;

   void SetUp() override
   {
      GuiFixture::SetUp();
      gEvents.clear();
      // GuiDefaultProfile takes mouse hits but no key focus, TabProfile can also be focused and
      // reached with Tab, and GlassProfile lets hits pass through. Tests rely on these differences
      // and on the names.
      eval("new GuiControlProfile(GuiDefaultProfile) { modal = 1; };"
           "new GuiControlProfile(TabProfile) { tab = 1; canKeyFocus = 1; modal = 1; };"
           "new GuiControlProfile(GlassProfile) { modal = 0; };");
   }

   void TearDown() override
   {
      // The canvas goes before the base fixture is torn down, the reverse of the order in which
      // they were set up.
      if (canvas)
         canvas->deleteObject();
      GuiFixture::TearDown();
   }

   /// A registered control of class T, named, with a profile name (or none).
   template <class T = GuiRecordCtrl>
   static T* make(const char* name, const char* profile = nullptr, RectI bounds = RectI(0, 0, 64, 64))
   {
      T* control = new T;
      control->assignName(name);
      // The profile is written through the field, by name, before registration. Without one the
      // field stays unset, and the control has to find a profile by itself when it wakes.
      if (profile)
         control->setDataField(StringTable->insert("Profile"), nullptr, profile);
      // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile in
      // a function that returns a pointer.
      EXPECT_TRUE(control->registerObject());
      // The control has no parent yet, so this first sizing does not show up in a parent's
      // childResized count.
      control->resize(bounds.point, bounds.extent);
      return control;
   }

   void makeCanvas()
   {
      // An ASSERT in a helper leaves the helper only; the calling test would go on after a failure
      // here.
      canvas = new GuiCanvas;
      ASSERT_TRUE(canvas->registerObject());
   }

   static GuiControlProfile* profile(const char* name) { return GuiControlProfile::find(name); }

   // Sends one key press, without a release, straight to the canvas and returns whether the canvas
   // took it. Modifiers are the InputMod bits held at that moment.
   bool key(U16 code, U8 modifiers = 0)
   {
      // The braces zero the fields that are not set below.
      InputEvent event{};
      event.deviceType = KeyboardDeviceType;
      event.objectType = InputObjectKey;
      event.objectInstance = code;
      event.action = InputActionMake;
      event.modifiers = modifiers;
      event.value = 1.0f;
      return canvas->processInputEvent(event);
   }

   // The call goes through the base type, so the name is looked up in GuiControl and not in
   // GuiCanvas.
   GuiControl* focus() const { return static_cast<GuiControl*>(canvas)->getFirstResponder(); }
};

}  // namespace

// ---- Sizing ----

TEST_F(GuiControlTest, ResizeTellsTheParentOnlyWhenTheExtentChanges)
{
   GuiRecordCtrl* parent = make("parent");
   GuiRecordCtrl* child = make("child", nullptr, RectI(0, 0, 20, 20));
   parent->addObject(child);

   // The extent stays 20 by 20 and only the position changes, so the parent hears nothing.
   child->resize(Point2I(5, 7), Point2I(20, 20));
   EXPECT_EQ(child->getPosition(), Point2I(5, 7));
   EXPECT_EQ(parent->childResized, 0);

   // The request for 3 by 1 is raised to 8 by 2. That still differs from 20 by 20, so the parent
   // is told once.
   child->resize(Point2I(5, 7), Point2I(3, 1));  // below MinExtent 8 2
   EXPECT_EQ(child->getExtent(), Point2I(8, 2));
   EXPECT_EQ(parent->childResized, 1);

   // Hiding a child also reaches the parent through onChildResized, although its extent stays 8 by
   // 2.
   child->setVisible(false);
   EXPECT_EQ(parent->childResized, 2);
   parent->deleteObject();
}

TEST_F(GuiControlTest, ExtremeSizesWrapInsteadOfOverflowing)
{
   GuiRecordCtrl* parent = make("parent", nullptr, RectI(0, 0, 100, 100));
   // Position plus extent passes the largest S32 on both axes: 0x7ffffff0 + 100 is 2147483732,
   // while the limit is 2147483647.
   GuiRecordCtrl* child = make("child", nullptr, RectI(0x7ffffff0, 0x7ffffff0, 100, 100));
   child->setDataField(StringTable->insert("HorizSizing"), nullptr, "relative");
   child->setDataField(StringTable->insert("VertSizing"), nullptr, "left");
   parent->addObject(child);
   // Growing the parent from 100 by 100 is what applies the child's two sizing modes. The child's
   // resulting bounds are not compared.
   parent->resize(Point2I(0, 0), Point2I(0x7ffffff0, 0x7fffffff));
   SUCCEED();  // no signed overflow reported by the sanitizer
   parent->deleteObject();
}

// ---- Hit testing ----

TEST_F(GuiControlTest, LaterChildIsHitFirstAndNonModalControlsAreTransparent)
{
   // On each axis "under" covers 10 to 109, "over" 50 to 149 and "glass" 0 to 29. The order of the
   // addObject calls matters, since later children are tested first.
   GuiRecordCtrl* root = make("root", "GuiDefaultProfile", RectI(0, 0, 200, 200));
   GuiRecordCtrl* under = make("under", "GuiDefaultProfile", RectI(10, 10, 100, 100));
   GuiRecordCtrl* over = make("over", "GuiDefaultProfile", RectI(50, 50, 100, 100));
   GuiRecordCtrl* glass = make("glass", "GlassProfile", RectI(0, 0, 30, 30));
   root->addObject(under);
   root->addObject(over);
   root->addObject(glass);

   // The point lies in both "under" and "over"; "over" was added later and wins.
   EXPECT_EQ(root->findHitControl(Point2I(60, 60)), over);
   EXPECT_EQ(root->findHitControl(Point2I(20, 20)), under);    // glass lets it through
   // Only "glass" covers this point among the children, so the search falls back to the root
   // itself.
   EXPECT_EQ(root->findHitControl(Point2I(5, 5)), root);       // nothing modal below glass
   // "over" starts at 50 and is 100 wide, so its pixels run from 50 to 149 and 150 is already
   // outside.
   EXPECT_EQ(root->findHitControl(Point2I(149, 149)), over);   // last pixel inside
   EXPECT_EQ(root->findHitControl(Point2I(150, 150)), root);   // far edge outside

   over->setLayer(3);
   // The second argument is the highest layer that still counts: 3 is above 2, so "over" is passed
   // by and "under" is found.
   EXPECT_EQ(root->findHitControl(Point2I(60, 60), 2), under);  // layer above the limit
   over->setVisible(false);
   // No layer limit is given here, so it is the hidden state alone that takes "over" out of the
   // search.
   EXPECT_EQ(root->findHitControl(Point2I(60, 60)), under);
   root->deleteObject();
}

// ---- Waking, sleeping and a failed wake ----

TEST_F(GuiControlTest, ChildrenWakeFirstAndSleepFirst)
{
   makeCanvas();
   GuiRecordCtrl* dialog = make("dialog");
   GuiRecordCtrl* child = make("child");
   dialog->addObject(child);
   // The canvas is awake, so adding the dialog wakes the whole subtree, the child before its
   // parent.
   canvas->addObject(dialog);
   EXPECT_TRUE(dialog->isAwake());
   EXPECT_TRUE(child->isAwake());
   canvas->removeObject(dialog);
   // "added child" comes from building the tree while it was asleep. There is no "added dialog",
   // because the canvas is not a recording control.
   EXPECT_EQ(gEvents, (std::vector<std::string>{"added child", "wake child", "wake dialog", "sleep child", "sleep dialog"}));
   EXPECT_FALSE(child->isAwake());
   // Removing the dialog from the canvas put it to sleep without deleting it, so the test still
   // has to delete it.
   dialog->deleteObject();
}

TEST_F(GuiControlTest, ControlThatFailsToWakeIsKeptAsleepAndSaysWhy)
{
   makeCanvas();
   GuiRecordCtrl* dialog = make("dialog");
   // The dialog is awake and empty before the group is built, so the later addObject of the group
   // is the step that wakes the rest.
   canvas->addObject(dialog);
   GuiRecordCtrl* group = make("group");
   GuiRecordCtrl* bad = make("wakeFailer");
   bad->failWake = true;
   GuiRecordCtrl* inner = make("inner");
   bad->addObject(inner);
   GuiRecordCtrl* good = make("good");
   group->addObject(bad);
   group->addObject(good);
   // The reference turns null if the object is deleted, so the ASSERT below stops the test before
   // the raw pointer is used.
   SimObjectPtr<GuiControl> badRef(bad);
   // Drops the "added" entries written while the group was put together.
   gEvents.clear();

   // Wakes the group's subtree: "inner" wakes, its parent refuses, "inner" is put back to sleep,
   // then "good" and the group wake, and last the dialog is told of its new child.
   dialog->addObject(group);

   // Kept in place, asleep with its children, and neither drawn nor hit.
   ASSERT_FALSE(badRef.isNull());
   EXPECT_EQ(bad->getGroup(), group);
   EXPECT_FALSE(bad->isAwake());
   EXPECT_FALSE(inner->isAwake());
   EXPECT_TRUE(bad->hasFailedWake());
   // The message keeps the spelling of the name, unlike the log, which is in lower case.
   EXPECT_TRUE(printed("GuiControl::awaken: failed onWake for obj: wakeFailer"));
   EXPECT_TRUE(printed("GuiControl::awaken: wakeFailer (GuiRecordCtrl, id " + std::to_string(bad->getId()) +
                       ") is kept asleep: GuiRecordCtrl::onWake refused"));
   // One refusing child stops neither its sibling nor its parent from waking.
   EXPECT_TRUE(good->isAwake());
   EXPECT_TRUE(group->isAwake());
   EXPECT_EQ(group->size(), 2u);
   // There is no "sleep wakefailer": a control whose onWake refused gets no onSleep, only its
   // children that had already woken do.
   EXPECT_EQ(gEvents, (std::vector<std::string>{"wake inner", "failwake wakefailer", "sleep inner", "wake good",
                                                "wake group", "added group"}));
   bad->setPositionDirect(Point2I(0, 0));
   EXPECT_NE(group->findHitControl(Point2I(1, 1)), bad);

   // The next wake tries again.
   bad->failWake = false;
   // Taking the dialog off the canvas and adding it again runs a full sleep and wake of the tree.
   // The successful wake also clears the failed mark.
   canvas->removeObject(dialog);
   canvas->addObject(dialog);
   EXPECT_TRUE(bad->isAwake());
   EXPECT_TRUE(inner->isAwake());
   EXPECT_FALSE(bad->hasFailedWake());

   // Added straight to an awake parent: kept, and the parent is not told about it.
   GuiRecordCtrl* bad2 = make("wakeFailer2");
   bad2->failWake = true;
   gEvents.clear();
   dialog->addObject(bad2);
   EXPECT_EQ(bad2->getGroup(), dialog);
   // No "added wakefailer2" follows, though the control stays in the dialog. The group above was
   // reported because it woke itself, in spite of its failed child.
   EXPECT_EQ(gEvents, (std::vector<std::string>{"failwake wakefailer2"}));
   canvas->removeObject(dialog);
   dialog->deleteObject();
}

TEST_F(GuiControlTest, WakeWithoutAnyProfileNamesTheMissingProfiles)
{
   makeCanvas();
   // Deleted after the canvas has been registered and before the control is made, so the control
   // has no default to fall back on.
   eval("GuiDefaultProfile.delete();");
   // A plain GuiControl, because the class name decides which profile name is tried, and the
   // expected message names GuiControlProfile.
   GuiControl* orphan = make<GuiControl>("profilelessOrphan");
   // A layer of the canvas that cannot wake goes back to the GUI group.
   canvas->setContent(orphan);
   EXPECT_TRUE(printed("GuiControl::awaken: failed onWake for obj: profilelessOrphan"));
   // This differs from a control that fails inside a dialog, which stays with its parent.
   EXPECT_EQ(orphan->getGroup(), Sim::getGuiGroup());
   EXPECT_FALSE(orphan->isAwake());
   EXPECT_TRUE(printed("GuiControl::awaken: profilelessOrphan (GuiControl, id " + std::to_string(orphan->getId()) +
                       ") is kept asleep: no profile: 'Profile' is not set, and neither 'GuiControlProfile' nor "
                       "'GuiDefaultProfile' exists"));
   orphan->deleteObject();
}

TEST_F(GuiControlTest, ProfileComesFromTheClassNameThenTheDefault)
{
   makeCanvas();
   eval("new GuiControlProfile(GuiPlainBoxProfile) {};");
   GuiPlainBox* box = make<GuiPlainBox>("box");
   // "Ctrl" is cut from the class name before "Profile" is added, so GuiRecordCtrl asks for
   // GuiRecordProfile, which does not exist here.
   GuiRecordCtrl* other = make("other");  // no GuiRecordProfile: the default
   canvas->addObject(box);
   canvas->addObject(other);
   EXPECT_EQ(box->getControlProfile(), profile("GuiPlainBoxProfile"));
   EXPECT_EQ(other->getControlProfile(), profile("GuiDefaultProfile"));
}

TEST_F(GuiControlTest, UnknownProfileNameWarnsOnceNamingTheControl)
{
   // Names already reported are remembered beyond a single test, so an earlier test could
   // otherwise swallow the warnings expected here.
   GuiProfileNames::forgetReported();
   makeCanvas();
   // Set before registration: reported when the control has its name and id. The
   // same name again (in any case) is not reported again; a later good name, or an
   // empty one, asks for nothing missing.
   eval("new GuiControlProfile(KnownWarnProfile) {};"
        "$a = new GuiControl(WarnBeforeAdd) { profile = \"MissingWarnProfileA\"; };"
        "new GuiControl(WarnAgain) { profile = \"missingwarnprofilea\"; };"
        "$a.tooltipprofile = \"MissingWarnProfileB\";"
        "new GuiControl(WarnCleared) { profile = \"MissingWarnProfileC\"; profile = KnownWarnProfile; };"
        "new GuiControl(WarnEmpty) { profile = \"\"; };");
   std::vector<std::string> warnings;
   // Collects the matching lines in order, so the comparison below fails on an extra warning as
   // well as on a missing one.
   for (const std::string& line : lines())
      if (line.find("no profile is named") != std::string::npos)
         warnings.push_back(line);
   // The variable holds the object's id, which the warning prints in brackets after the name.
   const std::string id = eval("return $a;");
   const std::string text = "; the control uses the default profile.";
   EXPECT_EQ(warnings, (std::vector<std::string>{
                          "GuiControl WarnBeforeAdd (" + id + "): no profile is named \"MissingWarnProfileA\"" + text,
                          "GuiControl WarnBeforeAdd (" + id + "): no profile is named \"MissingWarnProfileB\"" + text,
                       }));
   // Reading the field gives the profile in use, not the missing name that was written.
   EXPECT_EQ(eval("return WarnBeforeAdd.profile;"), "GuiDefaultProfile");
   EXPECT_EQ(eval("return WarnCleared.profile;"), "KnownWarnProfile");
}

TEST_F(GuiControlTest, ProfilesAreCountedWhileAwake)
{
   makeCanvas();
   GuiControlProfile* def = profile("GuiDefaultProfile");
   GuiControlProfile* tab = profile("TabProfile");
   GuiRecordCtrl* a = make("a", "GuiDefaultProfile");
   GuiRecordCtrl* b = make("b", "GuiDefaultProfile");
   EXPECT_EQ(def->getRefCount(), 0);  // naming a profile counts nothing while asleep
   canvas->addObject(a);
   canvas->addObject(b);
   // Each awake control holds one reference, so two controls with the same profile make 2.
   EXPECT_EQ(def->getRefCount(), 2);

   // A script write while awake moves the reference; setProfile too.
   b->setDataField(StringTable->insert("Profile"), nullptr, "TabProfile");
   // The write releases the old profile and takes the new one: 2 falls to 1 here while TabProfile
   // rises from 0 to 1.
   EXPECT_EQ(def->getRefCount(), 1);
   EXPECT_EQ(tab->getRefCount(), 1);
   eval(std::string("") + b->getIdString() + ".setProfile(GuiDefaultProfile);");
   EXPECT_EQ(def->getRefCount(), 2);
   EXPECT_EQ(tab->getRefCount(), 0);

   canvas->removeObject(a);
   canvas->removeObject(b);
   EXPECT_EQ(def->getRefCount(), 0);

   // A profile deleted under an awake control leaves it safe.
   canvas->addObject(a);
   eval("GuiDefaultProfile.delete();");
   EXPECT_EQ(a->getControlProfile(), nullptr);
   // With no profile at all the hit test still finds the control.
   EXPECT_EQ(a->findHitControl(Point2I(1, 1)), a);
   canvas->removeObject(a);
   a->deleteObject();
   b->deleteObject();
}

// ---- Focus and tab order ----

TEST_F(GuiControlTest, TabWrapsAndShiftTabGoesBack)
{
   makeCanvas();
   GuiRecordCtrl* dialog = make("dialog");
   GuiRecordCtrl* first = make("first", "TabProfile");
   GuiRecordCtrl* box = make("box");
   GuiRecordCtrl* second = make("second", "TabProfile");
   // Has a profile that allows Tab but is not made active below, so the walk must pass it by.
   GuiRecordCtrl* inactive = make("inactive", "TabProfile");
   GuiRecordCtrl* third = make("third", "TabProfile");
   dialog->addObject(first);
   dialog->addObject(box);
   // The box has no Tab profile of its own, yet the walk goes into it. That puts "second" between
   // "first" and "third".
   box->addObject(second);
   box->addObject(inactive);
   dialog->addObject(third);
   // The casts give the braced list one element type, which the range loop needs.
   for (GuiControl* c : {(GuiControl*)first, (GuiControl*)second, (GuiControl*)third})
      c->setActive(true);
   canvas->addObject(dialog);

   first->setFirstResponder();
   ASSERT_EQ(focus(), first);
   std::vector<std::string> order;
   // Four presses from "first": two reach the end, the third wraps to "first" and the fourth shows
   // that the walk carries on.
   for (int i = 0; i < 4; i++)
   {
      EXPECT_TRUE(key(KeyTab));
      order.push_back(lowerName(focus()));
   }
   EXPECT_EQ(order, (std::vector<std::string>{"second", "third", "first", "second"}));

   order.clear();
   // Clears the loss counted when the forward walk went from "second" to "third". The focus is on
   // "second" again at this point.
   second->lostFocus = 0;
   for (int i = 0; i < 3; i++)
   {
      EXPECT_TRUE(key(KeyTab, InputModLeftShift));
      order.push_back(lowerName(focus()));
   }
   // From "second" back to "first", around the start to "third", and back to "second".
   EXPECT_EQ(order, (std::vector<std::string>{"first", "third", "second"}));
   EXPECT_EQ(second->lostFocus, 1);  // told once when Shift+Tab left it
}

TEST_F(GuiControlTest, FocusIsDroppedWhenTheControlSleepsHidesOrIsDeleted)
{
   makeCanvas();
   GuiRecordCtrl* dialog = make("dialog");
   GuiRecordCtrl* box = make("box");
   GuiRecordCtrl* edit = make("edit", "TabProfile");
   dialog->addObject(box);
   box->addObject(edit);
   canvas->addObject(dialog);

   edit->setFirstResponder();
   ASSERT_EQ(focus(), edit);
   // A control that becomes inactive gives up the focus at once.
   edit->setActive(false);
   EXPECT_EQ(focus(), nullptr);

   // The control is still inactive and takes the focus all the same: being active is not a
   // condition for setFirstResponder.
   edit->setFirstResponder();
   // The edit is a grandchild of the dialog, so hiding the dialog leaves the focus alone, while
   // hiding the box, its direct parent, drops it.
   dialog->setVisible(false);  // only direct children give up focus
   EXPECT_EQ(focus(), edit);
   box->setVisible(false);
   EXPECT_EQ(focus(), nullptr);
   box->setVisible(true);

   edit->setFirstResponder();
   edit->deleteObject();
   EXPECT_EQ(focus(), nullptr);
   EXPECT_FALSE(key(KeyA));  // nothing holds the deleted control
   // The result is not compared; the press walks the tab order after the deletion.
   key(KeyTab);
}

TEST_F(GuiControlTest, FocusNeedsAKeyFocusProfileAndAnAwakeVisibleControl)
{
   makeCanvas();
   GuiRecordCtrl* dialog = make("dialog");
   GuiRecordCtrl* plain = make("plain", "GuiDefaultProfile");
   GuiRecordCtrl* edit = make("edit", "TabProfile");
   dialog->addObject(plain);
   canvas->addObject(dialog);
   // Awake and visible, but its profile lacks canKeyFocus, so the request is ignored.
   plain->setFirstResponder();
   EXPECT_EQ(focus(), nullptr);
   // The control has no parent yet. Its profile would allow the focus, so being asleep is the
   // reason for the refusal.
   edit->setFirstResponder();  // asleep
   EXPECT_EQ(focus(), nullptr);
   dialog->addObject(edit);
   eval(std::string(edit->getIdString()) + ".makeFirstResponder(true);");
   EXPECT_EQ(focus(), edit);
   // A parent reports the focused control below it as its own first responder, and loses it
   // together with the canvas.
   EXPECT_EQ(dialog->getFirstResponder(), edit);
   // The receiver is the ancestor and the argument the descendant.
   EXPECT_TRUE(dialog->isDescendant(edit));
   EXPECT_FALSE(edit->isDescendant(dialog));
   eval(std::string(edit->getIdString()) + ".makeFirstResponder(false);");
   EXPECT_EQ(focus(), nullptr);
   EXPECT_EQ(dialog->getFirstResponder(), nullptr);
}

// ---- Accelerators and commands ----

TEST_F(GuiControlTest, AcceleratorsOfASubtreeAreRegistered)
{
   makeCanvas();
   GuiRecordCtrl* dialog = make("dialog");
   GuiRecordCtrl* ok = make("ok");
   GuiRecordCtrl* bad = make("wakeFailer");
   ok->setAcceleratorKey("ctrl o");
   // Only the key text is bad here; failWake stays false, so this control wakes like the others.
   bad->setAcceleratorKey("no such key at all");
   dialog->setAcceleratorKey("escape");
   dialog->addObject(ok);
   dialog->addObject(bad);
   canvas->addObject(dialog);
   // Counted after the dialog is on the canvas, so the difference holds only what
   // registerAccelerators adds.
   const U32 before = canvas->getAcceleratorCount();
   dialog->registerAccelerators();
   // Three keys were set: "escape" on the dialog and "ctrl o" are taken, the unreadable one adds
   // nothing, which makes 2.
   EXPECT_EQ(canvas->getAcceleratorCount(), before + 2);
}

namespace {

// Lets script call onAction, so that a script function with its own locals is on the call stack
// when the command runs. argv[0] is the command's name and argv[1] the control; if no such control
// is found, nothing happens.
void callOnAction(SimObject*, S32, const char** argv)
{
   // Left unset on purpose of the lookup: it is read only after findObject has succeeded.
   GuiControl* control;
   if (Sim::findObject(argv[1], control))
      control->onAction();
}

}  // namespace

TEST_F(GuiControlTest, CommandRunsInItsOwnFrameWithThisControlSet)
{
   // Both argument limits are 2 because the count includes the command's own name.
   Con::addCommand("testOnAction", callOnAction, "", 2, 2);
   GuiRecordCtrl* button = make("button");
   // Prints %local to show whose frame it runs in: sharing the caller's frame would give
   // "[caller]", its own frame gives "[]".
   button->setConsoleCommand("echo(\"cmd\" SPC $ThisControl SPC \"[\" @ %local @ \"]\");");
   eval("function runIt(%c) { %local = \"caller\"; testOnAction(%c); }");

   eval(std::string("runIt(") + button->getIdString() + ");");
   EXPECT_FALSE(printed("cmd"));  // inactive controls take no command

   button->setActive(true);
   eval(std::string("runIt(") + button->getIdString() + ");");
   EXPECT_TRUE(printed(std::string("cmd ") + button->getIdString() + " []"));

   // Without a command the "onAction" callback runs.
   eval("function button::onAction(%this) { echo(\"callback\" SPC %this.getId()); }");
   button->setConsoleCommand("");
   eval(std::string("runIt(") + button->getIdString() + ");");
   EXPECT_TRUE(printed(std::string("callback ") + button->getIdString()));
   button->deleteObject();
}

TEST_F(GuiControlTest, ScriptCallbacksFollowTheLifeCycle)
{
   makeCanvas();
   // The functions are defined before the object is created, since onAdd runs during the creation
   // itself.
   eval("function Life::onAdd(%this) { echo(\"cb onAdd\"); }"
        "function Life::onWake(%this) { echo(\"cb onWake\"); }"
        "function Life::onSleep(%this) { echo(\"cb onSleep\"); }"
        "function Life::onRemove(%this) { echo(\"cb onRemove\"); }"
        "$life = new GuiControl() { class = \"Life\"; };");
   GuiControl* life;
   ASSERT_TRUE(Sim::findObject(Con::getVariable("$life"), life));
   canvas->addObject(life);
   canvas->removeObject(life);
   life->deleteObject();
   std::vector<std::string> callbacks;
   // rfind with position 0 can match at the start of the line only, so this keeps lines that begin
   // with "cb ".
   for (const std::string& line : lines())
      if (line.rfind("cb ", 0) == 0)
         callbacks.push_back(line);
   EXPECT_EQ(callbacks, (std::vector<std::string>{"cb onAdd", "cb onWake", "cb onSleep", "cb onRemove"}));
}

// ---- Input defaults, sibling messages and inspector edits ----

class GuiInputRecordCtrl : public GuiRecordCtrl
{
   typedef GuiRecordCtrl Parent;

public:
   // Each input override logs first and then calls the base, which passes the event on to the
   // parent control. The log therefore lists the controls from the inside out.
   void onMouseMove(const GuiEvent& event) override
   {
      gEvents.push_back("move " + tag());
      Parent::onMouseMove(event);
   }
   bool onKeyDown(const GuiEvent& event) override
   {
      gEvents.push_back("key " + tag() + " " + std::to_string(event.keyCode));
      return Parent::onKeyDown(event);
   }
   bool onMouseWheelUp(const GuiEvent& event) override
   {
      gEvents.push_back("wheel " + tag());
      return Parent::onMouseWheelUp(event);
   }
   // Records the receiver and the number but not the sender, so a control that got its own message
   // would show up under its own name.
   void onGroupMessage(GuiControl* sender, S32 message) override
   {
      gEvents.push_back("message " + tag() + " " + std::to_string(message));
   }
   DECLARE_CONOBJECT(GuiInputRecordCtrl);
};
IMPLEMENT_CONOBJECT(GuiInputRecordCtrl);

TEST_F(GuiControlTest, EventsTravelUpToTheParents)
{
   makeCanvas();
   auto* dialog = make<GuiInputRecordCtrl>("dialog");
   auto* inner = make<GuiInputRecordCtrl>("inner");
   auto* sibling = make<GuiInputRecordCtrl>("sibling");
   dialog->addObject(inner);
   dialog->addObject(sibling);

   GuiEvent event;
   event.keyCode = 42;
   // Returns true while asleep and false below, once the control is awake and no parent has used
   // the event.
   EXPECT_TRUE(inner->onMouseWheelUp(event));  // asleep: swallowed
   canvas->addObject(dialog);
   // Drops the entries from the sleeping call, from building the tree and from waking it.
   gEvents.clear();
   inner->onMouseMove(event);
   // The repeat is not overridden here, yet the log shows "key" entries: the base hands a repeat
   // to onKeyDown.
   EXPECT_FALSE(inner->onKeyRepeat(event));
   EXPECT_FALSE(inner->onMouseWheelUp(event));
   // Reaches the other child of the same parent, but neither the sender nor the parent.
   inner->messageSiblings(7);
   EXPECT_EQ(gEvents, (std::vector<std::string>{"move inner", "move dialog", "key inner 42", "key dialog 42",
                                                "wheel inner", "wheel dialog", "message sibling 7"}));
}

TEST_F(GuiControlTest, InspectorEditsRewakeTheControlAlone)
{
   makeCanvas();
   GuiRecordCtrl* dialog = make("dialog", "GuiDefaultProfile");
   GuiRecordCtrl* child = make("child", "GuiDefaultProfile");
   dialog->addObject(child);
   canvas->addObject(dialog);
   GuiControlProfile* def = profile("GuiDefaultProfile");
   EXPECT_EQ(def->getRefCount(), 2);
   gEvents.clear();
   // Puts the dialog alone to sleep and gives back its profile reference, 2 down to 1, while
   // isAwake still answers true. The child stays awake and keeps its reference.
   dialog->inspectPreApply();
   EXPECT_TRUE(dialog->isAwake());
   EXPECT_EQ(def->getRefCount(), 1);
   // Written between the two calls, when the dialog holds no reference, so the wake that follows
   // counts the new profile and leaves the child's count of 1 alone.
   dialog->setDataField(StringTable->insert("Profile"), nullptr, "TabProfile");
   dialog->inspectPostApply();
   // No entry for the child, which shows that the edit did not put the subtree to sleep.
   EXPECT_EQ(gEvents, (std::vector<std::string>{"sleep dialog", "wake dialog"}));
   EXPECT_EQ(def->getRefCount(), 1);
   EXPECT_EQ(profile("TabProfile")->getRefCount(), 1);
   canvas->inspectPreApply();  // the canvas never sleeps
   EXPECT_TRUE(canvas->isAwake());
}

TEST_F(GuiControlTest, ControlDeletingItselfWhileItSleepsOrWakes)
{
   makeCanvas();
   // Both scripts delete the object inside its own callback, while the engine is still in the
   // middle of putting it to sleep or waking it.
   eval("function Quitter::onSleep(%this) { echo(\"cb sleep\"); %this.delete(); }"
        "function Leaver::onWake(%this) { %this.delete(); }"
        "$quitter = new GuiControl() { class = \"Quitter\"; };"
        "$leaver = new GuiControl() { class = \"Leaver\"; };");
   GuiControl* quitter;
   GuiControl* leaver;
   ASSERT_TRUE(Sim::findObject(Con::getVariable("$quitter"), quitter));
   ASSERT_TRUE(Sim::findObject(Con::getVariable("$leaver"), leaver));
   // The raw pointers dangle once the callbacks have run; these references can still be asked
   // afterwards.
   SimObjectPtr<GuiControl> quitterRef(quitter);
   SimObjectPtr<GuiControl> leaverRef(leaver);
   canvas->addObject(quitter);
   canvas->removeObject(quitter);
   EXPECT_TRUE(quitterRef.isNull());
   // Exactly one line: the deletion during the sleep must not run the sleep callback again.
   EXPECT_EQ(std::count(lines().begin(), lines().end(), std::string("cb sleep")), 1);
   canvas->addObject(leaver);
   EXPECT_TRUE(leaverRef.isNull());
   // The control deleted during its wake must not stay behind as a child of the canvas.
   EXPECT_EQ(canvas->size(), 0u);
}

TEST_F(GuiControlTest, LanguageTableIsFoundUpwardsAndCached)
{
   makeCanvas();
   // The global ends in "Menu_Texts" while the field below says "Menu Texts": the space becomes an
   // underscore in the lookup.
   eval("$table = new LangTable(); $I18N::Menu_Texts = $table;");
   GuiRecordCtrl* dialog = make("dialog");
   GuiRecordCtrl* label = make("label");
   dialog->setDataField(StringTable->insert("langTableMod"), nullptr, "Menu Texts");
   dialog->addObject(label);
   // With neither a table name nor a parent to ask, the search ends in null.
   EXPECT_EQ(make("lonely")->getLangTable(), nullptr);
   // The label names no table itself, so the search goes up to the dialog.
   LangTable* table = label->getLangTable();
   ASSERT_NE(table, nullptr);
   EXPECT_EQ(std::to_string(table->getId()), Con::getVariable("$table"));
   // Cached until the next wake.
   Con::setVariable("$I18N::Menu_Texts", "");
   EXPECT_EQ(label->getLangTable(), table);
   // Waking drops the cached table, and the new lookup finds the variable empty.
   canvas->addObject(dialog);
   EXPECT_EQ(label->getLangTable(), nullptr);
}
