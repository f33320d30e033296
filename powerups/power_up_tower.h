#pragma once
// What the power-up parts of the tower share: the level gates, the validity
// question that changes nothing, and the effect and sound cues of a shot.
#include <string_view>

#include <glm/glm.hpp>

#include "powerups/power_up_rules.h"

class Block;
class TowerControll;

namespace powerups {

/// The tower's group sizes with the game's level gates.
CreationRules creationRules(const TowerControll& tower);
/// The highest level reached (1 without a controller).
int maxLevelOf(const TowerControll& tower);

/// Whether a power-up hit may land on the block. Unlike the firing's own test
/// it neither advances a matcher nor charges a manual laser: previews, the
/// decal refresh and the plane search ask this one.
bool validForPowerUp(const Block& b);

/// A named effect of the particle registry at a world point, turned by Euler
/// angles (degrees): "paperPlaneFly", "paperPlaneCrash", "particleBlockHit",
/// or a booster's "shovel", "drillSmoke", "hammer", "powHitBlock".
void showEffect(std::string_view effect, const glm::vec3& at, const glm::vec3& euler = glm::vec3(0.f));
/// A clip at the sound controller, once.
void playClip(std::string_view clip, float volume);

class PowerUpSystemGO;
/// The level's booster machines, or null when the scene has none.
PowerUpSystemGO* machines(const TowerControll& tower);

}  // namespace powerups
