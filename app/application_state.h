#pragma once
// Whether the game has the player's attention: the window's focus and its
// minimising told to the world's components (`onApplicationFocus`,
// `onApplicationPause`), each change once and in a phone's order: going away
// loses the focus, then pauses; coming back resumes, then has the focus.
namespace engine {
class World;
}

namespace app {

class ApplicationState {
 public:
  void setFocus(engine::World& world, bool focused);
  /// Out of sight: the focus lost, then paused.
  void minimise(engine::World& world);
  /// In sight again: resumed, then focused.
  void restore(engine::World& world);
  bool focused() const { return focused_; }
  bool paused() const { return paused_; }

 private:
  void setPaused(engine::World& world, bool paused);
  bool focused_ = true;
  bool paused_ = false;
};

}  // namespace app
