/*
 * Keeps the process-wide service pointers that callers fetch through the EngineServices accessors.
 * Most slots start at a default object, and setting null returns to it, so their accessors can
 * hand out references. The canvas and the shape creator have no default and may be null. The
 * setters store the pointer and free nothing, so an installed service must outlive its use or be
 * replaced first.
 */
#include "core/engineServices.h"
#include <cstring>

namespace {

CanvasService* sCanvas = nullptr;

NetworkService sDefaultNetwork;
SimulationService sDefaultSimulation;
ActionMapService sDefaultActionMaps;
TextureService sDefaultTextures;
AudioService sDefaultAudio;
ScriptService sDefaultScript;

// Initialised with constant addresses, so these are set before any dynamic initialisation runs.
NetworkService* sNetwork = &sDefaultNetwork;
SimulationService* sSimulation = &sDefaultSimulation;
ActionMapService* sActionMaps = &sDefaultActionMaps;
TextureService* sTextures = &sDefaultTextures;
AudioService* sAudio = &sDefaultAudio;
ScriptService* sScript = &sDefaultScript;

ShapeResourceCreator sShapeCreator = nullptr;

}  // namespace

bool netGhostRegistrationFlag = false;

namespace EngineServices {

// Null until setCanvas installs one, so callers must test the result.
CanvasService* canvas() { return sCanvas; }
void setCanvas(CanvasService* canvas) { sCanvas = canvas; }

NetworkService& network() { return *sNetwork; }
void setNetwork(NetworkService* service) { sNetwork = service ? service : &sDefaultNetwork; }

SimulationService& simulation() { return *sSimulation; }
void setSimulation(SimulationService* service) { sSimulation = service ? service : &sDefaultSimulation; }

ActionMapService& actionMaps() { return *sActionMaps; }
void setActionMaps(ActionMapService* service) { sActionMaps = service ? service : &sDefaultActionMaps; }

TextureService& textures() { return *sTextures; }
void setTextures(TextureService* service) { sTextures = service ? service : &sDefaultTextures; }

AudioService& audio() { return *sAudio; }
void setAudio(AudioService* service) { sAudio = service ? service : &sDefaultAudio; }

ScriptService& script() { return *sScript; }
void setScript(ScriptService* service) { sScript = service ? service : &sDefaultScript; }

ShapeResourceCreator shapeResourceCreator() { return sShapeCreator; }
void setShapeResourceCreator(ShapeResourceCreator creator) { sShapeCreator = creator; }

}  // namespace EngineServices
