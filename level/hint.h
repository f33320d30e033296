#pragma once
// Goal widgets of the level HUD. A `Hint` shows one goal: the element's icon,
// the amount still to collect, and a tick once the goal is met; it turns a
// lower amount into a short animated decrease. A `HintsManager` is a goal
// panel: an ordered set of widgets that the level data fills slot by slot.
//
// Element ids are those of the goal tables (level/element_keys.h); an id
// without an icon ("_") is not a valid element and hides its widget. A widget
// whose icon path is empty has not been set for the level yet.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "level/level_data.h"

class Hint : public engine::Component {
 public:
  // --- fields, in declaration order ------------------------------------------
  int m_id = 0;          ///< element id of the goal
  int m_amount = 0;      ///< amount still to collect
  bool m_achieved = false;
  engine::Ref<engine::Image> m_icon;
  engine::Ref<engine::Text> m_amountText;
  engine::Ref<engine::Image> m_achievedIcon;  ///< the tick
  glm::vec3 _punch{0.2f, 0.2f, 0.2f};
  float _duration = 0.25f;  ///< seconds: the punch and the wait of a decrease
  int _vibrato = 10;
  float _elasticity = 1.f;
  std::string m_path;  ///< icon path; empty until the widget is set for a level
  bool _animationBusy = false;
  /// A decrease is pending: goal particles fly to this widget.
  bool readyForParticle = false;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  /// The icon path of an element id, or "_" for an id without an icon.
  static std::string_view getPath(int id);

  /// Icon from `m_id`, text from `m_amount`; an invalid id logs and hides the widget.
  void set();
  /// Id and amount shown; an invalid id hides the widget without a log.
  void set(int id, int amount);
  /// Id and icon; an invalid id logs and hides the widget.
  void setId(int id);
  void setAmount(int amount);
  /// The first assignment of a level, or an animated decrease; an increase, an
  /// equal amount or a call during a running decrease is ignored.
  void setNewVal(int id, int newAmount);
  /// Lowers the amount by `decrease` when `id` is this widget's.
  void decreaseCountHint(int id, int decrease);
  /// One punch of the widget (dropped while a punch runs).
  void doResortAnimation();

 private:
  engine::Routine decreaseRoutine(int id, int decrease);
  bool showIcon(bool logInvalid);
  void showAmount();

  int subscription_ = 0;
};

class HintsManager : public engine::Component {
 public:
  std::vector<engine::Ref<Hint>> m_hintsArray;  ///< display order
  int _id = 0;      ///< broadcast by `decreaseHints`
  int _amount = 0;  ///< broadcast by `decreaseHints`

  /// (element id, decrease) heard by every enabled widget of every panel.
  static engine::Event<int, int>& onDecrease();

  /// Logs an error when two active widgets share an id; nothing else.
  void start() override;

  /// Widgets whose objects are active, in array order.
  std::vector<Hint*> getActiveHints() const;
  /// Calls `f(Hint&)` on each of them, in array order, making no list (for
  /// code that runs every frame).
  template <class F>
  void forEachActiveHint(F&& f) const {
    for (const auto& h : m_hintsArray)
      if (Hint* hint = h.get(); hint && hint->gameObject().activeInHierarchy()) f(*hint);
  }
  /// No two active widgets have the same id.
  bool idHintsDifferent() const;
  /// The achieved active widgets number as many as all widgets of the panel,
  /// the inactive ones included.
  bool allHintsAchieved() const;
  void decreaseHints() const;
  /// Prepares the panel for a level and assigns its goals: widget i is shown
  /// with its icon path cleared, then gets `setNewVal` with slot i.
  void showGoals(const GoalSlots& slots);
};
