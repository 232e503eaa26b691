#pragma once

#include <cstddef>
#include <string_view>

namespace Game::Config {

// The deepest a configuration text may nest arrays and objects. Real
// configurations nest a handful of levels; a deeper one is refused before it
// is parsed, because copying or printing a parsed JSON value recurses once per
// level and a text of a few hundred thousand brackets would overflow the stack.
inline constexpr std::size_t kMaxConfigNesting = 64;

// How deep the text nests arrays and objects (brackets inside strings do not
// count). Reads the text once, without recursion; a malformed text gives the
// depth its brackets reach, the parser refuses it afterwards.
std::size_t JsonNestingDepth(std::string_view text);

}  // namespace Game::Config
