#pragma once
// Widget helpers shared by the level HUD's source files.
#include <string>
#include <string_view>
#include <type_traits>

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace huds {

/// Shows or hides a widget through its object's active flag; nothing when absent.
template <class T>
void setShown(const engine::Ref<T>& widget, bool on) {
  if (T* w = widget.get()) {
    if constexpr (std::is_same_v<T, engine::GameObject>)
      w->setActive(on);
    else
      w->gameObject().setActive(on);
  }
}

/// A widget's object is active in the scene.
template <class T>
bool isShown(const engine::Ref<T>& widget) {
  if (T* w = widget.get()) {
    if constexpr (std::is_same_v<T, engine::GameObject>)
      return w->activeInHierarchy();
    else
      return w->gameObject().activeInHierarchy();
  }
  return false;
}

/// Uniform local scale; nothing when absent.
template <class T>
void setScale(const engine::Ref<T>& widget, float s) {
  if (T* w = widget.get()) w->transform().setLocalScale(glm::vec3(s));
}

/// Written in place, so a text keeps its room for the next one.
inline void setText(const engine::Ref<engine::Text>& t, std::string_view s) {
  if (engine::Text* text = t.get()) text->text.assign(s.data(), s.size());
}

}  // namespace huds
