// Undo manager with native actions: ownership, trimming, removal and the default manager.
#include "console/simTestSupport.h"
#include "util/UndoAction.h"
#include "util/UndoManager.h"

namespace {

/// A native action that counts its undos, redos and destructions.
struct CountingAction : UndoAction
{
   // Static, so the count runs on from one test to the next unless SetUp clears it.
   static inline int sAlive = 0;
   // Points at the fixture's counter, so the number can still be read after the manager has
   // deleted the action.
   int* undos;
   explicit CountingAction(int* undoCount, const char* name = "Count") : UndoAction(name), undos(undoCount) { sAlive++; }
   ~CountingAction() override { sAlive--; }
   void undo() override { (*undos)++; }
};

class UndoManagerTest : public SimTest
{
protected:
   int undos = 0;

   void SetUp() override
   {
      SimTest::SetUp();
      installScripts();
      CountingAction::sAlive = 0;
   }
   void TearDown() override
   {
      // The default manager is a named simulation object, so it goes before the base fixture is
      // torn down.
      UndoManager::resetDefaultManager();
      SimTest::TearDown();
   }
};

TEST_F(UndoManagerTest, NativeActionsBelongToTheManager)
{
   {
      // Five actions against a limit of three: two are deleted as they fall off, which leaves
      // three alive.
      UndoManager manager(3);
      for (int i = 0; i < 5; i++)
         (new CountingAction(&undos))->addToManager(&manager);
      EXPECT_EQ(manager.getUndoCount(), 3u);
      EXPECT_EQ(CountingAction::sAlive, 3);
      manager.undo();
      EXPECT_EQ(undos, 1);
      EXPECT_EQ(manager.getRedoCount(), 1u);
      UndoAction* extra = new CountingAction(&undos, "Extra");
      extra->addToManager(&manager);
      // A new action ends the redo history. The undone action is deleted as the new one arrives,
      // so the live count stays at 2 + 1 = 3.
      EXPECT_EQ(manager.getRedoCount(), 0u);
      EXPECT_EQ(CountingAction::sAlive, 3);
      manager.removeAction(extra);
      EXPECT_EQ(CountingAction::sAlive, 2);
   }
   // The manager's destructor deletes the two actions it still held.
   EXPECT_EQ(CountingAction::sAlive, 0);
}

TEST_F(UndoManagerTest, NegativeLevelsNeverTrim)
{
   UndoManager manager;
   // A negative level count means no limit, so all 150 entries stay.
   manager.setNumLevels(-1);
   for (int i = 0; i < 150; i++)
      (new CountingAction(&undos))->addToManager(&manager);
   EXPECT_EQ(manager.getUndoCount(), 150u);
}

TEST_F(UndoManagerTest, AddingTwiceKeepsOneEntry)
{
   UndoManager manager;
   UndoAction* action = new CountingAction(&undos);
   action->addToManager(&manager);
   action->addToManager(&manager);
   EXPECT_EQ(manager.getUndoCount(), 1u);
}

TEST_F(UndoManagerTest, DefaultManagerIsMadeOnFirstUseAndReset)
{
   EXPECT_EQ(Sim::findObject("DefaultUndoManager"), nullptr);
   (new CountingAction(&undos))->addToManager(nullptr);
   // Passing a null manager above is what created and registered this one.
   UndoManager* first = dynamic_cast<UndoManager*>(Sim::findObject("DefaultUndoManager"));
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(first->getUndoCount(), 1u);
   // Deleted by a script, it is made again on the next use.
   first->deleteObject();
   EXPECT_EQ(CountingAction::sAlive, 0);
   // Asking for the default manager again builds a new, empty one.
   EXPECT_EQ(UndoManager::getDefaultManager().getUndoCount(), 0u);
   UndoManager::resetDefaultManager();
   EXPECT_EQ(Sim::findObject("DefaultUndoManager"), nullptr);
}

}  // namespace
