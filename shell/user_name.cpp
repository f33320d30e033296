/*
 * Filters a typed name down to printable characters outside angle-bracket tags. utf8Character()
 * decodes and validates one character, and cleanUserName() advances by the length it returns.
 */
#include "shell/user_name.h"

#include <cstdint>

namespace shell {
// Returns the bytes used, or 0 for a malformed character, when `code` is meaningless. `at` must
// lie inside the text. Bytes C3 A9 give 0x03 << 6 | 0x29 = 0xE9, length 2.
std::size_t utf8Character(std::string_view text, std::size_t at, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t len = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    len = 2, min = 0x80, code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3, min = 0x800, code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + len > text.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const unsigned char c = byte(at + i);
    if ((c & 0xC0) != 0x80) return 0;
    code = (code << 6) | (c & 0x3F);
  }
  // Refuses overlong forms (C0 80 decodes to 0, below 0x80), surrogates and values beyond Unicode.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return len;
}

std::string cleanUserName(std::string_view name) {
  std::string out;
  int chars = 0;
  bool inTag = false;
  for (std::size_t i = 0; i < name.size();) {
    char32_t code = 0;
    const std::size_t len = utf8Character(name, i, code);
    if (len == 0) {
      ++i;  // a byte of no whole character is dropped alone; what follows is read afresh
      continue;
    }
    if (code == '<') {
      // A tag left unclosed swallows the rest of the name.
      inTag = true;
    } else if (code == '>') {
      inTag = false;
    } else if (!inTag && code >= 0x20 && !(code >= 0x7F && code <= 0x9F)) {
      // The limit counts characters, not bytes.
      if (chars == kUserNameChars) break;
      out.append(name.substr(i, len));
      ++chars;
    }
    i += len;
  }
  return out;
}

}  // namespace shell
