/*
 * Builds a set of child text meshes behind a text and keeps them matched to it. GetMeshComponents
 * runs on awake: it looks up the text and its renderer and fills two parallel arrays, so that slot
 * i of each belongs to the same copy. CalculateOutline then runs in every late update, reads from
 * the source pair, writes into those slots and asks GetOffset for each direction. It goes through
 * the main camera because the outline's width is given in screen pixels while the copies stand in
 * the world.
 */
#include "hud/text_outline.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

void TextOutline::GetMeshComponents() {
  _TextMesh = gameObject().getComponent<engine::TextMesh>();
  _MeshRenderer = gameObject().getComponent<engine::MeshRenderer>();
  if (!_TextMesh || !_MeshRenderer)
    engine::log().warn("TextOutline on '{}': needs a text mesh and a mesh renderer", gameObject().name());

  // The children are cleared before the loop because the copies are children too. Running this
  // again therefore replaces them instead of adding eight more.
  world().destroyChildrenImmediate(gameObject());
  const engine::MeshRenderer* source = _MeshRenderer.get();
  for (int i = 0; i < kCopies; ++i) {
    engine::GameObject& copy = world().createObject("outline", &gameObject());
    copy.setLayer(gameObject().layer());
    copy.transform().setLocalScale(glm::vec3(1.f));
    copies_[static_cast<std::size_t>(i)] = copy.addComponent<engine::TextMesh>();
    auto& renderer = copy.addComponent<engine::MeshRenderer>();
    renderer.receiveShadows = false;
    renderer.shadowCastingMode = engine::ShadowCasting::Off;
    if (source) {
      renderer.setSharedMaterial(source->sharedMaterial());
      renderer.sortingLayerID = source->sortingLayerID;
      renderer.sortingLayerName = source->sortingLayerName;
      renderer.sortingOrder = source->sortingOrder - 1;
    }
    copyRenderers_[static_cast<std::size_t>(i)] = renderer;
  }
}

void TextOutline::CalculateOutline() {
  const engine::TextMesh* text = _TextMesh.get();
  const engine::MeshRenderer* source = _MeshRenderer.get();
  if (!text || !source) return;
  const engine::Camera* camera = engine::Camera::main();
  if (!camera && !warnedNoCamera_) {
    warnedNoCamera_ = true;
    engine::log().warn("TextOutline on '{}': no main camera, the copies stay in place", gameObject().name());
  }
  const glm::vec3 screen = camera ? camera->worldToScreenPoint(transform().position()) : glm::vec3(0.f);
  // Squared, so that a fading text loses its outline faster than its face.
  _OutlineColor.a = text->color.a * text->color.a;

  for (int i = 0; i < kCopies; ++i) {
    engine::TextMesh* copy = copies_[static_cast<std::size_t>(i)].get();
    engine::MeshRenderer* renderer = copyRenderers_[static_cast<std::size_t>(i)].get();
    if (!copy || !renderer) continue;
    copy->color = _OutlineColor;
    copy->text = text->text;
    copy->alignment = text->alignment;
    copy->anchor = text->anchor;
    copy->characterSize = text->characterSize;
    copy->font = text->font;
    copy->fontSize = text->fontSize;
    copy->fontStyle = text->fontStyle;
    copy->richText = text->richText;
    copy->tabSize = text->tabSize;
    copy->lineSpacing = text->lineSpacing;
    copy->offsetZ = text->offsetZ;
    // Only x and y are shifted; z keeps the depth from the projection, so the copy lands at the
    // text's own depth. With a size of 2, copy 1 is moved by (2, 2) pixels.
    if (camera) copy->transform().setPosition(camera->screenToWorldPoint(screen + GetOffset(i) * _OutlineSize));
    renderer->sortingLayerID = source->sortingLayerID;
    renderer->sortingLayerName = source->sortingLayerName;
    renderer->sortingOrder = source->sortingOrder - 1;
  }
}

glm::vec3 TextOutline::GetOffset(int i) {
  static constexpr std::array<glm::vec3, kCopies> kOffsets{{
      {0.f, 1.f, 0.f},
      {1.f, 1.f, 0.f},
      {1.f, 0.f, 0.f},
      {1.f, -1.f, 0.f},
      {0.f, -1.f, 0.f},
      {-1.f, -1.f, 0.f},
      {-1.f, 0.f, 0.f},
      {-1.f, 1.f, 0.f},
  }};
  // In C++ the result of % takes the sign of the dividend, so kCopies is added before the second
  // modulo: -1 becomes 7, and 9 becomes 1.
  return kOffsets[static_cast<std::size_t>(((i % kCopies) + kCopies) % kCopies)];
}
