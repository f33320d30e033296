#pragma once
// Steps of the game's road that the home's own buttons will take once the
// home has them; until then the executable and the scripted player take them.
#include <optional>
#include <string_view>

#include "level/game_control.h"

namespace engine {
class World;
}

namespace app {

/// Answers the first-run consent screen as a player would: the age toggle
/// (16 or older, or 15 or younger), the acceptance, then Play. False while
/// the screen is not there or Play refuses.
bool answerConsent(engine::World& world, bool sixteenOrOlder);
/// Whether exactly one scene, of that name, is loaded.
bool onlyScene(engine::World& world, std::string_view name);
/// Nothing fades over the screen, so a touch reaches it.
bool fadeClear();
/// The home is loaded, bound to the controller and not fading.
bool homeReady(engine::World& world);
/// The home's Play, on `level` of that gameplay (absent: the level's own, as
/// the home's Play decides it): the loading screen plays the highest level
/// reached, so the level is made that. False (logged, nothing changed) for a
/// level the game cannot build, which the home does not offer.
bool pressPlay(int level, std::optional<GameControl::gamplayType> type = std::nullopt);

}  // namespace app
