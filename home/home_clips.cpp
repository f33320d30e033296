/*
 * Resolves the home's sound names against the table kClips and passes them to the audio service.
 * Registration and lookup build the path with the same helper, so the two agree.
 */
#include "home/home_clips.h"

#include <string>

#include "engine/audio.h"
#include "engine/world.h"

namespace home_clips {
namespace {
std::string path(std::string_view name) { return "Sounds/" + std::string(name); }
}  // namespace

void registerClips(engine::World& world) {
  engine::Audio& audio = world.service<engine::Audio>();
  for (const Clip& c : kClips) audio.registerClip(path(c.name), c.length);
}

const engine::AudioClip* clip(engine::World& world, std::string_view name) {
  // Length 0 doubles as the mark of an unknown name, so a table entry needs a positive length to
  // be played.
  if (length(name) <= 0.f) return nullptr;
  return world.service<engine::Audio>().loadClip(path(name));
}

void play(engine::World& world, std::string_view name, float volume) {
  if (const engine::AudioClip* c = clip(world, name))
    world.service<engine::Audio>().playClipAtPoint(c, glm::vec3(0.f), volume);
}

float length(std::string_view name) {
  for (const Clip& c : kClips)
    if (c.name == name) return c.length;
  return 0.f;
}

}  // namespace home_clips
