/*
 * Replays one pair of texts as a short floating label. Each call stops the previous show, puts the
 * container back at its start, then sets off a move, a growth and one fade per text. The fade
 * tween changes only the material, so its updates call `followFade` to carry the alpha over to the
 * text's colour. A delayed reset finally makes both texts transparent.
 */
#include "hud/vanishing_label.h"

#include <cstddef>
#include <string>

#include "engine/game_object.h"
#include "engine/itween.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/world.h"

namespace {
// The fade runs on the material, but a text is drawn by its own colour: the
// text takes the material's alpha times its own, so the shadow stays fainter.
void setAlpha(engine::GameObject* text, float alpha, float ownAlpha) {
  if (!text) return;
  if (auto* renderer = text->getComponent<engine::MeshRenderer>()) {
    engine::Material& m = renderer->material();
    m.setColor(m.color().withAlpha(alpha));
  }
  if (auto* mesh = text->getComponent<engine::TextMesh>()) mesh->color = mesh->color.withAlpha(ownAlpha * alpha);
}
}  // namespace

void VanishingLabel::playVanishingLabel(const glm::vec3& showPosition, int labelValue) {
  // Returns before anything is stopped, so a label already running plays on.
  if (labelValue < 1) return;
  engine::GameObject* container = textContainer.get();
  if (!container || !originPos || !finalPos) {
    engine::log().warn("VanishingLabel on '{}': its container and positions must be set", gameObject().name());
    return;
  }
  engine::GameObject* texts[] = {textLabel.get(), shadowLabel.get()};
  engine::ITween::stop(*container);
  for (engine::GameObject* text : texts)
    if (text) engine::ITween::stop(*text);
  // Read once only: a restart in mid-fade would take the faded alpha as the full one, and the
  // label would get fainter with each restart.
  if (!ownAlphaRead_) {
    // The texts' alphas as built, before any label has faded them.
    for (std::size_t i = 0; i < 2; ++i)
      if (auto* mesh = texts[i] ? texts[i]->getComponent<engine::TextMesh>() : nullptr) ownAlpha_[i] = mesh->color.a;
    ownAlphaRead_ = true;
  }

  // Moved before the markers are read: if they hang under this object, their world positions shift
  // with it.
  transform().setPosition(showPosition);
  container->transform().setPosition(originPos->transform().position());
  container->transform().setLocalScale(glm::vec3(1.f));
  const std::string label = "X " + std::to_string(labelValue);
  for (std::size_t i = 0; i < 2; ++i) {
    if (!texts[i]) continue;
    if (auto* mesh = texts[i]->getComponent<engine::TextMesh>()) mesh->text = label;
    setAlpha(texts[i], 1.f, ownAlpha_[i]);
  }

  engine::ITween::Args move;
  move.position = finalPos->transform().position();
  move.time = kSeconds;
  move.easeType = engine::ITween::EaseType::linear;
  engine::ITween::moveTo(*container, move);
  engine::ITween::Args grow;
  grow.scale = glm::vec3(1.5f);
  grow.time = kSeconds;
  grow.easeType = engine::ITween::EaseType::linear;
  engine::ITween::scaleTo(*container, grow);
  for (std::size_t i = 0; i < 2; ++i) {
    if (!texts[i]) continue;
    auto* renderer = texts[i]->getComponent<engine::MeshRenderer>();
    engine::ITween::Args fade;
    if (renderer) fade.color = renderer->material().color().withAlpha(0.f);
    fade.time = kSeconds;
    if (renderer)
      if (auto* mesh = texts[i]->getComponent<engine::TextMesh>()) {
        // Kept so that the fade's updates need no component lookup.
        fadingMesh_[i] = mesh;
        fadingRenderer_[i] = renderer;
        // Small enough to be held without a heap block.
        fade.onUpdate = [self = engine::Ref<VanishingLabel>(this), text = static_cast<int>(i)](float) {
          if (const VanishingLabel* label = self.get()) label->followFade(text);
        };
      }
    engine::ITween::colorTo(*texts[i], fade);
  }
  // The reset of an earlier label would blank this one early.
  stopCoroutine(reset_);
  reset_ = startCoroutine(resetCoroutine());
}

void VanishingLabel::followFade(int text) const {
  engine::TextMesh* mesh = fadingMesh_[text].get();
  engine::MeshRenderer* renderer = fadingRenderer_[text].get();
  // Computed from the stored alpha, not the current one, which would compound the fade: a shadow
  // of 0.5 with its material at 0.4 gets 0.2.
  if (mesh && renderer) mesh->color = mesh->color.withAlpha(ownAlpha_[text] * renderer->material().color().a);
}

engine::Routine VanishingLabel::resetCoroutine() {
  // Ends 0.1 s after the tweens' one second, so an undisturbed fade is finished by then.
  co_await engine::waitSeconds(kResetSeconds);
  setAlpha(textLabel.get(), 0.f, ownAlpha_[0]);
  setAlpha(shadowLabel.get(), 0.f, ownAlpha_[1]);
}
