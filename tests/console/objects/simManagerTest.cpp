/*
 * Drives the simulation's start-up objects, its timed event queue and the script commands over it,
 * and checks what ran and in which order. Events, console functions and methods made for the tests
 * append a line to gCalls, and a test compares that list after moving time with advanceTime or
 * advanceToTime. Posting or scheduling runs nothing by itself, so time has to be advanced before
 * the list is looked at. The fixtures empty the list before a test, as it outlives them. The last
 * test makes console calls from native threads, which wait in the same queue until the main thread
 * advances or shuts down.
 */
#include "console/objects/simManager.h"
#include "console/consoleNamespace.h"
#include "console/consoleRegistry.h"
#include "console/objects/simDatablock.h"
#include "host/hostClock.h"
#include "host/hostSync.h"
#include "console/simTestSupport.h"
#include <cstring>
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Entries stand in the order the calls ran. Tests with several phases clear the list between them,
// so that a comparison covers one phase.
std::vector<std::string> gCalls;

// Joins argv[0] and the arguments from index from on, each after one space, and drops those
// between. With {"f", "x", "y"} and from 2 the result is "f y". At least argv[0] must be there.
std::string joined(S32 argc, const char** argv, S32 from)
{
   std::string text = argv[0];
   for (S32 i = from; i < argc; i++)
      text += std::string(" ") + argv[i];
   return text;
}

// Records each run: its name and the simulated time it saw.
class RecordEvent : public SimEvent
{
public:
   // The flag is optional and stays the caller's. The destructor writes through it, so it has to
   // outlive the event.
   explicit RecordEvent(std::string name, bool* destroyed = nullptr) : mName(std::move(name)), mDestroyed(destroyed) {}
   ~RecordEvent() override
   {
      // Shows a test when the event object itself goes, which can happen without process ever
      // running.
      if (mDestroyed)
         *mDestroyed = true;
   }
   void process(SimObject*) override
   {
      // The clock is read while the event runs, so "b@50" after an advance to 100 shows that time
      // steps through each event's own moment instead of jumping to the target.
      gCalls.push_back(mName + "@" + std::to_string(Sim::getCurrentTime()));
      // Called after the entry is made, so whatever the hook causes is logged behind this event.
      if (onProcess)
         onProcess();
   }
   // Optional extra work of one event, such as posting more events or deleting an object in the
   // middle of an advance.
   std::function<void()> onProcess;

private:
   std::string mName;
   bool* mDestroyed;
};

class SimEvents : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      // Without this the first comparison of a test would also see the calls of the test before
      // it.
      gCalls.clear();
   }
};

// Adds nothing to SimEvents; it groups the tests that go through the script command schedule.
class SimSchedule : public SimEvents
{
};

}  // namespace

// The limits 1 and 0 leave the number of arguments open at the top; one test below passes forty.
ConsoleFunction(simBTestRecord, void, 1, 0, "simBTestRecord(args...)")
{
   gCalls.push_back(joined(argc, argv, 1));
}

ConsoleMethod(SimObject, simBTestRecordMethod, void, 2, 0, "obj.simBTestRecordMethod(args...)")
{
   // argv[1] holds the object's id, which joined leaves out by starting at 2. The method's name at
   // the front is then replaced, so a call with "4" and "aa" is logged as "method 4 aa".
   gCalls.push_back(joined(argc, argv, 2).replace(0, std::strlen(argv[0]), "method"));
}

ConsoleFunction(simBTestEcho, const char*, 2, 2, "simBTestEcho(text)")
{
   // Static because the caller gets a pointer into it; the text holds until the next call
   // overwrites it.
   static std::string result;
   result = std::string("echo:") + argv[1];
   return result.c_str();
}

TEST_F(SimTest, InitBuildsTheNamedRootsInOrder)
{
   SimGroup* rootGroup = Sim::getRootGroup();
   ASSERT_NE(rootGroup, nullptr);
   // Ids are unsigned, so the cast is needed to compare the root's id with -1.
   EXPECT_EQ(S32(rootGroup->getId()), -1);
   EXPECT_STREQ(rootGroup->getName(), "RootGroup");

   // Position matters here: the index of a name is also its distance from the first dynamic id.
   const char* const names[] = {"ActiveActionMapSet", "GhostAlwaysSet", "LightSet", "WayPointSet",
                                "fxReplicatorSet", "fxFoliageSet", "ActionMapGroup", "ClientGroup",
                                "GuiGroup", "ScriptClassGroup", "GuiDataGroup", "TCPGroup",
                                "ClientConnectionGroup", "ChunkFileGroup", "DataBlockGroup"};
   const char* const classes[] = {"SimSet", "SimSet", "SimSet", "SimSet", "SimSet", "SimSet", "SimGroup", "SimGroup",
                                  "SimGroup", "SimGroup", "SimGroup", "SimGroup", "SimGroup", "SimGroup", "SimGroup"};
   ASSERT_EQ(rootGroup->size(), 15u);
   for (U32 i = 0; i < 15; i++)
   {
      SimObject* object = rootGroup->at(i);
      EXPECT_STREQ(object->getName(), names[i]);
      EXPECT_STREQ(object->getClassName(), classes[i]) << names[i];
      // The ids follow the list without a gap, so an object added, dropped or moved in the
      // start-up order shifts all ids behind it.
      EXPECT_EQ(object->getId(), DynamicObjectIdFirst + i) << names[i];
      EXPECT_EQ(Sim::findObject(names[i]), object);
   }
   EXPECT_EQ(Sim::getGuiGroup(), Sim::findObject("GuiGroup"));
   // The typed getters are cast to the common base so that both sides of the comparison are the
   // same pointer type.
   EXPECT_EQ(static_cast<SimObject*>(Sim::getDataBlockGroup()), Sim::findObject("DataBlockGroup"));
   EXPECT_EQ(static_cast<SimObject*>(Sim::getActiveActionMapSet()), Sim::findObject("ActiveActionMapSet"));

   SimObject* first = make<SimObject>();
   // The fifteen roots took 1027 to 1041, so the next object gets 1042.
   EXPECT_EQ(first->getId(), DynamicObjectIdFirst + 15);

   // GuiGroup is at index 8, which makes its id 1027 + 8 = 1035. nameToID answers "-1" both for
   // the root group and for an unknown name; isObject tells the two apart.
   const struct
   {
      const char* function;
      const char* argument;
      const char* expected;
   } lookups[] = {
      {"nameToID", "RootGroup", "-1"},  {"nameToID", "GuiGroup", "1035"}, {"nameToID", "NoSuchObject", "-1"},
      {"isObject", "RootGroup", "1"},   {"isObject", "1035", "1"},        {"isObject", "0", "0"},
      {"isObject", "", "0"},            {"isObject", "NoSuchObject", "0"}, {"isObject", "/GuiGroup", "1"},
   };
   for (const auto& l : lookups)
      EXPECT_EQ(call({l.function, l.argument}), l.expected) << l.function << "(" << l.argument << ")";
}

TEST_F(SimTest, NamedRootsStayWhereNativeCodeExpectsThem)
{
   SimGroup* gui = Sim::getGuiGroup();
   // One root is deleted through the native call and the other through the script method, since
   // both routes must leave them in place.
   Sim::getRootGroup()->deleteObject();
   method(gui, "delete");
   EXPECT_EQ(Sim::findObject("RootGroup"), Sim::getRootGroup());
   EXPECT_EQ(Sim::findObject("GuiGroup"), gui);

   SimGroup* holder = make<SimGroup>();
   // Cleared so that the single line expected below is the one printed for the refused move.
   lines().clear();
   holder->addObject(gui);
   EXPECT_EQ(gui->getGroup(), Sim::getRootGroup());
   EXPECT_EQ(lines().size(), 1u);
   // A group deletes its members with itself, so GuiGroup would go here had the move above
   // succeeded.
   holder->deleteObject();
   EXPECT_EQ(Sim::findObject("GuiGroup"), gui);
}

TEST_F(SimEvents, RunInTimeOrderWithEqualTimesInPostingOrder)
{
   SimObject* target = make<SimObject>();
   Sim::postEvent(new RecordEvent("a"), 100, target);
   Sim::postEvent(new RecordEvent("b"), 50, target);
   Sim::postEvent(new RecordEvent("c"), 100, target);
   RecordEvent* d = new RecordEvent("d");
   // Posted while running: due by the advance's time, so it runs in it.
   d->onProcess = [target]() {
      Sim::postEvent(new RecordEvent("during"), 100, target);
      // 101 lies past the advance to 100, so this one stays queued and turns up in the second
      // advance.
      Sim::postEvent(new RecordEvent("later"), 101, target);
   };
   Sim::postEvent(d, 50, target);

   Sim::advanceToTime(100);
   // "during" is posted while the clock stands at 50, but after "a" and "c", so it comes last
   // among the events at 100.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"b@50", "d@50", "a@100", "c@100", "during@100"}));
   EXPECT_EQ(Sim::getCurrentTime(), 100u);
   EXPECT_EQ(Sim::getTargetTime(), 100u);

   // A time already passed runs at the next advance.
   gCalls.clear();
   Sim::postEvent(new RecordEvent("past"), 20, target);
   // Moves the clock from 100 to 105, which covers the overdue event at 20 and the one left at
   // 101.
   Sim::advanceTime(5);
   ASSERT_EQ(gCalls.size(), 2u);
   // Only the name is compared; which time an overdue event sees is left open.
   EXPECT_EQ(gCalls[0].substr(0, 5), "past@");
   EXPECT_EQ(gCalls[1], "later@101");
   EXPECT_EQ(Sim::getCurrentTime(), 105u);
}

TEST_F(SimEvents, MixedPostsCancelsAndAdvancesKeepTheOrder)
{
   // Against a model: events run by time, equal times in posting order, whatever
   // was cancelled (the last queued one included), run before or addressed to a
   // deleted object never runs; queries by number see exactly the queued events.
   // Few and many events queued at once.
   struct Pending
   {
      SimTime time;
      // The number postEvent returned, by which the event is cancelled and queried.
      U32 sequence;
      std::string name;
      SimObject* target;
   };
   // Each value bounds how far ahead events are posted. Time moves by about one unit a step, so
   // 600 lets far more events pile up than 40.
   const SimTime spreads[] = {40, 600};
   for (SimTime spread : spreads)
   {
      SCOPED_TRACE(spread);
      std::vector<Pending> model;
      std::vector<std::string> expected;
      // Numbers of events that ran, were cancelled or lost their target; none of them may be
      // reported as pending again.
      std::vector<U32> gone;
      gCalls.clear();
      // Index 0 is the root group. The deletion below draws its index from 1 up, so the root is
      // never picked.
      std::vector<SimObject*> targets = {Sim::getRootGroup()};
      for (U32 i = 0; i < 60; i++)
         targets.push_back(make<SimObject>());
      // A fixed seed repeats the same steps in each run, so the step number in a failure message
      // can be reached again.
      std::mt19937 random(7);
      // The second spread goes on in the same simulation, so its clock does not start from 0.
      SimTime now = Sim::getCurrentTime();
      for (U32 step = 0; step < 4000; step++)
      {
         // 0 to 5 post, 6 and 7 cancel, 8 advances; 9 deletes a target half of the time and
         // advances otherwise. While nothing is queued, 6 and 7 advance as well.
         const U32 choice = random() % 10;
         if (choice < 6)
         {
            // Later, equal and earlier times than those queued.
            SimTime time = now + random() % spread;
            std::string name = "e" + std::to_string(step);
            SimObject* target = targets[random() % targets.size()];
            U32 sequence = Sim::postEvent(new RecordEvent(name), time, target);
            model.push_back({time, sequence, name, target});
         }
         else if (choice == 9 && random() % 2 == 0)
         {
            // A target other than the root group goes, with its events; another comes.
            size_t which = 1 + random() % (targets.size() - 1);
            SimObject* doomed = targets[which];
            // The index stays put after an erase, because the next element slides into its place.
            for (size_t i = 0; i < model.size();)
            {
               if (model[i].target == doomed)
               {
                  gone.push_back(model[i].sequence);
                  model.erase(model.begin() + std::ptrdiff_t(i));
               }
               else
                  i++;
            }
            doomed->deleteObject();
            // Filling the same slot keeps the number of targets constant, so the index range above
            // stays valid.
            targets[which] = make<SimObject>();
         }
         else if (choice < 8 && !model.empty())
         {
            // The last posted one half of the time, else any.
            size_t index = random() % 2 ? model.size() - 1 : random() % model.size();
            Sim::cancelEvent(model[index].sequence);
            gone.push_back(model[index].sequence);
            model.erase(model.begin() + std::ptrdiff_t(index));
         }
         else
         {
            // The step may be 0, which advances to the time already reached and must still run
            // events due exactly then.
            now += random() % 15;
            // New events are appended, so equal times already stand in posting order, and a stable
            // sort keeps them so. A plain sort could swap them and break the model.
            std::stable_sort(model.begin(), model.end(),
                             [](const Pending& a, const Pending& b) { return a.time < b.time; });
            while (!model.empty() && model.front().time <= now)
            {
               // Events are posted at now or later, so each one runs with its own time on the
               // clock and the entry can be predicted from it.
               expected.push_back(model.front().name + "@" + std::to_string(model.front().time));
               gone.push_back(model.front().sequence);
               model.erase(model.begin());
            }
            Sim::advanceToTime(now);
            // Both lists grow over the whole run, so a wrong order would fail each later step too;
            // the assertion stops at the first.
            ASSERT_EQ(gCalls, expected) << "step " << step;
         }
         if (!model.empty())
         {
            const Pending& some = model[random() % model.size()];
            ASSERT_TRUE(Sim::isEventPending(some.sequence)) << "step " << step;
            ASSERT_EQ(Sim::getEventTimeLeft(some.sequence), S32(some.time - now)) << "step " << step;
         }
         if (!gone.empty())
            ASSERT_FALSE(Sim::isEventPending(gone[random() % gone.size()])) << "step " << step;
      }
      for (const Pending& pending : model)
         EXPECT_TRUE(Sim::isEventPending(pending.sequence));
      // Whatever is left runs in order when time moves past it.
      std::stable_sort(model.begin(), model.end(), [](const Pending& a, const Pending& b) { return a.time < b.time; });
      for (const Pending& pending : model)
         expected.push_back(pending.name + "@" + std::to_string(pending.time));
      // The latest event possible is at now + spread - 1, so this advance empties the queue of the
      // model's events.
      Sim::advanceToTime(now + spread);
      EXPECT_EQ(gCalls, expected);
   }
}

TEST_F(SimEvents, QueriesAndCancellationBySequenceNumber)
{
   SimObject* target = make<SimObject>();
   // Posting at 100 for 300 gives a duration of 200. At 150 the elapsed time is 50 and 150 is
   // left.
   Sim::advanceToTime(100);
   U32 event = Sim::postEvent(new RecordEvent("e"), 300, target);
   U32 other = Sim::postEvent(new RecordEvent("other"), 300, target);
   ASSERT_NE(event, 0u);
   // Numbers are handed out one after another; the thread test below relies on this to know a
   // number in advance.
   EXPECT_EQ(other, event + 1);
   Sim::advanceToTime(150);
   EXPECT_TRUE(Sim::isEventPending(event));
   EXPECT_EQ(Sim::getEventTimeLeft(event), 150);
   EXPECT_EQ(Sim::getTimeSinceStart(event), 50);
   EXPECT_EQ(Sim::getScheduleDuration(event), 200);

   Sim::cancelEvent(event);
   // A cancelled number, 0 and a number not handed out get the same answers, so a caller need not
   // tell them apart.
   for (U32 id : {event, 0u, 999999u})
   {
      EXPECT_FALSE(Sim::isEventPending(id)) << id;
      EXPECT_EQ(Sim::getEventTimeLeft(id), 0) << id;
      EXPECT_EQ(Sim::getTimeSinceStart(id), 0) << id;
      EXPECT_EQ(Sim::getScheduleDuration(id), 0) << id;
   }
   // Cancelling a second time must do nothing, in particular not touch "other", which runs next.
   Sim::cancelEvent(event);
   Sim::advanceToTime(300);
   EXPECT_EQ(gCalls, (std::vector<std::string>{"other@300"}));

   // No destination: destroyed at once, number 0.
   bool destroyed = false;
   // The queue owns what it is given even when it refuses it, so the caller must not use the event
   // afterwards.
   EXPECT_EQ(Sim::postEvent(new RecordEvent("lost", &destroyed), 400, nullptr), 0u);
   EXPECT_TRUE(destroyed);
}

TEST_F(SimEvents, DeletingTheDestinationCancelsItsEvents)
{
   SimObject* doomed = make<SimObject>();
   SimObject* other = make<SimObject>();
   bool destroyed = false;
   U32 first = Sim::postEvent(new RecordEvent("first", &destroyed), 10, doomed);
   Sim::postEvent(new RecordEvent("second"), 20, doomed);
   Sim::postEvent(new RecordEvent("kept"), 20, other);
   doomed->deleteObject();
   // The event goes with its destination, before time is advanced at all.
   EXPECT_TRUE(destroyed);
   EXPECT_FALSE(Sim::isEventPending(first));

   // Deleted by an event of the same advance, just before its own would run.
   SimObject* victim = make<SimObject>();
   RecordEvent* killer = new RecordEvent("killer");
   // The killer is posted first for the same time, so it runs first and takes the victim's event
   // out of the queue while the advance is under way.
   killer->onProcess = [victim]() { victim->deleteObject(); };
   Sim::postEvent(killer, 30, other);
   Sim::postEvent(new RecordEvent("victim"), 30, victim);

   Sim::advanceToTime(40);
   EXPECT_EQ(gCalls, (std::vector<std::string>{"kept@20", "killer@30"}));
}

TEST_F(SimSchedule, GlobalCallsRunAtTheNextAdvance)
{
   std::string id = call({"schedule", "0", "0", "simBTestRecord", "a", "b"});
   ASSERT_NE(id, "0");
   // A delay of 0 still waits for the next advance; schedule does not call anything itself.
   EXPECT_EQ(call({"isEventPending", id.c_str()}), "1");
   Sim::advanceTime(1);
   EXPECT_EQ(gCalls, (std::vector<std::string>{"simBTestRecord a b"}));
   EXPECT_EQ(call({"isEventPending", id.c_str()}), "0");

   // A fractional delay is cut to whole milliseconds; a negative one does not wrap.
   id = call({"schedule", "12.9", "RootGroup", "simBTestRecord", "late"});
   EXPECT_EQ(call({"getEventTimeLeft", id.c_str()}), "12");
   EXPECT_EQ(call({"getScheduleDuration", id.c_str()}), "12");
   std::string early = call({"schedule", "-5", "0", "simBTestRecord", "early"});
   EXPECT_EQ(call({"getEventTimeLeft", early.c_str()}), "0");
   std::string cancelled = call({"schedule", "1", "0", "simBTestRecord", "cancelled"});
   call({"cancel", cancelled.c_str()});
   EXPECT_EQ(call({"isEventPending", cancelled.c_str()}), "0");

   // The reference object's deletion cancels the call; a missing one schedules nothing.
   SimObject* reference = make<SimObject>("ScheduleRef");
   std::string dropped = call({"schedule", "1", "ScheduleRef", "simBTestRecord", "dropped"});
   reference->deleteObject();
   EXPECT_EQ(call({"isEventPending", dropped.c_str()}), "0");
   EXPECT_EQ(call({"schedule", "1", "NoSuchObject", "simBTestRecord", "never"}), "0");
   // This text starts with the digit 0 and is accepted like the reference "0", unlike the unknown
   // name before it.
   EXPECT_NE(call({"schedule", "1", "0xyz", "simBTestRecord", "zero"}), "0");

   gCalls.clear();
   Sim::advanceTime(20);
   // The delays 0, 1 and 12 all fall within the 20 advanced, and they decide the order although
   // "late" was scheduled first.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"simBTestRecord early", "simBTestRecord zero", "simBTestRecord late"}));
}

TEST_F(SimSchedule, NamespaceCallsAndObjectMethods)
{
   Con::addCommand("SimBSchedNs", "fn", [](SimObject*, S32 argc, const char** argv) {
      gCalls.push_back("ns " + joined(argc, argv, 1));
   }, "fn(...)", 1, 0);
   Con::addCommand("SimObject", "simBTestMethod", [](SimObject* object, S32 argc, const char** argv) {
      gCalls.push_back("method " + std::to_string(S32(object->getId())) + " " + joined(argc, argv, 1));
   }, "obj.simBTestMethod(...)", 2, 0);

   SimObject* object = make<SimObject>();
   SimObject* doomed = make<SimObject>();
   call({"schedule", "0", "0", "SimBSchedNs::fn", "q"});
   call({"schedule", "0", "0", "SimBSchedNs::missing", "q"});
   call({"schedule", "0", "0", "NeverAnyNamespace::fn", "q"});
   std::string methodId = method(object, "schedule", {"5", "simBTestMethod", "p", "r"});
   EXPECT_EQ(Sim::getEventTimeLeft(U32(std::stoul(methodId))), 5);
   method(doomed, "schedule", {"5", "simBTestMethod", "gone"});
   doomed->deleteObject();

   // Cleared after the deletion so that the lines compared below come from the advance alone.
   lines().clear();
   Sim::advanceTime(10);
   const std::string id = idText(object);
   // The "Ns::fn" entry runs as call() runs it (its name whole), and a missing one is reported.
   EXPECT_EQ(gCalls,
             (std::vector<std::string>{"ns SimBSchedNs::fn q", "method " + id + " simBTestMethod " + id + " p r"}));
   EXPECT_EQ(lines(), (std::vector<std::string>{"SimBSchedNs::missing: Unknown command.",
                                                "NeverAnyNamespace::fn: Unknown command."}));
}

TEST_F(SimSchedule, DelayTextsReadAsNumbers)
{
   struct Case
   {
      const char* delay;
      S32 duration;
   };
   // The number at the start of the text counts and the rest is ignored, exponents are read,
   // fractions are cut, negative values become 0, and too large ones stop at 2147483647.
   const Case cases[] = {
      {"0", 0},           {"7", 7},           {"007", 7},          {"12.9", 12},   {"-5", 0},
      {"1e2", 100},       {" 5", 5},          {"5x", 5},           {"abc", 0},     {"", 0},
      {"123456789", 123456789}, {"1234567890", 1234567890}, {"99999999999", 2147483647},
      {"+3", 3},          {".5", 0},          {"2.5e1", 25},
   };
   for (const Case& c : cases)
   {
      std::string id = call({"schedule", c.delay, "0", "simBTestRecord", "x"});
      ASSERT_NE(id, "0") << c.delay;
      EXPECT_EQ(Sim::getScheduleDuration(U32(std::stoul(id))), c.duration) << c.delay;
      // Cancelled at once, since just the stored duration is of interest and the call need not
      // run.
      call({"cancel", id.c_str()});
   }
}

TEST_F(SimSchedule, ArgumentsOfEverySizeArriveWhole)
{
   // Interleaved sizes and more events at once than freed blocks are kept, over
   // several rounds, so that event memory is reused across sizes.
   const size_t lengths[] = {0, 1, 40, 100, 230, 300, 470, 600, 3000};
   std::vector<std::string> expected;
   for (U32 round = 0; round < 3; round++)
   {
      gCalls.clear();
      expected.clear();
      for (U32 i = 0; i < 60; i++)
      {
         // Adding the round shifts the sizes by one, so event 0 has length 0, then 1, then 40, and
         // reused memory meets another size.
         size_t length = lengths[(i + round) % std::size(lengths)];
         // A letter of its own for neighbouring events makes bytes left over from another one
         // visible.
         std::string text(length, char('a' + i % 26));
         std::string count = std::to_string(i);
         if (i % 2)
            call({"schedule", "0", "0", "simBTestRecord", count.c_str(), text.c_str()});
         else
            method(Sim::getRootGroup(), "schedule", {"0", "simBTestRecordMethod", count.c_str(), text.c_str()});
         expected.push_back((i % 2 ? "simBTestRecord " : "method ") + count + " " + text);
      }
      Sim::advanceTime(1);
      EXPECT_EQ(gCalls, expected) << "round " << round;
   }
   // Many arguments (more than a block holds pointers for) keep their order.
   gCalls.clear();
   std::vector<const char*> argv = {"schedule", "0", "0", "simBTestRecord"};
   std::vector<std::string> texts;
   for (U32 i = 0; i < 40; i++)
      texts.push_back("arg" + std::to_string(i));
   std::string joinedText = "simBTestRecord";
   // Pointers are taken in a second loop, after texts has stopped growing. Growth moves the
   // strings, and a short string keeps its characters inside itself, so earlier pointers would
   // dangle.
   for (const std::string& text : texts)
   {
      argv.push_back(text.c_str());
      joinedText += " " + text;
   }
   Con::execute(S32(argv.size()), argv.data());
   Sim::advanceTime(1);
   EXPECT_EQ(gCalls, (std::vector<std::string>{joinedText}));
}

namespace {

// Lives in the test and is written by the thread; the test reads it after join, when the thread is
// done with it.
struct ThreadCallState
{
   std::string result;
};

// executef returns here once the main thread has run the call or it was refused, so the thread
// stands still meanwhile.
void callFromThread(void* arg)
{
   static_cast<ThreadCallState*>(arg)->result = Con::executef(2, "simBTestEcho", "hi");
}

// Waits until the event of that number is queued (the other thread posts it).
bool waitForEvent(U32 sequence)
{
   // Up to 20000 naps of a millisecond, at least 20 seconds in all; then the test fails instead of
   // hanging.
   for (U32 i = 0; i < 20000; i++)
   {
      if (Sim::isEventPending(sequence))
         return true;
      Host::sleepMilliseconds(1);
   }
   return false;
}

}  // namespace

TEST_F(SimEvents, CallsFromAnotherThreadRunOnTheMainThread)
{
   // The next number handed out tells which event the thread's call becomes.
   U32 marker = Sim::postEvent(new RecordEvent("marker"), 1000000, Sim::getRootGroup());
   ThreadCallState state;
   Host::NativeThread thread;
   ASSERT_TRUE(thread.start(callFromThread, &state));
   // Holds only if nothing else posts an event between the marker and the thread's call.
   ASSERT_TRUE(waitForEvent(marker + 1));
   // The call is due at once, so advancing by 0 runs it. This must come before join: the thread
   // waits for the call, and joining first would leave both waiting.
   Sim::advanceTime(0);
   thread.join();
   EXPECT_EQ(state.result, "echo:hi");

   // A call still queued when the simulation ends gives the empty result.
   ThreadCallState pending;
   // A value the call cannot give, so that an empty result is known to have been written by the
   // thread.
   pending.result = "unset";
   Host::NativeThread second;
   ASSERT_TRUE(second.start(callFromThread, &pending));
   ASSERT_TRUE(waitForEvent(marker + 2));
   // Shutting down releases the waiting thread; the join after it would not return otherwise.
   Sim::shutdown();
   second.join();
   EXPECT_EQ(pending.result, "");

   // With no simulation the call is refused at once.
   ThreadCallState refused;
   refused.result = "unset";
   Host::NativeThread third;
   ASSERT_TRUE(third.start(callFromThread, &refused));
   // No advance is needed before this join, as the call is not queued.
   third.join();
   EXPECT_EQ(refused.result, "");
}
