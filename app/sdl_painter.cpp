#include "app/sdl_painter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace app {
namespace {

// Frames a texture stays uploaded without being drawn.
constexpr std::uint64_t kTextureFrames = 120;
constexpr int kAtlasSize = 2048;
constexpr int kAtlasTallest = 512;  ///< taller images keep a texture of their own
constexpr int kAtlasPadding = 1;    ///< between images, so nearest sampling never bleeds
// The share of the viewport a flat polygon's bounds may cover and still join
// the atlas's batch: texturing a large area costs more than a submission saves.
constexpr float kSmallFlat = 1.f / 24.f;

SDL_Color toSdl(const engine::Color& c) {
  const Rgba8 b = toRgba8(c);
  return {b.r, b.g, b.b, b.a};
}

// x * y / 255, rounded, for bytes: as the software painter blends.
Uint8 mul255(int x, int y) {
  const int t = x * y + 128;
  return static_cast<Uint8>((t + (t >> 8)) >> 8);
}

// Whether a convex polygon (either winding) holds the whole `width` x `height` viewport.
bool coversViewport(std::span<const glm::vec2> points, float width, float height) {
  float twice = 0.f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const glm::vec2& a = points[i];
    const glm::vec2& b = points[(i + 1) % points.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  if (twice == 0.f) return false;
  const float winding = twice > 0.f ? 1.f : -1.f;
  const glm::vec2 corners[4] = {{0.f, 0.f}, {width, 0.f}, {width, height}, {0.f, height}};
  for (std::size_t i = 0; i < points.size(); ++i) {
    const glm::vec2& a = points[i];
    const glm::vec2 edge = points[(i + 1) % points.size()] - a;
    // A hair of slack: a polygon drawn exactly on the viewport's edges covers it.
    const float slack = 1e-3f * glm::length(edge);
    for (const glm::vec2& p : corners)
      if (winding * (edge.x * (p.y - a.y) - edge.y * (p.x - a.x)) < -slack) return false;
  }
  return true;
}

}  // namespace

struct SdlPainter::Impl {
  struct Texture {
    SDL_Texture* texture = nullptr;
    std::uint64_t lastUsed = 0;
  };
  struct AtlasRect {
    int x = 0, y = 0, w = 0, h = 0;
  };
  // One polygon or image of the frame, in painting order.
  struct Command {
    std::uint32_t first = 0;  ///< its vertices
    std::uint32_t count = 0;
    const PixelImage* image = nullptr;  ///< null: a flat polygon
    SDL_Texture* texture = nullptr;     ///< an image's texture of its own, once known
    float area = 0.f;                   ///< of its bounds, in viewports
    bool translucent = false;
    SDL_FPoint lo{0.f, 0.f}, hi{0.f, 0.f};  ///< its bounds, in pixels
  };

  SDL_Renderer* renderer = nullptr;
  std::unordered_map<std::uint64_t, Texture> textures;
  std::vector<SDL_Texture*> transient;
  // The atlas fills shelf by shelf; when a frame's image no longer fits it
  // starts again empty, before that frame draws anything from it.
  SDL_Texture* atlas = nullptr;
  bool atlasFailed = false;
  std::unordered_map<std::uint64_t, AtlasRect> atlasRects;
  int shelfX = 0, shelfY = 0, shelfHeight = 0;
  std::vector<Command> commands;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  SDL_Texture* batchTexture = nullptr;
  bool batchBlends = true;
  bool wholeTarget = false;
  int width = 0, height = 0;  ///< the viewport's
  // The frame's clear waits until the first submission: a polygon over the
  // whole viewport changes it instead of painting every pixel again.
  bool clearPending = false;
  SDL_Color clearColor{0, 0, 0, 255};
  std::uint64_t frame = 0;
  int batches = 0;
  bool warned = false;

  ~Impl() {
    if (atlas) SDL_DestroyTexture(atlas);
    for (auto& [serial, t] : textures) SDL_DestroyTexture(t.texture);
    for (SDL_Texture* t : transient) SDL_DestroyTexture(t);
  }

  void warnOnce(const char* what) {
    if (warned) return;
    warned = true;
    engine::log().warn("window: {} ({})", what, SDL_GetError());
  }

  // ---- textures -------------------------------------------------------------------

  SDL_Texture* upload(const PixelImage& image) {
    if (image.serial != 0) {
      if (auto it = textures.find(image.serial); it != textures.end()) {
        it->second.lastUsed = frame;
        return it->second.texture;
      }
    }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width,
                                       image.height);
    if (!t) {
      warnOnce("no texture for an image");
      return nullptr;
    }
    if (image.heldWidth() == image.width && image.channels == 4) {
      SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
    } else {
      // The black sides the picture does not hold are black in the texture.
      if (image.heldWidth() > 0 && image.channels == 4) {
        const SDL_Rect held{image.blackLeft, 0, image.heldWidth(), image.height};
        SDL_UpdateTexture(t, &held, image.rgba.data(), image.heldWidth() * 4);
      } else if (image.heldWidth() > 0) {
        // Kept without its alpha: each row goes up as opaque RGBA.
        const std::size_t held = static_cast<std::size_t>(image.heldWidth());
        std::vector<std::uint8_t> row(held * 4, 255);
        for (int y = 0; y < image.height; ++y) {
          const std::uint8_t* from = image.rgba.data() + static_cast<std::size_t>(y) * held * 3;
          for (std::size_t i = 0; i < held; ++i) std::memcpy(&row[i * 4], from + i * 3, 3);
          const SDL_Rect line{image.blackLeft, y, image.heldWidth(), 1};
          SDL_UpdateTexture(t, &line, row.data(), image.heldWidth() * 4);
        }
      }
      const int side = std::max(image.blackLeft, image.blackRight);
      const std::vector<std::uint32_t> black(static_cast<std::size_t>(side), SDL_SwapLE32(0xff000000u));
      for (int y = 0; y < image.height; ++y) {
        if (image.blackLeft > 0) {
          const SDL_Rect row{0, y, image.blackLeft, 1};
          SDL_UpdateTexture(t, &row, black.data(), side * 4);
        }
        if (image.blackRight > 0) {
          const SDL_Rect row{image.width - image.blackRight, y, image.blackRight, 1};
          SDL_UpdateTexture(t, &row, black.data(), side * 4);
        }
      }
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Nearest pixel, as the software painter samples.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    if (image.serial == 0)
      transient.push_back(t);  // its pixels may change: freed after this frame
    else
      textures[image.serial] = {t, frame};
    return t;
  }

  // A 2x2 white block at the origin: flat polygons sample it.
  void resetAtlas() {
    atlasRects.clear();
    static constexpr std::uint32_t kWhite[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
    const SDL_Rect white{0, 0, 2, 2};
    SDL_UpdateTexture(atlas, &white, kWhite, 2 * 4);
    shelfX = 2 + kAtlasPadding;
    shelfY = 0;
    shelfHeight = 2;
  }

  bool ensureAtlas() {
    if (atlas) return true;
    if (atlasFailed) return false;
    atlas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kAtlasSize, kAtlasSize);
    if (!atlas) {
      atlasFailed = true;
      engine::log().info("window: no atlas texture ({}); images get textures of their own", SDL_GetError());
      return false;
    }
    SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(atlas, SDL_ScaleModeNearest);
    resetAtlas();
    return true;
  }

  static bool fitsAtlas(const PixelImage& image) {
    return image.serial != 0 && image.width <= kAtlasSize && image.height <= kAtlasTallest &&
           image.heldWidth() == image.width && image.channels == 4;
  }

  bool pack(const PixelImage& image) {
    if (shelfX + image.width > kAtlasSize) {
      shelfX = 0;
      shelfY += shelfHeight + kAtlasPadding;
      shelfHeight = 0;
    }
    if (shelfY + image.height > kAtlasSize) return false;
    const SDL_Rect area{shelfX, shelfY, image.width, image.height};
    SDL_UpdateTexture(atlas, &area, image.rgba.data(), image.width * 4);
    atlasRects.emplace(image.serial, AtlasRect{area.x, area.y, area.w, area.h});
    shelfX += image.width + kAtlasPadding;
    shelfHeight = std::max(shelfHeight, image.height);
    return true;
  }

  // Uploads the frame's new images to the atlas before anything is drawn
  // from it; when it is full, empties it once and places the frame's images
  // again. What still does not fit gets a texture of its own.
  void placeImages() {
    bool emptied = false;
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const Command& c = commands[i];
      if (!c.image || c.texture || !fitsAtlas(*c.image) || !ensureAtlas()) continue;
      if (atlasRects.contains(c.image->serial) || pack(*c.image)) continue;
      if (emptied) continue;
      emptied = true;
      resetAtlas();
      i = static_cast<std::size_t>(-1);
    }
  }

  // ---- batches --------------------------------------------------------------------

  void flush() {
    if (indices.empty()) return;
    if (!batchTexture) SDL_SetRenderDrawBlendMode(renderer, batchBlends ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (SDL_RenderGeometry(renderer, batchTexture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size())) != 0)
      warnOnce("geometry not drawn");
    ++batches;
    indices.clear();
  }

  void use(SDL_Texture* texture, bool blends) {
    if (texture != batchTexture || blends != batchBlends) flush();
    batchTexture = texture;
    batchBlends = blends;
  }

  void clearNow() {
    clearPending = false;
    SDL_SetRenderDrawColor(renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    if (wholeTarget) {
      SDL_RenderClear(renderer);
      return;
    }
    // Filling the viewport only, so letterbox bars keep their colour.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    const SDL_Rect all{0, 0, width, height};
    SDL_RenderFillRect(renderer, &all);
  }

  // Everything painted so far, and the clear, seen through a black veil of
  // opacity `alpha`: darkening their colours paints the same pixels as
  // blending the veil over the whole viewport, at no cost per pixel.
  void veil(Uint8 alpha) {
    const int keep = 255 - alpha;
    for (SDL_Vertex& v : vertices) {
      v.color.r = mul255(v.color.r, keep);
      v.color.g = mul255(v.color.g, keep);
      v.color.b = mul255(v.color.b, keep);
    }
    clearColor.r = mul255(clearColor.r, keep);
    clearColor.g = mul255(clearColor.g, keep);
    clearColor.b = mul255(clearColor.b, keep);
  }

  static bool opaqueFlat(const Command& c) { return !c.image && !c.translucent; }

  // The end of the run of opaque flat polygons from `at`, and whether
  // together they cover more than a small flat polygon may: such a run
  // leaves the atlas's batch, as a large polygon does.
  std::pair<std::size_t, bool> opaqueRun(std::size_t at) const {
    float area = 0.f;
    std::size_t end = at;
    for (; end < commands.size() && opaqueFlat(commands[end]); ++end) area += commands[end].area;
    return {end, area > kSmallFlat};
  }

  void submit() {
    if (clearPending) clearNow();
    if (commands.empty()) return;
    placeImages();
    constexpr float kAtlasUnit = 1.f / kAtlasSize;
    batchTexture = nullptr;
    batchBlends = true;
    bool open = false;  // a batch has begun
    std::size_t runEnd = 0;  // of the last run of opaque flat polygons met
    bool largeRun = false;
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const Command& c = commands[i];
      if (i >= runEnd && opaqueFlat(c)) std::tie(runEnd, largeRun) = opaqueRun(i);
      const bool inRun = largeRun && i < runEnd;
      SDL_Vertex* v = vertices.data() + c.first;
      if (c.image) {
        SDL_Texture* texture = c.texture;
        if (!texture) {
          if (const auto it = atlasRects.find(c.image->serial); it != atlasRects.end()) {
            texture = atlas;
            const AtlasRect& r = it->second;
            for (std::uint32_t k = 0; k < c.count; ++k) {
              v[k].tex_coord.x = (static_cast<float>(r.x) + v[k].tex_coord.x * static_cast<float>(r.w)) * kAtlasUnit;
              v[k].tex_coord.y = (static_cast<float>(r.y) + v[k].tex_coord.y * static_cast<float>(r.h)) * kAtlasUnit;
            }
          } else {
            texture = upload(*c.image);
          }
        }
        if (!texture) continue;
        use(texture, true);
      } else if (!inRun && open && atlas && batchTexture == atlas && c.area <= kSmallFlat) {
        // Joins the atlas's batch: blending an opaque colour changes no pixel.
        for (std::uint32_t k = 0; k < c.count; ++k) v[k].tex_coord = {kAtlasUnit, kAtlasUnit};
      } else {
        // Opaque polygons skip blending, which a software renderer pays per pixel.
        use(nullptr, c.translucent || (!inRun && open && !batchTexture && batchBlends));
      }
      open = true;
      for (std::uint32_t k = 1; k + 1 < c.count; ++k) {
        indices.push_back(static_cast<int>(c.first));
        indices.push_back(static_cast<int>(c.first + k));
        indices.push_back(static_cast<int>(c.first + k + 1));
      }
    }
    flush();
    commands.clear();
    vertices.clear();
  }

  // Keeps the vertices from `first` as a command when they reach into the
  // viewport, and returns whether they did.
  bool record(std::uint32_t first, const PixelImage* image, SDL_Texture* own, bool translucent, float width,
              float height) {
    SDL_FPoint lo = vertices[first].position, hi = lo;
    for (std::size_t k = first; k < vertices.size(); ++k) {
      const SDL_FPoint& p = vertices[k].position;
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    if (hi.x <= 0.f || hi.y <= 0.f || lo.x >= width || lo.y >= height) {
      vertices.resize(first);
      return false;
    }
    const float area = (hi.x - lo.x) * (hi.y - lo.y) / std::max(width * height, 1.f);
    if (!image && translucent && area > kSmallFlat && clearPending && overliesNothing(lo, hi)) {
      // Over the clear colour only: its blend with it is one colour, painted opaque.
      SDL_Color& c = vertices[first].color;
      const int keep = 255 - c.a;
      const SDL_Color flat{static_cast<Uint8>(mul255(c.r, c.a) + mul255(clearColor.r, keep)),
                           static_cast<Uint8>(mul255(c.g, c.a) + mul255(clearColor.g, keep)),
                           static_cast<Uint8>(mul255(c.b, c.a) + mul255(clearColor.b, keep)), 255};
      for (std::size_t k = first; k < vertices.size(); ++k) vertices[k].color = flat;
      translucent = false;
    }
    commands.push_back(
        {first, static_cast<std::uint32_t>(vertices.size() - first), image, own, area, translucent, lo, hi});
    return true;
  }

  // Whether no command so far reaches into the bounds from `lo` to `hi`.
  bool overliesNothing(const SDL_FPoint& lo, const SDL_FPoint& hi) const {
    for (const Command& c : commands)
      if (c.lo.x < hi.x && lo.x < c.hi.x && c.lo.y < hi.y && lo.y < c.hi.y) return false;
    return true;
  }
};

SdlPainter::SdlPainter(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>()) {
  impl_->renderer = renderer;
  impl_->vertices.reserve(16384);
  impl_->indices.reserve(32768);
  impl_->commands.reserve(4096);
}

SdlPainter::~SdlPainter() = default;

void SdlPainter::begin(int width, int height, bool wholeTarget) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  impl_->wholeTarget = wholeTarget;
  impl_->width = width_;
  impl_->height = height_;
  impl_->clearPending = false;
  ++impl_->frame;
  impl_->batches = 0;
  impl_->commands.clear();
  impl_->vertices.clear();
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
}

void SdlPainter::finish() {
  impl_->submit();
  for (SDL_Texture* t : impl_->transient) SDL_DestroyTexture(t);
  impl_->transient.clear();
  const std::uint64_t frame = impl_->frame;
  std::erase_if(impl_->textures, [frame](auto& e) {
    if (e.second.lastUsed + kTextureFrames >= frame) return false;
    SDL_DestroyTexture(e.second.texture);
    return true;
  });
}

void SdlPainter::clear(const engine::Color& c) {
  // What was painted before is painted over: dropped, not drawn.
  impl_->commands.clear();
  impl_->vertices.clear();
  impl_->clearPending = true;
  impl_->clearColor = toSdl(c);
}

void SdlPainter::fillConvex(std::span<const glm::vec2> points, const engine::Color& c) {
  if (points.size() < 3 || c.a <= 0.f) return;
  const SDL_Color color = toSdl(c);
  Impl& m = *impl_;
  if (coversViewport(points, static_cast<float>(width_), static_cast<float>(height_))) {
    // An opaque one hides all before it: it is the frame's clear. A black
    // veil darkens what is under it.
    if (color.a == 255) {
      clear(c);
      return;
    }
    if (m.clearPending && color.r == 0 && color.g == 0 && color.b == 0) {
      m.veil(color.a);
      return;
    }
  }
  const auto first = static_cast<std::uint32_t>(m.vertices.size());
  for (const glm::vec2& p : points) m.vertices.push_back({{p.x, p.y}, color, {0.f, 0.f}});
  m.record(first, nullptr, nullptr, color.a < 255, static_cast<float>(width_), static_cast<float>(height_));
}

void SdlPainter::drawImage(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV,
                           const PixelImage& image, const engine::Color& tint) {
  if (!image.holdsPixels()) return;
  if (tint.a <= 0.f) return;
  Impl& m = *impl_;
  const SDL_Color color = toSdl(tint);
  const auto first = static_cast<std::uint32_t>(m.vertices.size());
  const glm::vec2 corners[4] = {origin, origin + axisU, origin + axisU + axisV, origin + axisV};
  const SDL_FPoint uv[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
  for (int i = 0; i < 4; ++i) m.vertices.push_back({{corners[i].x, corners[i].y}, color, uv[i]});
  if (!m.record(first, &image, nullptr, true, static_cast<float>(width_), static_cast<float>(height_))) return;
  if (image.serial == 0) {
    // Its pixels may change before the frame is submitted: uploaded now.
    m.commands.back().texture = m.upload(image);
    if (!m.commands.back().texture) {
      m.commands.pop_back();
      m.vertices.resize(first);
    }
  }
}

std::size_t SdlPainter::textureCount() const { return impl_->textures.size(); }

std::size_t SdlPainter::atlasImages() const { return impl_->atlasRects.size(); }

int SdlPainter::batches() const { return impl_->batches; }

}  // namespace app
