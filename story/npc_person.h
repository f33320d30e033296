#pragma once
// NPCPerson: a room character who is a person. 24 animation states, each with
// its animator parameter, length, clip and short line in the speech bubble;
// reactions drawing one state from a set; lines drawn from the built-in
// table of mascot lines; a comment on arriving at a tapped prop; and a
// celebration.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "story/third_person_character.h"

enum class PersonState : std::int32_t {
  Idle = 0, Walk, Angry, Chat, Clap, Diva, Euphoric, Frustration, Greet, HandsOnHips, Handle_bottom, Handle_front,
  Handle_up, Happy, Laugh, Nag, Pickup, Point, Say_no, Stretch, Surprise, Think, Tired, Tired_plus
};
inline constexpr int kPersonStates = 24;

class NPCPerson : public ThirdPersonCharacter {
 public:
  /// One row of the state table.
  struct StateRow {
    std::string_view trigger;  ///< empty: none
    std::string_view boolean;  ///< empty: none
    float length;              ///< seconds; negative leaves `animationTime`
    std::string_view clip;     ///< empty: no clip; "walk" and "tired" are lists
    float delay, volume;
    bool loop;
    std::string_view line;  ///< own line; empty: none
  };
  static const StateRow& row(PersonState state);

  engine::Ref<engine::GameObject> smartphone;
  std::optional<PropSpot> propTarget;
  /// The last line shown in the bubble, for tests and the scripted player.
  std::string lastLine;

  void SetState(PersonState state, const std::string& dialogMessageOverrride = {});
  /// Takes a number from story data: outside 0 to 23 plays Idle.
  void SetState(int state, const std::string& dialogMessageOverrride = {});
  void RandomState(std::initializer_list<PersonState> states, const std::string& dialogMessageOverrride = {});

  void Animation_RandomIdleActions() override;
  void Animation_LevelFinished(bool win);
  void Animation_StartNewDay();
  void Animation_DayCompleted();
  void Animation_TaskCompleted(bool easyTask);
  void Animation_Nag();
  void Animation_Joke();
  void Animation_ChangeProp();
  void Animation_CleanProp(bool showDialog);
  void Animation_LookAtCamera();
  void MoveToProp(const PropSpot& prop);
  void CelebrateAction();
  void RandomPropDialog();

  std::string GetDialogAboutProp(int propVersion);
  std::string GetDialogAboutStartDay();
  std::string GetDialogAboutGamePlayed(bool winGame);
  std::string GetDialogAboutUser();
  std::string GetDialogAboutRoom();
  std::string GetDialogAboutNPCs();
  static std::string ConcatUserName(std::string dialog);

  void ResetAnimatorValues() override;
  void EnterWalkState() override { SetState(PersonState::Walk); }

 protected:
  void DestinationReached() override;

 private:
  void showLine(const std::string& line, float raise);
  std::string line(std::string_view family, int count);
  engine::Routine RandomCelebrateActions();
  engine::Routine CleanPropCoroutine(bool showCleanDialog);
};
