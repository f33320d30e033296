#pragma once
// The sounds of the home's curtain, task notice, task cards, task bar and prop gauge, by
// name under "Sounds/". The home scene registers them; the components play
// them through the world's audio service.
#include <string_view>

namespace engine {
struct AudioClip;
class World;
}

namespace home_clips {

struct Clip {
  std::string_view name;
  float length;  ///< seconds
};

/// Every clip the home plays, with its length.
inline constexpr Clip kClips[] = {
    {"fadeIn", 0.6f},          {"FadeInText", 0.4f},        {"FadeOut", 0.6f},
    {"startDay", 2.2f},        {"task_show_npcType", 0.7f}, {"task_show_propType", 0.7f},
    {"task_show_endDayType", 0.9f}, {"task_hide", 0.4f},    {"star_spend", 0.5f},
    {"propLoader", 1.5f},      {"propNotAvailable", 0.4f},  {"fillBar", 0.5f},
};

/// Registers every clip of kClips with the world's audio service.
void registerClips(engine::World& world);
/// The registered clip of a name, or none.
const engine::AudioClip* clip(engine::World& world, std::string_view name);
/// Plays a registered clip once at the origin (the home's sounds are not
/// placed); an unknown name plays nothing.
void play(engine::World& world, std::string_view name, float volume);
/// The clip's length in seconds, 0 for an unknown name.
float length(std::string_view name);

}  // namespace home_clips
