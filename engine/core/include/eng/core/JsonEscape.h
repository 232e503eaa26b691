#pragma once

#include <string>
#include <string_view>

namespace eng {

// Appends text as the inside of a JSON string: '"' and '\' escaped, the
// control characters as \n, \r, \t, \b, \f or \u00XX (DEL too, so that a log
// line quoting outside text cannot be forged or broken); every other byte,
// UTF-8 included, as it is. The one escaper for JSON-like text the engine
// and the game write themselves (log quotes, backend context texts).
void AppendJsonEscaped(std::string& out, std::string_view text);

// The text in double quotes, escaped as above.
std::string JsonQuoted(std::string_view text);

}  // namespace eng
