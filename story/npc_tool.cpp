/*
 * Animates a held tool and the bowl's food by tweening their scale between zero and a remembered
 * full size. Show grows the tool, gives it a small punch and then enables its animator; Hide
 * shrinks it and destroys its object, so a hidden tool cannot be shown again. Food is only scaled
 * and stays for the next ShowFood.
 */
#include "story/npc_tool.h"

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "story/character_clips.h"

void NPCTool::tap() {
  engine::World& w = gameObject().world();
  if (const engine::AudioClip* c = character_clips::clip(w, "tap"))
    w.service<engine::Audio>().playClipAtPoint(c, glm::vec3(0.f), 0.5f);
}

void NPCTool::Show() {
  engine::Transform& t = gameObject().transform();
  if (!scaleKept_) {
    initialScale = t.localScale();
    scaleKept_ = true;
  }
  t.setLocalScale(glm::vec3(0.f));
  engine::Tweens& tw = engine::tweens(gameObject().world());
  // The callbacks hold a reference that yields null once the tool is destroyed, so a tool removed
  // in mid-growth is not touched.
  engine::Ref<NPCTool> self(this);
  tw.doScale(t, initialScale, 0.3f).onComplete([self] {
    NPCTool* tool = self.get();
    if (!tool) return;
    engine::tweens(tool->gameObject().world())
        .doPunchScale(tool->gameObject().transform(), tool->initialScale * -0.15f, 0.3f, 0, 1.f)
        .onComplete([self] {
          if (NPCTool* t2 = self.get())
            if (engine::Animator* a = t2->animator.get()) a->setEnabled(true);
        });
  });
  tap();
}

void NPCTool::Hide() {
  if (engine::Animator* a = animator.get()) a->setEnabled(true);
  engine::Ref<engine::GameObject> self(&gameObject());
  // Running tweens are ended before the shrink starts; in the other order this call would end the
  // shrink too, and the object would not be destroyed.
  engine::tweens(gameObject().world()).killTweensOn(gameObject());
  engine::tweens(gameObject().world()).doScale(gameObject().transform(), glm::vec3(0.f), 0.3f).onComplete([self] {
    if (engine::GameObject* g = self.get()) g->world().destroy(g);
  });
  tap();
}

void NPCTool::ShowFood() {
  engine::GameObject* food = catFood.get();
  if (!food) return;
  // The full size must be read before the scale is zeroed, by whichever food call comes first.
  if (!foodScale_) foodScale_ = food->transform().localScale();
  food->transform().setLocalScale(glm::vec3(0.f));
  food->setActive(true);
  engine::tweens(gameObject().world()).doScale(food->transform(), *foodScale_, 0.2f);
}

void NPCTool::HideFood() {
  engine::GameObject* food = catFood.get();
  if (!food) return;
  if (!foodScale_) foodScale_ = food->transform().localScale();
  engine::tweens(gameObject().world()).doScale(food->transform(), glm::vec3(0.f), 0.3f);
}

// The offset is in the target's own axes: with the target turned half round about y, (1, 0, 2)
// lands at (-1, 0, -2) from it. The target's scale is not applied.
void NPCTool::SetPosition(const engine::GameObject& target, const glm::vec3& targetOffsetPosition) {
  gameObject().transform().setPosition(target.transform().position() +
                                       target.transform().rotation() * targetOffsetPosition);
}
