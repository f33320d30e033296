#pragma once
// The player's name as it may enter rich text: no markup, a bounded length.
#include <string>
#include <string_view>

namespace shell {

/// Longest player name kept, in characters.
inline constexpr int kUserNameChars = 16;
/// The name without markup tags, angle brackets or control characters, cut
/// to `kUserNameChars` characters (UTF-8 sequences are kept whole).
std::string cleanUserName(std::string_view name);

/// The length in bytes of the whole, valid UTF-8 character at `at` of `text`,
/// with its code point in `code`; 0 for a byte that starts none (a stray
/// continuation byte, a lead byte without its continuations, an overlong
/// form, a surrogate, a value beyond U+10FFFF).
std::size_t utf8Character(std::string_view text, std::size_t at, char32_t& code);

}  // namespace shell
