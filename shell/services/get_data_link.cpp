/*
 * Reads a launch extra at start, blanks its control characters, then logs it and fills the label
 * if one is bound.
 */
#include "shell/services/get_data_link.h"

#include <algorithm>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/ui.h"

namespace shell {

void GetDataLink::start() {
  if (!developmentBuild) return;
  const std::optional<std::string> extra = engine::device().launchExtra("namestring");
  if (!extra) return;
  // Without the cast below, UTF-8 bytes could compare as negative and be blanked too.
  std::string shown = *extra;
  // Control characters would break the log line and the label.
  std::replace_if(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
  engine::log().debug("launch extra namestring: '{}'", shown);
  if (engine::Text* t = text.get()) {
    t->richText = false;
    t->text = shown;
  }
}

}  // namespace shell
