// The texture manager answers the game's texture kill and resurrect.
#include "core/engineServices.h"
#include "ygl/gTexManager.h"

namespace {

class GameTextureService : public TextureService
{
public:
   void kill() override { TextureManager::kill(); }
   void resurrect() override { TextureManager::resurrect(); }
};

GameTextureService sGameTextureService;

[[maybe_unused]] const bool sGameTextureServiceInstalled =
   (EngineServices::setTextures(&sGameTextureService), true);

}  // namespace
