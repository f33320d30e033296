#pragma once
// Everything the game's scenes need registered before the first one loads:
// the scene builders of the shell and the templates of the folders they cannot
// reach (the power-up pieces). The executable, the scripted player and the
// scene tests all start from here.
namespace engine {
class World;
}  // namespace engine

namespace app {

void registerGame(engine::World& world);

}  // namespace app
