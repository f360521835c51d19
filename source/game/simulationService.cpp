// The simulation as the game shell sees it: start, end and the advance of
// simulated time on every time event.
#include "game/simulationService.h"
#include "console/objects/simManager.h"
#include "console/objects/simSet.h"

namespace {

class Simulation : public SimulationService
{
public:
   void init() override { Sim::init(); }
   void shutdown() override { Sim::shutdown(); }
   U32 getCurrentTime() override { return Sim::getCurrentTime(); }
   void advanceToTime(U32 targetTime) override
   {
      if (Sim::isInitialized())
         Sim::advanceToTime(targetTime);
   }
   bool getNextEventTime(U32* time) override
   {
      return Sim::isInitialized() && Sim::getNextEventTime(time);
   }
   void postConsoleEvaluation(const char* text) override
   {
      if (Sim::isInitialized())
         Sim::postCurrentEvent(new SimConsoleEvaluateEvent(text), Sim::getRootGroup());
   }
};

Simulation gSimulation;

// Attached during static initialisation, before the shell starts.
struct Attach
{
   Attach() { EngineServices::setSimulation(&gSimulation); }
} gAttach;

}  // namespace

SimulationService& engineSimulationService()
{
   return gSimulation;
}
