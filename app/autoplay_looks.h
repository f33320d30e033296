#pragma once
// What the scripted player checks of the home's looks as it plays: every
// picture a player is shown is one the window can draw. A task card and the
// new-task notice show their task's picture; the speaker's portrait shows its
// expression; every prop in an open room shows a look of its version, and a
// removed prop shows none.
#include <string>

namespace engine {
class World;
}

namespace app {

/// What is wrong with the home's looks now, naming it; empty when nothing is.
std::string homeLookFault(engine::World& world);

}  // namespace app
