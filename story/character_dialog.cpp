/*
 * Shows a spoken line by writing it into whichever text targets are set and raising the animator's
 * "Show" bool, which shown() reads back. A request made before start() is parked in one slot, so a
 * later one replaces it.
 */
#include "story/character_dialog.h"

#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "story/npc_manager.h"

NPCManager* CharacterDialog::manager() const {
  engine::GameObject* g = gameObject().world().find("NPCManager");
  return g ? g->getComponent<NPCManager>() : nullptr;
}

void CharacterDialog::start() {
  // Set before the replay below, or ShowDialog would park the line again.
  started_ = true;
  if (!myAnimator) myAnimator.reset(gameObject().getComponent<engine::Animator>());
  if (NPCManager* m = manager()) gameObject().setParent(&m->gameObject(), true);
  if (pending_) {
    const Pending p = *pending_;
    pending_.reset();
    ShowDialog(p.message, p.position);
  }
}

void CharacterDialog::Move(const glm::vec3& position) { gameObject().transform().setPosition(position); }

void CharacterDialog::ShowDialog(const std::string& message, const glm::vec3& position) {
  const NPCManager* m = manager();
  // A refused line is dropped, not parked; with no manager found, the line is still shown.
  if (m && !m->allowUserInteraction) return;
  if (!started_) {
    pending_ = Pending{message, position};
    return;
  }
  Move({position.x, position.y, kDepth});
  if (engine::Text* t = m_dialogText.get()) t->text = message;
  if (engine::TextMesh* t = m_dialogMesh.get()) t->text = message;
  if (engine::Animator* a = myAnimator.get()) a->setBool("Show", true);
}

void CharacterDialog::HideDialog() {
  // Also cancels a line still waiting for start().
  pending_.reset();
  if (engine::Animator* a = myAnimator.get()) a->setBool("Show", false);
  if (engine::TextMesh* t = m_dialogMesh.get()) t->text.clear();
}

bool CharacterDialog::shown() const {
  const engine::Animator* a = myAnimator.get();
  return a && a->getBool("Show");
}
