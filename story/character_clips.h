#pragma once
// The room characters' sounds, by name under "Sounds/Characters/": footsteps
// per character, the persons' states, the cat's, the tools' tap and the story
// scenes' lift, crash and burst pipe, and the task scenes' bath and call of
// the cat. Lists (`walk`, `tired`, `meow`) are indexed entries; a missing
// entry plays nothing.
#include <string_view>

namespace engine {
struct AudioClip;
class World;
}

namespace character_clips {

struct Clip {
  std::string_view name;
  float length;  ///< seconds
};

inline constexpr Clip kClips[] = {
    {"walk0", 0.5f},  {"walk1", 0.5f},     {"walk2", 0.5f},        {"walk3", 0.5f},     {"walk4", 0.5f},
    {"walk5", 0.5f},  {"angry", 0.8f},     {"chat", 1.2f},         {"clap", 1.0f},      {"diva", 0.8f},
    {"euphoric", 0.8f}, {"frustration", 0.8f}, {"greet", 0.6f},    {"handsOnHips", 0.6f}, {"happy", 0.6f},
    {"laugh", 1.0f},  {"nag", 0.7f},       {"sayNo", 0.6f},        {"stretch", 0.9f},   {"surprise", 0.5f},
    {"think", 0.8f},  {"tired0", 0.9f},    {"tired1", 0.9f},       {"tired_plus", 1.2f}, {"purr", 1.0f},
    {"affectionate", 0.8f}, {"eat", 1.0f}, {"meow0", 0.5f},        {"meow1", 0.6f},     {"lickLegs", 1.0f},
    {"run_cat", 0.4f}, {"walk_cat", 0.5f}, {"shake", 0.6f},        {"snuggle", 0.8f},   {"scared", 0.6f},
    {"tap", 0.15f},   {"elevator", 1.2f},   {"propDemolition", 1.5f}, {"brokenPipeline", 1.4f},
    {"washCat", 2.5f}, {"callCat", 1.0f},
};

void registerClips(engine::World& world);
/// The clip of `name`, none when it is not one of ours or not registered.
const engine::AudioClip* clip(engine::World& world, std::string_view name);
/// Entry `index` of the list `name` ("walk", "tired", "meow"): none outside it.
const engine::AudioClip* entry(engine::World& world, std::string_view name, int index);

}  // namespace character_clips
