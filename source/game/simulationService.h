#pragma once
// The engine's simulation service (attached at start-up).
#include "core/engineServices.h"

/// The service over the simulation manager: start, end, time and the advance
/// of the event queue, and console lines evaluated at the next advance.
SimulationService& engineSimulationService();
