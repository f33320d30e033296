#pragma once
// Paints the scene renderer's draw list through an SDL renderer. A frame's
// polygons and images are gathered, then submitted as triangles with
// SDL_RenderGeometry in as few batches as the painting order allows: small
// images share one atlas texture, uploaded before the frame's first batch so
// no upload waits on drawing, and small flat polygons join the atlas's batch
// through a white texel. A software renderer pays far more per submission
// than per triangle, and a little more per textured pixel than per flat one,
// so large flat polygons keep batches of their own, and so does a run of
// opaque ones that together cover as much (the tower's faces), unblended.
// Images are uploaded once, keyed by their serial, and dropped when unused for
// a while. The clear waits for the first submission: an opaque polygon over
// the whole viewport takes its place, and a black veil over it darkens the
// colours beneath instead of blending every pixel once more; a large
// translucent panel over the clear colour alone is painted opaque in its
// blend with it.
#include <cstdint>
#include <memory>

#include "app/painter.h"

struct SDL_Renderer;

namespace app {

class SdlPainter final : public Painter {
 public:
  /// Paints with `renderer`, which must outlive the painter.
  explicit SdlPainter(SDL_Renderer* renderer);
  ~SdlPainter() override;
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  /// Starts a frame on the renderer's current viewport, `width` x `height`
  /// pixels; `wholeTarget`: the viewport covers the whole target.
  void begin(int width, int height, bool wholeTarget = false);
  /// Submits the frame; textures not drawn for a while are freed. The images
  /// drawn must stay valid until then.
  void finish();

  int width() const override { return width_; }
  int height() const override { return height_; }
  void clear(const engine::Color& c) override;
  void fillConvex(std::span<const glm::vec2> points, const engine::Color& c) override;
  void drawImage(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV, const PixelImage& image,
                 const engine::Color& tint) override;

  /// Textures held, the atlas not counted.
  std::size_t textureCount() const;
  /// Images the atlas holds.
  std::size_t atlasImages() const;
  /// Geometry submissions of the last frame.
  int batches() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace app
