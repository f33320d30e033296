#pragma once
// TextOutline: an outline for a world-space text, made of eight copies of the
// text drawn one sorting step behind it, each offset by `_OutlineSize` screen
// pixels in one of eight directions (clockwise from straight up). The copies
// are made once when the component is created; after every frame's updates
// they take the text's state and their places again.
#include <array>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render.h"

class TextOutline : public engine::Component {
 public:
  static constexpr int kCopies = 8;

  float _OutlineSize = 1.f;  ///< screen pixels
  engine::Color _OutlineColor = engine::Color::black;  ///< its alpha follows the text's each frame
  engine::Ref<engine::TextMesh> _TextMesh;
  engine::Ref<engine::MeshRenderer> _MeshRenderer;

  void awake() override { GetMeshComponents(); }
  void lateUpdate() override { CalculateOutline(); }

  /// Removes every child object of the text and builds the eight "outline" copies.
  void GetMeshComponents();
  /// Copies the text's state into the copies and places them around it.
  void CalculateOutline();
  /// Direction of copy i (taken modulo 8), in screen pixels; z is 0.
  static glm::vec3 GetOffset(int i);

  const std::array<engine::Ref<engine::TextMesh>, kCopies>& copies() const { return copies_; }

 private:
  std::array<engine::Ref<engine::TextMesh>, kCopies> copies_;
  std::array<engine::Ref<engine::MeshRenderer>, kCopies> copyRenderers_;
  bool warnedNoCamera_ = false;
};
