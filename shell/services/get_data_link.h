#pragma once
// GetDataLink: what another app passed when it launched the game (the extra
// "namestring"), logged and shown in a label. Development builds only: the
// text comes from outside, so it is shown as plain text, never as markup, and a
// shipped build neither logs nor shows it.
#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Text;
}

namespace shell {

class GetDataLink : public engine::Component {
 public:
#ifdef NDEBUG
  static constexpr bool kDevelopmentBuild = false;
#else
  static constexpr bool kDevelopmentBuild = true;
#endif
  engine::Ref<engine::Text> text;
  bool developmentBuild = kDevelopmentBuild;

  void start() override;
};

}  // namespace shell
