/*
 * Shows level goals as icons with a remaining amount and lowers that amount with a short punch.
 * showGoals clears a widget's path and calls setNewVal, which takes an empty path as a first
 * assignment and a filled one as a change. A change waits in decreaseRoutine and then runs
 * decreaseCountHint, which the shared onDecrease event also calls on enabled widgets. At zero the
 * amount text gives way to the tick.
 */
#include "level/hint.h"

#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "level/element_keys.h"
#include "level/game_control.h"
#include "level/level_view.h"
#include "level/tower.h"
#include "level/zelvo_tween.h"

namespace {

struct IconPath {
  int id;
  std::string_view path;
};

// An id needs a row here to be shown at all. The first match wins, so ids must stay unique, while
// a picture may serve several ids, as 18 and 19 do.
constexpr IconPath kIcons[] = {
    {4, "GUI_Hints/UI_minion_01"},
    {8, "GUI_Hints/UI_gameblock_04"},
    {9, "GUI_Hints/UI_gameblock_06"},
    {10, "GUI_Hints/UI_gameblock_02"},
    {11, "GUI_Hints/UI_gameblock_03"},
    {12, "GUI_Hints/UI_gameblock_05"},
    {13, "GUI_Hints/UI_sun_01"},
    {14, "GUI_Hints/UI_metalbox_01"},
    {15, "GUI_Hints/UI_ball_01"},
    {16, "GUI_Hints/UI_relleno_01"},
    {17, "GUI_Hints/UI_rope_01"},
    {18, "GUI_Hints/UI_alfiletero_01"},
    {19, "GUI_Hints/UI_alfiletero_01"},
    {20, "GUI_Hints/UI_seguro_01"},
    {21, "GUI_Hints/UI_bomba_01"},
    {22, "GUI_Hints/UI_flechas_01"},
    {23, "GUI_Hints/UI_quinque_01"},
    {24, "GUI_Hints/UI_bomba_01"},
    {25, "GUI_Hints/UI_fuegos_01"},
    {108, "GUI_Hints/UI_gameblock_01"},
    {110, "GUI_Hints/UI_relogbomba_01"},
    {111, "GUI_Hints/UI_gema_01"},
    {112, "GUI_Hints/UI_randBlock"},
    {113, "GUI_Hints/UI_randObject"},
    {114, "GUI_Hints/UI_maquinaCocer"},
    {115, "GUI_Hints/UI_BolasBillar"},
    {116, "GUI_Hints/UI_jaula"},
    {200, "GUI_Hints/UI_maquinaCocer"},
    {210, "GUI_Hints/UI_RelojArena"},
    {220, "GUI_Hints/UI_Secuencia"},
    {230, "GUI_Hints/UI_Iman"},
    {240, "GUI_Hints/UI_Ruleta"},
    {250, "GUI_Hints/UI_globo"},
    {260, "GUI_Hints/UI_Ruleta"},
    {310, "GUI_Hints/UI_Secuencia"},
    {320, "GUI_Hints/UI_randBObject"},
    {330, "GUI_Hints/UI_Mosca"},
    {370, "GUI_Hints/UI2_Coin_01"},
    {510, "GUI_Hints/UI_tortuga"},
    {520, "GUI_Hints/UI_pollo"},
    {530, "GUI_Hints/Quenlor_PowerupCandado_01"},
    {540, "GUI_Hints/Quenlor_PowerupCandado_01"},
    {550, "GUI_Hints/Quenlor_PowerupCandado_01"},
    {560, "GUI_Hints/Quenlor_PowerupCandado_01"},
    {570, "GUI_Hints/Quenlor_PowerupCandado_01"},
    {580, "GUI_Hints/Quenlor_PowerupCandado_01"},
};

constexpr std::string_view kNoIcon = "_";

/// The colour code whose blocks a goal counts ("color1" counts code 0), or -1.
int colourCodeOfGoal(int id) {
  constexpr std::string_view kPrefix = "color";
  for (const GoalElement& e : goalElements()) {
    // The key must be the prefix plus exactly one character: "color3" gives '3' - '1' = 2, while
    // "color10" is passed over and the search goes on.
    if (e.goalId != id || !e.goalKey.starts_with(kPrefix) || e.goalKey.size() != kPrefix.size() + 1) continue;
    const char digit = e.goalKey.back();
    return digit >= '1' && digit <= '9' ? digit - '1' : -1;
  }
  return -1;
}

/// The running tower's material of a colour code; null without one.
const engine::Material* blockMaterial(int colourCode) {
  const GameControl* gc = GameControl::Instance();
  const TowerControll* tower = gc ? gc->towerControll.get() : nullptr;
  // A negative code is the "no colour" answer of colourCodeOfGoal, so it has to be accepted here
  // and answered with null.
  if (!tower || colourCode < 0 || static_cast<std::size_t>(colourCode) >= tower->materials.size()) return nullptr;
  return tower->materials[static_cast<std::size_t>(colourCode)].get();
}

template <class T>
void setShown(const engine::Ref<T>& widget, bool on) {
  // A reference that resolves to null is skipped, so a widget works without a tick or an amount
  // text.
  if (T* w = widget.get()) w->gameObject().setActive(on);
}

}  // namespace

std::string_view Hint::getPath(int id) {
  for (const IconPath& e : kIcons)
    if (e.id == id) return e.path;
  return kNoIcon;
}

void Hint::awake() {
  m_achieved = false;
  setShown(m_achievedIcon, false);
  if (m_id <= 0 || m_amount <= 0) {
    engine::log().info("Id or amount in {} is equal or less than zero", name());
    gameObject().setActive(false);
  }
}

void Hint::onEnable() {
  subscription_ = HintsManager::onDecrease().addListener([this](int id, int decrease) { decreaseCountHint(id, decrease); });
}

void Hint::onDisable() {
  if (subscription_ != 0) HintsManager::onDecrease().removeListener(subscription_);
  subscription_ = 0;
}

// On an id without an icon the object is hidden and m_path keeps its earlier value, so a widget
// that showGoals has just cleared still counts as not set.
bool Hint::showIcon(bool logInvalid) {
  const std::string_view path = getPath(m_id);
  if (path == kNoIcon) {
    if (logInvalid) engine::log().warn("Id is not a valid element for {}", name());
    gameObject().setActive(false);
    return false;
  }
  m_path = std::string(path);
  // A missing sprite is reported by the resources and leaves the icon empty.
  if (engine::Image* icon = m_icon.get()) {
    auto sprite = engine::resources().loadSprite(path);
    icon->sprite = sprite ? sprite->path : std::string();
    // Without its picture a colour goal still reads as its block colour.
    if (!sprite)
      if (const engine::Material* m = blockMaterial(colourCodeOfGoal(m_id))) icon->color = m->color();
  }
  return true;
}

void Hint::showAmount() {
  if (engine::Text* t = m_amountText.get()) t->text = std::to_string(m_amount);
}

void Hint::set() {
  if (showIcon(true)) showAmount();
}

void Hint::set(int id, int amount) {
  // Both fields are stored before the icon check, so a rejected id still replaces the old one. The
  // object is switched on only after the check has passed.
  m_id = id;
  m_amount = amount;
  if (!showIcon(false)) return;
  gameObject().setActive(true);
  showAmount();
}

void Hint::setId(int id) {
  m_id = id;
  showIcon(true);
}

void Hint::setAmount(int amount) {
  m_amount = amount;
  showAmount();
}

void Hint::setNewVal(int id, int newAmount) {
  if (m_path.empty()) {
    set(id, newAmount);
    return;
  }
  // From 10 to 7 the decrease is 3 and starts the routine; from 10 to 12 it is -2 and nothing
  // happens.
  const int decrease = m_amount - newAmount;
  if (decrease > 0 && gameObject().activeInHierarchy() && !_animationBusy) {
    readyForParticle = true;
    startCoroutine(decreaseRoutine(id, decrease));
  }
}

engine::Routine Hint::decreaseRoutine(int id, int decrease) {
  // m_amount stays at its old value during the wait, so setNewVal must not start a second routine
  // meanwhile: two calls from 10 to 7 would each subtract 3 and leave 4.
  _animationBusy = true;
  co_await engine::waitSeconds(_duration);
  readyForParticle = false;
  decreaseCountHint(id, decrease);
  if (m_amount < 1) LevelView::of(world()).goalReached();
  _animationBusy = false;
}

void Hint::decreaseCountHint(int id, int decrease) {
  // The event reaches widgets of other goals too, so a foreign id has to be dropped here.
  if (id != m_id) return;
  m_amount -= decrease;
  if (m_amount > 0) {
    showAmount();
    doResortAnimation();
    return;
  }
  // A decrease larger than the rest stops at zero: 2 less 5 shows the tick, not -3. Later calls
  // find m_achieved set and do not punch again.
  m_amount = 0;
  if (!m_achieved) doResortAnimation();
  m_achieved = true;
  setShown(m_achievedIcon, true);
  setShown(m_amountText, false);
}

void Hint::doResortAnimation() {
  if (ZelvoTween* z = gameObject().getComponent<ZelvoTween>()) z->PunchOnce(transform(), _punch, _duration, _vibrato, _elasticity);
}

// --- HintsManager -----------------------------------------------------------------------

engine::Event<int, int>& HintsManager::onDecrease() {
  // Created on first use, so listeners can register before any manager exists.
  static engine::Event<int, int> event;
  return event;
}

void HintsManager::start() {
  if (!idHintsDifferent()) engine::log().error("Existen IDs de Hints repetidos en la escena actual.");
}

std::vector<Hint*> HintsManager::getActiveHints() const {
  std::vector<Hint*> out;
  out.reserve(m_hintsArray.size());
  forEachActiveHint([&out](Hint& h) { out.push_back(&h); });
  return out;
}

bool HintsManager::idHintsDifferent() const {
  const std::vector<Hint*> active = getActiveHints();
  // Each pair is compared once; a panel with no active widget or just one passes.
  for (std::size_t i = 0; i < active.size(); ++i)
    for (std::size_t j = i + 1; j < active.size(); ++j)
      if (active[i]->m_id == active[j]->m_id) return false;
  return true;
}

bool HintsManager::allHintsAchieved() const {
  std::size_t achieved = 0;
  forEachActiveHint([&achieved](const Hint& h) { achieved += h.m_achieved ? 1 : 0; });
  // With four widgets of which three are active and achieved, 3 is not 4 and the answer is false.
  // An empty panel answers true.
  return achieved == m_hintsArray.size();
}

void HintsManager::decreaseHints() const { onDecrease().invoke(_id, _amount); }

void HintsManager::showGoals(const GoalSlots& slots) {
  // Slot and widget are paired by index; whichever list is longer has its surplus ignored, and a
  // null widget uses up its slot.
  for (std::size_t i = 0; i < slots.size() && i < m_hintsArray.size(); ++i)
    if (Hint* h = m_hintsArray[i].get()) {
      // Prepared for the level: the widget starts over with its new goal
      // instead of taking it as a change of the goal it showed before.
      h->m_path.clear();
      // Switched on before setNewVal, because that call hides the widget again when the slot's id
      // has no icon.
      h->gameObject().setActive(true);
      h->setNewVal(slots[i].goalId, slots[i].value);
    }
}
