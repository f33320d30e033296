#pragma once
// ComicPanels: the art the comic's skeleton poses. Its attachments are the
// page's four panels and the hero standing in each: every clip brings its
// panel in (sliding from its side of the page and growing to its place) and
// gives the panel's hero a pose and a move; the panels of earlier clips rest
// where they came to, their heroes breathing. The poses are read from what
// the skeleton plays, so the art follows the clips' times exactly.
#include <array>
#include <glm/glm.hpp>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace engine {
class GameObject;
class Image;
class SkeletonAnimation;
class Text;
}  // namespace engine

namespace comic {

inline constexpr int kPanels = 4;
/// Seconds a panel takes to come in; shorter than the shortest clip.
inline constexpr float kEnterSeconds = 0.45f;

/// How a hero moves through a clip.
enum class Move { StepIn, Walk, Look, Talk, Jump, Breathe };

/// One clip of the comic: the panel it is about (-1: none), whether it brings
/// that panel in and from where, and the hero's pose and move in it.
struct Beat {
  const char* clip;
  int panel;
  bool bringsIn;
  glm::vec2 slideFrom;  ///< reference pixels from the panel's place
  float scaleFrom;
  const char* pose;  ///< the hero's picture from this clip on; null keeps it
  Move move;
};

inline constexpr std::array<Beat, 6> kBeats{{
    {"Comic_01", 0, true, {0.f, 420.f}, 0.55f, "Comic/HeroSurprised", Move::StepIn},
    {"Comic_02", 1, true, {-320.f, 0.f}, 0.6f, "Comic/HeroCarry", Move::Walk},
    {"Comic_03", 2, true, {320.f, 0.f}, 0.6f, "Comic/HeroLook", Move::Look},
    {"Comic_04", 3, true, {0.f, -420.f}, 0.55f, "Comic/HeroPhone", Move::Talk},
    {"Comic_05", 3, false, {0.f, 0.f}, 1.f, "Comic/HeroCheer", Move::Jump},
    {"Comic_05_idle", -1, false, {0.f, 0.f}, 1.f, nullptr, Move::Breathe},
}};

// The first clips bring the panels in, one each, in order.
static_assert([] {
  for (int i = 0; i < kPanels; ++i)
    if (kBeats[static_cast<std::size_t>(i)].panel != i || !kBeats[static_cast<std::size_t>(i)].bringsIn) return false;
  return true;
}());

/// The beat of a clip; null for a clip the comic does not know.
const Beat* beatOf(std::string_view clip);

struct PanelPose {
  bool shown = false;
  glm::vec2 offset{0.f};  ///< reference pixels from its place
  float scale = 1.f;
  float alpha = 1.f;
};
/// Panel `panel` while the clip of `beat` has played `t` seconds.
PanelPose panelPose(int panel, const Beat& beat, float t);

struct HeroPose {
  const char* picture = nullptr;  ///< null: the hero has not come in yet
  glm::vec2 offset{0.f};          ///< reference pixels from its place
  float angle = 0.f;              ///< degrees about its feet, positive to the left
  glm::vec2 scale{1.f};
};
/// The hero of `panel` while the clip of `beat` has played `t` seconds;
/// `rest` is the comic's seconds so far, which keeps the resting heroes breathing.
HeroPose heroPose(int panel, const Beat& beat, float t, float rest);

/// The burst behind the last hero: its scale and turn (degrees).
struct BurstPose {
  float scale = 0.f;
  float angle = 0.f;
};
BurstPose burstPose(const Beat& beat, float t, float rest);

}  // namespace comic

class ComicPanels : public engine::Component {
 public:
  engine::Ref<engine::SkeletonAnimation> skeleton;
  std::array<engine::Ref<engine::GameObject>, comic::kPanels> panels;
  std::array<engine::Ref<engine::Image>, comic::kPanels> heroes;
  engine::Ref<engine::GameObject> burst;
  /// The first panel's caption: the story's first day.
  engine::Ref<engine::Text> caption;

  void awake() override;
  void start() override;
  void lateUpdate() override;

 private:
  float seconds_ = 0.f;  ///< since the first clip started
  // Found once: the panels are posed every frame of the page.
  std::array<engine::Ref<engine::RectTransform>, comic::kPanels> panelRects_;
  std::array<engine::Ref<engine::CanvasGroup>, comic::kPanels> panelGroups_;
  std::array<engine::Ref<engine::RectTransform>, comic::kPanels> heroRects_;
};
