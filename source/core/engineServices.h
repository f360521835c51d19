#pragma once
// What the game shell calls in the canvas, networking, the simulation, the action maps,
// the texture manager, sound and the script engine.
//
// Each of those subsystems attaches its implementation with the matching set call once
// it exists; until then a default that does nothing answers (set null to restore it).
// The canvas is the exception: it is null until a canvas is created, and every caller
// tests for it.
#include "platform/event.h"
#include "platform/platformNet.h"

class Stream;
class ResourceInstance;

/// The root control of the GUI.
class CanvasService
{
public:
   virtual ~CanvasService() = default;
   /// Runs the pre-render pass; unless preRenderOnly, also renders the control tree and,
   /// when swapBuffers, swaps the display buffers.
   virtual void renderFrame(bool preRenderOnly, bool swapBuffers) = 0;
   /// True when the canvas consumed the event.
   virtual bool processInputEvent(const InputEvent& event) = 0;
   virtual void processMouseMoveEvent(const MouseMoveEvent& event) = 0;
   /// Marks the whole canvas for repainting.
   virtual void resetUpdateRegions() = 0;
};

/// The network layer: the UDP poll, the connections and the script TCP objects.
class NetworkService
{
public:
   virtual ~NetworkService() = default;
   /// Polls the UDP socket, posting a PacketReceiveEvent per datagram.
   virtual void process() { Net::process(); }
   /// Moves the pending dirty masks of ghosted objects into every connection.
   virtual void collectDirtyMasks() {}
   /// Lets every connection to a client send a packet when its rate allows.
   virtual void sendPacketsToClients() {}
   /// Lets every connection to a server send a packet when its rate allows.
   virtual void sendPacketsToServer() {}
   /// Resends pending connection requests and drops timed-out connections.
   virtual void checkTimeouts() {}
   /// The game ends (after "onExit"): every connection ends, its peer told.
   virtual void closeAtExit() {}
   /// Dispatches one received datagram.
   virtual void processPacketReceiveEvent(const PacketReceiveEvent& event) {}
   // The script TCP objects, found by socket tag.
   virtual void processConnectionAcceptEvent(const ConnectionAcceptEvent& event) {}
   virtual void processConnectedReceiveEvent(const ConnectedReceiveEvent& event) {}
   virtual void processConnectionStateEvent(const ConnectionStateEvent& event) {}
};

/// The simulation: simulated time and its event queue.
class SimulationService
{
public:
   virtual ~SimulationService() = default;
   /// Starts the simulation (time 0, the event queue, the root group and named sets).
   virtual void init() {}
   /// Deletes every registered object and pending event.
   virtual void shutdown() {}
   /// The current simulated time, read under the simulation's time lock.
   virtual U32 getCurrentTime() { return 0; }
   /// Runs every scheduled event due by targetTime, in time order.
   virtual void advanceToTime(U32 targetTime) {}
   /// The time of the earliest scheduled event; false when none is scheduled.
   virtual bool getNextEventTime(U32* time) { return false; }
   /// Schedules an evaluation of text at the current simulated time, so that it runs in
   /// the next advance of simulated time.
   virtual void postConsoleEvaluation(const char* text) {}
};

/// The action maps: "GlobalActionMap" and the set of active maps.
class ActionMapService
{
public:
   virtual ~ActionMapService() = default;
   /// Creates "GlobalActionMap" and makes it the first active map.
   virtual void createGlobalActionMap() {}
   /// Offers the event to "GlobalActionMap"; true when it handled it.
   virtual bool processGlobal(const InputEvent& event) { return false; }
   /// Offers the event to the other active maps, most recently pushed first, up to the
   /// first that handles it; true when one did.
   virtual bool processActive(const InputEvent& event) { return false; }
};

/// The texture manager's response to the display device going away and coming back.
class TextureService
{
public:
   virtual ~TextureService() = default;
   virtual void kill() {}
   virtual void resurrect() {}
};

/// The sound layer's periodic update of its sources.
class AudioService
{
public:
   virtual ~AudioService() = default;
   /// Distance gains, release of stopped sources, source scores, looping sources and
   /// streaming sources, in that order.
   virtual void update() {}
   /// Closes the sound layer at exit: sounds still playing give back their
   /// sources and buffers.
   virtual void closeAtExit() {}
};

/// The script engine's part in start-up and shutdown.
class ScriptService
{
public:
   virtual ~ScriptService() = default;
   /// Runs the entry script; false when there is none.
   virtual bool runEntryScript(S32 argc, const char** argv) { return true; }
   /// Calls the script function "onExit".
   virtual void callOnExit() {}
};

/// Creates a loaded shape resource from a stream positioned at the start of a shape
/// file; null when the file cannot be read.
typedef ResourceInstance* (*ShapeResourceCreator)(Stream& stream);

namespace EngineServices {

CanvasService* canvas();
void setCanvas(CanvasService* canvas);

NetworkService& network();
void setNetwork(NetworkService* service);

SimulationService& simulation();
void setSimulation(SimulationService* service);

ActionMapService& actionMaps();
void setActionMaps(ActionMapService* service);

TextureService& textures();
void setTextures(TextureService* service);

AudioService& audio();
void setAudio(AudioService* service);

ScriptService& script();
void setScript(ScriptService* service);

/// The resource creator of ".kqf" shape files; null until the shape code provides one.
ShapeResourceCreator shapeResourceCreator();
void setShapeResourceCreator(ShapeResourceCreator creator);

}  // namespace EngineServices

/// Set by a network connection around the registration of each ghost-always object it
/// receives; sound profiles look up their buffers during preload only while it is set.
extern bool netGhostRegistrationFlag;
