#pragma once
// Small interface components scenes bind to their buttons: `InSelectLevel`
// pops a level-information window in piece by piece and out again,
// `CloseReqs1` closes a level-requirements window, `TextTranslate` fills a
// list of texts from the text table when its scene starts. Every reference
// may be left empty; an empty one is skipped.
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

class TextTranslate : public engine::Component {
 public:
  std::vector<TranslatableText> translatableObjects;

  void start() override;
  /// Takes effect the next time the scene starts.
  void ChangeKeyAt(std::size_t index, std::string key);
};
