#pragma once
// The attention pulse of a window's button (the level-start window's Play).
// Windows call it on the button's object; the tutorial's beat implements it,
// and a button without one stays still.
class ButtonBeat {
 public:
  virtual ~ButtonBeat() = default;
  virtual void enableBeat() {}
  virtual void disableBeat() {}
};
