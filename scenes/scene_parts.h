#pragma once
// What the scene builders share: interface objects laid out in their parent,
// the root canvases, pictures, buttons and toggles, the scene's music, its copy
// of the game controller and of the fade overlay, the game-services object,
// and the builder of each scene (one file per scene).
#include "engine/render.h"
#include "shell/scene_layout.h"

namespace engine {
struct AudioClip;
class AudioSource;
class Button;
class GameObject;
class Image;
struct Scene;
class Toggle;
class World;
}  // namespace engine
class GameControl;

namespace scenes {

// The builders place the shell's components and layouts by their short names.
using namespace shell;
using layout::label;

const engine::AudioClip* clip(engine::World& world, const char* path);
engine::GameObject& uiObject(engine::World& world, const char* name, engine::GameObject* parent,
                             const layout::Place& at = layout::kFill);
engine::GameObject& canvas(engine::World& world, const char* name = "Canvas");
engine::GameObject& backdrop(engine::World& world, const char* name, engine::GameObject& parent, engine::Color color);
engine::Image& picture(engine::GameObject& g, const char* sprite, float alpha = 1.f);
engine::Button& button(engine::World& world, const char* name, engine::GameObject& parent, const layout::Place& at,
                       engine::Color color);
engine::Toggle& toggle(engine::World& world, const char* name, engine::GameObject& parent, const layout::Place& at);
engine::AudioSource& music(engine::World& world, const char* clipPath);
GameControl& controller(engine::World& world, engine::AudioSource* musicSource);
void fadeOverlay(engine::World& world);
void socialServices(engine::World& world);

void buildSplash(engine::World& world, engine::Scene&);         // splash_scene.cpp
void buildPolicy(engine::World& world, engine::Scene&);         // policy_scene.cpp
void buildComic(engine::World& world, engine::Scene&);          // comic_scene.cpp
void buildLoadingScreen(engine::World& world, engine::Scene&);  // loading_scene.cpp
void buildHome(engine::World& world, engine::Scene& scene);     // home_scene.cpp
void buildLevel(engine::World& world, engine::Scene& scene);    // level_scene.cpp

}  // namespace scenes
