/*
 * Plays the victory panel's rewards as a chain of tweens in which the end of one stage starts the
 * next. The entrance ends when the coin number is written, which opens the tap; the tap sends the
 * star and coins off; the end of the coins' shrink starts the bar counts; and the end of the star
 * count leaves the level. When the coin number, the coin image or the star bar text is absent, the
 * next stage is called directly, so the chain still reaches its end.
 */
#include "hud/level_complete_anim.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/ease.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "hud/game_huds.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/sound_control.h"

namespace {

// The header's point arrays have the same length, and the path vectors one slot more: indices 0 to
// 2 are way-points, index 3 is the bar's icon.
constexpr std::size_t kWayPoints = 3;
constexpr float kFlightSeconds = 0.4f;
constexpr float kCountSeconds = 1.f;

int extraCoins() {
  const GameControl* gc = GameControl::Instance();
  return gc ? gc->extraCoins : 0;
}

// Looks in the game control's own reference first, then for a DataBase component on the same
// object. A missing control, database or key gives an empty text.
std::string inGameText(std::string_view key) {
  GameControl* gc = GameControl::Instance();
  DataBase* db = gc ? (gc->dataBase ? gc->dataBase.get() : gc->gameObject().getComponent<DataBase>()) : nullptr;
  if (!db) return {};
  return std::string(db->getInGameText(key).value_or(std::string_view{}));
}

void setText(const engine::Ref<engine::Text>& t, std::string value) {
  if (engine::Text* text = t.get()) text->text = std::move(value);
}

void show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->setActive(on);
}

engine::Transform* transformOf(const engine::Ref<engine::GameObject>& g) {
  engine::GameObject* o = g.get();
  return o ? &o->transform() : nullptr;
}

engine::Transform* transformOf(const engine::Ref<engine::Text>& t) {
  engine::Text* text = t.get();
  return text ? &text->transform() : nullptr;
}

/// A tween callback that calls `method` while the panel is still there.
auto later(LevelCompleteAnim& panel, void (LevelCompleteAnim::*method)()) {
  return [self = engine::Ref<LevelCompleteAnim>(&panel), method] {
    if (LevelCompleteAnim* p = self.get()) (p->*method)();
  };
}

// Takes a plain function pointer, so the callers' lambdas must capture nothing; the clip is picked
// only once a sound control is known to exist.
void playOnce(SoundControl::Clip (*pick)(const SoundControl&)) {
  if (const SoundControl* s = SoundControl::current()) s->playOneShot(pick(*s));
}

}  // namespace

LevelCompleteAnim::LevelCompleteAnim() {
  // Full size from the start, because the points are later written by index; a slot whose object
  // is missing keeps the origin or its last value.
  wayPointsCoin_.assign(kWayPoints + 1, glm::vec3(0.f));
  wayPointsStar_.assign(kWayPoints + 1, glm::vec3(0.f));
}

void LevelCompleteAnim::start() {
  UpdatetextView();
  scaleStart();
  GetwayPoins();
}

void LevelCompleteAnim::Awaked() {
  setText(coinBarText, std::to_string(engine::prefs().getInt("coins")));
  setText(starBarText, std::to_string(engine::prefs().getInt("starsWon")));
}

// The stored values already include this level, so its share is taken off again: with 120 coins
// stored, 20 of them extra, and 8 stars, the bars read 100 and 7.
void LevelCompleteAnim::writeBars() {
  setText(coinBarText, std::to_string(engine::prefs().getInt("coins") - extraCoins()));
  setText(starBarText, std::to_string(engine::prefs().getInt("starsWon") - 1));
}

void LevelCompleteAnim::UpdatetextView() {
  writeBars();
  setText(titleWindow, inGameText("victory"));
  setText(continueText, inGameText("tapSkip"));
}

void LevelCompleteAnim::scaleStart() {
  engine::Tweens& tw = engine::tweens();
  if (engine::Transform* title = transformOf(titleWindow)) {
    // Only the rest object's height is used, so the title drops straight down, landing 1.3 s after
    // the entrance begins.
    const engine::Transform* rest = transformOf(positionTitle);
    if (rest)
      tw.doLocalMoveY(*title, rest->localPosition().y, 0.3f)
          .setDelay(1.f)
          .onComplete(later(*this, &LevelCompleteAnim::playStarShowAudio));
    else
      engine::log().warn("victory panel '{}' has no title rest position", name());
  }
  for (const Obj* bar : {&coinsBar, &starsBar})
    if (engine::Transform* t = transformOf(*bar))
      tw.doScale(*t, 1.f, 0.45f).setDelay(1.2f).setEase(engine::Ease::OutElastic);
  if (engine::Transform* star = transformOf(startImage)) {
    Obj shine = Shine;
    tw.doScale(*star, 1.f, 0.35f).setDelay(1.2f).setEase(engine::Ease::OutElastic).onStart([shine] {
      show(shine, true);
    });
  }
  if (engine::Transform* coins = transformOf(coinsImage)) tw.doScale(*coins, 1.f, 0.35f).setDelay(1.2f);
  engine::Text* number = coinsNumber.get();
  if (!number) {
    engine::log().warn("victory panel '{}' has no coin count; the tap is open at once", name());
    openTap();
    return;
  }
  // Starts last and ends last: 1.4 s of delay and 1 s of writing open the tap at 2.4 s, when the
  // title, bars and star have settled.
  tw.doText(*number, std::to_string(extraCoins()), 1.f, true, engine::ScrambleMode::Numerals)
      .setDelay(1.4f)
      .onStart(later(*this, &LevelCompleteAnim::playCoinShowAudio))
      .onComplete(later(*this, &LevelCompleteAnim::openTap));
}

void LevelCompleteAnim::openTap() {
  if (engine::Button* b = tapButton.get()) b->interactable = true;
  if (engine::Text* prompt = continueText.get()) prompt->gameObject().setActive(true);
}

void LevelCompleteAnim::GetwayPoins() {
  for (std::size_t i = 0; i < kWayPoints; ++i) {
    if (const engine::Transform* p = transformOf(coinpoints[i])) wayPointsCoin_[i] = p->position();
    if (const engine::Transform* p = transformOf(starpoints[i])) wayPointsStar_[i] = p->position();
  }
}

void LevelCompleteAnim::RewardstoBar() {
  // The end slots and the way-points are read at the tap, so the flights use where the objects are
  // then.
  if (const engine::Transform* icon = transformOf(starIcon)) wayPointsStar_[kWayPoints] = icon->position();
  if (const engine::Transform* icon = transformOf(coinIcon)) wayPointsCoin_[kWayPoints] = icon->position();
  GetwayPoins();

  // Closed before the flights start, so a second tap cannot start them again over the running
  // ones.
  if (engine::Button* b = tapButton.get()) b->interactable = false;
  if (engine::Text* prompt = continueText.get()) prompt->gameObject().setActive(false);
  if (engine::Component* beat = startImageBeat.get()) beat->setEnabled(false);
  // Sets the bars back to the earlier balances, from which writeBarText counts up.
  writeBars();

  engine::Tweens& tw = engine::tweens();
  const glm::vec3 spin(0.f, 0.f, kSpinDegrees);
  if (engine::Transform* star = transformOf(startImage)) {
    tw.doPath(*star, wayPointsStar_, kFlightSeconds, engine::PathType::CatmullRom, engine::PathMode::Sidescroller2D, 10)
        .setEase(engine::Ease::InQuad)
        .onComplete(later(*this, &LevelCompleteAnim::playStarAudio));
    // Shrinking ends at 0.5 s, just after the 0.4 s flight, so the star vanishes at its bar.
    tw.doScale(*star, 0.f, 0.4f).setDelay(0.1f).setEase(engine::Ease::InCubic);
    tw.doLocalRotate(*star, spin, 1.f, engine::RotateMode::FastBeyond360);
  }
  if (engine::Transform* shine = transformOf(Shine)) tw.doScale(*shine, 0.f, 0.1f);

  engine::Transform* coins = transformOf(coinsImage);
  if (!coins) {
    // The count-up and the way home hang on the coins' flight.
    engine::log().warn("victory panel '{}' has no coin image; counting up at once", name());
    writeBarText();
    return;
  }
  tw.doPath(*coins, wayPointsCoin_, kFlightSeconds, engine::PathType::CatmullRom, engine::PathMode::Sidescroller2D, 10)
      .setEase(engine::Ease::InQuad)
      .onComplete(later(*this, &LevelCompleteAnim::playCoinAudio));
  // Ends at 0.55 s, after the flight's 0.4 s, so the bars count only once the coins have arrived.
  tw.doScale(*coins, 0.f, 0.45f)
      .setDelay(0.1f)
      .setEase(engine::Ease::InCubic)
      .onComplete(later(*this, &LevelCompleteAnim::writeBarText));
  tw.doLocalRotate(*coins, spin, 1.f, engine::RotateMode::FastBeyond360);
  if (engine::Transform* number = transformOf(coinsNumber)) tw.doScale(*number, 0.f, 0.1f);
}

void LevelCompleteAnim::writeBarText() {
  engine::Tweens& tw = engine::tweens();
  // Both counts last one second; the star count alone carries the way out, so the coin count needs
  // no callback.
  if (engine::Text* coins = coinBarText.get())
    tw.doText(*coins, std::to_string(engine::prefs().getInt("coins")), kCountSeconds, true,
              engine::ScrambleMode::Numerals);
  engine::Text* stars = starBarText.get();
  if (!stars) {
    engine::log().warn("victory panel '{}' has no star bar text; leaving at once", name());
    closeWindow();
    return;
  }
  tw.doText(*stars, std::to_string(engine::prefs().getInt("starsWon")), kCountSeconds, true,
            engine::ScrambleMode::Numerals)
      .onComplete(later(*this, &LevelCompleteAnim::closeWindow));
}

void LevelCompleteAnim::closeWindow() {
  if (GameHuds* huds = GameHuds::current())
    huds->onHome();
  else
    engine::log().warn("victory panel '{}' found no level HUD to leave through", name());
}

void LevelCompleteAnim::playStarAudio() {
  playOnce([](const SoundControl& s) { return s.achiveStar; });
}
void LevelCompleteAnim::playCoinAudio() {
  playOnce([](const SoundControl& s) { return SoundControl::at(s.coinSounds, 1); });
}
void LevelCompleteAnim::playStarShowAudio() {
  playOnce([](const SoundControl& s) { return SoundControl::at(s.starSounds, 2); });
}
void LevelCompleteAnim::playCoinShowAudio() {
  playOnce([](const SoundControl& s) { return SoundControl::at(s.coinSounds, 0); });
}
