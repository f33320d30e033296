#include "story/npc_manager.h"

#include "engine/log.h"

void NPCManager::AllowUserInteraction(bool allow) {
  if (allow == userInteraction) return;
  userInteraction = allow;
  engine::log().info(allow ? "Regresar control" : "Quitar control");
}
