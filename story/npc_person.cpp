/*
 * Plays a person's reactions from one table of states. A reaction draws a state from a small set,
 * and SetState then clears the animator, applies the state's row, starts its sound and puts a line
 * in the bubble; text from the caller replaces the row's own line. Longer lines are looked up
 * under numbered keys in the game's database and have their placeholders filled in. A tapped prop
 * is held in propTarget from MoveToProp until DestinationReached comments on it. Celebrating and
 * cleaning run as coroutines, and celebrating relies on SetState having stored animationTime
 * before it waits.
 */
#include "story/npc_person.h"

#include <array>
#include <cmath>
#include <vector>

#include "engine/animator.h"
#include "engine/array_prefs.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/user_name.h"
#include "story/character_clips.h"
#include "story/character_dialog.h"
#include "story/npc_manager.h"

namespace {

using Row = NPCPerson::StateRow;
// A negative length makes SetState leave animationTime alone, so a wait after such a state uses
// the length of an earlier one.
constexpr float kKeep = -1.f;
// Indexed by PersonState.
constexpr std::array<Row, kPersonStates> kRows = {{
    {"", "", kKeep, "", 0.f, 0.f, false, ""},                                       // Idle
    {"", "", kKeep, "walk", 0.f, 0.25f, true, ""},                                  // Walk
    {"Angry", "", 3.f, "angry", 0.5f, 0.7f, false, "¡Aaah!"},
    {"", "Chat", 6.4f, "chat", 0.4f, 0.6f, false, ""},
    {"Clap", "", 2.1f, "clap", 0.4f, 0.8f, false, "Felicidades!!!"},
    {"Diva", "", 3.f, "diva", 0.5f, 0.8f, false, "¡Hum!"},
    {"Euphoric", "", 2.f, "euphoric", 0.4f, 0.4f, false, "¡Excelente!"},
    {"Frustration", "", 3.f, "frustration", 0.5f, 0.3f, false, "¡Bah!"},
    {"Greet", "", 3.f, "greet", 0.5f, 0.5f, false, "¡Hi!"},
    {"HandsOnHips", "", 3.f, "handsOnHips", 0.5f, 0.4f, false, ""},  // line drawn
    {"", "Handle_bottom", 3.f, "", 0.f, 0.f, false, ""},
    {"", "Handle_front", 3.f, "", 0.f, 0.f, false, ""},
    {"", "Handle_up", 3.f, "", 0.f, 0.f, false, ""},
    {"Happy", "", 1.667f, "happy", 0.3f, 0.4f, false, "¡Vamos!"},
    {"Laugh", "", 3.f, "laugh", 0.6f, 0.35f, false, "¡Ha ha ha!"},
    {"Nag", "", 3.f, "nag", 0.9f, 0.7f, false, "¡No!"},
    {"Pickup", "", kKeep, "", 0.f, 0.f, false, ""},
    {"Point", "", kKeep, "", 0.f, 0.f, false, ""},
    {"Say_no", "", 3.f, "sayNo", 0.5f, 0.8f, false, "¡No oh!"},
    {"Stretch", "", 1.667f, "stretch", 0.5f, 0.3f, false, "¡Aahh!..."},
    {"Surprise", "", 3.f, "surprise", 0.2f, 0.5f, false, "¡Wow!"},
    {"", "Think", 3.f, "think", 0.4f, 0.5f, false, "¡Hum...!"},
    {"Tired", "", 3.f, "tired", 0.4f, 0.5f, false, "¡Ufff!"},
    {"", "Tired_plus", 3.f, "tired_plus", 0.3f, 0.2f, true, "¡Ufffff!"},
}};

// Must hold each flag named in the second column of kRows. ResetAnimatorValues clears just these,
// so a flag used by a row but absent here would stay on into the next state.
constexpr std::array<std::string_view, 6> kBools = {"Chat", "Handle_bottom", "Handle_front", "Handle_up", "Think",
                                                    "Tired_plus"};
// Must hold each trigger named in the first column of kRows. A trigger that was set but not yet
// consumed stays pending, so one absent here could still fire after another state was chosen.
constexpr std::array<std::string_view, 16> kTriggers = {"Angry", "Clap",  "Diva",  "Euphoric", "Frustration", "Greet",
                                                        "HandsOnHips", "Happy", "Laugh", "Nag", "Pickup", "Point",
                                                        "Say_no", "Stretch", "Surprise", "Tired"};


}  // namespace

// Anything past the table gets the Idle row. A negative value turns into a huge unsigned index, so
// the one comparison catches it too.
const NPCPerson::StateRow& NPCPerson::row(PersonState state) {
  const auto i = static_cast<std::size_t>(state);
  return i < kRows.size() ? kRows[i] : kRows[0];
}

// Clears what an earlier state left behind, so that SetState can switch on one parameter and know
// no other is still set.
void NPCPerson::ResetAnimatorValues() {
  ThirdPersonCharacter::ResetAnimatorValues();
  if (engine::Animator* a = myAnimator.get()) {
    for (std::string_view b : kBools) a->setBool(b, false);
    for (std::string_view t : kTriggers) a->resetTrigger(t);
    // Forward is the walking speed parameter's threshold here: at 0.1 or more the idle step is
    // skipped, so a moving character is not forced to stand.
    if (a->getFloat("Forward") < 0.1f) toIdleUnlessLooping(*a);
  }
  if (smartphone) smartphone->setActive(false);
}

void NPCPerson::SetState(int state, const std::string& over) {
  SetState(state >= 0 && state < kPersonStates ? static_cast<PersonState>(state) : PersonState::Idle, over);
}

// The reset has to come first: run later, it would wipe the trigger or flag set here. For Clap the
// row then sets the trigger "Clap", stores 2.1 in animationTime, plays the clip after 0.4 s at
// volume 0.8 and shows "Felicidades!!!".
void NPCPerson::SetState(PersonState state, const std::string& over) {
  ResetAnimatorValues();
  const Row& r = row(state);
  if (engine::Animator* a = myAnimator.get()) {
    if (!r.trigger.empty()) a->setTrigger(r.trigger);
    if (!r.boolean.empty()) a->setBool(r.boolean, true);
  }
  // The reset above has just put the phone away, so Chat brings it back out here.
  if (state == PersonState::Chat && smartphone) smartphone->setActive(true);
  if (r.length >= 0.f) animationTime = r.length;
  if (!r.clip.empty()) {
    engine::World& w = gameWorld();
    float volume = r.volume;
    const engine::AudioClip* clip = nullptr;
    // "walk" and "tired" name lists rather than single clips, so these two states pick an entry by
    // character; the rest look their clip up by name.
    if (state == PersonState::Walk) {
      clip = character_clips::entry(w, "walk", static_cast<int>(npcID));
    } else if (state == PersonState::Tired) {
      // These three take entry 0 at volume 0.5 and the others entry 1 at 0.6. The row's volume is
      // replaced, but its delay of 0.4 s still applies.
      const bool first = npcID == NPC_ID::Redazerer || npcID == NPC_ID::Revera || npcID == NPC_ID::Zazor;
      clip = character_clips::entry(w, "tired", first ? 0 : 1);
      volume = first ? 0.5f : 0.6f;
    } else {
      clip = character_clips::clip(w, r.clip);
    }
    PlayClipDelayed(clip, r.delay, volume, r.loop, 1.f);
  }
  // A caller's text wins. When it is empty, as when a database line was not found, the state falls
  // back to a line of its own.
  std::string text = over;
  if (text.empty()) {
    // HandsOnHips has no line in the table and draws a topic instead: 1 the user, 2 the room, 3
    // another character. The third can come back empty when nobody qualifies, and then the room is
    // used.
    if (state == PersonState::HandsOnHips) {
      switch (draws().range(1, 1 + 3)) {
        case 1: text = GetDialogAboutUser(); break;
        case 2: text = GetDialogAboutRoom(); break;
        default:
          text = GetDialogAboutNPCs();
          if (text.empty()) text = GetDialogAboutRoom();
      }
    } else {
      text = std::string(r.line);
    }
  }
  // Lifts the bubble for Euphoric and Happy, in world units.
  const float raise = state == PersonState::Euphoric ? 0.25f : state == PersonState::Happy ? 0.1f : 0.f;
  showLine(text, raise);
}

// Empty text returns early, leaving both the bubble and lastLine as they were. The bubble stands
// at dialogHelper if there is one, else at the character's own position.
void NPCPerson::showLine(const std::string& text, float raise) {
  CharacterDialog* d = characterDialog.get();
  if (!d || text.empty()) return;
  glm::vec3 at = dialogHelper ? dialogHelper->transform().position() : gameObject().transform().position();
  at.y += raise;
  d->ShowDialog(text, at);
  lastLine = text;
}

// Each listed state is equally likely, and the same text goes along whichever is drawn. An empty
// list changes nothing.
void NPCPerson::RandomState(std::initializer_list<PersonState> states, const std::string& over) {
  if (states.size() == 0) return;
  const int i = draws().range(0, static_cast<int>(states.size()));
  SetState(*(states.begin() + i), over);
}

void NPCPerson::Animation_RandomIdleActions() {
  RandomState({PersonState::Chat, PersonState::Stretch, PersonState::HandsOnHips});
}

// The line is drawn before the state, so it suits the result and not the pose. If it comes back
// empty, the drawn state speaks its own line.
void NPCPerson::Animation_LevelFinished(bool win) {
  const std::string text = GetDialogAboutGamePlayed(win);
  if (win)
    RandomState({PersonState::Clap, PersonState::Euphoric, PersonState::Happy}, text);
  else
    RandomState({PersonState::HandsOnHips, PersonState::Tired, PersonState::Angry, PersonState::Frustration}, text);
}

void NPCPerson::Animation_StartNewDay() {
  const std::string text = GetDialogAboutStartDay();
  RandomState({PersonState::Stretch, PersonState::Greet}, text);
}

void NPCPerson::Animation_DayCompleted() { RandomState({PersonState::Stretch, PersonState::Tired}); }

void NPCPerson::Animation_TaskCompleted(bool easy) {
  if (easy)
    RandomState({PersonState::Clap, PersonState::Euphoric, PersonState::Happy});
  else
    RandomState({PersonState::Stretch, PersonState::Tired, PersonState::Tired_plus});
}

void NPCPerson::Animation_Nag() { RandomState({PersonState::Angry, PersonState::Nag}); }
void NPCPerson::Animation_Joke() { RandomState({PersonState::Laugh, PersonState::Say_no}); }

// HideDialog must follow RandomState, because SetState has just opened the bubble, for example
// with Think's "¡Hum...!". lastLine still records that text.
void NPCPerson::Animation_ChangeProp() {
  DontPlayAudio();
  RandomState({PersonState::Think, PersonState::HandsOnHips, PersonState::Tired});
  HideDialog();
}

void NPCPerson::Animation_CleanProp(bool showDialog) {
  if (gameObject().activeInHierarchy()) startCoroutine(CleanPropCoroutine(showDialog));
}

// With a dialog the line stays up for 2 s before the hands move; without one the handling starts
// at once. The three Handle rows have no line, so the bubble stays closed afterwards.
engine::Routine NPCPerson::CleanPropCoroutine(bool showCleanDialog) {
  if (showCleanDialog && characterDialog) {
    showLine("¡Limpiar es importante!", 0.f);
    co_await engine::waitSeconds(2.f);
    HideDialog();
  }
  RandomState({PersonState::Handle_bottom, PersonState::Handle_front, PersonState::Handle_up});
}

void NPCPerson::Animation_LookAtCamera() { SmoothRotation(cameraPosition()); }

// Turns off automatic routing so that patrolling does not replace the chosen goal. propTarget
// holds its own copy of the spot, so the version seen now decides the comment on arrival, and a
// second call replaces the first prop.
void NPCPerson::MoveToProp(const PropSpot& prop) {
  automaticRoute = false;
  moveNPCNextTimePatrolFunctionIsCalled = false;
  SetTarget(prop);
  propTarget = prop;
}

// Stops running routines first, so that a celebration cannot overlap an earlier one.
void NPCPerson::CelebrateAction() {
  StopAllCoroutinesOverride();
  if (gameObject().activeInHierarchy()) startCoroutine(RandomCelebrateActions());
}

engine::Routine NPCPerson::RandomCelebrateActions() {
  const glm::vec3 point = cameraPosition() + glm::vec3(4.f, 0.f, 0.f);
  engine::Transform& t = gameObject().transform();
  // The point to face lies 4 units along +x from the camera. Only a turn beyond 100 degrees is
  // made: a yaw of 90 is left, while 130 is turned in full.
  const float yaw = yawTo(t.position(), t.rotation(), point);
  if (std::fabs(yaw) > 100.f) t.rotate(glm::vec3(0.f, 1.f, 0.f), yaw);
  co_await engine::waitSeconds(0.5f);
  if (npcID == NPC_ID::Redazerer)
    Animation_LevelFinished(true);
  else
    SetState(PersonState::Clap);
  // animationTime is read after the state was set, so it is that state's length: 2.1 s for Clap,
  // which makes 2.6 s with the first pause.
  co_await engine::waitSeconds(animationTime);
  HideDialog();
  if (npcID == NPC_ID::Redazerer) Patrol(false);
}

// Clearing propTarget makes the comment come once per tapped prop; an arrival without one says
// nothing.
void NPCPerson::RandomPropDialog() {
  if (!characterDialog || !propTarget) return;
  showLine(GetDialogAboutProp(propTarget->version), 0.f);
  propTarget.reset();
}

// Idle goes first: its reset and empty line are done with before the prop's comment opens the
// bubble.
void NPCPerson::DestinationReached() {
  SetState(PersonState::Idle);
  RandomPropDialog();
  ThirdPersonCharacter::DestinationReached();
}

// ---------------------------------------------------------------- lines

std::string NPCPerson::line(std::string_view family, int count) {
  const std::string key = std::string(family) + std::to_string(draws().range(1, 1 + count));
  GameControl* gc = GameControl::Instance();
  const DataBase* db = gc ? gc->dataBase.get() : nullptr;
  const auto text = db ? db->getTextForNPCDialog(key) : std::nullopt;
  return text ? std::string(*text) : std::string();
}

std::string NPCPerson::ConcatUserName(std::string dialog) {
  static constexpr std::string_view kUser = "(user)";
  if (dialog.find(kUser) == std::string::npos) return dialog;
  const std::string name = shell::cleanUserName(engine::prefs().getString("UserName"));
  // The search resumes behind the inserted name, so a name that itself contains "(user)" cannot
  // loop forever. In "Hola (user)!" the match is at 5, and with a three-letter name the next
  // search starts at 8, on the "!".
  for (std::size_t at = dialog.find(kUser); at != std::string::npos; at = dialog.find(kUser, at + name.size()))
    dialog.replace(at, kUser.size(), name);
  return dialog;
}

// Versions 0 and 4 share one family of six lines; the other versions draw from three.
std::string NPCPerson::GetDialogAboutProp(int version) {
  return ConcatUserName(version == 0 || version == 4 ? line("TapOnObject_BR_", 6) : line("TapOnObject_AR_", 3));
}
std::string NPCPerson::GetDialogAboutStartDay() { return ConcatUserName(line("StartDay_", 9)); }
std::string NPCPerson::GetDialogAboutGamePlayed(bool win) {
  return ConcatUserName(win ? line("ReturnGame_W_", 6) : line("ReturnGame_L_", 3));
}
std::string NPCPerson::GetDialogAboutUser() { return ConcatUserName(line("UserPhrase_", 8)); }
std::string NPCPerson::GetDialogAboutRoom() { return ConcatUserName(line("AboutRoom_", 7)); }

// Speaks of an unlocked character who is not in the room. Ids out of range, two fixed characters
// and those the manager already has are skipped; without a manager nobody counts as present. An id
// stored twice is twice as likely to be drawn. With no candidate the result is empty, and SetState
// switches to a room line.
std::string NPCPerson::GetDialogAboutNPCs() {
  std::vector<int> candidates;
  for (int id : engine::ArrayPrefs::getIntArray("NPCs_Unlocked")) {
    if (id < 0 || id >= kNPCCount || id == static_cast<int>(NPC_ID::Redazerer) || id == static_cast<int>(NPC_ID::Ravav))
      continue;
    if (manager && manager->CharacterExists(static_cast<NPC_ID>(id))) continue;
    candidates.push_back(id);
  }
  if (candidates.empty()) return {};
  const int pick = candidates[static_cast<std::size_t>(draws().range(0, static_cast<int>(candidates.size())))];
  std::string text = line("AboutNPC_", 8);
  static constexpr std::string_view kNpc = "(npc)";
  const std::string_view name = npcName(static_cast<NPC_ID>(pick));
  for (std::size_t at = text.find(kNpc); at != std::string::npos; at = text.find(kNpc, at + name.size()))
    text.replace(at, kNpc.size(), name);
  return text;
}
