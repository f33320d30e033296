#include "app/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <limits>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/painter.h"
#include "app/png_writer.h"
#include "app/skeleton_rig.h"
#include "app/text_painter.h"
#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/resources.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace app {
namespace {

using engine::TextAlignment;

// Grows as more pieces get objects of their own.
constexpr Marker kMarkers[] = {
    // Power-up pieces.
    {"HorizontalRockets", GlyphShape::Cross, {1.f, 1.f, 1.f}},
    {"VerticalRockets", GlyphShape::Cross, {1.f, 1.f, 1.f}},
    {"Bomb", GlyphShape::Disc, {0.12f, 0.12f, 0.14f}},
    {"ColorRoller", GlyphShape::Ring, {1.f, 1.f, 1.f}},
    {"PaperPlane", GlyphShape::Star, {1.f, 1.f, 1.f}},
    // Obstacle and goal pieces.
    {"bubble", GlyphShape::Ring, {0.7f, 0.9f, 1.f}},
    {"ball", GlyphShape::Disc, {0.95f, 0.95f, 0.95f}},
    {"ice", GlyphShape::Cross, {0.75f, 0.92f, 1.f}},
    {"jail", GlyphShape::Cross, {0.3f, 0.3f, 0.35f}},
    {"prisoner", GlyphShape::Disc, {0.55f, 0.35f, 0.2f}},
    {"star", GlyphShape::Star, {1.f, 0.85f, 0.2f}},
    {"reward", GlyphShape::Star, {1.f, 0.85f, 0.2f}},
    {"jelly", GlyphShape::Ring, {1.f, 0.5f, 0.75f}},
};

constexpr std::string_view kRichTags[] = {"b", "i", "color", "size", "material", "quad"};

// A text mesh line is this many world units tall per point of font size, per
// unit of character size.
constexpr float kTextMeshUnitsPerPoint = 0.1f;
constexpr int kTextMeshDefaultPoints = 13;
// Sprite pixels per world unit.
constexpr float kSpritePixelsPerUnit = 100.f;
// A glyph's radius in world units at scale 1.
constexpr float kGlyphRadius = 0.07f;
constexpr float kAmbient = 0.35f;
constexpr float kDiffuse = 0.65f;
// A material's tint property, laid over its main colour.
constexpr std::string_view kTint = "_Colortint";

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <class T>
using StringMap = std::unordered_map<std::string, T, StringHash, std::equal_to<>>;

// The light comes over the viewer's left shoulder, fixed to the view so the
// side of the tower the player faces is always lit while the camera orbits.
const glm::vec3 kToLight = glm::normalize(glm::vec3(-0.45f, 0.6f, -0.65f));

// ---- projection -------------------------------------------------------------

struct View {
  glm::vec3 position{0.f};
  glm::quat toViewRotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 forward{0.f, 0.f, 1.f};
  bool orthographic = false;
  float tanHalfFov = 0.f;
  float orthographicSize = 5.f;
  float aspect = 1.f;
  float nearClip = 0.3f;
  float farClip = 1000.f;
  float width = 0.f;
  float height = 0.f;

  glm::vec3 toView(const glm::vec3& world) const { return toViewRotation * (world - position); }
  float halfHeightAt(float depth) const { return orthographic ? orthographicSize : depth * tanHalfFov; }
  /// A view-space point in front of the near plane, in framebuffer pixels.
  glm::vec2 project(const glm::vec3& v) const {
    const float halfH = halfHeightAt(v.z);
    const float halfW = halfH * aspect;
    return {(v.x / halfW * 0.5f + 0.5f) * width, (0.5f - v.y / halfH * 0.5f) * height};
  }
  /// Framebuffer pixels per world unit, across the view, at a depth.
  float pixelsPerUnit(float depth) const { return height / (2.f * halfHeightAt(depth)); }
};

View makeView(const engine::Camera& cam, const Painter& fb) {
  const engine::Transform& t = cam.transform();
  View v;
  v.position = t.position();
  const glm::quat rotation = t.rotation();
  v.toViewRotation = glm::inverse(rotation);
  v.forward = rotation * glm::vec3(0.f, 0.f, 1.f);
  v.orthographic = cam.orthographic;
  v.tanHalfFov = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
  v.orthographicSize = cam.orthographicSize;
  v.aspect = cam.aspect();
  v.nearClip = cam.nearClipPlane;
  v.farClip = cam.farClipPlane;
  v.width = static_cast<float>(fb.width());
  v.height = static_cast<float>(fb.height());
  return v;
}

constexpr int kMaxPolygon = 8;

// Keeps the part of a view-space polygon at or beyond the near plane.
int clipNear(const glm::vec3* in, int count, float nearZ, glm::vec3* out) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const glm::vec3& a = in[i];
    const glm::vec3& b = in[(i + 1) % count];
    const bool aIn = a.z >= nearZ;
    const bool bIn = b.z >= nearZ;
    if (aIn) out[n++] = a;
    if (aIn != bIn && n < kMaxPolygon) out[n++] = a + (b - a) * ((nearZ - a.z) / (b.z - a.z));
  }
  return n;
}

// ---- draw list --------------------------------------------------------------

enum class ItemKind : std::uint8_t { Polygon, Glyph, Sprite, Label, Canvas };

struct DrawItem {
  int layer;    ///< 0: the scene, painted by depth; 1: overlay canvases
  float depth;  ///< along the view; larger is painted first
  int sortingOrder;
  std::uint32_t order;  ///< insertion, for a stable result
  ItemKind kind;
  std::uint32_t index;
};

struct Polygon {
  std::array<glm::vec2, kMaxPolygon> points;
  int count;
  engine::Color color;
};

struct Glyph {
  glm::vec2 centre;
  float radius;  ///< pixels
  GlyphShape shape;
  engine::Color color;
  const engine::GameObject* box;  ///< the box it marks; null for none
  std::uint32_t item;             ///< its draw item
};

bool drawsBox(const engine::GameObject& g) {
  const auto* mesh = g.getComponent<engine::MeshRenderer>();
  return mesh && mesh->enabled() && g.activeInHierarchy() && !g.getComponent<engine::TextMesh>();
}

// The box a marker sits on: its own, its parent's or a sibling's.
const engine::GameObject* markedBox(const engine::GameObject& obj) {
  if (drawsBox(obj)) return &obj;
  const engine::GameObject* parent = obj.parent();
  if (!parent) return nullptr;
  if (drawsBox(*parent)) return parent;
  for (const engine::GameObject* sibling : parent->children())
    if (sibling != &obj && drawsBox(*sibling)) return sibling;
  return nullptr;
}

struct SpriteQuad {
  std::array<glm::vec2, kMaxPolygon> points;  ///< top-left, top-right, bottom-right, bottom-left when unclipped
  int count;
  engine::Color color;
  const PixelImage* image;  ///< null: a flat quad
  const std::string* file = nullptr;  ///< when pictures are not kept: the sprite decoded as it is painted
};

struct Label {
  glm::vec2 anchorPoint;
  int pixelSize;
  const engine::TextMesh* mesh;
};

struct CanvasLayer {
  const engine::Canvas* canvas;
  bool projected;  ///< world-space: corners go through the camera
};

// Fractions of a text block's size from its top-left corner to its anchor.
glm::vec2 anchorFraction(engine::TextAnchor a) {
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

// ---- glyphs -----------------------------------------------------------------

void drawGlyph(Painter& fb, const Glyph& g) {
  constexpr int kSides = 20;
  constexpr float kTau = 6.2831853f;
  auto at = [&](float angle, float r) { return g.centre + glm::vec2(std::cos(angle), -std::sin(angle)) * r; };
  switch (g.shape) {
    case GlyphShape::Disc: {
      std::array<glm::vec2, kSides> pts;
      for (int i = 0; i < kSides; ++i) pts[i] = at(kTau * static_cast<float>(i) / kSides, g.radius);
      fb.fillConvex(pts, g.color);
      break;
    }
    case GlyphShape::Ring:
      for (int i = 0; i < kSides; ++i) {
        const float a0 = kTau * static_cast<float>(i) / kSides;
        const float a1 = kTau * static_cast<float>(i + 1) / kSides;
        const std::array<glm::vec2, 4> quad = {at(a0, g.radius), at(a1, g.radius), at(a1, g.radius * 0.6f),
                                               at(a0, g.radius * 0.6f)};
        fb.fillConvex(quad, g.color);
      }
      break;
    case GlyphShape::Cross:
      for (float a : {kTau / 8.f, kTau * 3.f / 8.f}) {
        const glm::vec2 along = glm::vec2(std::cos(a), -std::sin(a)) * g.radius;
        const glm::vec2 across = glm::vec2(std::sin(a), std::cos(a)) * (g.radius * 0.2f);
        const std::array<glm::vec2, 4> bar = {g.centre - along - across, g.centre + along - across,
                                              g.centre + along + across, g.centre - along + across};
        fb.fillConvex(bar, g.color);
      }
      break;
    case GlyphShape::Star: {
      std::array<glm::vec2, 5> inner;
      for (int i = 0; i < 5; ++i)
        inner[i] = at(kTau / 4.f + kTau / 10.f + kTau * static_cast<float>(i) / 5.f, g.radius * 0.42f);
      fb.fillConvex(inner, g.color);
      for (int i = 0; i < 5; ++i) {
        const std::array<glm::vec2, 3> tip = {at(kTau / 4.f + kTau * static_cast<float>(i) / 5.f, g.radius), inner[i],
                                              inner[(i + 4) % 5]};
        fb.fillConvex(tip, g.color);
      }
      break;
    }
  }
}

// ---- filled images ----------------------------------------------------------

// The part of a rect a radial fill shows, as triangles from its centre. `c0`,
// `c1`, `c3` are the rect's bottom-left, bottom-right and top-left corners in
// pixels; angles are measured in the rect's own units so a wide rect fills evenly.
void fillRadial(Painter& fb, const glm::vec2& c0, const glm::vec2& c1, const glm::vec2& c3, float w, float h,
                engine::FillMethod method, bool clockwise, float amount, const engine::Color& color) {
  if (w <= 0.f || h <= 0.f || amount <= 0.f) return;
  glm::vec2 centre{w * 0.5f, h * 0.5f};
  float start = 90.f;
  float sweep = 360.f;
  if (method == engine::FillMethod::Radial180) {
    centre = {w * 0.5f, 0.f};
    start = clockwise ? 180.f : 0.f;
    sweep = 180.f;
  } else if (method == engine::FillMethod::Radial90) {
    centre = {0.f, 0.f};
    start = clockwise ? 90.f : 0.f;
    sweep = 90.f;
  }
  const float dir = clockwise ? -1.f : 1.f;
  const float total = sweep * std::min(amount, 1.f);
  auto toPixels = [&](const glm::vec2& local) { return c0 + (c1 - c0) * (local.x / w) + (c3 - c0) * (local.y / h); };
  auto boundary = [&](float offset) {
    const float a = glm::radians(start + dir * offset);
    const glm::vec2 d{std::cos(a), std::sin(a)};
    constexpr float kEps = 1e-5f;
    float t = std::numeric_limits<float>::max();
    if (d.x > kEps) t = std::min(t, (w - centre.x) / d.x);
    if (d.x < -kEps) t = std::min(t, -centre.x / d.x);
    if (d.y > kEps) t = std::min(t, (h - centre.y) / d.y);
    if (d.y < -kEps) t = std::min(t, -centre.y / d.y);
    return centre + d * t;
  };
  // Between consecutive offsets no corner lies, so each piece is an exact triangle.
  std::array<float, 6> offsets{};
  int n = 0;
  offsets[n++] = 0.f;
  for (const glm::vec2& corner : {glm::vec2(0.f, 0.f), glm::vec2(w, 0.f), glm::vec2(w, h), glm::vec2(0.f, h)}) {
    const glm::vec2 d = corner - centre;
    if (glm::length(d) < 1e-4f) continue;
    float off = (glm::degrees(std::atan2(d.y, d.x)) - start) * dir;
    off = std::fmod(std::fmod(off, 360.f) + 360.f, 360.f);
    if (!(off > 0.f && off < total)) continue;
    int i = n++;
    for (; i > 1 && offsets[i - 1] > off; --i) offsets[i] = offsets[i - 1];
    offsets[i] = off;
  }
  offsets[n++] = total;
  const glm::vec2 c = toPixels(centre);
  for (int i = 0; i + 1 < n; ++i) {
    const std::array<glm::vec2, 3> tri = {c, toPixels(boundary(offsets[i])), toPixels(boundary(offsets[i + 1]))};
    fb.fillConvex(tri, color);
  }
}

}  // namespace

std::span<const Marker> markers() { return kMarkers; }

namespace {
// Bit n set: some marker's name is n characters long, or starts with the nth
// letter. Most objects' names and tags fail one of them and skip the comparisons.
constexpr std::uint64_t kMarkerLengths = [] {
  std::uint64_t bits = 0;
  for (const Marker& m : kMarkers) bits |= std::uint64_t{1} << m.name.size();
  return bits;
}();
constexpr std::uint32_t kMarkerInitials = [] {
  std::uint32_t bits = 0;
  for (const Marker& m : kMarkers) bits |= std::uint32_t{1} << ((m.name[0] | 0x20) - 'a');
  return bits;
}();

bool mayBeMarker(std::string_view s) {
  if (s.empty() || s.size() >= 64 || !((kMarkerLengths >> s.size()) & 1u)) return false;
  const unsigned letter = static_cast<unsigned>(s[0] | 0x20) - 'a';
  return letter < 26 && ((kMarkerInitials >> letter) & 1u);
}
}  // namespace

const Marker* markerFor(const engine::GameObject& obj) {
  if (!mayBeMarker(obj.name()) && !mayBeMarker(obj.tag())) return nullptr;
  for (const Marker& m : kMarkers)
    if (equalsIgnoreCase(obj.name(), m.name) || equalsIgnoreCase(obj.tag(), m.name)) return &m;
  return nullptr;
}

void stripRichText(std::string_view text, std::string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
        const std::string_view name = tag.substr(0, tag.find('='));
        const bool known = std::any_of(std::begin(kRichTags), std::end(kRichTags),
                                       [&](std::string_view t) { return equalsIgnoreCase(name, t); });
        if (known && tag.find('<') == std::string_view::npos) {
          i = close + 1;
          continue;
        }
      }
    }
    out.push_back(text[i++]);
  }
}

namespace {

// What an object draws with, in the scene or as a widget, from one pass
// over its components: the drawing types are final, so an exact type check
// is the cast.
struct Drawables {
  const engine::Canvas* canvas = nullptr;
  const engine::TextMesh* label = nullptr;
  const engine::MeshRenderer* mesh = nullptr;
  const engine::SpriteRenderer* sprite = nullptr;
  const engine::SkeletonAnimation* skeleton = nullptr;
  const engine::RectTransform* rect = nullptr;
  const engine::CanvasGroup* group = nullptr;
  const engine::Image* image = nullptr;
  const engine::Text* text = nullptr;
  const engine::ParticleSystem* particles = nullptr;
};

struct SceneNode {
  engine::GameObject* obj;
  Drawables d;
  const Marker* marker;
  std::uint32_t end;  ///< the index after its tree's nodes
};

Drawables drawablesOf(const engine::GameObject& obj) {
  static_assert(std::is_final_v<engine::Canvas> && std::is_final_v<engine::TextMesh> &&
                std::is_final_v<engine::MeshRenderer> && std::is_final_v<engine::SpriteRenderer> &&
                std::is_final_v<engine::SkeletonAnimation> && std::is_final_v<engine::RectTransform> &&
                std::is_final_v<engine::CanvasGroup> && std::is_final_v<engine::Image> && std::is_final_v<engine::Text> &&
                std::is_final_v<engine::ParticleSystem>);
  Drawables d;
  const auto first = [](auto*& slot, const engine::Component* c) {
    if (!slot) slot = static_cast<std::remove_reference_t<decltype(slot)>>(c);
  };
  for (const std::unique_ptr<engine::Component>& owned : obj.components()) {
    const engine::Component* c = owned.get();
    if (c->destroyed()) continue;
    const std::type_info& type = typeid(*c);
    if (type == typeid(engine::MeshRenderer)) first(d.mesh, c);
    else if (type == typeid(engine::RectTransform)) first(d.rect, c);
    else if (type == typeid(engine::Image)) first(d.image, c);
    else if (type == typeid(engine::Text)) first(d.text, c);
    else if (type == typeid(engine::SpriteRenderer)) first(d.sprite, c);
    else if (type == typeid(engine::TextMesh)) first(d.label, c);
    else if (type == typeid(engine::Canvas)) first(d.canvas, c);
    else if (type == typeid(engine::CanvasGroup)) first(d.group, c);
    else if (type == typeid(engine::SkeletonAnimation)) first(d.skeleton, c);
    else if (type == typeid(engine::ParticleSystem)) first(d.particles, c);
  }
  return d;
}

// A frame's world matrices, each computed once from its parent's: the
// transforms walk their parent chain on every call. Stamped by frame, so
// starting a frame clears nothing and allocates nothing.
class WorldMatrices {
 public:
  WorldMatrices() { slots_.resize(kFirstSize); }

  void nextFrame() {
    ++frame_;
    used_ = 0;
  }

  const glm::mat4& of(const engine::Transform& t) {
    if (Slot* slot = find(&t); slot->frame == frame_) return slot->matrix;
    const engine::Transform* parent = t.parent();
    const glm::mat4 m = parent ? of(*parent) * t.localMatrix() : t.localMatrix();
    if (2 * (used_ + 1) > slots_.size()) grow();
    Slot* slot = find(&t);  // the parent's entry may have moved it
    *slot = {&t, frame_, m};
    ++used_;
    return slot->matrix;
  }

  /// As Transform::position, from the parent's matrix.
  glm::vec3 position(const engine::Transform& t) {
    const engine::Transform* parent = t.parent();
    return parent ? glm::vec3(of(*parent) * glm::vec4(t.localPosition(), 1.f)) : t.localPosition();
  }

 private:
  static constexpr std::size_t kFirstSize = 2048;  // a power of two
  struct Slot {
    const engine::Transform* key = nullptr;
    std::uint64_t frame = 0;
    glm::mat4 matrix{1.f};
  };

  // The slot holding `t` this frame, or the free one where it would go.
  Slot* find(const engine::Transform* t) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = (reinterpret_cast<std::uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
    while (slots_[i].frame == frame_ && slots_[i].key != t) i = (i + 1) & mask;
    return &slots_[i];
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.frame == frame_) *find(slot.key) = slot;
  }

  std::vector<Slot> slots_;
  std::uint64_t frame_ = 1;
  std::size_t used_ = 0;
};


}  // namespace

// ---- the renderer -----------------------------------------------------------

struct SceneRenderer::Impl {
  RenderStats stats;
  TextPainter text;
  std::uint64_t frame = 0;
  bool warnedNoCamera = false;

  Painter* fb = nullptr;
  std::optional<View> view;
  std::uint32_t order = 0;

  std::vector<engine::GameObject*> roots;
  std::vector<std::pair<engine::GameObject*, std::uint32_t>> rootScratch;
  std::vector<SceneNode> nodes;
  const engine::World* nodesWorld = nullptr;
  std::uint64_t nodesVersion = 0;
  std::vector<SceneNode> keptNodes;  ///< the last listing, whose untouched subtrees are copied
  std::vector<std::pair<const engine::GameObject*, std::uint32_t>> keptIndex;  ///< object to its place there
  bool reuseKept = false;
  struct ActiveNode {
    std::uint32_t node;
    std::uint32_t end;  ///< the index in `active` after its tree's
  };
  std::vector<ActiveNode> active;  ///< the nodes active in the hierarchy, in walk order
  std::vector<std::uint32_t> open;
  bool activeValid = false;
  std::uint64_t activeVersion = 0;
  std::vector<DrawItem> items;
  std::vector<Polygon> polygons;
  std::vector<Glyph> glyphs;
  std::vector<std::pair<const engine::GameObject*, float>> boxFronts;  ///< a box's nearest face depth
  std::vector<SpriteQuad> sprites;
  std::vector<Label> labels;
  std::vector<CanvasLayer> canvases;
  WorldMatrices worlds;
  struct TextSize {
    int pixels;
    std::uint64_t frame;    ///< when drawn last
    std::uint64_t changed;  ///< when its size last changed; 0: not while drawn in a row
  };
  std::unordered_map<const void*, TextSize> textSizes;

  struct SpriteEntry {
    std::optional<engine::Sprite> info;
    std::optional<PixelImage> pixels;
    bool decoded = false;  ///< `pixels` was read (none when the file is not a picture)
  };
  StringMap<SpriteEntry> spriteCache;
  std::vector<std::shared_ptr<const engine::Picture>> held;  ///< the run-time pictures of the last frame
  struct TileKey {
    std::uint64_t serial;
    int across, down, index;
    bool operator==(const TileKey&) const = default;
  };
  struct TileHash {
    std::size_t operator()(const TileKey& k) const noexcept {
      return std::hash<std::uint64_t>{}(k.serial * 1000003u + static_cast<std::uint64_t>(k.index) * 131u +
                                        static_cast<std::uint64_t>(k.across * 31 + k.down));
    }
  };
  std::unordered_map<TileKey, PixelImage, TileHash> tiles;  ///< sprite-sheet tiles cut from pictures
  bool overlays = true;  ///< the screen's overlay canvases are drawn
  bool keep = true;      ///< pictures decoded from files stay in `spriteCache`
  /// The pixel rows [first, last) a framebuffer keeps of the frame; unset
  /// when it keeps all of them.
  std::optional<std::pair<float, float>> keptRows;
  std::size_t cachedBytes = 0;
  std::optional<PixelImage> passing;  ///< when not kept: the picture being painted
  const std::string* passingName = nullptr;

  // A renderer drawing every frame has its lists sized for the next frames
  // once; one drawing seldom (a capture) grows them to what it draws and
  // gives them back after.
  bool listsReady = false;
  void reserveLists() {
    listsReady = true;
    items.reserve(4096);
    polygons.reserve(4096);
    glyphs.reserve(256);
    boxFronts.reserve(4096);
    sprites.reserve(256);
    labels.reserve(256);
    canvases.reserve(16);
    roots.reserve(256);
    rootScratch.reserve(256);
    nodes.reserve(8192);
    keptNodes.reserve(8192);
    keptIndex.resize(16384);
    held.reserve(16);
  }

  void releaseLists() {
    listsReady = false;
    const auto drop = [](auto& list) { std::decay_t<decltype(list)>().swap(list); };
    drop(items);
    drop(polygons);
    drop(glyphs);
    drop(boxFronts);
    drop(sprites);
    drop(labels);
    drop(canvases);
    drop(roots);
    drop(rootScratch);
    drop(nodes);
    drop(keptNodes);
    drop(keptIndex);
    drop(active);
    drop(open);
    drop(held);
    // Nothing kept to copy from: the next frame lists the scene afresh.
    nodesWorld = nullptr;
    activeValid = false;
  }

  // A run-time picture drawn this frame, kept alive until the next frame
  // starts: a window's painter reads the pixels when it submits. Null when
  // there is none or it holds no pixels.
  const engine::Picture* heldPicture(const std::shared_ptr<const engine::Picture>& picture) {
    if (!picture || !picture->holdsPixels()) return nullptr;
    if (held.empty() || held.back() != picture) held.push_back(picture);
    return picture.get();
  }

  void push(int layer, float depth, int sortingOrder, ItemKind kind, std::size_t index) {
    items.push_back({layer, depth, sortingOrder, order++, kind, static_cast<std::uint32_t>(index)});
  }

  static bool decodeInto(std::string_view name, PixelImage& into) {
    const std::filesystem::path file = engine::resources().root() / (std::string(name) + ".png");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || !readPng(file, into)) return false;
    into.serial = nextImageSerial();
    return true;
  }
  static std::optional<PixelImage> decode(std::string_view name) {
    PixelImage pixels;
    if (!decodeInto(name, pixels)) return std::nullopt;
    return pixels;
  }
  // The picture being painted, read into the last one's storage: a draw's
  // pictures, read one after another, touch the same memory rather than
  // strewing the heap with the room each had.
  template <class Read>
  void readPassing(Read&& read) {
    PixelImage into = passing ? std::move(*passing) : PixelImage();
    passing.reset();
    if (read(into)) passing = std::move(into);
  }

  void notePictureBytes() {
    const std::size_t now = cachedBytes + (passing ? passing->rgba.capacity() : 0);
    stats.pictureBytes = std::max(stats.pictureBytes, now);
  }

  // The sprite's size and, unless `pixels` is false, its decoded picture.
  std::pair<const std::string, SpriteEntry>& spriteNamed(std::string_view name, bool pixels) {
    auto it = spriteCache.find(name);
    if (it == spriteCache.end()) {
      SpriteEntry entry;
      entry.info = engine::resources().loadSprite(name);
      it = spriteCache.emplace(std::string(name), std::move(entry)).first;
      it->second.decoded = !it->second.info;
    }
    SpriteEntry& entry = it->second;
    if (pixels && !entry.decoded) {
      entry.decoded = true;
      entry.pixels = decode(name);
      if (entry.pixels) cachedBytes += entry.pixels->rgba.capacity();
      notePictureBytes();
    }
    return *it;
  }
  const SpriteEntry& sprite(std::string_view name) { return spriteNamed(name, true).second; }

  // A sprite's picture for the drawing at hand: the kept one, or when
  // pictures are not kept, one decoded now in place of the last.
  const PixelImage* paintedPicture(std::string_view name) {
    if (keep) {
      const SpriteEntry& entry = sprite(name);
      return entry.pixels ? &*entry.pixels : nullptr;
    }
    auto& [key, entry] = spriteNamed(name, false);
    if (!entry.info) return nullptr;
    if (passingName != &key) {
      passingName = &key;
      readPassing([name](PixelImage& into) { return decodeInto(name, into); });
      notePictureBytes();
    }
    return passing ? &*passing : nullptr;
  }

  // When pictures are not kept, a large one (a panorama of which the view
  // shows a strip, a room's wall under a capture's cut) is decoded only where
  // the drawing reads it. False when it is to be drawn as any other: kept,
  // small (a sprite drawn many times is decoded once), or a file not read by
  // parts.
  bool paintPart(std::string_view name, const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV,
                 const engine::Color& tint) {
    constexpr std::size_t kPartFrom = std::size_t{256} << 10;  // decoded bytes
    if (keep || !fb->drawsParts()) return false;
    const SpriteEntry& entry = spriteNamed(name, false).second;
    if (!entry.info) return false;
    const int width = entry.info->width, height = entry.info->height;
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 < kPartFrom) return false;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!fb->sampledRegion(origin, axisU, axisV, width, height, left, top, right, bottom)) return true;
    passingName = nullptr;
    const std::filesystem::path file = engine::resources().root() / (std::string(name) + ".png");
    readPassing([&](PixelImage& into) {
      return readPngPart(file, left, top, right - left + 1, bottom - top + 1, into);
    });
    if (!passing) return false;
    notePictureBytes();
    fb->drawImagePart(origin, axisU, axisV, *passing, left, top, width, height, tint);
    return true;
  }

  // ---- the scene --------------------------------------------------------------

  // Every root that holds a component, in the order their first components were made.
  void gatherRoots(engine::World& world) {
    roots.clear();
    rootScratch.clear();
    world.forEachObjectOfType<engine::Component>(
        [&](engine::Component& c) {
          engine::GameObject* root = &c.gameObject();
          while (root->parent()) root = root->parent();
          if (rootScratch.empty() || rootScratch.back().first != root)
            rootScratch.emplace_back(root, static_cast<std::uint32_t>(rootScratch.size()));
          return true;
        },
        true);
    std::sort(rootScratch.begin(), rootScratch.end());
    rootScratch.erase(std::unique(rootScratch.begin(), rootScratch.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      rootScratch.end());
    std::sort(rootScratch.begin(), rootScratch.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [root, index] : rootScratch) roots.push_back(root);
  }

  // Lists, in the walk's order, the objects that may draw, active or not,
  // and the objects above them, so an inactive one hides its whole tree.
  //
  // Only the subtrees changed since the last listing are walked; an
  // untouched one's nodes are copied from it. A walk still meets many objects
  // scattered in memory: the next ones are fetched ahead, as a walk from
  // pointer to pointer otherwise waits on each in turn.
  void listNodes(engine::GameObject& obj) {
    const std::size_t at = nodes.size();
    const std::vector<engine::GameObject*>& children = obj.children();
    for (engine::GameObject* child : children) {
      __builtin_prefetch(child);
      __builtin_prefetch(&child->name());
      __builtin_prefetch(&child->components());
    }
    for (const std::unique_ptr<engine::Component>& c : obj.components()) __builtin_prefetch(c.get());
    const Drawables d = drawablesOf(obj);
    const Marker* marker = markerFor(obj);
    const bool draws = d.canvas || d.label || d.mesh || d.sprite || d.skeleton || d.particles || marker;
    if (!draws && children.empty()) return;
    for (engine::GameObject* child : children) {
      if (!child->components().empty()) __builtin_prefetch(child->components().data());
      if (!child->children().empty()) __builtin_prefetch(child->children().data());
    }
    nodes.push_back({&obj, d, marker, 0});
    for (engine::GameObject* child : children) listTree(*child);
    if (!draws && nodes.size() == at + 1) {
      nodes.pop_back();
      return;
    }
    nodes[at].end = static_cast<std::uint32_t>(nodes.size());
  }

  void listTree(engine::GameObject& obj) {
    if (reuseKept && obj.changeStamp() <= nodesVersion)
      copyKept(obj);
    else
      listNodes(obj);
  }

  std::size_t keptSlot(const engine::GameObject* obj) const {
    const std::size_t mask = keptIndex.size() - 1;
    std::size_t i = (reinterpret_cast<std::uintptr_t>(obj) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
    while (keptIndex[i].first && keptIndex[i].first != obj) i = (i + 1) & mask;
    return i;
  }

  // An untouched object that holds no node is walked again: it may have
  // drawn nothing then, or not have been listed at all (under a root that
  // held no component, since moved or given one).
  void copyKept(engine::GameObject& obj) {
    const auto& [key, at] = keptIndex[keptSlot(&obj)];
    if (!key) {
      listNodes(obj);
      return;
    }
    const std::uint32_t end = keptNodes[at].end;
    const auto shift = static_cast<std::int64_t>(nodes.size()) - at;
    for (std::uint32_t i = at; i < end; ++i) {
      nodes.push_back(keptNodes[i]);
      nodes.back().end = static_cast<std::uint32_t>(keptNodes[i].end + shift);
    }
  }

  // Only the nodes' own entries are indexed, as a subtree is copied whole.
  void indexKept() {
    std::size_t size = std::max<std::size_t>(keptIndex.size(), 1024);  // a power of two
    while (size < 2 * keptNodes.size()) size *= 2;
    if (size != keptIndex.size()) keptIndex.resize(size);
    std::fill(keptIndex.begin(), keptIndex.end(), std::pair<const engine::GameObject*, std::uint32_t>{});
    for (std::uint32_t i = 0; i < keptNodes.size(); ++i) keptIndex[keptSlot(keptNodes[i].obj)] = {keptNodes[i].obj, i};
  }

  // The walk of the scene's trees changes only with the hierarchy; activity
  // and enabled flags are read each frame.
  void refreshNodes(engine::World& world) {
    const std::uint64_t version = engine::GameObject::hierarchyVersion();
    if (nodesWorld == &world && nodesVersion == version) return;
    gatherRoots(world);
    reuseKept = nodesWorld == &world;
    nodes.swap(keptNodes);
    nodes.clear();
    if (reuseKept) indexKept();
    for (engine::GameObject* root : roots) listTree(*root);
    nodesWorld = &world;
    nodesVersion = version;
    activeValid = false;
  }

  // The nodes active in the hierarchy change only when some object is
  // activated or deactivated; most frames walk only those, as most of a
  // level's drawable objects wait inactive.
  void refreshActive() {
    const std::uint64_t version = engine::GameObject::activityVersion();
    if (activeValid && activeVersion == version) return;
    active.clear();
    open.clear();
    const auto closeUpTo = [&](std::size_t i) {
      while (!open.empty() && nodes[active[open.back()].node].end <= i) {
        active[open.back()].end = static_cast<std::uint32_t>(active.size());
        open.pop_back();
      }
    };
    for (std::size_t i = 0; i < nodes.size();) {
      closeUpTo(i);
      if (!nodes[i].obj->activeInHierarchy()) {
        i = nodes[i].end;
        continue;
      }
      open.push_back(static_cast<std::uint32_t>(active.size()));
      active.push_back({static_cast<std::uint32_t>(i), 0});
      ++i;
    }
    closeUpTo(std::numeric_limits<std::size_t>::max());
    activeValid = true;
    activeVersion = version;
  }

  // What the walk meets: an inactive or dying object hides its tree, an
  // enabled canvas draws its own.
  void walkScene() {
    refreshActive();
    for (std::size_t i = 0; i < active.size();) {
      const SceneNode& node = nodes[active[i].node];
      const engine::GameObject& obj = *node.obj;
      if (obj.isDestroying()) {
        i = active[i].end;
        continue;
      }
      const Drawables& d = node.d;
      if (d.canvas && d.canvas->enabled()) {
        addCanvas(*d.canvas);
        i = active[i].end;
        continue;
      }
      if (view) {
        if (d.label) {
          // A text mesh's renderer shows or hides the text; it is no box.
          if (d.label->enabled() && (!d.mesh || d.mesh->enabled())) addLabel(*d.label);
        } else if (d.mesh && d.mesh->enabled()) {
          addBox(obj, *d.mesh);
        }
        if (d.sprite && d.sprite->enabled()) addSprite(obj, *d.sprite);
        if (node.marker) addGlyph(obj, *node.marker);
        if (d.skeleton && d.skeleton->enabled() && !d.rect) addRig(obj, *d.skeleton);
        if (d.particles && d.particles->enabled() && d.particles->particleCount() > 0) addParticles(obj, *d.particles);
      }
      ++i;
    }
  }

  void addCanvas(const engine::Canvas& canvas) {
    canvases.push_back({&canvas, canvas.renderMode == engine::RenderMode::WorldSpace});
    const std::size_t index = canvases.size() - 1;
    switch (canvas.renderMode) {
      case engine::RenderMode::ScreenSpaceOverlay:
        if (overlays) push(1, 0.f, canvas.sortingOrder, ItemKind::Canvas, index);
        break;
      case engine::RenderMode::ScreenSpaceCamera:
        // Laid out in screen pixels like an overlay, painted at its plane.
        push(0, canvas.planeDistance, canvas.sortingOrder, ItemKind::Canvas, index);
        break;
      case engine::RenderMode::WorldSpace:
        if (view) push(0, view->toView(worlds.position(canvas.transform())).z, canvas.sortingOrder, ItemKind::Canvas, index);
        break;
    }
  }

  // Projects a view-space polygon, clipped at the near plane; false when nothing is left.
  bool projectPolygon(const glm::vec3* viewPoints, int count, std::array<glm::vec2, kMaxPolygon>& out, int& outCount) {
    bool anyNear = false, anyFar = false;
    for (int i = 0; i < count; ++i) {
      anyNear = anyNear || viewPoints[i].z <= view->farClip;
      anyFar = anyFar || viewPoints[i].z >= view->nearClip;
    }
    if (!anyNear || !anyFar) return false;
    std::array<glm::vec3, kMaxPolygon> clipped;
    outCount = clipNear(viewPoints, count, view->nearClip, clipped.data());
    if (outCount < 3) return false;
    for (int i = 0; i < outCount; ++i) out[i] = view->project(clipped[i]);
    return true;
  }

  void addBox(const engine::GameObject& obj, const engine::MeshRenderer& mesh) {
    static constexpr std::array<std::array<int, 4>, 6> kFaces = {{
        {1, 3, 7, 5},
        {0, 4, 6, 2},
        {2, 6, 7, 3},
        {0, 1, 5, 4},
        {4, 5, 7, 6},
        {0, 2, 3, 1},
    }};
    const glm::mat4& m = worlds.of(obj.transform());
    std::array<glm::vec3, 8> world;
    for (int c = 0; c < 8; ++c) {
      const glm::vec3 local{(c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f};
      world[c] = glm::vec3(m * glm::vec4(local, 1.f));
    }
    // A mirrored transform turns the faces' winding inside out.
    const float det = glm::determinant(glm::mat3(m));
    const glm::vec3 s = obj.transform().lossyScale();
    const float flip = std::fabs(det) > 1e-12f                       ? (det < 0.f ? -1.f : 1.f)
                       : ((s.x < 0.f) != (s.y < 0.f)) != (s.z < 0.f) ? -1.f
                                                                     : 1.f;
    const std::shared_ptr<engine::Material>& material = mesh.sharedMaterial();
    engine::Color base =
        material && material->hasColor(engine::Material::kMainColor) ? material->color() : engine::Color::white;
    // A tinted material (a firework box's rockets) shows its tint over its colour.
    if (material && material->hasColor(kTint)) {
      const engine::Color t = material->getColor(kTint);
      base = {base.r * t.r, base.g * t.g, base.b * t.b, base.a * t.a};
    }
    if (base.a <= 0.f) return;
    float front = std::numeric_limits<float>::max();
    for (const auto& face : kFaces) {
      const glm::vec3& a = world[face[0]];
      const glm::vec3 normal = glm::cross(world[face[1]] - a, world[face[3]] - a) * flip;
      const float length = glm::length(normal);
      if (length < 1e-12f) continue;
      const glm::vec3 centre = (a + world[face[1]] + world[face[2]] + world[face[3]]) * 0.25f;
      const glm::vec3 toFace = view->orthographic ? view->forward : centre - view->position;
      if (glm::dot(normal, toFace) >= 0.f) continue;
      std::array<glm::vec3, 4> v;
      for (int i = 0; i < 4; ++i) v[i] = view->toView(world[face[i]]);
      Polygon p;
      if (!projectPolygon(v.data(), 4, p.points, p.count)) continue;
      const glm::vec3 n = view->toViewRotation * (normal / length);
      const float shade = kAmbient + kDiffuse * std::max(0.f, glm::dot(n, kToLight));
      p.color = {base.r * shade, base.g * shade, base.b * shade, base.a};
      polygons.push_back(p);
      const float depth = (v[0].z + v[1].z + v[2].z + v[3].z) * 0.25f;
      front = std::min(front, depth);
      push(0, depth, 0, ItemKind::Polygon, polygons.size() - 1);
      ++stats.faces;
    }
    if (front < std::numeric_limits<float>::max()) boxFronts.emplace_back(&obj, front);
  }

  void addSprite(const engine::GameObject& obj, const engine::SpriteRenderer& renderer) {
    if (renderer.color.a <= 0.f) return;
    glm::vec2 size{1.f};
    const PixelImage* image = nullptr;
    const std::string* file = nullptr;
    if (const engine::Picture* picture = heldPicture(renderer.picture)) {
      size = glm::vec2(picture->width, picture->height) / kSpritePixelsPerUnit;
      image = picture;
    } else if (!renderer.sprite.empty()) {
      auto& [key, entry] = spriteNamed(renderer.sprite, keep);
      if (entry.info) size = glm::vec2(entry.info->width, entry.info->height) / kSpritePixelsPerUnit;
      if (entry.pixels) image = &*entry.pixels;
      if (!keep && entry.info) file = &key;
    } else {
      // A renderer with neither sprite nor picture has no look (a removed prop): nothing to draw.
      return;
    }
    const float fx = renderer.flipX ? -1.f : 1.f;
    const float fy = renderer.flipY ? -1.f : 1.f;
    const glm::mat4& m = worlds.of(obj.transform());
    const glm::vec2 h = size * 0.5f;
    const std::array<glm::vec2, 4> local = {glm::vec2(-h.x * fx, h.y * fy), glm::vec2(h.x * fx, h.y * fy),
                                            glm::vec2(h.x * fx, -h.y * fy), glm::vec2(-h.x * fx, -h.y * fy)};
    std::array<glm::vec3, 4> v;
    for (int i = 0; i < 4; ++i) v[i] = view->toView(glm::vec3(m * glm::vec4(local[i], 0.f, 1.f)));
    SpriteQuad q;
    if (!projectPolygon(v.data(), 4, q.points, q.count)) return;
    q.color = renderer.color;
    q.image = q.count == 4 ? image : nullptr;
    q.file = q.count == 4 ? file : nullptr;
    sprites.push_back(q);
    push(0, (v[0].z + v[1].z + v[2].z + v[3].z) * 0.25f, renderer.sortingOrder, ItemKind::Sprite, sprites.size() - 1);
    ++stats.sprites;
  }

  // ---- particles ------------------------------------------------------------------

  // What a system's particles show: its sprite-sheet frame, else the picture
  // of its effect's own sprite (on its object or one just below), else a
  // flat square of their colour.
  struct ParticleLook {
    const PixelImage* picture = nullptr;
    const engine::ParticleSystem::TextureSheetAnimationModule* sheet = nullptr;
    int sortingOrder = 0;
  };

  ParticleLook particleLook(const engine::GameObject& obj, const engine::ParticleSystem& ps) {
    ParticleLook look;
    const engine::SpriteRenderer* own = obj.getComponent<engine::SpriteRenderer>();
    if (!own)
      for (const engine::GameObject* child : obj.children())
        if ((own = child->getComponent<engine::SpriteRenderer>())) break;
    if (own) {
      look.sortingOrder = own->sortingOrder;
      if (const engine::Picture* p = heldPicture(own->picture)) {
        look.picture = p;
      } else if (!own->sprite.empty()) {
        const SpriteEntry& entry = sprite(own->sprite);
        look.picture = entry.pixels ? &*entry.pixels : nullptr;
      }
    }
    const auto& sheet = ps.textureSheetAnimation;
    if (sheet.enabled) look.sheet = &sheet;
    return look;
  }

  // A particle's picture at its age: a sheet's sprite, or the tile of the
  // system's picture on the sheet's row.
  const PixelImage* particlePicture(const ParticleLook& look, const engine::Particle& p) {
    if (!look.sheet) return look.picture;
    const auto& sheet = *look.sheet;
    const int step = static_cast<int>(std::floor(std::max(p.age, 0.f) * std::max(sheet.fps, 0.f)));
    if (sheet.mode == engine::ParticleSystem::TextureSheetAnimationModule::Mode::Sprites) {
      const engine::Sprite* frame = sheet.spriteCount() > 0 ? sheet.getSprite(step % sheet.spriteCount()) : nullptr;
      if (!frame) return look.picture;
      const SpriteEntry& entry = sprite(frame->path);
      return entry.pixels ? &*entry.pixels : look.picture;
    }
    if (!look.picture) return nullptr;
    const int across = std::max(sheet.numTilesX, 1), down = std::max(sheet.numTilesY, 1);
    const int row = std::clamp(sheet.rowIndex, 0, down - 1);
    return tile(*look.picture, across, down, row * across + step % across);
  }

  // One tile of a grid cut from a picture, cut once and kept while the
  // picture's pixels are the same.
  const PixelImage* tile(const PixelImage& sheet, int across, int down, int index) {
    if (across == 1 && down == 1) return &sheet;
    const int w = sheet.width / across, h = sheet.height / down;
    if (w <= 0 || h <= 0 || sheet.serial == 0 || sheet.heldWidth() != sheet.width || sheet.channels != 4) return nullptr;
    const TileKey key{sheet.serial, across, down, index};
    if (const auto it = tiles.find(key); it != tiles.end()) return &it->second;
    PixelImage cut;
    cut.width = w;
    cut.height = h;
    cut.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    const int x0 = (index % across) * w, y0 = (index / across) * h;
    for (int y = 0; y < h; ++y)
      std::copy_n(sheet.rgba.data() + (static_cast<std::size_t>(y0 + y) * sheet.width + x0) * 4,
                  static_cast<std::size_t>(w) * 4, cut.rgba.data() + static_cast<std::size_t>(y) * w * 4);
    cut.serial = nextImageSerial();
    return &tiles.emplace(key, std::move(cut)).first->second;
  }

  // Each live particle is a square of its size facing the view, at its own
  // depth among the scene's other drawings.
  void addParticles(const engine::GameObject& obj, const engine::ParticleSystem& ps) {
    const ParticleLook look = particleLook(obj, ps);
    const bool local = ps.main.simulationSpace == engine::SimulationSpace::Local;
    const glm::mat4& m = worlds.of(obj.transform());
    for (const engine::Particle& p : ps.particles()) {
      if (p.startColor.a <= 0.f || p.startSize <= 0.f) continue;
      const glm::vec3 at = local ? glm::vec3(m * glm::vec4(p.position, 1.f)) : p.position;
      const glm::vec3 v = view->toView(at);
      if (v.z < view->nearClip || v.z > view->farClip) continue;
      const float size = p.startSize * (local ? maxScale(m) : 1.f) * view->pixelsPerUnit(v.z);
      if (size < 0.5f) continue;
      const PixelImage* picture = particlePicture(look, p);
      const glm::vec2 c = view->project(v);
      glm::vec2 half{size * 0.5f};
      if (picture && picture->width > 0 && picture->height > 0)
        half.y *= static_cast<float>(picture->height) / static_cast<float>(picture->width);
      SpriteQuad q;
      q.points[0] = c + glm::vec2(-half.x, -half.y);
      q.points[1] = c + glm::vec2(half.x, -half.y);
      q.points[2] = c + glm::vec2(half.x, half.y);
      q.points[3] = c + glm::vec2(-half.x, half.y);
      q.count = 4;
      q.color = p.startColor;
      q.image = picture;
      sprites.push_back(q);
      push(0, v.z, look.sortingOrder, ItemKind::Sprite, sprites.size() - 1);
      ++stats.particles;
    }
  }

  static float maxScale(const glm::mat4& m) {
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
  }

  void addLabel(const engine::TextMesh& mesh) {
    if (mesh.text.empty() || mesh.color.a <= 0.f) return;
    const glm::vec3 v = view->toView(worlds.position(mesh.transform()));
    if (v.z < view->nearClip || v.z > view->farClip) return;
    const float points = static_cast<float>(mesh.fontSize > 0 ? mesh.fontSize : kTextMeshDefaultPoints);
    const float worldHeight =
        points * kTextMeshUnitsPerPoint * mesh.characterSize * std::fabs(mesh.transform().lossyScale().y);
    const int pixels = static_cast<int>(std::lround(worldHeight * view->pixelsPerUnit(v.z)));
    if (pixels < 4) return;
    labels.push_back({view->project(v), pixels, &mesh});
    push(0, v.z, 0, ItemKind::Label, labels.size() - 1);
  }

  void addGlyph(const engine::GameObject& obj, const Marker& marker) {
    const glm::vec3 v = view->toView(worlds.position(obj.transform()));
    if (v.z < view->nearClip || v.z > view->farClip) return;
    const glm::vec3 s = glm::abs(obj.transform().lossyScale());
    const float worldRadius = kGlyphRadius * std::max({s.x, s.y, s.z});
    const float radius = worldRadius * view->pixelsPerUnit(v.z);
    if (radius < 1.f) return;
    glyphs.push_back({view->project(v), radius, marker.shape, marker.color, markedBox(obj),
                      static_cast<std::uint32_t>(items.size())});
    push(0, v.z, 0, ItemKind::Glyph, glyphs.size() - 1);
  }

  // A glyph is painted just after the nearest face of the box it marks, even
  // when the piece's centre lies inside that box.
  void liftGlyphs() {
    std::sort(boxFronts.begin(), boxFronts.end());
    for (const Glyph& g : glyphs) {
      if (!g.box) continue;
      const auto it = std::lower_bound(boxFronts.begin(), boxFronts.end(),
                                       std::make_pair(g.box, std::numeric_limits<float>::lowest()));
      if (it == boxFronts.end() || it->first != g.box) continue;
      float& depth = items[g.item].depth;
      depth = std::min(depth, it->second - 1e-4f);
    }
  }

  // ---- canvases -----------------------------------------------------------------

  struct WidgetSpace {
    bool projected = false;
    float sx = 1.f;  ///< framebuffer pixels per screen pixel
    float sy = 1.f;
  };

  bool toPixels(const WidgetSpace& space, const glm::vec3& world, glm::vec2& out) const {
    if (!space.projected) {
      out = {world.x * space.sx, static_cast<float>(fb->height()) - world.y * space.sy};
      return true;
    }
    const glm::vec3 v = view->toView(world);
    if (v.z < view->nearClip) return false;
    out = view->project(v);
    return true;
  }

  void drawCanvas(const CanvasLayer& layer) {
    WidgetSpace space;
    space.projected = layer.projected;
    if (space.projected && !view) return;
    space.sx = static_cast<float>(fb->width()) / static_cast<float>(std::max(1, engine::device().screenWidth()));
    space.sy = static_cast<float>(fb->height()) / static_cast<float>(std::max(1, engine::device().screenHeight()));
    const engine::GameObject& root = layer.canvas->gameObject();
    const engine::Transform* parent = root.transform().parent();
    drawWidgets(root, space, 1.f, parent ? &worlds.of(*parent) : nullptr);
  }

  // `parentWorld` is the parent's world matrix, null for a root: a widget
  // tree is walked once, so each matrix is one product.
  void drawWidgets(const engine::GameObject& obj, const WidgetSpace& space, float alpha, const glm::mat4* parentWorld) {
    if (!obj.activeInHierarchy() || obj.isDestroying()) return;
    const Drawables parts = drawablesOf(obj);
    if (parts.group && parts.group->enabled()) alpha *= std::clamp(parts.group->alpha, 0.f, 1.f);
    if (alpha <= 0.f) return;
    const glm::mat4 local = obj.transform().localMatrix();
    const glm::mat4 world = parentWorld ? *parentWorld * local : local;
    const auto at = [&world](float x, float y) { return glm::vec3(world * glm::vec4(x, y, 0.f, 1.f)); };
    const bool picture = parts.image && parts.image->enabled();
    const bool skeleton = parts.skeleton && parts.skeleton->enabled();
    if (parts.rect) {
      const engine::Rect r = parts.rect->rect();
      std::array<glm::vec2, 4> c;  // bottom-left, bottom-right, top-right, top-left
      const bool inView = toPixels(space, at(r.x, r.y), c[0]) && toPixels(space, at(r.x + r.width, r.y), c[1]) &&
                          toPixels(space, at(r.x + r.width, r.y + r.height), c[2]) &&
                          toPixels(space, at(r.x, r.y + r.height), c[3]);
      if (inView) {
        if (picture) {
          // A skeleton's own picture moves as its figure would.
          if (skeleton) c = swayCorners(c, swayRig(*parts.skeleton), (c[0] + c[1]) * 0.5f, glm::length(c[3] - c[0]));
          drawImage(*parts.image, c, r, alpha);
        }
        if (parts.text && parts.text->enabled()) drawText(*parts.text, c, r, alpha);
      }
    }
    if (parts.particles && parts.particles->enabled() && parts.particles->particleCount() > 0)
      drawUiParticles(obj, *parts.particles, world, space, alpha);
    for (const engine::GameObject* child : obj.children()) drawWidgets(*child, space, alpha, &world);
    if (skeleton && parts.rect && !picture && !posesPictures(obj))
      drawUiRig(*parts.skeleton, *parts.rect, world, space, alpha);
  }

  // An interface skeleton whose objects carry pictures (the comic's panels
  // and heroes) is drawn by them: no figure of bones goes over them.
  static bool posesPictures(const engine::GameObject& obj) {
    for (const engine::GameObject* child : obj.children()) {
      const auto* image = child->getComponent<engine::Image>();
      if ((image && !image->sprite.empty()) || posesPictures(*child)) return true;
    }
    return false;
  }

  // An interface skeleton's figure stands at the bottom middle of its rect,
  // over what the rect holds, a little under half its height.
  void drawUiRig(const engine::SkeletonAnimation& skeleton, const engine::RectTransform& rt, const glm::mat4& world,
                 const WidgetSpace& space, float alpha) {
    const engine::Rect r = rt.rect();
    const float unit = std::min(std::fabs(r.height) * 0.45f, std::fabs(r.width) * 0.6f);
    if (unit <= 0.f) return;
    const glm::vec2 foot{r.x + r.width * 0.5f, r.y};
    bool inView = true;
    const auto toPx = [&](const glm::vec2& p) {
      glm::vec2 out{0.f};
      const glm::vec4 local{foot.x + p.x * unit, foot.y + p.y * unit, 0.f, 1.f};
      inView = toPixels(space, glm::vec3(world * local), out) && inView;
      return out;
    };
    rigQuads(poseRig(skeleton), toPx, [&](const std::array<glm::vec2, 4>& quad, const engine::Color& color) {
      if (inView) fb->fillConvex(quad, color.withAlpha(color.a * alpha));
    });
    ++stats.rigs;
  }

  // On a canvas a particle's unit is 100 of the canvas's, as a sprite's
  // pixels are to a world unit.
  void drawUiParticles(const engine::GameObject& obj, const engine::ParticleSystem& ps, const glm::mat4& world,
                       const WidgetSpace& space, float alpha) {
    constexpr float kCanvasUnitsPerUnit = 100.f;
    const ParticleLook look = particleLook(obj, ps);
    const bool local = ps.main.simulationSpace == engine::SimulationSpace::Local;
    const float scale = (local ? kCanvasUnitsPerUnit : 1.f) * maxScale(world);
    for (const engine::Particle& p : ps.particles()) {
      const float a = p.startColor.a * alpha;
      if (a <= 0.f || p.startSize <= 0.f) continue;
      const glm::vec3 at = local ? glm::vec3(world * glm::vec4(p.position * kCanvasUnitsPerUnit, 1.f)) : p.position;
      glm::vec2 c, edge;
      if (!toPixels(space, at, c) || !toPixels(space, at + glm::vec3(p.startSize * scale, 0.f, 0.f), edge)) continue;
      const float size = glm::length(edge - c);
      if (size < 0.5f) continue;
      const PixelImage* picture = particlePicture(look, p);
      glm::vec2 half{size * 0.5f};
      if (picture && picture->width > 0 && picture->height > 0)
        half.y *= static_cast<float>(picture->height) / static_cast<float>(picture->width);
      const engine::Color color = p.startColor.withAlpha(a);
      if (picture) {
        fb->drawImage(c - half, {half.x * 2.f, 0.f}, {0.f, half.y * 2.f}, *picture, color);
      } else {
        const std::array<glm::vec2, 4> quad = {c - half, c + glm::vec2(half.x, -half.y), c + half,
                                               c + glm::vec2(-half.x, half.y)};
        fb->fillConvex(quad, color);
      }
      ++stats.particles;
    }
  }

  // A scene skeleton's figure is one unit tall on its object, facing the camera's way.
  void addRig(const engine::GameObject& obj, const engine::SkeletonAnimation& skeleton) {
    const glm::vec3 centre = view->toView(worlds.position(obj.transform()));
    if (centre.z < view->nearClip || centre.z > view->farClip) return;
    const glm::mat4& world = worlds.of(obj.transform());
    bool inView = true;
    const auto toPx = [&](const glm::vec2& p) {
      const glm::vec3 v = view->toView(glm::vec3(world * glm::vec4(p.x, p.y, 0.f, 1.f)));
      inView = inView && v.z >= view->nearClip;
      return inView ? view->project(v) : glm::vec2(0.f);
    };
    const std::size_t first = polygons.size();
    rigQuads(poseRig(skeleton), toPx, [&](const std::array<glm::vec2, 4>& quad, const engine::Color& color) {
      Polygon p;
      std::copy(quad.begin(), quad.end(), p.points.begin());
      p.count = 4;
      p.color = color;
      polygons.push_back(p);
    });
    if (!inView) {
      polygons.resize(first);
      return;
    }
    // Its parts keep their order: each a hair nearer than the one before.
    for (std::size_t i = first; i < polygons.size(); ++i)
      push(0, centre.z - 1e-4f * static_cast<float>(i - first), 0, ItemKind::Polygon, i);
    ++stats.rigs;
  }

  void drawImage(const engine::Image& image, const std::array<glm::vec2, 4>& c, const engine::Rect& r, float alpha) {
    engine::Color color = image.color.withAlpha(image.color.a * alpha);
    // A material with a main colour tints the widget, as a lit slot's does.
    if (const engine::Material* m = image.material.get(); m && m->hasColor(engine::Material::kMainColor)) {
      const engine::Color tint = m->color();
      color = {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    }
    if (color.a <= 0.f) return;
    ++stats.widgets;
    if (image.type == engine::ImageType::Filled && image.fillAmount() < 1.f) {
      const float f = image.fillAmount();
      switch (image.fillMethod) {
        case engine::FillMethod::Horizontal: {
          const std::array<glm::vec2, 4> part = {c[0], c[0] + (c[1] - c[0]) * f, c[3] + (c[2] - c[3]) * f, c[3]};
          fb->fillConvex(part, color);
          return;
        }
        case engine::FillMethod::Vertical: {
          const std::array<glm::vec2, 4> part = {c[0], c[1], c[1] + (c[2] - c[1]) * f, c[0] + (c[3] - c[0]) * f};
          fb->fillConvex(part, color);
          return;
        }
        default:
          fillRadial(*fb, c[0], c[1], c[3], std::fabs(r.width), std::fabs(r.height), image.fillMethod,
                     image.fillClockwise, f, color);
          return;
      }
    }
    if (const engine::Picture* picture = heldPicture(image.picture)) {
      fb->drawImage(c[3], c[2] - c[3], c[0] - c[3], *picture, color);
      return;
    }
    if (!image.sprite.empty()) {
      if (paintPart(image.sprite, c[3], c[2] - c[3], c[0] - c[3], color)) return;
      if (const PixelImage* pixels = paintedPicture(image.sprite)) {
        fb->drawImage(c[3], c[2] - c[3], c[0] - c[3], *pixels, color);
        return;
      }
    }
    fb->fillConvex(c, color);
  }

  void drawText(const engine::Text& label, const std::array<glm::vec2, 4>& c, const engine::Rect& r, float alpha) {
    const float a = label.color.a * alpha;
    if (a <= 0.f || label.text.empty() || r.width == 0.f || label.fontSize <= 0) return;
    const float scale = glm::length(c[1] - c[0]) / std::fabs(r.width);
    const int pixels = static_cast<int>(std::lround(static_cast<float>(label.fontSize) * scale));
    if (pixels < 4) return;
    glm::vec2 lo = c[0], hi = c[0];
    for (const glm::vec2& p : c) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    const glm::vec2 anchor = anchorFraction(label.alignment);
    TextRequest request;
    request.text = label.text;
    request.richText = label.richText;
    request.pixelSize = pixels;
    request.pixelsPerPoint = static_cast<float>(pixels) / static_cast<float>(label.fontSize);
    request.wrapWidth = std::max(1, static_cast<int>(hi.x - lo.x));
    request.align = anchor.x == 0.f   ? TextAlignment::Left
                    : anchor.x == 1.f ? TextAlignment::Right
                                      : TextAlignment::Center;
    request.color = toRgba8(label.color.withAlpha(1.f));
    request.sizeMoving = sizeMoving(&label, pixels);
    if (!textMayShow(request, lo.y, hi.y, anchor.y)) return;
    float drawnScale = 1.f;
    const PixelImage* image = text.render(request, frame, drawnScale);
    if (!image) return;
    const glm::vec2 size = glm::vec2(image->width, image->height) * drawnScale;
    const glm::vec2 at = glm::round(lo + (hi - lo - size) * anchor);
    fb->drawImage(at, {size.x, 0.f}, {0.f, size.y}, *image, engine::Color::white.withAlpha(a));
    ++stats.widgets;
  }

  // A text is shaped only when it may reach the rows kept: a capture's cut
  // need not start the fonts for a label beside it. Its height is known once
  // shaped, so it is bounded; `top`..`bottom` is what it is placed in and
  // `anchorY` where in that it hangs.
  bool textMayShow(const TextRequest& request, float top, float bottom, float anchorY) const {
    if (!keptRows) return true;
    const float tall = tallestText(request);
    const float from = top + (bottom - top - tall) * anchorY - 1.f;
    const float to = top + (bottom - top) * anchorY + tall * (1.f - anchorY) + 1.f;
    return to >= keptRows->first && from <= keptRows->second;
  }

  // Whether a text's size changed in the last few frames it was drawn in a
  // row: a tween scaling it, whose sizes need not each be drawn anew (an
  // easing one may hold a size for a frame or two).
  bool sizeMoving(const void* label, int pixels) {
    constexpr std::uint64_t kSettleFrames = 8;
    const auto [it, fresh] = textSizes.try_emplace(label, TextSize{pixels, frame, 0});
    TextSize& t = it->second;
    if (fresh || t.frame + 1 != frame) {
      t = {pixels, frame, 0};
      return false;
    }
    if (t.pixels != pixels) t.changed = frame;
    t.pixels = pixels;
    t.frame = frame;
    return t.changed != 0 && t.changed + kSettleFrames > frame;
  }

  void drawLabel(const Label& label) {
    const engine::TextMesh& mesh = *label.mesh;
    TextRequest request;
    request.text = mesh.text;
    request.richText = mesh.richText;
    request.pixelSize = label.pixelSize;
    const int points = mesh.fontSize > 0 ? mesh.fontSize : kTextMeshDefaultPoints;
    request.pixelsPerPoint = static_cast<float>(label.pixelSize) / static_cast<float>(points);
    request.bold = mesh.fontStyle == engine::FontStyle::Bold || mesh.fontStyle == engine::FontStyle::BoldAndItalic;
    request.italic = mesh.fontStyle == engine::FontStyle::Italic || mesh.fontStyle == engine::FontStyle::BoldAndItalic;
    request.align = mesh.alignment;
    request.color = toRgba8(mesh.color.withAlpha(1.f));
    request.sizeMoving = sizeMoving(&mesh, label.pixelSize);
    const float anchorY = anchorFraction(mesh.anchor).y;
    if (!textMayShow(request, label.anchorPoint.y, label.anchorPoint.y, anchorY)) return;
    float scale = 1.f;
    const PixelImage* image = text.render(request, frame, scale);
    if (!image) return;
    const glm::vec2 size = glm::vec2(image->width, image->height) * scale;
    const glm::vec2 at = glm::round(label.anchorPoint - size * anchorFraction(mesh.anchor));
    fb->drawImage(at, {size.x, 0.f}, {0.f, size.y}, *image, engine::Color::white.withAlpha(mesh.color.a));
    ++stats.labels;
  }

  void paint(const DrawItem& item) {
    switch (item.kind) {
      case ItemKind::Polygon: {
        const Polygon& p = polygons[item.index];
        fb->fillConvex(std::span(p.points.data(), static_cast<std::size_t>(p.count)), p.color);
        break;
      }
      case ItemKind::Glyph:
        drawGlyph(*fb, glyphs[item.index]);
        ++stats.glyphs;
        break;
      case ItemKind::Sprite: {
        const SpriteQuad& q = sprites[item.index];
        if (q.file && paintPart(*q.file, q.points[0], q.points[1] - q.points[0], q.points[3] - q.points[0], q.color))
          break;
        const PixelImage* image = q.file ? paintedPicture(*q.file) : q.image;
        if (image)
          fb->drawImage(q.points[0], q.points[1] - q.points[0], q.points[3] - q.points[0], *image, q.color);
        else
          fb->fillConvex(std::span(q.points.data(), static_cast<std::size_t>(q.count)), q.color);
        break;
      }
      case ItemKind::Label:
        drawLabel(labels[item.index]);
        break;
      case ItemKind::Canvas:
        drawCanvas(canvases[item.index]);
        break;
    }
  }

  void render(engine::World& world, Painter& target, bool keepLists) {
    if (keepLists && !listsReady) reserveLists();
    ++frame;
    stats = {};
    stats.pictureBytes = cachedBytes;
    fb = &target;
    items.clear();
    polygons.clear();
    glyphs.clear();
    boxFronts.clear();
    sprites.clear();
    labels.clear();
    canvases.clear();
    held.clear();
    // Sheets of pictures since replaced leave their tiles behind: kept few,
    // dropped only between frames, while no drawing points at them.
    constexpr std::size_t kMostTiles = 256;
    if (tiles.size() > kMostTiles) tiles.clear();
    worlds.nextFrame();
    order = 0;
    view.reset();
    if (const engine::Camera* cam = engine::Camera::main(world)) {
      view = makeView(*cam, target);
      warnedNoCamera = false;
    } else if (!warnedNoCamera) {
      warnedNoCamera = true;
      engine::log().info("no main camera: only the canvases are drawn");
    }
    refreshNodes(world);
    walkScene();
    liftGlyphs();
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.depth != b.depth) return a.depth > b.depth;
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
      return a.order < b.order;
    });
    for (const DrawItem& item : items) paint(item);
    passing.reset();
    passingName = nullptr;
    text.evict(frame);
    constexpr std::uint64_t kForgetFrames = 120;
    if (frame % kForgetFrames == 0)
      std::erase_if(textSizes, [this](const auto& e) { return e.second.frame + kForgetFrames < frame; });
    fb = nullptr;
    if (!keepLists) releaseLists();
  }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::render(engine::World& world, Framebuffer& target) {
  FramebufferPainter painter(target);
  // Only a cut skips texts: a skipped text leaves no drawing for a moving
  // size's next frames to scale, so a window's renderer drawing the whole
  // frame (a screenshot) would show those texts otherwise after it.
  const Framebuffer::Window& kept = target.window();
  if (kept.top > 0 || kept.top + kept.height < target.height())
    impl_->keptRows.emplace(static_cast<float>(kept.top), static_cast<float>(kept.top + kept.height));
  render(world, painter);
  impl_->keptRows.reset();
}

void SceneRenderer::render(engine::World& world, Painter& target) {
  target.clear(background);
  impl_->overlays = drawOverlays;
  impl_->keep = keepPictures;
  impl_->render(world, target, keepLists);
}

const RenderStats& SceneRenderer::stats() const { return impl_->stats; }

bool SceneRenderer::textAvailable() { return impl_->text.available(); }

SceneRenderer::Decoded SceneRenderer::decoded() const {
  Decoded d;
  for (const auto& [name, entry] : impl_->spriteCache)
    if (entry.pixels) {
      ++d.pictures;
      d.bytes += entry.pixels->rgba.capacity();
    }
  for (const auto& [key, tile] : impl_->tiles) {
    ++d.pictures;
    d.bytes += tile.rgba.capacity();
  }
  return d;
}

std::size_t SceneRenderer::listBytes() const {
  const Impl& d = *impl_;
  const auto bytes = [](const auto& list) { return list.capacity() * sizeof(*list.data()); };
  return bytes(d.items) + bytes(d.polygons) + bytes(d.glyphs) + bytes(d.boxFronts) + bytes(d.sprites) +
         bytes(d.labels) + bytes(d.canvases) + bytes(d.roots) + bytes(d.rootScratch) + bytes(d.nodes) +
         bytes(d.keptNodes) + bytes(d.keptIndex) + bytes(d.active) + bytes(d.open) + bytes(d.held);
}

void SceneRenderer::releasePictures() {
  // Swapped out, so the tables' own room goes too.
  StringMap<Impl::SpriteEntry>().swap(impl_->spriteCache);
  decltype(impl_->tiles)().swap(impl_->tiles);
  impl_->cachedBytes = 0;
  impl_->held.clear();
}

}  // namespace app
