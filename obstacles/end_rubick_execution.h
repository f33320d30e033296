#pragma once
// The last steps of a solved matcher, on its detached model: enabled by the
// matcher's run, it waits 1 s, plays its sound and effect and removes the model.
#include "engine/component.h"
#include "engine/routine.h"

class EndRubickExecution : public engine::Component {
 public:
  void onEnable() override;

 private:
  engine::Routine finish();
  bool ran_ = false;
};
