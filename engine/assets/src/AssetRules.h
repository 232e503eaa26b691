#pragma once

#include <cstddef>
#include <cstdint>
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
    // The largest file read under the root: far above any shipped file (the
    // largest is a few hundred kilobytes), far below what would stall the
    // game or exhaust its memory.
    static constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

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

    // Null when the file of an index entry is there and usable without
    // reading it whole: a regular file, not empty, at most kMaxFileBytes, and
    // for the "audio" type a RIFF/WAVE file whose chunks are all there.
    // Otherwise what is wrong with it, for a log line.
    static std::string FileProblem(const std::filesystem::path& root, std::string_view relativePath,
                                   std::string_view type);

    // Reads root/relativePath after the checks above (and refuses a file
    // larger than kMaxFileBytes before reading any of it). Null and the reason in
    // error ("refused asset path ..." or "cannot read asset file ...") otherwise.
    static std::shared_ptr<const std::string> ReadInside(const std::filesystem::path& root,
                                                         std::string_view relativePath, std::string& error);

    // The text in double quotes for a log line, with control bytes, quotes and
    // backslashes escaped (eng::JsonQuoted), cut after a few hundred bytes.
    static std::string Quote(std::string_view text);
};

}  // namespace eng
