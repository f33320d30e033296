/*
 * Registers the character sounds listed in `kClips` and fetches them by name. Both sides build the
 * same path prefix, so the two must change together. Names outside the table give null without
 * reaching the audio service.
 */
#include "story/character_clips.h"

#include <array>
#include <string>

#include "engine/audio.h"
#include "engine/world.h"

namespace character_clips {
namespace {
bool known(std::string_view name) {
  for (const Clip& c : kClips)
    if (c.name == name) return true;
  return false;
}
}  // namespace

void registerClips(engine::World& world) {
  engine::Audio& audio = world.service<engine::Audio>();
  for (const Clip& c : kClips) audio.registerClip("Sounds/Characters/" + std::string(c.name), c.length);
}

const engine::AudioClip* clip(engine::World& world, std::string_view name) {
  if (!known(name)) return nullptr;
  return world.service<engine::Audio>().loadClip("Sounds/Characters/" + std::string(name));
}

const engine::AudioClip* entry(engine::World& world, std::string_view name, int index) {
  // The index must fit one digit: "abc" with 3 becomes "abc3".
  if (index < 0 || index > 9) return nullptr;
  std::array<char, 32> buffer{};
  // Names of up to 30 characters fit; longer ones give null instead of being cut.
  if (name.size() + 2 > buffer.size()) return nullptr;
  name.copy(buffer.data(), name.size());
  buffer[name.size()] = static_cast<char>('0' + index);
  return clip(world, std::string_view(buffer.data(), name.size() + 1));
}

}  // namespace character_clips
