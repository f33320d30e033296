#include "app/sdl_painter.h"

#include <SDL.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/log.h"

namespace app {
namespace {

// Frames a texture stays uploaded without being drawn.
constexpr std::uint64_t kTextureFrames = 120;

SDL_Color toSdl(const engine::Color& c) {
  const Rgba8 b = toRgba8(c);
  return {b.r, b.g, b.b, b.a};
}

}  // namespace

struct SdlPainter::Impl {
  struct Texture {
    SDL_Texture* texture = nullptr;
    std::uint64_t lastUsed = 0;
  };

  SDL_Renderer* renderer = nullptr;
  std::unordered_map<std::uint64_t, Texture> textures;
  std::vector<SDL_Texture*> transient;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  SDL_Texture* batchTexture = nullptr;
  bool batchBlends = true;
  bool wholeTarget = false;
  std::uint64_t frame = 0;
  int batches = 0;
  bool warned = false;

  ~Impl() {
    for (auto& [serial, t] : textures) SDL_DestroyTexture(t.texture);
    for (SDL_Texture* t : transient) SDL_DestroyTexture(t);
  }

  void flush() {
    if (indices.empty()) return;
    SDL_SetRenderDrawBlendMode(renderer, batchBlends ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (SDL_RenderGeometry(renderer, batchTexture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size())) != 0 &&
        !warned) {
      warned = true;
      engine::log().warn("window: geometry not drawn ({})", SDL_GetError());
    }
    ++batches;
    vertices.clear();
    indices.clear();
  }

  // Opaque polygons skip blending, which a software renderer pays per pixel.
  void use(SDL_Texture* texture, bool blends) {
    if (texture != batchTexture || blends != batchBlends) flush();
    batchTexture = texture;
    batchBlends = blends;
  }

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
      if (!warned) engine::log().warn("window: no texture for an image ({})", SDL_GetError());
      warned = true;
      return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Nearest pixel, as the software painter samples.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    if (image.serial == 0)
      transient.push_back(t);  // its pixels may change: freed after this frame
    else
      textures[image.serial] = {t, frame};
    return t;
  }
};

SdlPainter::SdlPainter(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>()) {
  impl_->renderer = renderer;
  impl_->vertices.reserve(16384);
  impl_->indices.reserve(32768);
}

SdlPainter::~SdlPainter() = default;

void SdlPainter::begin(int width, int height, bool wholeTarget) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  impl_->wholeTarget = wholeTarget;
  ++impl_->frame;
  impl_->batches = 0;
  impl_->batchTexture = nullptr;
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
}

void SdlPainter::finish() {
  impl_->flush();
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
  impl_->flush();
  const Rgba8 b = toRgba8(c);
  SDL_SetRenderDrawColor(impl_->renderer, b.r, b.g, b.b, b.a);
  if (impl_->wholeTarget) {
    SDL_RenderClear(impl_->renderer);
    return;
  }
  // Filling the viewport only, so letterbox bars keep their colour.
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_NONE);
  const SDL_Rect all{0, 0, width_, height_};
  SDL_RenderFillRect(impl_->renderer, &all);
}

void SdlPainter::fillConvex(std::span<const glm::vec2> points, const engine::Color& c) {
  if (points.size() < 3 || c.a <= 0.f) return;
  const SDL_Color color = toSdl(c);
  impl_->use(nullptr, color.a < 255);
  const int base = static_cast<int>(impl_->vertices.size());
  for (const glm::vec2& p : points) impl_->vertices.push_back({{p.x, p.y}, color, {0.f, 0.f}});
  for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
    impl_->indices.push_back(base);
    impl_->indices.push_back(base + i);
    impl_->indices.push_back(base + i + 1);
  }
}

void SdlPainter::drawImage(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV,
                           const PixelImage& image, const engine::Color& tint) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
    return;
  if (tint.a <= 0.f) return;
  SDL_Texture* texture = impl_->upload(image);
  if (!texture) return;
  impl_->use(texture, true);
  const SDL_Color color = toSdl(tint);
  const int base = static_cast<int>(impl_->vertices.size());
  const glm::vec2 corners[4] = {origin, origin + axisU, origin + axisU + axisV, origin + axisV};
  const SDL_FPoint uv[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
  for (int i = 0; i < 4; ++i) impl_->vertices.push_back({{corners[i].x, corners[i].y}, color, uv[i]});
  for (int k : {0, 1, 2, 0, 2, 3}) impl_->indices.push_back(base + k);
}

std::size_t SdlPainter::textureCount() const { return impl_->textures.size(); }

int SdlPainter::batches() const { return impl_->batches; }

}  // namespace app
