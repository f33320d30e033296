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
  /// Whether the painter draws at once and can draw from a part of a picture
  /// (`sampledRegion`, `drawImagePart`), so a large one need not be held whole.
  virtual bool drawsParts() const { return false; }
  /// As `Framebuffer::sampledRegion`; false when nothing is read.
  virtual bool sampledRegion(const glm::vec2&, const glm::vec2&, const glm::vec2&, int, int, int&, int&, int&,
                             int&) const {
    return false;
  }
  /// As `Framebuffer::drawImagePart`.
  virtual void drawImagePart(const glm::vec2&, const glm::vec2&, const glm::vec2&, const PixelImage&, int, int, int,
                             int, const engine::Color&) {}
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
  bool drawsParts() const override { return true; }
  bool sampledRegion(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV, int width, int height,
                     int& left, int& top, int& right, int& bottom) const override {
    return target_.sampledRegion(origin, axisU, axisV, width, height, left, top, right, bottom);
  }
  void drawImagePart(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV, const PixelImage& part,
                     int left, int top, int fullWidth, int fullHeight, const engine::Color& tint) override {
    target_.drawImagePart(origin, axisU, axisV, part, left, top, fullWidth, fullHeight, tint);
  }

 private:
  Framebuffer& target_;
};

}  // namespace app
