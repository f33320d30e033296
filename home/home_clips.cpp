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

void play(engine::World& world, std::string_view name, float volume) {
  if (length(name) <= 0.f) return;
  engine::Audio& audio = world.service<engine::Audio>();
  if (const engine::AudioClip* clip = audio.loadClip(path(name))) audio.playClipAtPoint(clip, glm::vec3(0.f), volume);
}

float length(std::string_view name) {
  for (const Clip& c : kClips)
    if (c.name == name) return c.length;
  return 0.f;
}

}  // namespace home_clips
