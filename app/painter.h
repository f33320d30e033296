#pragma once
// Where the scene renderer paints its draw list, back to front, in pixels from
// the top-left corner: the software framebuffer (headless runs, screenshots)
// or a window's renderer.
#include <span>

#include <glm/glm.hpp>

#include "app/framebuffer.h"
#include "engine/render.h"

namespace app {

class Painter {
 public:
  virtual ~Painter() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual void clear(const engine::Color& c) = 0;
  /// Blends a convex polygon (either winding); fewer than three points draw nothing.
  virtual void fillConvex(std::span<const glm::vec2> points, const engine::Color& c) = 0;
  /// Draws an image on the parallelogram spanned from `origin` (the image's
  /// top-left) by `axisU` (its top edge) and `axisV` (its left edge), nearest
  /// pixel, multiplied by `tint`.
  virtual void drawImage(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV,
                         const PixelImage& image, const engine::Color& tint) = 0;
};

/// Paints into a framebuffer.
class FramebufferPainter final : public Painter {
 public:
  explicit FramebufferPainter(Framebuffer& target) : target_(target) {}
  int width() const override { return target_.width(); }
  int height() const override { return target_.height(); }
  void clear(const engine::Color& c) override { target_.clear(c); }
  void fillConvex(std::span<const glm::vec2> points, const engine::Color& c) override {
    target_.fillConvex(points, c);
  }
  void drawImage(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV, const PixelImage& image,
                 const engine::Color& tint) override {
    target_.drawImage(origin, axisU, axisV, image, tint);
  }

 private:
  Framebuffer& target_;
};

}  // namespace app
