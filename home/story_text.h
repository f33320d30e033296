#pragma once
// Reading a story line's text: the task object it names in the green colour
// tag and the response line id after its at-sign.
#include <string>
#include <string_view>

namespace story_text {

inline constexpr std::string_view kTaskTag = "<color=#2B9500>";

/// The text after the first task tag up to the next "<", trimmed; empty when
/// the text has no tag.
std::string getTaskName(std::string_view text);
/// The number after the first at-sign, blanks removed; 0 when there is none
/// or it is not a number.
float getStructDiaogue(std::string_view text);

}  // namespace story_text
