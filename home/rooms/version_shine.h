#pragma once
// The shine of the prop editor's design buttons: while a button is the chosen
// design its shine empties and fills again, 0.2 s each way, over and over;
// otherwise it stays full. ChosenDesignShine on a button follows the editor's
// choice and runs AnimationShine whenever the button becomes or stops being
// the chosen one; like a toggle's mark, the shine shows only while it is on.
#include "engine/component.h"
#include "engine/object.h"

class ButtonPropVersion;
class PropEditor;

namespace version_shine {
/// Starts (isOn) or ends the shine of one button; a button without a shine image is left alone.
void AnimationShine(ButtonPropVersion& button, bool isOn);
}  // namespace version_shine

class ChosenDesignShine : public engine::Component {
 public:
  engine::Ref<ButtonPropVersion> button;
  engine::Ref<PropEditor> editor;

  /// The editor shows a chosen design (its focus frame) and it is this button's.
  bool chosen() const;

  void update() override;
  void onDisable() override;

 private:
  void show(bool on);
  bool on_ = false;
};
