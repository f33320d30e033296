#pragma once
// NPCManager: the room characters, the least of them: whether the player has
// control of the room and whether the characters are in it.
#include "engine/component.h"
#include "shell/home_services.h"

class NPCManager : public engine::Component, public HomeCharacters {
 public:
  bool userInteraction = true;
  bool charactersIn = true;
  bool thereIsNarrative = false;
  int celebrations = 0;

  void AllowUserInteraction(bool allow) override;
  void EnableOrDisableCharacters(bool enable) override { charactersIn = enable; }
  void Init(bool narrative) override { thereIsNarrative = narrative; }
  void CelebrateAction() override { ++celebrations; }
};
