/*
 * Turns the clip a skeleton is playing into positions, scales, angles and pictures for the comic
 * page. The functions in the comic namespace are pure: they compute a pose from a beat and its
 * times and touch no object. ComicPanels looks up the current beat each frame in lateUpdate, asks
 * them for poses and writes the results to the scene objects. Clip time drives entrances and
 * moves, while the component's running seconds drive breathing and the burst's turn, so these do
 * not restart with each clip.
 */
#include "shell/comic_panels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ease.h"
#include "engine/game_object.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "shell/scene_layout.h"

namespace comic {
namespace {

constexpr float kTau = 6.2831853f;

float clamp01(float t) { return std::clamp(t, 0.f, 1.f); }
// The phase is a fraction of a whole turn, not radians: 0.25 starts the wave at its peak.
float wave(float seconds, float period, float phase = 0.f) { return std::sin(kTau * (seconds / period + phase)); }

// Works by address, so the beat must be an element of kBeats itself; a copy would give a
// meaningless index.
int indexOf(const Beat& beat) { return static_cast<int>(&beat - kBeats.data()); }

// The beat that brings a panel in.
int entryOf(int panel) {
  for (std::size_t i = 0; i < kBeats.size(); ++i)
    if (kBeats[i].panel == panel && kBeats[i].bringsIn) return static_cast<int>(i);
  return -1;
}

// Width and height change in opposite directions: at the wave's peak the scale is 0.992 by 1.016.
HeroPose breathe(int panel, float rest) {
  HeroPose p;
  // Each hero breathes a little out of step with the others.
  const float b = wave(rest, 1.7f, 0.23f * static_cast<float>(panel));
  p.scale = {1.f - 0.008f * b, 1.f + 0.016f * b};
  return p;
}

// Every move starts from the breathing pose and overrides only some fields, so whatever a case
// leaves alone keeps breathing. Once a timed part is over, the hero falls back to that pose
// without a special case.
HeroPose move(Move m, int panel, float t, float rest) {
  HeroPose p = breathe(panel, rest);
  switch (m) {
    case Move::StepIn: {
      // Through the door, then a start at what the flat looks like.
      p.offset.x = -38.f * (1.f - engine::evaluate(engine::Ease::OutCubic, clamp01(t / 0.6f)));
      if (t > 0.6f && t < 0.9f) {
        const float u = (t - 0.6f) / 0.3f;
        // A half sine over 0.3 s: the hop leaves the ground at 0.6 s, peaks at 12 pixels at 0.75 s
        // and lands at 0.9 s.
        p.offset.y = 12.f * std::sin(3.14159265f * u);
        p.scale = {0.97f, 1.05f};
      }
      break;
    }
    case Move::Walk: {
      // Up the pavement with the box, step by step.
      const float walk = clamp01(t / 1.1f);
      p.offset.x = -70.f * (1.f - engine::evaluate(engine::Ease::OutSine, walk));
      if (walk < 1.f) {
        // The absolute value turns each 0.9 s wave into two upward steps, while the tilt swings
        // once to either side.
        p.offset.y = 4.f * std::fabs(wave(t, 0.9f));
        p.angle = 3.f * wave(t, 0.9f);
      }
      break;
    }
    case Move::Look:
      // Looking from one room to the next.
      p.angle = 6.f * wave(t, 1.f) * (1.f - 0.5f * clamp01(t));
      p.offset.x = 3.f * wave(t, 1.f, 0.25f);
      break;
    case Move::Talk:
      p.offset.y = 3.f * std::fabs(wave(t, 0.4f));
      // Added to the breathing scale rather than replacing it.
      p.scale.y += 0.02f * wave(t, 0.2f);
      break;
    case Move::Jump:
      // Up with the hammer, and a squash on landing.
      if (t < 0.55f) {
        p.offset.y = 34.f * std::sin(3.14159265f * t / 0.55f);
        p.scale = {0.96f, 1.05f};
      } else if (t < 0.75f) {
        // The squash is deepest at 0.65 s, where the scale is 1.06 by 0.91, and is back to 1 at
        // 0.75 s.
        const float u = std::sin(3.14159265f * (t - 0.55f) / 0.2f);
        p.scale = {1.f + 0.06f * u, 1.f - 0.09f * u};
      }
      break;
    case Move::Breathe:
      break;
  }
  return p;
}

}  // namespace

// Returns a pointer into kBeats, which indexOf and the address comparison in burstPose rely on.
const Beat* beatOf(std::string_view clip) {
  for (const Beat& b : kBeats)
    if (clip == b.clip) return &b;
  return nullptr;
}

// A panel is hidden before its entry beat, animated during it and at rest afterwards. During
// "Comic_03" (index 2) panels 0 and 1 rest, panel 2 comes in and panel 3 is hidden.
PanelPose panelPose(int panel, const Beat& beat, float t) {
  PanelPose p;
  const int entry = entryOf(panel);
  const int now = indexOf(beat);
  if (entry < 0 || entry > now) return p;
  p.shown = true;
  if (entry < now) return p;
  const Beat& in = kBeats[static_cast<std::size_t>(entry)];
  const float u = clamp01(t / kEnterSeconds);
  p.offset = in.slideFrom * (1.f - engine::evaluate(engine::Ease::OutCubic, u));
  // OutBack overshoots, so the panel grows slightly past full size before settling at 1.
  p.scale = in.scaleFrom + (1.f - in.scaleFrom) * engine::evaluate(engine::Ease::OutBack, u);
  // Fully opaque at 35 percent of the entrance, about 0.16 s in, well before the slide ends.
  p.alpha = clamp01(u / 0.35f);
  return p;
}

HeroPose heroPose(int panel, const Beat& beat, float t, float rest) {
  if (!panelPose(panel, beat, t).shown) return {};
  const char* picture = nullptr;
  // The latest picture up to this beat wins. Panel 3 shows "Comic/HeroPhone" in "Comic_04" and
  // "Comic/HeroCheer" from "Comic_05" on, also through the idle clip, whose pose is null.
  for (int i = 0; i <= indexOf(beat); ++i) {
    const Beat& b = kBeats[static_cast<std::size_t>(i)];
    if (b.panel == panel && b.pose) picture = b.pose;
  }
  HeroPose p = beat.panel == panel ? move(beat.move, panel, t, rest) : breathe(panel, rest);
  p.picture = picture;
  return p;
}

// Before "Comic_05" the scale stays 0, which lateUpdate reads as hidden; during that clip the
// burst pops up in 0.4 s, and afterwards it pulses around full size.
BurstPose burstPose(const Beat& beat, float t, float rest) {
  BurstPose p;
  const Beat* cheer = beatOf("Comic_05");
  if (!cheer || indexOf(beat) < indexOf(*cheer)) return p;
  p.angle = 14.f * rest;
  p.scale =
      &beat == cheer ? engine::evaluate(engine::Ease::OutBack, clamp01(t / 0.4f)) : 1.f + 0.04f * wave(rest, 1.5f);
  return p;
}

}  // namespace comic

void ComicPanels::awake() {
  for (std::size_t i = 0; i < panels.size(); ++i) {
    if (engine::GameObject* panel = panels[i].get()) {
      panelRects_[i].reset(panel->getComponent<engine::RectTransform>());
      panelGroups_[i].reset(panel->getComponent<engine::CanvasGroup>());
    }
    if (engine::Image* hero = heroes[i].get()) heroRects_[i].reset(hero->gameObject().getComponent<engine::RectTransform>());
  }
  // Nothing of the page shows before its clip brings it.
  for (const engine::Ref<engine::GameObject>& panel : panels)
    if (panel) panel->setActive(false);
  if (burst) burst->setActive(false);
}

void ComicPanels::start() {
  if (engine::Text* text = caption.get()) {
    const std::string day = GameControl::inGameText("Day");
    text->text = day.empty() ? std::string() : day + " 1";
  }
}

void ComicPanels::lateUpdate() {
  const engine::SkeletonAnimation* s = skeleton.get();
  const engine::TrackEntry* entry = s ? s->current(0) : nullptr;
  const comic::Beat* beat = entry ? comic::beatOf(entry->animationName) : nullptr;
  if (!beat) return;
  // Advances only while a known clip plays, so the wait before the first clip does not count.
  seconds_ += world().deltaTime();
  const float t = entry->animationTime();
  // Poses are in reference pixels; this factor converts their offsets to the current screen.
  const float px = shell::layout::uiScale();
  for (int i = 0; i < comic::kPanels; ++i) {
    engine::GameObject* panel = panels[static_cast<std::size_t>(i)].get();
    if (!panel) continue;
    const comic::PanelPose pose = comic::panelPose(i, *beat, t);
    if (panel->activeSelf() != pose.shown) panel->setActive(pose.shown);
    if (!pose.shown) continue;
    if (engine::RectTransform* rt = panelRects_[static_cast<std::size_t>(i)].get())
      rt->setAnchoredPosition(pose.offset * px);
    panel->transform().setLocalScale(glm::vec3(pose.scale, pose.scale, 1.f));
    if (engine::CanvasGroup* group = panelGroups_[static_cast<std::size_t>(i)].get()) group->alpha = pose.alpha;
    engine::Image* hero = heroes[static_cast<std::size_t>(i)].get();
    if (!hero) continue;
    const comic::HeroPose h = comic::heroPose(i, *beat, t, seconds_);
    if (h.picture && hero->sprite != h.picture) hero->sprite = h.picture;
    if (engine::RectTransform* rt = heroRects_[static_cast<std::size_t>(i)].get()) rt->setAnchoredPosition(h.offset * px);
    hero->transform().setLocalEulerAngles(glm::vec3(0.f, 0.f, h.angle));
    hero->transform().setLocalScale(glm::vec3(h.scale, 1.f));
  }
  if (engine::GameObject* b = burst.get()) {
    const comic::BurstPose pose = comic::burstPose(*beat, t, seconds_);
    const bool shown = pose.scale > 0.f;
    if (b->activeSelf() != shown) b->setActive(shown);
    b->transform().setLocalScale(glm::vec3(pose.scale, pose.scale, 1.f));
    b->transform().setLocalEulerAngles(glm::vec3(0.f, 0.f, pose.angle));
  }
}
