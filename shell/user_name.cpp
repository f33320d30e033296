#include "shell/user_name.h"

namespace shell {

std::string cleanUserName(std::string_view name) {
  std::string out;
  int chars = 0;
  bool inTag = false;
  for (std::size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (c == '<') {
      inTag = true;
    } else if (c == '>') {
      inTag = false;
    } else if (!inTag && c >= 0x20 && c != 0x7F && (c < 0x80 || len > 1) && i + len <= name.size()) {
      if (chars == kUserNameChars) break;
      out.append(name.substr(i, len));
      ++chars;
    }
    i += len;
  }
  return out;
}

}  // namespace shell
