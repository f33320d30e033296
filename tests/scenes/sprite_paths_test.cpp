// Every picture the shipped scenes and tables name is a PNG under assets/:
// the sprites of every object each registered scene builds (inactive ones too),
// of the level's effect and block templates, and of the goal icon, booster,
// portrait expression and task icon tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "economy/booster_store.h"
#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game_world.h"
#include "home/task_icon.h"
#include "hud/pickups.h"
#include "hud/vfx_templates.h"
#include "level/hint.h"
#include "level/tower_scene.h"
#include "story/portraits.h"

namespace {

using scenes_test::GameWorld;

void collect(const engine::GameObject& root, std::set<std::string>& names) {
  for (const engine::Image* i : root.getComponentsInChildren<engine::Image>(true))
    if (!i->sprite.empty()) names.insert(i->sprite);
  for (const engine::SpriteRenderer* r : root.getComponentsInChildren<engine::SpriteRenderer>(true))
    if (!r->sprite.empty()) names.insert(r->sprite);
  for (const BoosterStore* s : root.getComponentsInChildren<BoosterStore>(true))
    for (const std::string& n : s->imageBooster) names.insert(n);
  for (const PickupCoinAnimation* c : root.getComponentsInChildren<PickupCoinAnimation>(true))
    for (const std::string& n : c->sprites) names.insert(n);
}

std::set<std::string> namedSprites() {
  std::set<std::string> names;
  for (const std::string& scene : GameWorld::sceneNames()) {
    GameWorld game;
    game.load(scene);
    game.run(0.2f);
    for (engine::GameObject* g : game.objects()) collect(*g, names);
    std::vector<std::string> templates;
    for (const vfx_templates::Effect& e : vfx_templates::effects()) templates.push_back(vfx_templates::effectPath(e.name));
    for (int c = 0; c < tower_scene::kColourCount; ++c) templates.emplace_back(tower_scene::blockTemplatePath(c));
    for (const std::string& path : templates) {
      if (!game.world->hasTemplate(path)) continue;
      if (engine::GameObject* made = game.world->instantiate(*game.world->loadTemplate(path))) {
        collect(*made, names);
        game.world->destroy(made);
      }
    }
  }
  // The goal icons, by goal element id.
  for (int id = 0; id <= 1000; ++id)
    if (const std::string_view p = Hint::getPath(id); p != "_") names.emplace(p);
  // Every expression of every portrait, and the tasks' icons for every
  // character number and every kind of task that is not a prop's.
  for (int npc = 1; npc <= 5; ++npc)
    for (std::string_view e : AnimationNPcBehaviour::expressions(npc))
      names.insert(NPCBehaviour::GetNPCtoResources(npc) + "/" + std::string(e));
  for (int type : {1, 3, 4, 5, 6, 7, 8})
    for (int id = 0; id <= 6; ++id) names.insert(task_icon::of(type, id, nullptr).sprite);
  return names;
}

TEST(SpritePaths, EveryNamedPictureIsAPngUnderTheAssets) {
  const std::filesystem::path root = engine::resources().root();
  const std::set<std::string> names = namedSprites();
  EXPECT_GT(names.size(), 40u) << "the scenes and tables name their pictures";
  std::vector<std::string> missing;
  for (const std::string& n : names) {
    const std::filesystem::path file = root / (n + ".png");
    const std::optional<engine::Sprite> sprite = engine::Resources(root).loadSprite(n);
    if (!std::filesystem::is_regular_file(file) || !sprite || sprite->width <= 0 || sprite->height <= 0)
      missing.push_back(n);
  }
  EXPECT_EQ(missing, std::vector<std::string>{}) << "run scripts/make_pictures.py after adding a picture to its table";
}

}  // namespace
