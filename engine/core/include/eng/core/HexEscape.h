#pragma once

#include <string>

namespace eng {

// Appends byte as the four characters \xNN (two lowercase hex digits): the
// form in which log lines show a byte that could forge or break them.
void AppendHexEscape(std::string& out, char byte);

}  // namespace eng
