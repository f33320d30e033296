/*
 * Builds small scenes in memory and checks how rewards are shown: the ring of icons, its staggered
 * put-away, the reveal screen that drives the ring, and the icons' subtitles. CircleWorld owns the
 * world and controller used by the first three groups. A test sets the controller's types or calls
 * PopulateCircle, ticks the world at 120 frames a second, then reads back transforms, triggers and
 * activatedContents. GiftReveal adds the manager to a circle in the X-Y plane, which is filled by
 * the manager's claim and not by its own first frame. The subtitle tests build their own world and
 * swap the current preference store.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "economy/gifts_manager.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/pickups.h"
#include "hud/unlimited_power_up_controller.h"
#include "hud/vfx_pickup_manager.h"
#include "home/rooms/room_sounds.h"
#include "shell/home_sounds.h"
#include "level/game_control.h"
#include "level/level_data.h"

using engine::GameObject;
using engine::World;
using Type = GiftsManager::TypeOfPresent;
using Gift = GiftsManager::Gift;

namespace {

constexpr float kFrame = 1.f / 120.f;
// One icon is built for each enum value from 0 to 18, so a new reward type needs this count raised
// before a test can look up its icon.
constexpr int kTypes = 19;
const glm::vec3 kCentre{0.f, 10.f, 0.f};
// Lies off the circle on purpose: with the centre at (0, 10, 0) and radius 2, an icon still found
// at (3, 3, 3) was not placed by the layout.
const glm::vec3 kIconHome{3.f, 3.f, 3.f};
constexpr float kRadius = 2.f;

// One controller serves the icon and title animators alike. The tests detect an icon's or title's
// departure by its "Travel" trigger, so that name has to match what the code under test sets.
std::shared_ptr<engine::AnimatorController> clips() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->addTrigger("Travel").addTrigger("Finish").addTrigger("close");
  c->addState("Idle", 1.f, true);
  return c;
}

bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) { return glm::length(a - b) <= eps; }

// Leaving out desText gives a gift with no description at all, which the reveal treats differently
// from one with text: the icon's old title stays.
Gift gift(Type type, std::optional<std::string> desText = std::nullopt, int coinIndex = 0) {
  Gift g;
  g.type = type;
  g.desText = std::move(desText);
  g.CoinIndex = coinIndex;
  return g;
}

/// A reward circle with an icon for every reward type (a coin for coins), a
/// background effect with its ball and five anchors, and the two titles.
class CircleWorld {
 public:
  // Leaves the circle object inactive so that a test can set types and targets first. Activating
  // it and ticking one frame is what starts the layout, so settings made after that come too late
  // for the first fill.
  explicit CircleWorld(bool zIsForward) {
    GameObject& c = world.createObject("Circle");
    c.setActive(false);
    c.transform().setPosition(kCentre);
    circle = &c.addComponent<UnlimitedPowerUpController>();
    circle->zIsForward = zIsForward;
    circle->radius = kRadius;
    for (int type = 0; type < kTypes; ++type) {
      GameObject& g = world.createObject("Icon" + std::to_string(type));
      // Starting inactive lets the tests tell an icon that was shown from one the fill skipped.
      g.setActive(false);
      g.transform().setPosition(kIconHome);
      g.addComponent<engine::Animator>(animatorClips);
      CurveAnimation* icon = nullptr;
      // The coin icon has its own component because it also swaps its picture. The four sprite
      // names end in their index, so CoinIndex 3 can be checked as "pile3".
      if (type == static_cast<int>(Type::Monedas)) {
        auto& coin = g.addComponent<PickupCoinAnimation>();
        coin.isFollower = true;
        coin.spriteRenderer = &g.addComponent<engine::SpriteRenderer>();
        coin.sprites = {"pile0", "pile1", "pile2", "pile3"};
        circle->pickupCoin = &coin;
        icon = &coin;
      } else {
        icon = &g.addComponent<UnlimitedPowerUpAnimation>();
      }
      // The title is a child of the icon and starts as "old", a marker that shows later whether a
      // claim overwrote it.
      GameObject& title = world.createObject("Title", &g);
      title.addComponent<engine::Text>().text = "old";
      icon->titleGO = &title;
      // Appended in type order, so the position in PowerupArray equals the enum value. The icon()
      // lookups and the numbers in activatedContents rely on this.
      circle->PowerupArray.emplace_back(icon);
    }
    GameObject& fx = world.createObject("FrameFX");
    fx.setActive(false);
    circle->frameFX = &fx;
    emitter = &world.createObject("Glow", &fx).addComponent<engine::ParticleSystem>();
    holder = &world.createObject("BallHolder", &fx);
    // The ball hangs under its own holder, so the holder's rotation can be checked apart from the
    // ball's local position.
    circle->frameFXBall = &world.createObject("Ball", holder.get());
    for (int i = 0; i < 5; ++i) {
      GameObject& a = world.createObject("Anchor" + std::to_string(i));
      // Anchors stand at x = 1 to 5, all different, so comparing the ball's position with one of
      // them proves which anchor was picked.
      a.transform().setPosition(glm::vec3(static_cast<float>(i + 1), 0.5f, 0.f));
      circle->frameFXpos.emplace_back(&a);
    }
    circle->amazingAnimator = &world.createObject("Amazing").addComponent<engine::Animator>(animatorClips);
    circle->freeAnimator = &world.createObject("Free").addComponent<engine::Animator>(animatorClips);
  }

  CurveAnimation& icon(int type) { return *circle->PowerupArray[static_cast<std::size_t>(type)]; }
  CurveAnimation& icon(Type type) { return icon(static_cast<int>(type)); }
  // Reads the trigger flag and not the position, so it turns true when the flight is ordered,
  // before the icon has moved anywhere. The flag has to be reset before a second departure can be
  // detected.
  static bool travelled(CurveAnimation& p) {
    return p.gameObject().getComponent<engine::Animator>()->isTriggerSet("Travel");
  }
  void frame(float dt = kFrame) { world.tick(dt); }
  void run(float seconds) {
    // Half a frame of tolerance absorbs the rounding that builds up in t, so 0.45 s gives 54
    // frames and not 55.
    for (float t = 0.f; t < seconds - kFrame * 0.5f; t += kFrame) frame();
  }

  World world;
  // Members initialise in declaration order, so the controller exists before the constructor body
  // hands it to the animators. The world is declared first and therefore outlives the references
  // below it.
  std::shared_ptr<engine::AnimatorController> animatorClips = clips();
  engine::Ref<UnlimitedPowerUpController> circle;
  engine::Ref<engine::ParticleSystem> emitter;
  engine::Ref<GameObject> holder;
};

// Measures from straight up (+y) towards the positive side axis, which is x for the flat circle
// and z otherwise. An offset of 2 along that axis gives 90; an offset of -2 gives -90, which
// becomes 270. The small negative margin keeps an angle that rounds just below zero near 0 and not
// near 360.
float degreesOf(const glm::vec3& offset, bool zIsForward) {
  const float side = zIsForward ? offset.x : offset.z;
  float a = glm::degrees(std::atan2(side, offset.y));
  return a < -1e-3f ? a + 360.f : a;
}

// ================================ layout ================================

struct LayoutCase {
  const char* name;
  int count;
  // True lays the ring in the X-Y plane, false in the Y-Z plane.
  bool zIsForward;
  std::vector<float> degrees;  ///< empty: the one icon stays where it stands
  float scale;                 ///< of each icon, from 1
  std::size_t anchor;          ///< ball anchor used
};
// GoogleTest finds this by argument lookup and prints the case name in failures in place of the
// struct's raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class CircleLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CircleLayout, IconsSitOnTheCircleInWholeDegreeStepsAndShrinkPerExtraIcon) {
  const LayoutCase& c = GetParam();
  CircleWorld w(c.zIsForward);
  std::vector<Type> types;
  // The first count enum values serve as rewards, so icon i is also the i-th place on the circle.
  for (int i = 0; i < c.count; ++i) types.push_back(static_cast<Type>(i));
  w.circle->types = types;
  w.circle->gameObject().setActive(true);
  w.frame();
  // With zIsForward set, the first frame leaves the circle empty, so the fill has to be asked for.
  // The other plane has already filled itself from types in the frame above.
  if (c.zIsForward) w.circle->PopulateCircle(types);  // the flat circle is filled by its owner

  ASSERT_EQ(w.circle->activatedContents.size(), types.size());
  for (int i = 0; i < c.count; ++i) {
    SCOPED_TRACE("icon " + std::to_string(i));
    EXPECT_EQ(w.circle->activatedContents[static_cast<std::size_t>(i)], i);
    CurveAnimation& icon = w.icon(i);
    EXPECT_TRUE(icon.gameObject().activeSelf());
    EXPECT_NEAR(icon.transform().localScale().x, c.scale, 1e-4f);
    if (c.degrees.empty()) {
      EXPECT_TRUE(near(icon.transform().position(), kIconHome));
      continue;
    }
    const glm::vec3 offset = icon.transform().position() - kCentre;
    EXPECT_NEAR(glm::length(offset), kRadius, 1e-3f);
    EXPECT_NEAR(c.zIsForward ? offset.z : offset.x, 0.f, 1e-4f) << "the circle's plane";
    EXPECT_NEAR(degreesOf(offset, c.zIsForward), c.degrees[static_cast<std::size_t>(i)], 1e-2f);
    EXPECT_TRUE(near(icon.startPos, icon.transform().position())) << "the flight starts from the circle";
  }
  // The type just past the used ones must stay hidden. The largest case uses 12 of the 19 icons,
  // so this index is always valid.
  EXPECT_FALSE(w.icon(c.count).gameObject().activeSelf());
  EXPECT_TRUE(w.circle->frameFX->activeSelf());
  EXPECT_TRUE(
      near(w.circle->frameFXBall->transform().localPosition(), w.circle->frameFXpos[c.anchor]->transform().position()));
  EXPECT_NEAR(w.holder->transform().localEulerAngles().z, 90.f, 1e-3f);
}

// Gives the angles 0, step, 2 * step and so on. Seven icons would need 360 / 7 = 51.43 degrees;
// the layout uses whole degrees, so the last stands at 6 * 51 = 306 and the closing gap is 54.
std::vector<float> steps(int n, float step) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(step * static_cast<float>(i));
  return out;
}

// The scale drops by 0.1 for each icon after the first: two give 0.9, four 0.7, seven 0.4. Twelve
// would come to -0.1, so the minimum scale applies instead. Anchors go up with the count and stop
// at index 4. Two icons are the exception in angle, standing at 270 and 90 and not at 0 and 180.
INSTANTIATE_TEST_SUITE_P(Rewards, CircleLayout,
                         ::testing::Values(LayoutCase{"OneStaysInPlace", 1, false, {}, 1.f, 0},
                                           LayoutCase{"TwoLeftAndRight", 2, false, {270.f, 90.f}, 0.9f, 1},
                                           LayoutCase{"Three", 3, false, {0.f, 120.f, 240.f}, 0.8f, 2},
                                           LayoutCase{"Four", 4, false, {0.f, 90.f, 180.f, 270.f}, 0.7f, 3},
                                           LayoutCase{
                                               "FourInTheFlatPlane", 4, true, {0.f, 90.f, 180.f, 270.f}, 0.7f, 3},
                                           LayoutCase{"SevenFiftyOneApart", 7, false, steps(7, 51.f), 0.4f, 4},
                                           LayoutCase{"TwelveNeverShrinkToNothing", 12, false, steps(12, 30.f),
                                                      UnlimitedPowerUpController::kMinIconScale, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CircleLayout, NoRewardsShowNothing) {
  CircleWorld w(false);
  w.circle->gameObject().setActive(true);
  w.frame();
  EXPECT_TRUE(w.circle->activatedContents.empty());
  EXPECT_FALSE(w.circle->frameFX->activeSelf());
  for (int type = 0; type < kTypes; ++type) EXPECT_FALSE(w.icon(type).gameObject().activeSelf());
}

TEST(CircleLayout, AFlatCircleWaitsForItsOwnerToFillIt) {
  CircleWorld w(true);
  w.circle->types = {Type::Varita, Type::TNT};
  w.circle->gameObject().setActive(true);
  w.frame();
  EXPECT_TRUE(w.circle->activatedContents.empty());
  EXPECT_FALSE(w.icon(Type::Varita).gameObject().activeSelf());
}

// ================================ put-away ================================

TEST(CirclePutAway, TheLastPlacedLeavesFirstAndTheTitlesFollowTheLast) {
  CircleWorld w(false);
  GameObject& button = w.world.createObject("Button");
  const std::vector<Type> abc{Type::Varita, Type::TNT, Type::FlechasBombas};
  // A final position object makes an icon fly off with "Travel"; without one it shrinks in place,
  // and the order could not be read from the triggers.
  for (Type t : abc) w.icon(t).finalPosGO = &button;
  w.circle->types = abc;
  w.circle->gameObject().setActive(true);
  w.frame();

  // Runs one put-away and notes the time at which each icon's trigger is first seen. The triggers
  // are reset beforehand, since one left set by the previous run would count as a departure in the
  // first frame.
  auto putAway = [&](const std::vector<Type>& expectedOrder) {
    for (Type t : abc) w.icon(t).gameObject().getComponent<engine::Animator>()->resetTrigger("Travel");
    w.circle->amazingAnimator->resetTrigger("Travel");
    w.circle->freeAnimator->resetTrigger("Travel");
    w.circle->PutAway();
    std::map<Type, float> leftAt;
    float titlesAt = -1.f;
    // Three waits of at most 0.06 s plus a frame end by about 0.21 s, so 0.5 s leaves ample room.
    for (float t = kFrame; t < 0.5f; t += kFrame) {
      w.frame();
      for (Type type : abc)
        if (!leftAt.count(type) && CircleWorld::travelled(w.icon(type))) leftAt[type] = t;
      if (titlesAt < 0.f && w.circle->amazingAnimator->isTriggerSet("Travel")) titlesAt = t;
    }
    // Each 0.06 s wait starts when the last one ended and may end up to a frame late.
    float previous = 0.f;
    // Gaps are measured from the previous departure, not from the start. At 120 frames a second
    // 0.06 s is 7.2 frames, so a wait ends on the eighth, after about 0.067 s, which lies inside
    // the allowed band.
    for (std::size_t i = 0; i < expectedOrder.size(); ++i) {
      ASSERT_TRUE(leftAt.count(expectedOrder[i])) << "icon " << i;
      const float gap = leftAt[expectedOrder[i]] - previous;
      EXPECT_GE(gap, 0.06f - 1e-4f) << "icon " << i;
      EXPECT_LE(gap, 0.06f + kFrame + 1e-4f) << "icon " << i;
      previous = leftAt[expectedOrder[i]];
    }
    EXPECT_FLOAT_EQ(titlesAt, previous) << "the titles leave with the last icon";
    EXPECT_TRUE(w.circle->freeAnimator->isTriggerSet("Travel"));
  };

  {
    SCOPED_TRACE("first put-away");
    putAway({Type::FlechasBombas, Type::TNT, Type::Varita});
  }
  // PutAway reverses activatedContents in place: 0, 3, 5 became 5, 3, 0. That is why the second
  // run below leaves in the opposite order.
  EXPECT_EQ(w.circle->activatedContents, (std::vector<int>{5, 3, 0})) << "the stored order stays reversed";
  {
    SCOPED_TRACE("second put-away");
    putAway({Type::Varita, Type::TNT, Type::FlechasBombas});
  }
}

struct RefillCase {
  const char* name;
  std::vector<Type> shown;  ///< the circle's contents when the put-away starts
  std::vector<Type> leave;  ///< the order the icons first leave in
};
void PrintTo(const RefillCase& c, std::ostream* os) { *os << c.name; }

class CircleRefill : public ::testing::TestWithParam<RefillCase> {};

// The put-away must work from the contents it had when it began. Refilling the circle with three
// Avion one frame later replaces the stored list, yet the icons shown before still have to leave
// in their reversed order.
TEST_P(CircleRefill, AFillDuringAPutAwayLeavesItsOrderAlone) {
  const RefillCase& c = GetParam();
  CircleWorld w(true);
  GameObject& button = w.world.createObject("Button");
  for (Type t : c.shown) w.icon(t).finalPosGO = &button;
  w.circle->gameObject().setActive(true);  // laid in the X-Y plane: its first frame fills nothing
  w.circle->PopulateCircle(c.shown);
  w.frame();
  w.circle->PutAway();
  w.frame();
  w.circle->PopulateCircle(std::vector<Type>(3, Type::Avion));  // filled again while it runs
  std::vector<Type> left;
  // Allows 0.07 s an icon, a little more than the eight frames one wait takes, plus 0.2 s of
  // slack. Eighteen entries get 1.46 s and need about 1.2 s.
  for (float t = 0.f; t < 0.07f * static_cast<float>(c.shown.size()) + 0.2f; t += kFrame) {
    w.frame();
    for (Type type : c.shown)
      if (std::find(left.begin(), left.end(), type) == left.end() && CircleWorld::travelled(w.icon(type)))
        left.push_back(type);
  }
  EXPECT_EQ(left, c.leave);
}

// Reversed, the sixteen repeated entries go first, then TNT, then Varita, so the expected order of
// first departures is the same as in the short case.
std::vector<Type> manyIcons() {
  // More icons than the put-away keeps in its own frame.
  std::vector<Type> v{Type::Varita, Type::TNT};
  v.insert(v.end(), 16, Type::FlechasBombas);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    CirclePutAway, CircleRefill,
    ::testing::Values(RefillCase{"AFew", {Type::Varita, Type::TNT, Type::FlechasBombas},
                                 {Type::FlechasBombas, Type::TNT, Type::Varita}},
                      RefillCase{"More", manyIcons(), {Type::FlechasBombas, Type::TNT, Type::Varita}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CirclePutAway, IconsWithoutATargetShrinkAwayAndTheBackgroundStops) {
  CircleWorld w(false);
  w.circle->types = {Type::Avion, Type::Escudo};
  w.circle->gameObject().setActive(true);
  w.frame();
  // The emitter sits under frameFX, so the effect has to be active and emitting before the
  // put-away can be shown to stop it.
  w.circle->frameFX->setActive(true);
  ASSERT_TRUE(w.emitter->isEmitting());

  w.circle->PutAway();
  w.run(0.7f);
  for (Type t : {Type::Avion, Type::Escudo}) {
    EXPECT_FALSE(CircleWorld::travelled(w.icon(t)));
    EXPECT_NEAR(w.icon(t).transform().localScale().x, 0.f, 1e-4f);
  }
  EXPECT_FALSE(w.emitter->isEmitting());
}

// ================================ the gift reveal ================================

class GiftReveal : public ::testing::Test {
 protected:
  // Activates the circle and runs one frame before any claim, so its first frame is over and the
  // contents seen later come from the reveal.
  GiftReveal() {
    GameObject& m = w.world.createObject("Reveal");
    reveal = &m.addComponent<VFXPickupManager>();
    reveal->powerUpController = w.circle;
    reveal->useButtons = true;
    GameObject& panel = w.world.createObject("Dim");
    panel.setActive(false);
    reveal->BackGroundPanel = &panel;
    for (int i = 0; i < 2; ++i) {
      GameObject& b = w.world.createObject("Button" + std::to_string(i));
      engine::Image& img = b.addComponent<engine::Image>();
      img.color.a = 0.f;
      // The inner image must be created before the caption: buttonAlphas reads them as child 0 and
      // child 1.
      GameObject& part = w.world.createObject("Icon", &b);
      part.addComponent<engine::Image>().color.a = 0.f;
      GameObject& caption = w.world.createObject("Caption", &b);
      caption.addComponent<engine::Text>().color.a = 0.f;
      reveal->buttons.emplace_back(&img);
    }
    w.circle->gameObject().setActive(true);
    w.frame();
  }

  /// Alpha of each button, its inner image and its caption.
  std::vector<float> buttonAlphas() const {
    std::vector<float> out;
    for (const auto& b : reveal->buttons) {
      out.push_back(b->color.a);
      out.push_back(b->gameObject().child(0)->getComponent<engine::Image>()->color.a);
      out.push_back(b->gameObject().child(1)->getComponent<engine::Text>()->color.a);
    }
    return out;
  }

  CircleWorld w{true};
  engine::Ref<VFXPickupManager> reveal;
};

TEST_F(GiftReveal, ClaimShowsTheGiftsWithTheirTitlesAndTheLastCoinPicture) {
  engine::LogCapture log;
  // Coins appear twice on purpose. The second entry has no description, so the title stays "100",
  // while its index 3 still replaces the picture chosen by the first.
  const std::vector<Gift> gifts{
      gift(Type::Monedas, "100", 2),
      gift(Type::Varita, "x3"),
      gift(Type::TNT),
      gift(Type::Monedas, std::nullopt, 3),
  };
  reveal->ClaimGifts(gifts);

  EXPECT_TRUE(reveal->BackGroundPanel->activeSelf());
  EXPECT_EQ(w.circle->activatedContents, (std::vector<int>{8, 0, 3, 8}));
  EXPECT_EQ(w.circle->pickupCoin->spriteRenderer->sprite, "pile3");
  auto title = [&](Type t) { return w.icon(t).titleGO->getComponent<engine::Text>()->text; };
  EXPECT_EQ(title(Type::Monedas), "100");
  EXPECT_EQ(title(Type::Varita), "x3");
  EXPECT_EQ(title(Type::TNT), "old") << "a gift without a description keeps the title";
  EXPECT_TRUE(log.contains("daily rewards: Monedas"));
  EXPECT_TRUE(log.contains("daily rewards: TNT"));
  w.run(0.45f);
  for (float a : buttonAlphas()) EXPECT_FLOAT_EQ(a, 1.f);

  reveal->PutAway();
  EXPECT_FALSE(reveal->BackGroundPanel->activeSelf());
  w.run(0.35f);
  for (float a : buttonAlphas()) EXPECT_FLOAT_EQ(a, 0.f);
  // The list is 8, 0, 3, 8 before and 8, 3, 0, 8 after. Only the middle pair shows the reversal,
  // because both ends are coins.
  EXPECT_EQ(w.circle->activatedContents, (std::vector<int>{8, 3, 0, 8})) << "the circle was put away";
}

TEST_F(GiftReveal, TheRevealPlaysItsPrizeClipThroughTheHomeSoundControlOnce) {
  engine::Audio& audio = w.world.service<engine::Audio>();
  reveal->getPrizeAudio = audio.registerClip("GiftTest/prize", 1.f);
  // Without an installed control the clip is dropped and not kept for later: the count after the
  // next claim is 1, not 2. That claim holds two gifts, so the sound belongs to the claim and not
  // to the gift.
  reveal->ClaimGifts({gift(Type::TNT)});
  EXPECT_EQ(audio.countPlays("prize"), 0u) << "no home sound control: the reveal shows silently";

  RoomSoundControl& home = w.world.createObject("SoundControl_Room").addComponent<RoomSoundControl>();
  w.world.service<HomeSoundService>().install(home);
  reveal->ClaimGifts({gift(Type::TNT), gift(Type::Varita)});
  EXPECT_EQ(audio.countPlays("prize"), 1u);
}

TEST_F(GiftReveal, ASecondClaimStartsFromEveryIconHidden) {
  reveal->ClaimGifts({gift(Type::Avion), gift(Type::Escudo)});
  ASSERT_NEAR(w.icon(Type::Avion).transform().localScale().x, 0.9f, 1e-4f);
  // A lone icon gets no place on the circle, so any offset or 0.9 scale left from the first claim
  // would still be visible. The claim has to reset the icon, which puts it at the origin and not
  // back at kIconHome.
  reveal->ClaimGifts({gift(Type::Avion)});
  EXPECT_FALSE(w.icon(Type::Escudo).gameObject().activeSelf());
  CurveAnimation& plane = w.icon(Type::Avion);
  EXPECT_TRUE(plane.gameObject().activeSelf());
  EXPECT_TRUE(near(plane.transform().position(), glm::vec3(0.f))) << "shown at its rest pose";
  EXPECT_FLOAT_EQ(plane.transform().localScale().x, 1.f) << "a lone icon is not shrunk";
}

TEST_F(GiftReveal, TheBetterRewardsButtonIsTheSecond) {
  GameObject& better = reveal->buttons[1]->gameObject();
  better.setActive(false);
  reveal->ActivateBetterRewards();
  EXPECT_TRUE(better.activeSelf());
  EXPECT_TRUE(reveal->buttons[0]->gameObject().activeSelf());
  reveal->DeactivateBetterRewards();
  EXPECT_FALSE(better.activeSelf());

  // With the second button gone, the call has to log a message and return without indexing past
  // the end of the list.
  reveal->buttons.resize(1);
  engine::LogCapture log;
  reveal->ActivateBetterRewards();
  EXPECT_TRUE(log.contains("no better-rewards button"));
}

// ================================ subtitles ================================

struct SubtitleCase {
  int typeIndex;
  const char* key;  ///< empty: the text stays as it was
};
void PrintTo(const SubtitleCase& c, std::ostream* os) { *os << "typeIndex " << c.typeIndex; }

class RewardIconSubtitle : public ::testing::TestWithParam<SubtitleCase> {};

TEST_P(RewardIconSubtitle, IsThePowerUpsDescriptionAndStartsHidden) {
  const SubtitleCase& c = GetParam();
  engine::PreferenceStore store;
  // The current store is held as a raw pointer. The inner block destroys the world while the store
  // is still alive, and the pointer is cleared before the store goes out of scope.
  engine::setCurrentPrefs(&store);
  {
    World world;
    GameObject& ctl = world.createObject("GameControl");
    DataBase& db = ctl.addComponent<DataBase>();
    ctl.addComponent<GameControl>().dataBase = &db;

    GameObject& g = world.createObject("Icon");
    // Kept inactive until typeIndex and subtitleGO are set, because activation itself picks the
    // text and hides the subtitle; the checks follow with no tick in between.
    g.setActive(false);
    auto& icon = g.addComponent<UnlimitedPowerUpAnimation>();
    icon.typeIndex = c.typeIndex;
    GameObject& sub = world.createObject("Subtitle", &g);
    engine::Text& text = sub.addComponent<engine::Text>();
    text.text = "old";
    icon.subtitleGO = &sub;
    g.setActive(true);

    EXPECT_FALSE(sub.activeSelf());
    if (*c.key == '\0') {
      EXPECT_EQ(text.text, "old");
    } else {
      const auto expected = db.getInGameText(c.key);
      ASSERT_TRUE(expected.has_value());
      EXPECT_FALSE(expected->empty());
      EXPECT_EQ(text.text, *expected);
    }
  }
  engine::setCurrentPrefs(nullptr);
}

// The keys do not simply follow the index: 0 maps to "pu6", while 1 to 4 map to "pu2" to "pu5".
// Type 7 stands for a reward with no description, whose text is left alone.
INSTANTIATE_TEST_SUITE_P(Rewards, RewardIconSubtitle,
                         ::testing::Values(SubtitleCase{0, "pu6"}, SubtitleCase{1, "pu2"}, SubtitleCase{2, "pu3"},
                                           SubtitleCase{3, "pu4"}, SubtitleCase{4, "pu5"}, SubtitleCase{7, ""}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.typeIndex); });

}  // namespace
