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

}  // namespace shell
