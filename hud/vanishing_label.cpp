#include "hud/vanishing_label.h"

#include <string>

#include "engine/game_object.h"
#include "engine/itween.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/world.h"

namespace {
// The fade runs on the material; the text's own colour follows at the start and
// the end, so that a text drawn by its colour is gone once the label is.
void setAlpha(engine::GameObject* text, float alpha) {
  if (!text) return;
  if (auto* renderer = text->getComponent<engine::MeshRenderer>()) {
    engine::Material& m = renderer->material();
    m.setColor(m.color().withAlpha(alpha));
  }
  if (auto* mesh = text->getComponent<engine::TextMesh>()) mesh->color = mesh->color.withAlpha(alpha);
}
}  // namespace

void VanishingLabel::playVanishingLabel(const glm::vec3& showPosition, int labelValue) {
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

  transform().setPosition(showPosition);
  container->transform().setPosition(originPos->transform().position());
  container->transform().setLocalScale(glm::vec3(1.f));
  const std::string label = "X " + std::to_string(labelValue);
  for (engine::GameObject* text : texts) {
    if (!text) continue;
    if (auto* mesh = text->getComponent<engine::TextMesh>()) mesh->text = label;
    setAlpha(text, 1.f);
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
  for (engine::GameObject* text : texts) {
    if (!text) continue;
    engine::ITween::Args fade;
    if (auto* renderer = text->getComponent<engine::MeshRenderer>())
      fade.color = renderer->material().color().withAlpha(0.f);
    fade.time = kSeconds;
    engine::ITween::colorTo(*text, fade);
  }
  startCoroutine(resetCoroutine());
}

engine::Routine VanishingLabel::resetCoroutine() {
  co_await engine::waitSeconds(kResetSeconds);
  setAlpha(textLabel.get(), 0.f);
  setAlpha(shadowLabel.get(), 0.f);
}
