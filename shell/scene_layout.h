#pragma once
// Where the shell's screens put their widgets and how they look: rects as
// fractions of the parent's rect (so a screen of any size keeps its layout),
// fixed sizes and font sizes in pixels of a 540x960 portrait screen, scaled to
// the device screen when a scene is built.
//
// Only buttons and toggles catch touches; backdrops, panels and captions let
// presses through.
#include <array>

#include <glm/glm.hpp>

#include "engine/render.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Toggle;
class World;
}  // namespace engine

namespace shell::layout {

inline constexpr glm::vec2 kReferenceScreen{540.f, 960.f};

/// How many device pixels one reference pixel is: the smaller of the two
/// screen ratios, so reference layouts fit inside any screen.
float uiScale();

/// A rect as fractions of its parent's rect, widened by `size` and moved by
/// `offset` (reference pixels, scaled).
struct Place {
  glm::vec2 anchorMin{0.f, 0.f};
  glm::vec2 anchorMax{1.f, 1.f};
  glm::vec2 size{0.f, 0.f};
  glm::vec2 offset{0.f, 0.f};
  glm::vec2 pivot{0.5f, 0.5f};
};
inline constexpr Place kFill{};

/// A band across the parent from `bottom` to `top`, inset at the sides.
constexpr Place band(float bottom, float top, float left = 0.05f, float right = 0.95f) {
  return {{left, bottom}, {right, top}};
}

/// A fixed-size square centred on a point of the parent.
constexpr Place square(glm::vec2 at, float side) { return {at, at, {side, side}, {0.f, 0.f}, {0.5f, 0.5f}}; }

/// Puts the object's RectTransform where `p` says; the parent must already be
/// laid out, since the anchored position is kept in the local position.
void place(engine::GameObject& g, const Place& p);

enum class Touch { Ignore, Catch };

/// The object's Image (added when missing) as a flat panel.
engine::Image& panel(engine::GameObject& g, engine::Color color, Touch touch = Touch::Ignore);

struct TextStyle {
  int points;  ///< on the reference screen
  engine::TextAnchor alignment;
  engine::Color color;
};
/// Styles a caption; captions never catch touches.
void style(engine::Text& text, const TextStyle& s);

/// An interface object made under `parent` (already laid out) and put at `at`.
engine::GameObject& uiObject(engine::World& world, const char* name, engine::GameObject& parent,
                             const Place& at = kFill);
/// An interface object that is a flat panel.
engine::GameObject& panel(engine::World& world, const char* name, engine::GameObject& parent, const Place& at,
                          engine::Color color, Touch touch = Touch::Ignore);
/// An interface object that is a styled caption.
engine::Text& label(engine::World& world, const char* name, engine::GameObject& parent, const Place& at,
                    const TextStyle& style);

/// A toggle's face: a box at its left with a mark shown while it is on, and
/// room for the caption to its right (`captionPlace`).
void checkBox(engine::Toggle& toggle, engine::GameObject& box, engine::GameObject& mark);
inline constexpr Place kCheckBoxPlace{{0.f, 0.5f}, {0.f, 0.5f}, {34.f, 34.f}, {10.f, 0.f}, {0.f, 0.5f}};
inline constexpr Place kCheckMarkPlace{{0.2f, 0.2f}, {0.8f, 0.8f}};
inline constexpr Place kToggleCaptionPlace{{0.f, 0.f}, {1.f, 1.f}, {-60.f, -6.f}, {27.f, 0.f}};

namespace palette {
inline constexpr engine::Color backdrop{0.11f, 0.2f, 0.3f};
inline constexpr engine::Color card{0.97f, 0.95f, 0.9f};
inline constexpr engine::Color ink{0.14f, 0.15f, 0.2f};
inline constexpr engine::Color link{0.2f, 0.44f, 0.78f};
inline constexpr engine::Color choice{0.82f, 0.87f, 0.93f};
inline constexpr engine::Color box{1.f, 1.f, 1.f};
inline constexpr engine::Color mark{0.18f, 0.62f, 0.3f};
inline constexpr engine::Color play{0.2f, 0.66f, 0.32f};
inline constexpr engine::Color disabled{0.63f, 0.63f, 0.63f};
inline constexpr engine::Color disabledInk{0.86f, 0.86f, 0.86f};
inline constexpr engine::Color onButton{1.f, 1.f, 1.f};
inline constexpr engine::Color home{0.55f, 0.76f, 0.6f};
}  // namespace palette

namespace splash {
/// The game's mark, shown at 0.75 of this rect: its picture's size then.
inline constexpr Place logo{{0.5f, 0.5f}, {0.5f, 0.5f}, {560.f, 453.f}};
inline constexpr float kLogoStartScale = 0.5f;
}  // namespace splash

namespace policy {
inline constexpr Place card{{0.04f, 0.03f}, {0.96f, 0.97f}};
inline constexpr Place title{{0.08f, 0.86f}, {0.92f, 0.95f}};
inline constexpr Place subTitle{{0.08f, 0.73f}, {0.92f, 0.85f}};
inline constexpr Place policyLink{{0.14f, 0.635f}, {0.86f, 0.705f}};
inline constexpr Place termsLink{{0.14f, 0.545f}, {0.86f, 0.615f}};
inline constexpr Place ageQuestion{{0.08f, 0.455f}, {0.92f, 0.525f}};
inline constexpr Place age15{{0.08f, 0.36f}, {0.48f, 0.44f}};
inline constexpr Place age16{{0.52f, 0.36f}, {0.92f, 0.44f}};
inline constexpr Place accept{{0.08f, 0.22f}, {0.92f, 0.33f}};
inline constexpr Place play{{0.22f, 0.07f}, {0.78f, 0.16f}};

inline constexpr TextStyle titleText{34, engine::TextAnchor::MiddleCenter, palette::ink};
inline constexpr TextStyle bodyText{21, engine::TextAnchor::MiddleCenter, palette::ink};
inline constexpr TextStyle questionText{24, engine::TextAnchor::MiddleCenter, palette::ink};
inline constexpr TextStyle linkText{22, engine::TextAnchor::MiddleCenter, palette::onButton};
inline constexpr TextStyle choiceText{19, engine::TextAnchor::MiddleLeft, palette::ink};
inline constexpr TextStyle playText{32, engine::TextAnchor::MiddleCenter, palette::onButton};
inline constexpr TextStyle playDisabledText{32, engine::TextAnchor::MiddleCenter, palette::disabledInk};
}  // namespace policy

namespace comic {
/// The page keeps its shape on any screen, so its pictures keep theirs.
inline constexpr Place pages{{0.5f, 0.5f}, {0.5f, 0.5f}, {500.f, 900.f}};
/// A hero's place in its panel: feet on `at`, the picture `height` tall
/// (its canvas is wider and taller than the person, for the arms and what
/// they hold), turning about the feet.
constexpr Place hero(glm::vec2 at, float height) {
  return {at, at, {0.9f * height, 1.18f * height}, {0.f, 0.f}, {0.5f, 0.f}};
}
struct PanelArt {
  const char* clip;  ///< the clip that brings it in, also its object's name
  const char* picture;
  Place place;  ///< in the page
  Place hero;   ///< in the panel
};
inline constexpr std::array<PanelArt, 4> kPanels{{
    {"Comic_01", "Comic/Panel1", {{0.f, 0.69f}, {1.f, 1.f}}, hero({0.17f, 0.06f}, 160.f)},
    {"Comic_02", "Comic/Panel2", {{0.f, 0.355f}, {0.49f, 0.67f}}, hero({0.42f, 0.07f}, 150.f)},
    {"Comic_03", "Comic/Panel3", {{0.51f, 0.355f}, {1.f, 0.67f}}, hero({0.3f, 0.04f}, 150.f)},
    {"Comic_04", "Comic/Panel4", {{0.f, 0.f}, {1.f, 0.335f}}, hero({0.27f, 0.05f}, 165.f)},
}};
/// The first panel's caption, on the box its picture draws.
inline constexpr Place caption{{0.024f, 0.857f}, {0.224f, 0.961f}};
inline constexpr TextStyle captionText{17, engine::TextAnchor::MiddleCenter, palette::ink};
/// The burst behind the last panel's hero.
inline constexpr Place burst = square({0.27f, 0.42f}, 180.f);
}  // namespace comic

namespace loading {
inline constexpr Place shade{{0.f, 0.f}, {1.f, 0.35f}};
/// The game's mark, popped in to 0.627 of this rect: its picture's size then.
inline constexpr Place logo{{0.5f, 0.6f}, {0.5f, 0.6f}, {670.f, 543.f}};
inline constexpr float kLogoStartScale = 0.25f;
inline constexpr Place spinnerOuter = square({0.5f, 0.2f}, 90.f);
inline constexpr Place spinnerInner = square({0.5f, 0.2f}, 54.f);
inline constexpr Place caption{{0.1f, 0.07f}, {0.9f, 0.13f}};
inline constexpr TextStyle captionText{26, engine::TextAnchor::MiddleCenter, palette::onButton};
}  // namespace loading

namespace exitWindow {
inline constexpr Place body{{0.1f, 0.36f}, {0.9f, 0.64f}};
inline constexpr Place title{{0.05f, 0.72f}, {0.95f, 0.95f}};
inline constexpr Place description{{0.05f, 0.42f}, {0.95f, 0.7f}};
inline constexpr Place yes{{0.05f, 0.08f}, {0.47f, 0.34f}};
inline constexpr Place no{{0.53f, 0.08f}, {0.95f, 0.34f}};
inline constexpr TextStyle titleText{32, engine::TextAnchor::MiddleCenter, palette::ink};
inline constexpr TextStyle bodyText{22, engine::TextAnchor::MiddleCenter, palette::ink};
inline constexpr TextStyle buttonText{26, engine::TextAnchor::MiddleCenter, palette::onButton};
}  // namespace exitWindow

namespace share {
// A banner over the top of the level's picture while it is grabbed for sharing.
inline constexpr Place overlay{{0.1f, 0.86f}, {0.9f, 0.95f}};
inline constexpr TextStyle title{44, engine::TextAnchor::MiddleCenter, palette::ink};
}  // namespace share

namespace saveNotice {
// A strip across the top of the screen.
inline constexpr Place panel{{0.05f, 1.f}, {0.95f, 1.f}, {0.f, 56.f}, {0.f, -48.f}, {0.5f, 1.f}};
inline constexpr TextStyle text{22, engine::TextAnchor::MiddleCenter, palette::ink};
}  // namespace saveNotice

}  // namespace shell::layout
