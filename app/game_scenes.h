#pragma once
// Everything the game's scenes need registered before the first one loads:
// the shell's scene builders with the home's story objects installed. The
// executable, the scripted player and the scene tests all start from here.
namespace engine {
class World;
}  // namespace engine

namespace app {

void registerGame(engine::World& world);

}  // namespace app
