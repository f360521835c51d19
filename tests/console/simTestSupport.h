#pragma once
// A running simulation for each test, with the console's output collected and
// helpers that call script functions and methods natively.
#include "console/interpreter/compiledEval.h"
#include "console/console.h"
#include "console/consoleEval.h"
#include "console/consoleRegistry.h"
#include "console/consoleExecute.h"
#include "console/objects/simManager.h"
#include "console/objects/simSet.h"
#include "core/frameAllocator.h"
#include "platform/stringTable.h"
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

class SimTest : public ::testing::Test
{
protected:
   static std::vector<std::string>& lines()
   {
      static std::vector<std::string> sLines;
      return sLines;
   }
   static void collect(ConsolePrintLevel, const char* line) { lines().push_back(line); }

   void SetUp() override
   {
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      Sim::init();
      lines().clear();
      Con::addConsumer(collect);
   }

   void TearDown() override
   {
      Con::removeConsumer(collect);
      Sim::shutdown();
   }

   /// Native functions and methods registered, and script text compiled and run.
   static void installScripts()
   {
      Con::registerCommandRecords();
      ConsoleParser::registerScriptParser();
      Interpreter::install();
      if (FrameAllocator::getHighWaterMark() == 0)
         FrameAllocator::init(0x300000);
   }

   /// True when some collected line equals text.
   static bool printed(const std::string& text)
   {
      for (const std::string& line : lines())
         if (line == text)
            return true;
      return false;
   }

   /// A global script function by name: fn(args...).
   static std::string call(std::initializer_list<const char*> args)
   {
      std::vector<const char*> argv(args);
      return Con::execute(S32(argv.size()), argv.data());
   }

   /// A script method on object: object.method(args...).
   static std::string method(SimObject* object, const char* name, std::initializer_list<const char*> args = {})
   {
      std::vector<const char*> argv;
      argv.push_back(name);
      argv.push_back("");
      argv.insert(argv.end(), args.begin(), args.end());
      return Con::execute(object, S32(argv.size()), argv.data());
   }

   /// A registered object of class T, optionally named, filed in group
   /// ("RootGroup" by default, so that shutdown ends it).
   template <class T>
   static T* make(const char* name = nullptr, SimGroup* group = nullptr, SimObjectId id = 0)
   {
      T* object = new T;
      if (id)
         object->setId(id);
      if (name)
         object->assignName(name);
      EXPECT_TRUE(object->registerObject());
      (group ? group : Sim::getRootGroup())->addObject(object);
      return object;
   }

   static std::string idText(SimObject* object) { return std::to_string(S32(object->getId())); }
};
