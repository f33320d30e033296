/*
 * Builds the level's HUD as one tree of objects under a root canvas and stores the widgets in the
 * fields of a GameHuds component on that root. buildLevelHud first readies the sound player, since
 * the mascot takes its sounds from it, then runs one section function after another with the same
 * Builder, GameHuds and root. Their order matters: the reward circle aims at the power-up buttons,
 * the replay window and the dim backgrounds refer to the pause window, and the layout needs the
 * widgets in place. Presses come back through listeners that hold a Ref and check it before
 * calling the target.
 */
#include "hud/level_hud_scene.h"

#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "economy/booster_store.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/cell_presentation.h"
#include "hud/game_huds.h"
#include "hud/in_game_window.h"
#include "hud/level_complete_anim.h"
#include "hud/level_hud_layout.h"
#include "hud/pickups.h"
#include "hud/small_behaviours.h"
#include "hud/tiger_control.h"
#include "hud/unlimited_power_up_controller.h"
#include "level/hint.h"
#include "level/zelvo_tween.h"
#include "shell/play_game_view.h"
#include "shell/sound_control.h"
#include "shell/window_animation.h"

namespace level_hud {
namespace {

// Keeps the hook in a function-local static, so it exists from the first call on, whatever the
// order in which other static objects are set up. It is empty until setReplayWindowExtras fills
// it, and replayAndStore tests for that before calling it.
ReplayWindowExtras& replayExtras() {
  static ReplayWindowExtras build;
  return build;
}

using Handler = void (GameHuds::*)();

// Shorthand for making widgets, shared by the section functions. The huds Ref has to be set before
// the first button is made, because bind copies it into that button's listener.
struct Builder {
  engine::World& world;
  engine::Ref<GameHuds> huds;

  // The base of the other helpers: the RectTransform goes on first, before a caller adds its own
  // components. The function fill relies on it, as it uses the object's RectTransform without a
  // null test.
  engine::GameObject& ui(const std::string& name, engine::GameObject& parent) {
    engine::GameObject& g = world.createObject(name, &parent);
    g.addComponent<engine::RectTransform>();
    return g;
  }
  // Returns the object already inactive, so components the caller adds afterwards land on an
  // inactive object. Making it active and switching it off at the end would let them start while
  // the HUD is built.
  engine::GameObject& hidden(const std::string& name, engine::GameObject& parent) {
    engine::GameObject& g = ui(name, parent);
    g.setActive(false);
    return g;
  }
  engine::Text& text(const std::string& name, engine::GameObject& parent) {
    return ui(name, parent).addComponent<engine::Text>();
  }
  engine::Image& image(const std::string& name, engine::GameObject& parent) {
    return ui(name, parent).addComponent<engine::Image>();
  }
  // Passing a null handler is allowed and leaves the button without a listener. The victory
  // panel's tap and the replay window's two buttons use this, because their presses go to a
  // component other than GameHuds.
  engine::Button& button(const std::string& name, engine::GameObject& parent, Handler h) {
    engine::GameObject& g = ui(name, parent);
    g.addComponent<engine::Image>();
    engine::Button& b = g.addComponent<engine::Button>();
    if (h) bind(b, h);
    return b;
  }
  // The listener captures copies of the Ref and the member pointer, not this Builder, which is a
  // local of buildLevelHud and is gone by the time a button is pressed. If the GameHuds no longer
  // exists, the press does nothing.
  void bind(engine::Button& b, Handler h) {
    engine::Ref<GameHuds> target = huds;
    b.onClick.addListener([target, h] {
      if (GameHuds* g = target.get()) (g->*h)();
    });
  }
  /// A level window: its own object is the first section it scales in.
  engine::GameObject& window(const std::string& name, engine::GameObject& parent) {
    // Makes the pause, extra-move and power-up purchase windows alike. The WindowAnimation put on
    // here is what windowBackgrounds later looks up on each of them to attach the shared dim
    // backgrounds.
    engine::GameObject& g = ui(name, parent);
    WindowAnimation& a = g.addComponent<WindowAnimation>();
    a.fadeInDuration = 0.25f;
    a.fadeOutDuration = 0.2f;
    a.animatedSections.push_back(AnimatedSection{&g.transform()});
    g.addComponent<InGameWindow>();
    return g;
  }
  // Makes four goal slots and adds them in order, so entry i of m_hintsArray is the child named
  // with i: "MainGoals" gives MainGoalsHint0 to MainGoalsHint3. The slots themselves start active
  // and only their ticks are off, so a level with fewer goals has to hide the slots it does not
  // use.
  HintsManager& goalPanel(const std::string& name, engine::GameObject& parent) {
    engine::GameObject& g = ui(name, parent);
    HintsManager& panel = g.addComponent<HintsManager>();
    for (int i = 0; i < 4; ++i) {
      engine::GameObject& w = ui(name + "Hint" + std::to_string(i), g);
      w.addComponent<engine::Image>();
      w.addComponent<ZelvoTween>();
      Hint& hint = w.addComponent<Hint>();
      hint.m_icon = &image("Icon", w);
      hint.m_amountText = &text("Amount", w);
      engine::Image& tick = image("Tick", w);
      tick.sprite = "GUI/Tick";
      tick.gameObject().setActive(false);
      hint.m_achievedIcon = &tick;
      panel.m_hintsArray.emplace_back(&hint);
    }
    return panel;
  }
};

/// The victory panel's reward part: the star and coins that fly along three
/// way-points each into their bars when the panel is tapped.
void victoryReward(Builder& b, engine::GameObject& panel) {
  // The caller passes a panel that is already inactive, so this component is added without
  // starting its animation during the build.
  LevelCompleteAnim& anim = panel.addComponent<LevelCompleteAnim>();
  anim.titleWindow = &b.text("Title", panel);
  anim.positionTitle = &b.ui("TitleRest", panel);
  anim.Shine = &b.hidden("Shine", panel);
  anim.startImage = &b.image("Star", panel).gameObject();
  anim.coinsImage = &b.image("Coins", panel).gameObject();
  anim.coinsNumber = &b.text("CoinsNumber", panel);
  engine::Text& prompt = b.text("Continue", panel);
  prompt.gameObject().setActive(false);
  anim.continueText = &prompt;
  // The tap starts switched off, and the prompt above starts hidden, so an early press cannot send
  // the rewards off. Whatever enables it later reaches it through anim.tapButton.
  engine::Button& tap = b.button("Tap", panel, nullptr);
  tap.interactable = false;
  // The listener calls the animation rather than GameHuds, so it is written out here instead of
  // going through bind, with the same check for a target that is gone.
  engine::Ref<LevelCompleteAnim> target(&anim);
  tap.onClick.addListener([target] {
    if (LevelCompleteAnim* a = target.get()) a->RewardstoBar();
  });
  anim.tapButton = &tap;
  engine::GameObject& coinBar = b.ui("CoinBar", panel);
  engine::GameObject& starBar = b.ui("StarBar", panel);
  anim.coinsBar = &coinBar;
  anim.starsBar = &starBar;
  anim.coinBarText = &b.text("Number", coinBar);
  anim.starBarText = &b.text("Number", starBar);
  anim.coinIcon = &b.image("Icon", coinBar).gameObject();
  anim.starIcon = &b.image("Icon", starBar).gameObject();
  // The length of coinpoints drives both arrays, so starpoints has to have at least as many
  // entries. Index i of each is the i-th way-point of its flight, which makes the order of
  // creation the order of the path.
  for (std::size_t i = 0; i < anim.coinpoints.size(); ++i) {
    anim.coinpoints[i] = &b.ui("CoinWay" + std::to_string(i), panel);
    anim.starpoints[i] = &b.ui("StarWay" + std::to_string(i), panel);
  }
}

// Pairs a clip's name with the SoundControl field that receives it. The member pointer lets one
// loop fill fields that would otherwise need an assignment each; it fits single clips only, so the
// lists of clips are filled separately in soundPlayer.
struct ClipName {
  const char* name;
  const engine::AudioClip* SoundControl::*slot;
};

// In each row the name repeats the field's spelling and is also the path under Sounds/, so
// "gearSound" registers "Sounds/gearSound" into gearSound. Odd spellings such as "healtDrain" are
// therefore part of the path: changing one means changing the sound's name as well. A new single
// clip needs only a field and a row here.
constexpr ClipName kClips[] = {
    {"openWindow", &SoundControl::openWindow},
    {"closeWindow", &SoundControl::closeWindow},
    {"selectPowerUp", &SoundControl::selectPowerUp},
    {"deselectPowerUp", &SoundControl::deselectPowerUp},
    {"buyPowerUp", &SoundControl::buyPowerUp},
    {"buyItem", &SoundControl::buyItem},
    {"rewardDestroy", &SoundControl::rewardDestroy},
    {"achiveCombo", &SoundControl::achiveCombo},
    {"achiveStar", &SoundControl::achiveStar},
    {"doQuenlor", &SoundControl::doQuenlor},
    {"voiceQuenlor", &SoundControl::voiceQuenlor},
    {"shield", &SoundControl::shield},
    {"conditionAchived", &SoundControl::conditionAchived},
    {"healtDrain", &SoundControl::healtDrain},
    {"knockOnScreen", &SoundControl::knockOnScreen},
    {"megaphonePU", &SoundControl::megaphonePU},
    {"gearSound", &SoundControl::gearSound},
    // A money box's opening, the goal particle's flight, a character's
    // arrival, the level's photo.
    {"glassOpen", &SoundControl::glassOpen},
    {"conditionTravel", &SoundControl::conditionTravel},
    {"voodieSpawn", &SoundControl::voodieSpawn},
    {"cameraShuter", &SoundControl::cameraShuter},
    // The rest of the level's sound set, each with its own clip.
    {"freezeSound", &SoundControl::freezeSound},
    {"unFreezeSound", &SoundControl::unFreezeSound},
    {"heartBreak", &SoundControl::heartBreak},
    {"swordSound", &SoundControl::swordSound},
    {"clockSound", &SoundControl::clockSound},
    {"yarnNeddlePop", &SoundControl::yarnNeddlePop},
    {"airDrierPU1", &SoundControl::airDrierPU1},
    {"airDrierPU2", &SoundControl::airDrierPU2},
    {"unicornPU", &SoundControl::unicornPU},
    {"soundOnDestroy", &SoundControl::soundOnDestroy},
    {"buttonSound", &SoundControl::buttonSound},
    {"achievementSound", &SoundControl::achievementSound},
    {"energyDrain", &SoundControl::energyDrain},
    {"energyDepleated", &SoundControl::energyDepleated},
};

/// The selection's scale, note by note from the lowest.
constexpr int kSelectionNotes = 8;

// Looks the player up by name and reuses both the object and its component if they exist, so
// building another HUD in the same world refreshes one player instead of adding a second. The
// world must already offer the Audio service.
SoundControl& soundPlayer(engine::World& world) {
  engine::GameObject* g = world.find("SoundControll");
  if (!g) g = &world.createObject("SoundControll");
  SoundControl* s = g->getComponent<SoundControl>();
  if (!s) s = &g->addComponent<SoundControl>();
  engine::Audio& audio = world.service<engine::Audio>();
  const auto clip = [&audio](const std::string& name) { return audio.registerClip("Sounds/" + name, 0.5f); };
  for (const ClipName& c : kClips) s->*c.slot = clip(c.name);
  // Assigning whole lists replaces what an earlier call left in them, so these need no clearing,
  // unlike the two lists filled by push_back below.
  s->coinSounds = {clip("coin1"), clip("coin2")};
  s->starSounds = {clip("star1"), clip("star2"), clip("star3")};
  s->comboSounds = {clip("combo1"), clip("combo2"), clip("combo3")};
  s->prisonersIdle = {clip("prisonerIdle0"), clip("prisonerIdle1"), clip("prisonerIdle2")};
  // Clearing first keeps a repeated call from appending to the old notes: without it a second HUD
  // would leave 16 entries, and the notes would start again from the lowest after the eighth.
  s->selectionAudioScale.clear();
  for (int i = 0; i < kSelectionNotes; ++i) s->selectionAudioScale.push_back(clip("selectionNote" + std::to_string(i)));
  // The level's two musics; the crown's win box plays the same clips.
  s->baseMusic = audio.registerClip("Sounds/Music/base", 84.f);
  s->alternativeMusic = audio.registerClip("Sounds/Music/alternative", 84.f);
  // Cleared for the same reason as the scale. The loop includes 17, so the list holds 18 clips,
  // tiger0 to tiger17, each at the index in its name; the mascot takes its list from here.
  s->tigerSounds.clear();
  for (int i = 0; i <= 17; ++i) s->tigerSounds.push_back(clip("tiger" + std::to_string(i)));
  LevelCellPresentation::giveClips(*s, audio);
  return *s;
}

/// An animator for a pickup flight: "Travel" starts the flight, "Finish" ends
/// it with the arrival, "close" puts away an effect that waits for it.
std::shared_ptr<const engine::AnimatorController> makePickupClips(bool star) {
  // Event times are fractions of their state: TravelToTarget comes at the end of the 0.25 s Travel
  // state, and an event at 0.5 in the 0.3 s Finish state comes after 0.15 s. State, trigger and
  // event names are plain strings, so a misspelt one still compiles.
  auto c = std::make_shared<engine::AnimatorController>();
  c->addTrigger("Travel").addTrigger("Finish").addTrigger("close");
  c->addState("Idle", 1.f, true);
  c->addState("Travel", 0.25f);
  c->addState("Finish", 0.3f);
  c->addState("Closed", 0.2f);
  // A flight can start only from Idle, so a second "Travel" trigger in mid-flight does not restart
  // it. Travel has no exit of its own either: it waits for "Finish" or "close", however long the
  // movement to the target takes.
  c->addTransition("Idle", "Travel").whenTrigger("Travel");
  // Arrival and closing are accepted from any state, so they also work when the flight has not
  // reached the end of its Travel clip.
  c->addAnyTransition("Finish").whenTrigger("Finish");
  c->addAnyTransition("Closed").whenTrigger("close");
  // Going back to Idle makes the same object ready for another flight. Closed has no such way
  // back; of the transitions set up here, only the two from any state can leave it.
  c->addTransition("Finish", "Idle").atExitTime(1.f);
  c->addEvent("Travel", 0.f, "PlaySFX");
  c->addEvent("Travel", 1.f, "TravelToTarget");
  // The two kinds differ only in the events of the Finish state. The star has a single arrival
  // event halfway through, while the other pickups have one at the start, one halfway and one at
  // the end.
  if (star) {
    c->addEvent("Finish", 0.5f, "GetStarAnimation");
  } else {
    c->addEvent("Finish", 0.f, "EnterPowerUpCoroutine");
    c->addEvent("Finish", 0.5f, "GetPowerUpAnimation");
    c->addEvent("Finish", 1.f, "StopPSystem");
  }
  return c;
}

/// The coins' and reward icons' flights, which arrive with the power-up arrival.
std::shared_ptr<const engine::AnimatorController> pickupClips() {
  // Built on the first call and shared from then on by the reward icons' animators, also those of
  // later HUDs. Sharing works because the controller is const and cannot be changed through this
  // pointer.
  static const std::shared_ptr<const engine::AnimatorController> clips = makePickupClips(false);
  return clips;
}

/// The star's flight, which lights its slot on arrival.
std::shared_ptr<const engine::AnimatorController> starClips() {
  static const std::shared_ptr<const engine::AnimatorController> clips = makePickupClips(true);
  return clips;
}

/// The mascot's clips, seconds long.
struct MascotClip {
  const char* name;
  float seconds;
};
constexpr MascotClip kMascotClips[] = {
    {"Idle", 2.f},    {"Idle_2", 2.f},   {"Idle_3", 2.f},        {"Alegre", 1.2f},       {"Alegre2", 1.2f},
    {"Aplauso", 1.5f}, {"Aplauso2", 1.5f}, {"Blanco", 0.5f},      {"Call_atencion", 1.5f}, {"Diva", 1.5f},
    {"Emocion", 1.5f}, {"Emocion_idle", 2.f}, {"Idea", 1.2f},     {"In", 0.6f},           {"NO", 1.f},
    {"Out", 0.6f},    {"Preocupado", 2.f}, {"Saludo", 1.5f},      {"Triste", 1.5f},
};

// Describes one power-up's widgets as pointers to GameHuds fields, so that powerUpBar can fill
// five sets of separately named fields in one loop. rewardCircle reads the button field through
// the same table to find where an icon flies.
struct PowerUpWidgets {
  engine::Ref<engine::Button> GameHuds::*button;
  engine::Ref<engine::Text> GameHuds::*label;
  engine::Ref<engine::GameObject> GameHuds::*frame;
  engine::Ref<engine::Image> GameHuds::*highlight;
  Handler handler;
  // The stem of both the object's name and its picture: "Row" gives the object RowPowerUp and the
  // sprite GUI/RowPowerUp.
  const char* name;
};
// Block, row, column, area and colour, in power-up order.
constexpr PowerUpWidgets kPowerUps[] = {
    {&GameHuds::blockPUButton, &GameHuds::blockPUText, &GameHuds::blockPUSeection, &GameHuds::blockPUSeectionFB,
     &GameHuds::onBlockPU, "Block"},
    {&GameHuds::rowPUButton, &GameHuds::rowPUText, &GameHuds::rowPUSeection, &GameHuds::rowPUSeectionFB,
     &GameHuds::onRowPU, "Row"},
    {&GameHuds::colPUButton, &GameHuds::colPUText, &GameHuds::colPUSeection, &GameHuds::colPUSeectionFB,
     &GameHuds::onColPU, "Col"},
    {&GameHuds::areaPUButton, &GameHuds::areaPUText, &GameHuds::areaPUSeection, &GameHuds::areaPUSeectionFB,
     &GameHuds::onAreaPU, "Area"},
    {&GameHuds::colorPUButton, &GameHuds::colorPUText, &GameHuds::colorPUSeection, &GameHuds::colorPUSeectionFB,
     &GameHuds::onColorPU, "Color"},
};

/// Moves, points, health, stars, goals and the reward counter.
void topBar(Builder& b, GameHuds& h, engine::GameObject& root) {
  engine::GameObject& top = b.ui("TopBar", root);
  // The field and object names differ here: timeText is the moves number, and movesText is the
  // caption beside it. The infinite-moves picture starts hidden, so the number is what shows at
  // first.
  h.timeText = &b.text("MovesNumber", top);
  h.infinite = &b.image("InfiniteMoves", top);
  h.infinite->gameObject().setActive(false);
  h.movesText = &b.text("MovesCaption", top);
  h.actualPoints = &b.text("Points", top);
  engine::GameObject& health = b.ui("HealthBar", top);
  engine::Slider& healthBar = health.addComponent<engine::Slider>();
  // Whole characters; the camera rig sets the maximum to the level's tower health.
  healthBar.wholeNumbers = true;
  h.healthSlider = &healthBar;
  h.healthDrain = &b.image("HealthDrain", health);
  h.healthDrain->gameObject().addComponent<colorSprite>();
  engine::GameObject& stars = b.ui("StarBar", top);
  h.starSliderBar = &stars.addComponent<engine::Slider>();
  h.starSlider1 = &b.image("Star1", stars);
  h.starSlider2 = &b.image("Star2", stars);
  h.starSlider3 = &b.image("Star3", stars);
  // Hidden before the animator and the flight component are added, so the star does not start
  // flying while the HUD is built.
  engine::GameObject& starPickup = b.hidden("StarPickup", stars);
  starPickup.addComponent<engine::Animator>(starClips());
  starPickup.addComponent<engine::Image>().sprite = "GUI/Star";
  PickupStarAnimation& starFlight = starPickup.addComponent<PickupStarAnimation>();
  starFlight.activatedStarMaterial = engine::Material::create("StarSlotLit");
  starFlight.activatedStarMaterial->setColor(engine::Color{1.f, 0.82f, 0.25f});
  // The first slot is only the starting target. The loop below prepares the three slots alike with
  // this flight's scale curve, so it has to come after both the slots and starFlight exist.
  starFlight.finalPosGO = &h.starSlider1->gameObject();
  for (engine::Image* slot : {h.starSlider1.get(), h.starSlider2.get(), h.starSlider3.get()})
    VFXDestinationController::prepare(slot->gameObject(), 1, starFlight.finalDestinationScalecurve);
  // Put away after each arrival, to fly again for the next star.
  starFlight.disableInstead = true;
  h.starFX = &starPickup;
  h.winConditionsZone = &b.ui("GoalZone", top);
  h.mainContionManager = &b.goalPanel("MainGoals", *h.winConditionsZone);
  // Shares the goal zone with the main goals but starts hidden, so the goals are what the zone
  // shows until the HUD code switches over.
  h.rewardHintWindow = &b.hidden("RewardPanel", *h.winConditionsZone);
  h.rewardHintHud = &b.hidden("RewardCounter", top);
  h.rewardHintHudLabel = &b.text("RewardCount", *h.rewardHintHud);
  h.rewardHintHudImage = &b.image("RewardIcon", *h.rewardHintHud);
  h.rewardHintHudImage->sprite = "GUI/Coin";
  h.rewardHintHudTitle = &b.text("RewardTitle", *h.rewardHintHud);
  h.objectivesLabel = &b.text("Objectives", top);
  h.shield = &b.image("Shield", top);
  h.shield->gameObject().setActive(false);
  h.sharePlus = &b.hidden("SharePlus", top);
  // The win blast's logo, shown by scaling it up.
  engine::GameObject& logo = b.ui("GameLogo", root);
  engine::Image& logoImage = logo.addComponent<engine::Image>();
  logoImage.sprite = "GUI/GameLogo";
  // The logo stays active the whole time at zero scale. Taking no touches keeps it from blocking
  // the widgets under it once it is scaled up.
  logoImage.raycastTarget = false;
  logo.transform().setLocalScale(glm::vec3(0.f));
  h.gameLogo = &logo;
}

/// The mascot: its picture and clips, its speech text and its voice.
void mascot(Builder& b, GameHuds& h, engine::GameObject& root, const SoundControl& sound) {
  engine::GameObject& mascotObject = b.ui("TigerControl", root);
  TigerControl& tiger = mascotObject.addComponent<TigerControl>();
  tiger.tigerMask = &mascotObject;
  // Picture and speech are separate children of the mascot object, so the text can grow and fade
  // without affecting the picture, while moving the parent carries both along.
  engine::GameObject& graphic = b.ui("Graphic", mascotObject);
  graphic.addComponent<engine::Image>().sprite = "GUI/Tiger";
  engine::SkeletonAnimation& skeleton = graphic.addComponent<engine::SkeletonAnimation>();
  skeleton.ui = true;
  for (const MascotClip& c : kMascotClips) skeleton.addAnimation(c.name, c.seconds);
  tiger.skeletonTiger = &skeleton;
  // The speech grows from nothing each time it is shown.
  engine::GameObject& speech = b.ui("Speech", mascotObject);
  engine::Text& speechText = speech.addComponent<engine::Text>();
  // The text is hidden in two ways, by zero alpha here and by zero scale below. Both have to be
  // raised before the speech can be seen.
  speechText.color = engine::Color{1.f, 1.f, 1.f, 0.f};
  speech.transform().setLocalScale(glm::vec3(0.f));
  tiger.tigerDialog = &speech.addComponent<TigerDialogs>();
  engine::AudioSource& voice = mascotObject.addComponent<engine::AudioSource>();
  // Keeps the voice silent until a sound is asked for; otherwise the source would try to play as
  // soon as it wakes.
  voice.playOnAwake = false;
  tiger.voiceSource = &voice;
  // These values are taken once, while the HUD is built, so soundPlayer must have filled them
  // before this runs. Nothing here passes on a later change of the volume in SoundControl.
  tiger.tigerSounds = sound.tigerSounds;
  tiger.tigerVolumen = sound.tigerVolumen;
  tiger.knockOnScreen = sound.knockOnScreen;
  h.tigerControl = &tiger;
}

/// The five power-up buttons, their description panel and the older special-power row.
void powerUpBar(Builder& b, GameHuds& h, engine::GameObject& root) {
  // The five buttons go only into PUWindowH; PUWindowV and the stats window are made as empty
  // holders.
  h.PUWindowH = &b.ui("PowerUpBar", root);
  h.PUWindowV = &b.ui("PowerUpBarV", root);
  h.statsWindowH = &b.ui("Stats", root);
  // The index ties the parts together: button, freeText, freeTimer, lock and glow of one power-up
  // share it. For i = 2 the row is "Col", so its button is ColPowerUp, its lock is locks[2] and
  // its glow template is PowerUps/BoosterGlow2. Reordering kPowerUps would change these pairings,
  // and the reward types in rewardCircle with them. A glow without a template is left out and the
  // button works without it.
  for (std::size_t i = 0; i < std::size(kPowerUps); ++i) {
    const PowerUpWidgets& p = kPowerUps[i];
    const std::string name = std::string(p.name) + "PowerUp";
    engine::Button& button = b.button(name, *h.PUWindowH, p.handler);
    button.gameObject().getComponent<engine::Image>()->sprite = "GUI/" + name;
    h.*p.button = &button;
    h.*p.label = &b.text("Stock", button.gameObject());
    h.*p.frame = &b.hidden("Selection", button.gameObject());
    h.*p.highlight = &b.image("Highlight", button.gameObject());
    h.freeText[i] = &b.text("FreeCaption", button.gameObject());
    h.freeTimer[i] = &b.text("FreeTimer", button.gameObject());
    h.locks.emplace_back(&b.hidden("Lock", button.gameObject()));
    // The button's glow, from the power-up folder's template when the level's tower registered it.
    const std::string glow = "PowerUps/BoosterGlow" + std::to_string(i);
    if (b.world.hasTemplate(glow)) b.world.instantiate(*b.world.loadTemplate(glow), &button.gameObject(), false);
  }
  h.powerUpDescriptionWindow = &b.ui("PowerUpDescription", root);
  h.powerUpImage2 = &b.image("Picture", *h.powerUpDescriptionWindow);
  h.puTitle2 = &b.text("Title", *h.powerUpDescriptionWindow);
  h.puDescription2 = &b.text("Description", *h.powerUpDescriptionWindow);
  // Two empty markers give the ends of the description panel's slide. The panel starts where the
  // "out" marker is, 2048 units to the left, which is almost four times the 540 reference width,
  // so it begins off the screen although it is active.
  h.powerUpDescriptionWindowInPosition = &b.ui("PowerUpDescriptionIn", root);
  h.powerUpDescriptionWindowEscapePosition = &b.ui("PowerUpDescriptionOut", root);
  h.powerUpDescriptionWindowEscapePosition->transform().setLocalPosition(glm::vec3(-2048.f, 0.f, 0.f));
  h.powerUpDescriptionWindow->transform().setLocalPosition(glm::vec3(-2048.f, 0.f, 0.f));

  engine::GameObject& specials = b.ui("SpecialPowers", root);
  h.slowButton = &b.button("Slow", specials, &GameHuds::onSlow);
  h.pushButton = &b.button("Push", specials, &GameHuds::onPush);
  h.swapButton = &b.button("Swap", specials, &GameHuds::onSwap);
  h.chainButton = &b.button("Chain", specials, &GameHuds::onChain);
  h.freezeButton = &b.button("Freeze", specials, &GameHuds::onFreeze);
  h.reverseButton = &b.button("Reverse", specials, &GameHuds::onReverse);
}

/// The pause button, the float menu and the sound toggle.
void pauseAndMenu(Builder& b, GameHuds& h, engine::GameObject& root) {
  h.pauseButton = &b.button("PauseButton", root, &GameHuds::onOpenFloatMenu);
  // Built by hand instead of with Builder::window: it fades faster, has no InGameWindow and is not
  // among the windows given dim backgrounds, so the game stays undimmed behind it.
  engine::GameObject& menu = b.ui("FloatMenu", root);
  WindowAnimation& menuAnimation = menu.addComponent<WindowAnimation>();
  menuAnimation.fadeInDuration = 0.15f;
  menuAnimation.fadeOutDuration = 0.15f;
  menuAnimation.animatedSections.push_back(AnimatedSection{&menu.transform()});
  h.floatMenu = &menuAnimation;
  b.button("Pause", menu, &GameHuds::onPause);
  engine::Button& soundButton = b.button("Sound", menu, &GameHuds::onSoundFloatMenu);
  // This cross and the one on the music button share a name and are told apart by their parent
  // button. Both start hidden, which shows sound and music as on until the HUD code says
  // otherwise.
  h.xSound = &b.hidden("Cross", soundButton.gameObject());
  engine::Button& musicButton = b.button("Music", menu, &GameHuds::onMusicFloatMenu);
  h.xMusic = &b.hidden("Cross", musicButton.gameObject());
  b.button("Close", menu, &GameHuds::onCloseFloatMenu);
  engine::GameObject& toggleObject = b.ui("SoundToggle", root);
  engine::Toggle& toggle = toggleObject.addComponent<engine::Toggle>();
  // Sets the starting state without raising onValueChanged, so building the HUD cannot trigger
  // onSound, even if the listener were added earlier.
  toggle.setIsOnWithoutNotify(true);
  engine::Ref<GameHuds> target(&h);
  // The toggle's new value is dropped because onSound takes no argument, so GameHuds has to work
  // out the sound state for itself.
  toggle.onValueChanged.addListener([target](bool) {
    if (GameHuds* g = target.get()) g->onSound();
  });
  h.soundButton = &toggle;
}

/// The goals window of the level start, over a dim background.
void goalsIntro(Builder& b, GameHuds& h, engine::GameObject& root) {
  // Made before the goals window and as its sibling, so that it lies behind it.
  h.alphaBackground = &b.hidden("DimBackground", root);
  h.initialWindowConditions = &b.ui("GoalsIntro", root);
  h.objectivesTempLabel = &b.text("Objectives", *h.initialWindowConditions);
  // Field and object names cross over here: initialContionManager holds the panel called
  // IntroGoals, while introContionManager holds ThirdGoals. Go by the field when following the HUD
  // code and by the object name when looking in the tree.
  h.initialContionManager = &b.goalPanel("IntroGoals", *h.initialWindowConditions);
  h.introContionManager = &b.goalPanel("ThirdGoals", *h.initialWindowConditions);
  // Both caption pictures start active; which of the two to show is not chosen here.
  h.mainCharImageText = &b.image("CaptionES", *h.initialWindowConditions);
  h.mainCharImageTextENG = &b.image("CaptionEN", *h.initialWindowConditions);
}

/// The pause window, which is also the level-end window, the victory panel and the skip button.
void pauseWindow(Builder& b, GameHuds& h, engine::GameObject& root) {
  h.pauseWindow = &b.window("PauseWindow", root);
  engine::GameObject& pause = *h.pauseWindow;
  h.titleText = &b.text("Title", pause);
  h.statusText = &b.text("Status", pause);
  h.starsText = &b.text("Stars", pause);
  h.charsText = &b.text("Chars", pause);
  h.winersText = &b.text("Winners", pause);
  h.wavesText = &b.text("Waves", pause);
  h.iconWaves = &b.image("WavesIcon", pause);
  h.messageText = &b.text("Message", pause);
  h.initialConditionPosition = &b.ui("GoalsPlace", pause);
  h.EndlessRewardImg = &b.hidden("EndlessReward", pause);
  h.rewardText = &b.text("RewardCaption", *h.EndlessRewardImg);
  // Several buttons share a handler: Continue and Close both call onContinue, while Exit and the
  // two Claim buttons all call onHome. A change to either handler therefore affects each of its
  // buttons.
  h.unpauseButon = &b.button("Continue", pause, &GameHuds::onContinue);
  h.repeatButon = &b.button("Repeat", pause, &GameHuds::onRepeat);
  h.exitButon = &b.button("Exit", pause, &GameHuds::onHome);
  h.closeButon = &b.button("Close", pause, &GameHuds::onContinue);
  // The caption fields are named after what they say at the level's end, not after their buttons:
  // replay sits on Repeat, map on Exit and next on Continue.
  h.replay = &b.text("Caption", h.repeatButon->gameObject());
  h.map = &b.text("Caption", h.exitButon->gameObject());
  h.next = &b.text("Caption", h.unpauseButon->gameObject());
  // The share, claim and double-reward parts each have a parent of their own, so a whole group can
  // be shown or hidden by switching one object.
  h.fbOptions = &b.ui("ShareGroup", pause);
  engine::Button& share = b.button("Share", *h.fbOptions, &GameHuds::onShare);
  h.shareFB = &b.text("Caption", share.gameObject());
  h.claimOptions = &b.ui("ClaimGroup", pause);
  engine::Button& claimButton = b.button("Claim", *h.claimOptions, &GameHuds::onHome);
  h.claim = &b.text("Caption", claimButton.gameObject());
  h.claimDoubleOptions = &b.ui("DoubleGroup", pause);
  engine::Button& claimOnly = b.button("Claim", *h.claimDoubleOptions, &GameHuds::onHome);
  h.claim2 = &b.text("Caption", claimOnly.gameObject());
  engine::Button& doubleButton = b.button("Double", *h.claimDoubleOptions, &GameHuds::getDoubleReward);
  h.doubleReward = &b.text("Caption", doubleButton.gameObject());
  // A child of the root, not of the pause window, so it can show while that window is closed. It
  // is made inactive before victoryReward fills it.
  h.victoryPanel = &b.hidden("VictoryPanel", root);
  victoryReward(b, *h.victoryPanel);
  engine::Button& skip = b.button("SkipButton", root, &GameHuds::skipEnding);
  // The button helper makes active objects, so this one is switched off afterwards. GameHuds keeps
  // the object rather than the button, which is what it needs to show or hide it.
  skip.gameObject().setActive(false);
  h.skipButton = &skip.gameObject();
  h.tapToSkipTxt = &b.text("Caption", skip.gameObject());
}

/// The extra-move offer.
void extraMovesWindow(Builder& b, GameHuds& h, engine::GameObject& root) {
  h.moreMovesWindow = &b.window("MoreMovesWindow", root);
  engine::GameObject& offer = *h.moreMovesWindow;
  h.actualCoinsLabel = &b.text("Coins", offer);
  h.noMoreMovesLabel = &b.text("Cause", offer);
  h.addFiveMovesLabel = &b.text("Action", offer);
  h.newMovesCost = &b.text("Price", offer);
  h.firstMovesCost = &b.text("FirstPrice", offer);
  // The paid and the free button both call addExtraMoves, which is not told which one was pressed;
  // the handler has to know from its own state whether the moves cost coins. The free button
  // starts hidden, so the paid offer is the default.
  engine::Button& buyMoves = b.button("Buy", offer, &GameHuds::addExtraMoves);
  h.addMovesButton = &buyMoves.gameObject();
  h.keepPlayingLavel = &b.text("Caption", buyMoves.gameObject());
  engine::Button& freeMoves = b.button("Free", offer, &GameHuds::addExtraMoves);
  freeMoves.gameObject().setActive(false);
  h.addMovesFreeButton = &freeMoves.gameObject();
  h.addMovesFreeText = &b.text("Caption", freeMoves.gameObject());
  h.addMovesCloseButton = &b.button("Close", offer, &GameHuds::cancelExtraMoves).gameObject();
  h.addMovesByVideoPanel = &b.hidden("VideoPanel", offer);
  h.keepPlayingLavelVideo = &b.text("Caption", *h.addMovesByVideoPanel);
  h.videoLabel = &b.text("Video", *h.addMovesByVideoPanel);
  h.plusFive = &b.ui("PlusFive", offer);
  h.plusChance = &b.hidden("PlusChance", offer);
}

/// The power-up purchase window.
void powerUpPurchaseWindow(Builder& b, GameHuds& h, engine::GameObject& root) {
  h.morePUPWindow = &b.window("MorePowerUpWindow", root);
  engine::GameObject& purchase = *h.morePUPWindow;
  h.actualCoinsPULabel = &b.text("Coins", purchase);
  h.powerUpImage = &b.image("Picture", purchase);
  h.puTitle = &b.text("Title", purchase);
  h.puDescription = &b.text("Description", purchase);
  // Unlike the extra-move offer, buying three and buying one have separate handlers, each with a
  // price and a caption inside its own button.
  engine::Button& buyThree = b.button("BuyThree", purchase, &GameHuds::addExtraPUP);
  h.buyLabel = &b.text("Caption", buyThree.gameObject());
  h.newPUCost = &b.text("Price", buyThree.gameObject());
  engine::Button& buyOne = b.button("BuyOne", purchase, &GameHuds::addExtraPUPOne);
  h.buyLabelOne = &b.text("Caption", buyOne.gameObject());
  h.newPUCostOne = &b.text("Price", buyOne.gameObject());
  b.button("Close", purchase, &GameHuds::cancelExtraPUP);
}

/// The coin bar and the reward circle: one icon per reward type it can show,
/// by type number (the five power-ups, the three pre-level boosters, coins,
/// infinite lives); the power-up icons fly to their buttons.
void rewardCircle(Builder& b, GameHuds& h, engine::GameObject& root) {
  // Active but at zero scale, like the logo, so it is shown by scaling it up and not by switching
  // it on.
  h.globalCoinsBar = &b.ui("CoinBar", root);
  h.globalCoinsBar->transform().setLocalScale(glm::vec3(0.f));
  engine::GameObject& circleObject = b.hidden("FreePowerUps", root);
  UnlimitedPowerUpController& circle = circleObject.addComponent<UnlimitedPowerUpController>();
  // Each pass must add exactly one entry to PowerupArray, including the pass that ends early with
  // continue, so that an entry's index equals its reward type.
  for (int type = 0; type <= 9; ++type) {
    engine::GameObject& icon = b.hidden("Reward" + std::to_string(type), circleObject);
    icon.addComponent<engine::Animator>(pickupClips());
    engine::Image& picture = icon.addComponent<engine::Image>();
    picture.sprite = "GUI/Rewards/Reward" + std::to_string(type);
    picture.raycastTarget = false;
    // Coins use their own flight component and are stored twice: in pickupCoin for direct use and
    // in the array to keep the numbering whole.
    if (type == 8) {
      PickupCoinAnimation& coin = icon.addComponent<PickupCoinAnimation>();
      circle.pickupCoin = &coin;
      circle.PowerupArray.emplace_back(&coin);
      continue;
    }
    UnlimitedPowerUpAnimation& a = icon.addComponent<UnlimitedPowerUpAnimation>();
    // Only types 0 to 4 are power-ups with a button to fly to. Type 3 keeps index 3 and aims at
    // the area button; type 6 gets index 0 and no target here.
    a.typeIndex = type < 5 ? type : 0;
    if (type < 5) {
      // Reads the button that powerUpBar stored, so that section must run first. The reward type
      // serves directly as the row in kPowerUps, which is why both follow the same order.
      a.finalPosGO = &(h.*kPowerUps[static_cast<std::size_t>(type)].button)->gameObject();
      VFXDestinationController::prepare(*a.finalPosGO.get(), 1, a.finalDestinationScalecurve);
    }
    circle.PowerupArray.emplace_back(&a);
  }
  h.infinitePowerUps = &circle;
  // Room for every reward type the circle shows at once, so showing it makes no heap block.
  circle.types.reserve(circle.PowerupArray.size());
  circle.activatedContents.reserve(circle.PowerupArray.size());
  // The booster machine stands in the world in front of the tower; it is the
  // power-up folder's template when the level's tower registered it.
  const std::string machinePath = "PowerUps/BoosterMachine";
  // The machine is placed without a parent, as it belongs to the world and not to the canvas. When
  // there is no template, an empty HUD object takes its place, so PowSystem still refers to
  // something.
  engine::GameObject* machine =
      b.world.hasTemplate(machinePath) ? b.world.instantiate(*b.world.loadTemplate(machinePath)) : nullptr;
  h.PowSystem = machine ? machine : &b.ui("BoosterMachine", root);
  h.dragLeft = &b.hidden("DragLeft", root);
  h.dragRight = &b.hidden("DragRight", root);
}

/// The replay window and the booster store. Windows that start closed are
/// inactive before their components exist, so none of them opens while the
/// HUD is built.
void replayAndStore(Builder& b, GameHuds& h, engine::GameObject& root) {
  engine::GameObject& replayObject = b.ui("ReplayWindow", root);
  replayObject.setActive(false);
  PlayGameView& replayView = replayObject.addComponent<PlayGameView>();
  replayView.window = &b.ui("Body", replayObject);
  replayView.panel = &b.image("Backdrop", replayObject);
  // These two buttons act on the replay view, so they are made without a handler and get their
  // listeners once the view's Ref exists.
  engine::Button& replayClose = b.button("CloseButton", *replayView.window, nullptr);
  replayView.closeButton = &replayClose.gameObject();
  replayView.levelname = &b.text("LevelName", *replayView.window);
  replayView.InfoView = &b.text("Info", *replayView.window);
  engine::Button& replayPlay = b.button("Play", *replayView.window, nullptr);
  engine::Ref<PlayGameView> target(&replayView);
  replayClose.onClick.addListener([target] {
    if (PlayGameView* v = target.get()) v->CloseView();
  });
  replayPlay.onClick.addListener([target] {
    if (PlayGameView* v = target.get()) v->goToPlay();
  });
  replayView.playNow = &replayPlay.gameObject();
  replayView.txtPlay = &b.text("Caption", *replayView.playNow);
  replayView.hints = &b.goalPanel("ReplayGoals", *replayView.window);
  // The windows are chained by what lies behind them: the replay window names the pause window,
  // and the store below names the replay window. The pause window must therefore be built before
  // this section.
  replayView.behindMask = h.pauseWindow;
  h.newReplayWindow = &replayView;
  // The hook runs once the view's own fields are filled and while the window is still inactive, so
  // it can use or extend them before the window first opens. Without a hook the window keeps just
  // the widgets made above.
  if (const ReplayWindowExtras& extras = replayExtras()) extras(b.world, replayObject, replayView);

  engine::GameObject& storeObject = b.ui("BoosterStore", root);
  storeObject.setActive(false);
  BoosterStore& store = storeObject.addComponent<BoosterStore>();
  store.boosterImage = &b.image("Picture", storeObject);
  store.imageBooster = {"GUI/BoosterArrows", "GUI/BoosterMoves", "GUI/BoosterShield"};
  store.infoBooster = &b.text("Info", storeObject);
  store.costForOne = &b.text("PriceOne", storeObject);
  store.costForthree = &b.text("PriceThree", storeObject);
  store.tagText = &b.text("Tag", storeObject);
  store.coinText = &b.text("Coins", storeObject);
  store.TitleWindow = &b.text("Title", storeObject);
  store.buyOneWord = &b.text("BuyOne", storeObject);
  store.buyThreeWord = &b.text("BuyThree", storeObject);
  store.windowBooster = &b.ui("Body", storeObject);
  store.coinBar = &b.ui("CoinBar", storeObject);
  store.behindMask = &replayObject;
  h.newMoreBoostersWindow = &store;
  h.moreBoostersWindow = &storeObject;
}

/// Stretched over its parent.
void fill(engine::GameObject& g) {
  // With the anchors at the parent's opposite corners and no extra size, the rectangle matches its
  // parent and follows it when the screen changes. The object needs a RectTransform, which those
  // made through Builder have.
  auto* rect = g.getComponent<engine::RectTransform>();
  rect->anchorMin = glm::vec2(0.f);
  rect->anchorMax = glm::vec2(1.f);
  rect->sizeDelta = glm::vec2(0.f);
  rect->setAnchoredPosition(glm::vec2(0.f));
}

/// The dimmed backgrounds behind the level's windows, one per window level,
/// drawn beneath the windows and over the rest of the HUD; they take no presses.
void windowBackgrounds(Builder& b, GameHuds& h, engine::GameObject& root) {
  // Without a pause window there is no place to put the backgrounds in the drawing order, so none
  // are made and the windows open without a dim.
  engine::GameObject* first = h.pauseWindow.get();
  if (!first) return;
  engine::GameObject& holder = b.ui("WindowBackgrounds", root);
  // Takes the pause window's own place among the root's children, which moves that window one step
  // up: if it was at 15, the holder is now at 15 and the window at 16. The extra-move and purchase
  // windows are created after the pause window, so they also end up above the holder. Building
  // either of them earlier would put it beneath the dim.
  holder.setSiblingIndex(static_cast<std::size_t>(first->siblingIndex()));
  BackgroundManager& backgrounds = holder.addComponent<BackgroundManager>();
  backgrounds.alphaMax = 0.6f;
  backgrounds.gradientLevel = 0;  // no window opens level 0: every dim is a plain one
  for (int level = 0; level < 3; ++level) {
    engine::Image& image = b.image("Background" + std::to_string(level), holder);
    fill(image.gameObject());
    // Each dim starts both transparent and inactive, so it covers nothing until a window asks for
    // it.
    image.color = engine::Color::black.withAlpha(0.f);
    image.raycastTarget = false;
    image.gameObject().setActive(false);
    backgrounds.backgrounds.emplace_back(&image);
  }
  // The holder must be stretched as well, because the backgrounds are sized against it and not
  // against the screen; at its default size they would cover only part of the HUD.
  fill(holder);
  // Gives the three windows the same manager, so they share one set of dims. A window that is
  // absent or has no WindowAnimation is skipped.
  for (engine::GameObject* window : {h.pauseWindow.get(), h.moreMovesWindow.get(), h.morePUPWindow.get()})
    if (WindowAnimation* a = window ? window->getComponent<WindowAnimation>() : nullptr)
      a->backgroundManager.reset(&backgrounds);
}

}  // namespace

// Replaces any earlier hook and affects only HUDs built afterwards, so it has to be called before
// buildLevelHud. Passing an empty one removes the hook.
void setReplayWindowExtras(ReplayWindowExtras build) { replayExtras() = std::move(build); }

// Objects are created straight in the world, so the scene argument is not used. The returned
// pointer is not null; it refers to a component of the root object, so it is valid only as long as
// that object lives and is not the caller's to delete.
GameHuds* buildLevelHud(engine::World& world, engine::Scene& /*scene*/) {
  SoundControl& sound = soundPlayer(world);

  engine::GameObject& root = world.createObject("LevelHUD");
  root.addComponent<engine::RectTransform>();
  root.addComponent<engine::Canvas>();
  GameHuds& h = root.addComponent<GameHuds>();
  // Made only after the GameHuds exists, since each button bound through it copies this Ref.
  Builder b{world, engine::Ref<GameHuds>(&h)};

  topBar(b, h, root);
  mascot(b, h, root, sound);
  powerUpBar(b, h, root);
  pauseAndMenu(b, h, root);
  goalsIntro(b, h, root);
  pauseWindow(b, h, root);
  extraMovesWindow(b, h, root);
  powerUpPurchaseWindow(b, h, root);
  rewardCircle(b, h, root);
  replayAndStore(b, h, root);

  // Runs after the sections so that the widgets it places exist. The backgrounds come afterwards:
  // they stretch over their parent and need no placing, but they do need the pause window's final
  // place among its siblings.
  layoutLevelHud(h);
  windowBackgrounds(b, h, root);
  return &h;
}

}  // namespace level_hud
