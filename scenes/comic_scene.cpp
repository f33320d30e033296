/*
 * Builds the comic: a page picture, a skeleton with its timed clips, and under the skeleton one
 * panel with a hero for each entry of the layout. ComicPanels gets references to these pieces, and
 * Comic gets the skeleton and the four box sounds. The panels and the skeleton's object start
 * inactive.
 */
#include <cstddef>

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scenes/scene_parts.h"
#include "shell/comic.h"
#include "shell/comic_panels.h"

namespace scenes {
namespace {

// The comic's clips, each as long as the wait before the next one starts.
struct ComicClip {
  const char* name;
  float duration;
};
constexpr ComicClip kComicClips[] = {{"Comic_01", 2.f},   {"Comic_02", 1.333f},     {"Comic_03", 1.f},
                                     {"Comic_04", 1.5f},  {"Comic_05", 2.533f},     {"Comic_05_idle", 3.f}};

}  // namespace

void buildComic(engine::World& world, engine::Scene&) {
  namespace at = layout::comic;
  engine::GameObject& root = canvas(world);
  engine::GameObject& comicObject = uiObject(world, "Comic", &root);
  comicObject.addComponent<engine::AudioSource>().playOnAwake = false;
  picture(uiObject(world, "Page", &comicObject), "Comic/Page");
  engine::GameObject& skeletonObject = uiObject(world, "ComicSkeleton", &comicObject, at::pages);
  engine::SkeletonAnimation& skeleton = skeletonObject.addComponent<engine::SkeletonAnimation>();
  skeleton.ui = true;
  for (const ComicClip& c : kComicClips) skeleton.addAnimation(c.name, c.duration);
  // The skeleton's attachments: each panel's picture and its hero, posed by the clips.
  ComicPanels& art = skeletonObject.addComponent<ComicPanels>();
  art.skeleton.reset(&skeleton);
  // The index ties four lists together: entry i of kPanels, kBeats, panels and heroes belongs to
  // the same panel, so a change to one list must be made in the others.
  for (std::size_t i = 0; i < at::kPanels.size(); ++i) {
    const at::PanelArt& p = at::kPanels[i];
    engine::GameObject& panel = uiObject(world, p.clip, &skeletonObject, p.place);
    picture(panel, p.picture);
    panel.addComponent<engine::CanvasGroup>();
    // Only the last panel carries the burst. It is made before the hero, so the hero is drawn over
    // it.
    if (i + 1 == at::kPanels.size()) {
      engine::GameObject& burst = uiObject(world, "Burst", &panel, at::burst);
      picture(burst, "Comic/Burst");
      art.burst.reset(&burst);
    }
    engine::GameObject& hero = uiObject(world, "Hero", &panel, p.hero);
    engine::Image& heroImage = picture(hero, comic::kBeats[i].pose);
    art.panels[i].reset(&panel);
    art.heroes[i].reset(&heroImage);
    if (i == 0) art.caption.reset(&label(world, "Caption", panel, at::caption, at::captionText));
    // Hidden only once its children are in place.
    panel.setActive(false);
  }
  skeletonObject.setActive(false);
  Comic& comic = comicObject.addComponent<Comic>();
  comic.comicSkeleton.reset(&skeleton);
  comic.box1 = clip(world, "Comic/box1");
  comic.box2 = clip(world, "Comic/box2");
  comic.box3 = clip(world, "Comic/box3");
  comic.box4 = clip(world, "Comic/box4");
}

}  // namespace scenes
