#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

// The rules for asset keys and for file paths under an assets root, and the
// one place files under the root are read. Callable from any thread.
class AssetRules {
public:
    static constexpr std::size_t kMaxKeyBytes = 200;
    static constexpr std::size_t kMaxPathBytes = 1024;

    // Null when the key (or label) is acceptable, otherwise why it is refused.
    static const char* KeyProblem(std::string_view key);
    // Null when the text is an acceptable relative path: non-empty, not
    // absolute, no ".." component, no '\\', no control byte. This is the check
    // on the text alone; ResolveInside also follows symbolic links.
    static const char* PathProblem(std::string_view relativePath);

    // root/relativePath with symbolic links resolved, or an empty path and the
    // reason in problem when it is refused or leads outside the root.
    static std::filesystem::path ResolveInside(const std::filesystem::path& root,
                                               std::string_view relativePath, std::string& problem);

    // Reads root/relativePath after the checks above. Null and the reason in
    // error ("refused asset path ..." or "cannot read asset file ...") otherwise.
    static std::shared_ptr<const std::string> ReadInside(const std::filesystem::path& root,
                                                         std::string_view relativePath, std::string& error);

    // The text in double quotes for a log line, with control bytes, quotes and
    // backslashes escaped (eng::JsonQuoted), cut after a few hundred bytes.
    static std::string Quote(std::string_view text);
};

}  // namespace eng
