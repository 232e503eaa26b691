#pragma once

#include <string>
#include <string_view>

namespace Services::Analytics {

// Cleans failure texts before they leave the process: an absolute or
// home-relative path is cut to its last part, and a web address loses its
// query and fragment ("https://host/a?id=1" -> "https://host/a").
class TextScrubber {
public:
    static std::string Scrub(std::string_view text);
};

}  // namespace Services::Analytics
