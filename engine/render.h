#pragma once
// Rendering data models: colours, materials, mesh and sprite renderers, world
// text. Nothing is drawn here; a renderer reads these later.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/component.h"

namespace engine {

/// Linear RGBA, each channel nominally 0..1 (not clamped: tweens may overshoot).
struct Color {
  float r = 0.f;
  float g = 0.f;
  float b = 0.f;
  float a = 1.f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.f) : r(red), g(green), b(blue), a(alpha) {}

  constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr bool operator==(const Color&) const = default;

  static const Color white;
  static const Color black;
  static const Color clear;  ///< transparent black
  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color yellow;
  static const Color cyan;
  static const Color magenta;
  static const Color gray;
};

inline constexpr Color Color::white{1.f, 1.f, 1.f, 1.f};
inline constexpr Color Color::black{0.f, 0.f, 0.f, 1.f};
inline constexpr Color Color::clear{0.f, 0.f, 0.f, 0.f};
inline constexpr Color Color::red{1.f, 0.f, 0.f, 1.f};
inline constexpr Color Color::green{0.f, 1.f, 0.f, 1.f};
inline constexpr Color Color::blue{0.f, 0.f, 1.f, 1.f};
inline constexpr Color Color::yellow{1.f, 0.92f, 0.016f, 1.f};
inline constexpr Color Color::cyan{0.f, 1.f, 1.f, 1.f};
inline constexpr Color Color::magenta{1.f, 0.f, 1.f, 1.f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.f};

constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Color operator*(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
/// Per channel, `t` not clamped.
constexpr Color lerpUnclamped(const Color& from, const Color& to, float t) { return from + (to - from) * t; }

/// A shader with named colour, float and texture properties. Held through
/// std::shared_ptr so renderers can share it; copy it for a per-renderer instance.
class Material : public std::enable_shared_from_this<Material> {
 public:
  /// The main colour's property name.
  static constexpr std::string_view kMainColor = "_Color";

  explicit Material(std::string name = "Material", std::string shader = "Standard");
  Material(const Material& other);
  Material& operator=(const Material& other);

  static std::shared_ptr<Material> create(std::string name = "Material", std::string shader = "Standard");

  std::string name;
  std::string shaderName;
  std::string mainTexture;  ///< texture name; empty for none

  Color color() const { return getColor(kMainColor); }
  void setColor(const Color& c) { setColor(kMainColor, c); }

  bool hasColor(std::string_view property) const;
  /// Clear (with a log line) when the material has no such property.
  Color getColor(std::string_view property) const;
  void setColor(std::string_view property, const Color& c);

  bool hasFloat(std::string_view property) const;
  /// 0 (with a log line) when the material has no such property.
  float getFloat(std::string_view property) const;
  void setFloat(std::string_view property, float value);

  /// A texture property's offset (as "_MainTex"), in texture widths; (0, 0)
  /// until set.
  glm::vec2 getTextureOffset(std::string_view property) const;
  void setTextureOffset(std::string_view property, const glm::vec2& offset);

 private:
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, glm::vec2>> offsets_;
};

enum class ShadowCasting { Off, On };

/// Pixels: RGBA, 4 bytes a pixel, rows top-down. Loaded from a file or made
/// by the game at run time (a captured frame, a cut of it). `serial` names
/// these pixels to a texture cache: new pixels take a fresh one
/// (`nextPictureSerial`), so a replaced picture is never drawn from an old
/// upload; 0 is drawn uncached.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint64_t serial = 0;
  /// Columns of opaque black at the left and right edges that `rgba` does
  /// not hold (a capture reaching past the screen's sides): it holds the
  /// `heldWidth()` columns between them, row after row.
  int blackLeft = 0;
  int blackRight = 0;
  /// Bytes a held pixel takes: 4 (R, G, B, A), or 3 (R, G, B) for an opaque
  /// picture kept without its alpha.
  int channels = 4;
  bool empty() const { return width <= 0 || height <= 0; }
  int heldWidth() const { return width - blackLeft - blackRight; }
  /// Whether `rgba` holds every pixel its sizes name.
  bool holdsPixels() const {
    return !empty() && blackLeft >= 0 && blackRight >= 0 && heldWidth() >= 0 && (channels == 3 || channels == 4) &&
           rgba.size() >= static_cast<std::size_t>(heldWidth()) * static_cast<std::size_t>(height) *
                              static_cast<std::size_t>(channels);
  }
};

/// A fresh, non-zero serial.
std::uint64_t nextPictureSerial();

/// Base of every renderer: its material and draw ordering. `enabled` is the
/// component's own flag.
class Renderer : public Component {
 public:
  /// The material drawn with, possibly shared with other renderers.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void setSharedMaterial(std::shared_ptr<Material> m);
  /// This renderer's own material: on first use a copy of the shared one (a
  /// default material when there is none) replaces it, so changes stay local.
  Material& material();
  /// Installs `m` as this renderer's own material, without copying.
  void setMaterial(std::shared_ptr<Material> m);

  int sortingLayerID = 0;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  ShadowCasting shadowCastingMode = ShadowCasting::On;
  bool receiveShadows = true;
  /// Whether a camera sees it; the headless layer leaves it to whoever sets it.
  bool isVisible = true;

 private:
  std::shared_ptr<Material> material_;
  bool ownsMaterial_ = false;
};

class MeshRenderer final : public Renderer {};

class SpriteRenderer final : public Renderer {
 public:
  std::string sprite;  ///< sprite resource name; empty for none
  /// A picture made at run time, drawn in place of `sprite` at 100 pixels a
  /// unit; freed when the last holder lets it go.
  std::shared_ptr<const Picture> picture;
  Color color = Color::white;
  bool flipX = false;
  bool flipY = false;
};

enum class TextAlignment { Left, Center, Right };
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

/// Text drawn in the world, usually beside a MeshRenderer.
class TextMesh final : public Component {
 public:
  std::string text;
  Color color = Color::white;
  TextAlignment alignment = TextAlignment::Left;
  TextAnchor anchor = TextAnchor::UpperLeft;
  float characterSize = 1.f;  ///< world units per font unit
  std::string font;           ///< font resource name
  int fontSize = 0;           ///< points; 0 takes the font's own size
  FontStyle fontStyle = FontStyle::Normal;
  bool richText = true;
  int tabSize = 4;          ///< in spaces
  float lineSpacing = 1.f;  ///< in lines
  float offsetZ = 0.f;      ///< world units along the view
};

}  // namespace engine
