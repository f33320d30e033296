#pragma once
// Small interface components scenes bind to their buttons: `InSelectLevel`
// pops a level-information window in piece by piece and out again,
// `CloseReqs1` closes a level-requirements window, `TextTranslate` fills a
// list of texts from the text table when its scene starts. Every reference
// may be left empty; an empty one is skipped. `LevelInfoView` is the home's
// level-information window made of them: the highest level with its goals
// and the level button that plays it.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class InSelectLevel : public engine::Component {
 public:
  engine::Ref<engine::GameObject> windowPanel, windowPanel2, tagLevel, tagLevelDobleScale, tagLevelTxt, messageText,
      messageText2, centralImage, centralHints, xbuttonX, ventana;
  float overrideTargetScale = 0.f;  ///< the panels' target scale when above 0, else 1
  float timeFirst = 0.25f;          ///< seconds between the first and second wave
  float timeSecond = 0.25f, timeThird = 0.01f;  ///< not read

  void openWindow();
  void closeWindow();
  void hideWindowObject();
  void hideWindowObject2();
  void disableWindow();
  void disableWindow2();
  void activarVentana();
  void initializeWindow();

 private:
  engine::Routine open();
};

class CloseReqs1 : public engine::Component {
 public:
  engine::Ref<engine::GameObject> lvlWin;    ///< its third child may be a scroll list
  engine::Ref<engine::GameObject> panelAll;  ///< optional backdrop

  void close();
  void disableWindow();
};

struct TranslatableText {
  engine::Ref<engine::Text> textObject;
  std::string dbkey;
};

class LoadLevel;
class HintsManager;
class UIController;

/// The home's level-information window (view `levelInfoView`): opened from the
/// header's level, it pops in with `InSelectLevel`, shows the highest level
/// and its goals, plays it through its `LoadLevel` button and closes with
/// `CloseReqs1` (its close button or Back while it is the current view).
class LevelInfoView : public engine::Component {
 public:
  engine::Ref<InSelectLevel> pieces;
  engine::Ref<CloseReqs1> closer;
  engine::Ref<LoadLevel> play;
  engine::Ref<engine::Text> levelNumber;
  engine::Ref<HintsManager> goals;
  engine::Ref<engine::GameObject> goalsList;  ///< the window's third child, put away on closing
  engine::Ref<UIController> uiController;

  void onEnable() override;
  void onDisable() override;
  void update() override;
  void CloseView();
  void Play();
  bool closing() const { return closing_; }

 private:
  bool closing_ = false;
};

class TextTranslate : public engine::Component {
 public:
  std::vector<TranslatableText> translatableObjects;

  void start() override;
  /// Takes effect the next time the scene starts.
  void ChangeKeyAt(std::size_t index, std::string key);
};
