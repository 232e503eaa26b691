/*
 * Decides which keys and paths are acceptable, and resolves, inspects and reads files under a
 * root. A path is first judged as text, then resolved through symbolic links and compared with the
 * resolved root; both the reading and the inspecting functions start from that result. Refusals
 * come back as text for the caller to log, and no state is shared between calls.
 */
#include "AssetRules.h"

#include "eng/core/JsonEscape.h"
#include "eng/core/Log.h"

#include <fstream>
#include <iterator>
#include <new>
#include <system_error>

#include <unistd.h>

namespace eng {
namespace {

// Above kMaxKeyBytes, so an acceptable key is always quoted whole, while a long path may be cut.
constexpr std::size_t kMaxQuotedBytes = 256;

bool IsControl(char c)
{
    // Where char is signed, UTF-8 bytes such as 0xC3 are negative and would count as below 0x20
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

bool HasControl(std::string_view text)
{
    for (char c : text) {
        if (IsControl(c)) {
            return true;
        }
    }
    return false;
}

// Compares whole components, so "a/../b" is caught while "a..b/c" passes.
bool HasDotDotComponent(std::string_view path)
{
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (path.substr(start, end - start) == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Drops a trailing empty element ("/a/b/" iterates as "/", "a", "b", "").
std::filesystem::path WithoutTrailingSeparator(std::filesystem::path p)
{
    // The root "/" also has no filename but must stay as it is. An empty last element left on the
    // base would match no component of a file below it, and ResolveInside would refuse that file.
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) {
        return p.parent_path();
    }
    return p;
}

}  // namespace

// Lengths are in bytes, not characters. Unlike in a path, ".." is refused anywhere in a key, so
// "a..b" fails here. The results are string literals, so callers have nothing to free.
const char* AssetRules::KeyProblem(std::string_view key)
{
    if (key.empty()) {
        return "empty";
    }
    if (key.size() > kMaxKeyBytes) {
        return "longer than 200 bytes";
    }
    if (HasControl(key)) {
        return "contains a NUL or control character";
    }
    if (key.find('/') != std::string_view::npos) {
        return "contains '/'";
    }
    if (key.find('\\') != std::string_view::npos) {
        return "contains '\\'";
    }
    if (key.find("..") != std::string_view::npos) {
        return "contains '..'";
    }
    return nullptr;
}

const char* AssetRules::PathProblem(std::string_view relativePath)
{
    if (relativePath.empty()) {
        return "empty";
    }
    if (relativePath.size() > kMaxPathBytes) {
        return "longer than 1024 bytes";
    }
    if (HasControl(relativePath)) {
        return "contains a NUL or control character";
    }
    if (relativePath.find('\\') != std::string_view::npos) {
        return "contains '\\'";
    }
    // Joining an absolute path to the base with operator/ would discard the base. front() relies
    // on the empty check above.
    if (relativePath.front() == '/') {
        return "is absolute";
    }
    if (HasDotDotComponent(relativePath)) {
        return "contains '..'";
    }
    return nullptr;
}

std::filesystem::path AssetRules::ResolveInside(const std::filesystem::path& root,
                                                std::string_view relativePath, std::string& problem)
{
    if (const char* reason = PathProblem(relativePath)) {
        problem = reason;
        return {};
    }
    std::error_code ec;
    // The base must be resolved just like the full path, or a root reached through a symbolic link
    // would never match its own files. The weak form also accepts paths whose last parts do not
    // exist.
    const std::filesystem::path base = WithoutTrailingSeparator(std::filesystem::weakly_canonical(root, ec));
    if (ec) {
        problem = Str("the assets root ", root, " cannot be resolved: ", ec.message());
        return {};
    }
    const std::filesystem::path full = std::filesystem::weakly_canonical(base / relativePath, ec);
    if (ec) {
        problem = Str("cannot be resolved: ", ec.message());
        return {};
    }
    // Compares by component rather than by characters: with base /data/assets, the path
    // /data/assets2/x differs at the third element, although the base is a prefix of its text.
    auto b = base.begin();
    auto f = full.begin();
    for (; b != base.end(); ++b, ++f) {
        if (f == full.end() || *b != *f) {
            problem = "leads outside the assets root";
            return {};
        }
    }
    // Both ran out together, as they do for the relative path "." under an existing root.
    if (f == full.end()) {
        problem = "names the assets root itself";
        return {};
    }
    return full;
}

std::shared_ptr<const std::string> AssetRules::ReadInside(const std::filesystem::path& root,
                                                          std::string_view relativePath, std::string& error)
{
    std::string problem;
    const std::filesystem::path full = ResolveInside(root, relativePath, problem);
    if (full.empty()) {
        error = Str("refused asset path ", Quote(relativePath), " (", problem, ")");
        return nullptr;
    }
    std::error_code ec;
    const auto status = std::filesystem::status(full, ec);
    // A status that could not be determined also counts as not existing, so ec needs no test of
    // its own.
    if (!std::filesystem::exists(status)) {
        error = Str("cannot read asset file ", Quote(relativePath), " (", full, " does not exist)");
        return nullptr;
    }
    // Keeps directories and special files out; opening a pipe, for instance, could block.
    if (!std::filesystem::is_regular_file(status)) {
        error = Str("cannot read asset file ", Quote(relativePath), " (", full, " is not a regular file)");
        return nullptr;
    }
    const std::uintmax_t size = std::filesystem::file_size(full, ec);
    // Failing to get the size is not fatal: the buffer then starts empty and the loop below reads
    // the file in chunks.
    if (!ec && size > kMaxFileBytes) {
        error = Str("cannot read asset file ", Quote(relativePath), " (", full, " is ", size,
                    " bytes, more than the ", kMaxFileBytes, " an asset file may have)");
        return nullptr;
    }
    try {
        std::ifstream in(full, std::ios::binary);
        if (!in) {
            error = Str("cannot read asset file ", Quote(relativePath), " (", full, " cannot be opened)");
            return nullptr;
        }
        // At most one byte over the cap: a file that grew since it was
        // measured is refused without being read whole.
        auto bytes = std::make_shared<std::string>();
        bytes->resize(static_cast<std::size_t>(ec ? 0 : size));
        in.read(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        // Cuts off the unused tail if the file shrank after it was measured.
        bytes->resize(static_cast<std::size_t>(in.gcount()));
        char chunk[4096];
        // Picks up bytes added since the measurement, or everything when the size was unknown. For
        // an unchanged file of 10000 bytes the first read leaves the stream good, and one pass
        // here appends nothing and hits the end.
        while (in && bytes->size() <= kMaxFileBytes) {
            in.read(chunk, sizeof chunk);
            bytes->append(chunk, static_cast<std::size_t>(in.gcount()));
        }
        if (bytes->size() > kMaxFileBytes) {
            error = Str("cannot read asset file ", Quote(relativePath), " (", full, " is more than the ",
                        kMaxFileBytes, " bytes an asset file may have)");
            return nullptr;
        }
        // Reaching the end sets the fail bit too, so only bad() tells a real read error from a
        // normal finish.
        if (in.bad()) {
            error = Str("cannot read asset file ", Quote(relativePath), " (read error in ", full, ")");
            return nullptr;
        }
        return bytes;
    } catch (const std::bad_alloc&) {
        error = Str("cannot read asset file ", Quote(relativePath), " (", full, " is too large)");
        return nullptr;
    }
}

namespace {

// Shifts make the result independent of the host's byte order: 10 27 00 00 in hex gives 0x2710, or
// 10000. Widening first keeps a high last byte from being shifted into the sign bit of an int.
std::uint32_t LittleEndian32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Walks the chunk headers of a RIFF/WAVE file without reading the sound:
// null when a "fmt " chunk and a "data" chunk are there whole.
const char* WaveProblem(const std::filesystem::path& file, std::uintmax_t size)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[12];
    // The length stored in bytes 4 to 7 is not consulted; the bounds below use the real file size.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) ||
        std::string_view(reinterpret_cast<const char*>(header), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(header + 8), 4) != "WAVE") {
        return "not a RIFF/WAVE sound file";
    }
    bool format = false;
    std::uintmax_t at = sizeof header;
    // Fewer than 8 bytes left cannot hold a chunk header and are ignored.
    while (at + 8 <= size) {
        unsigned char chunk[8];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) {
            break;
        }
        const std::string_view id(reinterpret_cast<const char*>(chunk), 4);
        const std::uintmax_t length = LittleEndian32(chunk + 4);
        // A chunk may end exactly at the end of the file. The sum is done in uintmax_t, so a
        // 32-bit length near its maximum does not wrap.
        if (at + 8 + length > size) {
            return "a sound file cut short";
        }
        if (id == "fmt ") {
            format = true;
        } else if (id == "data") {
            // The first "data" chunk settles the answer, so "fmt " must precede it and whatever
            // follows is not examined.
            return format ? nullptr : "a sound file without its format before the samples";
        }
        // Chunks start at even offsets, so an odd length has a padding byte: a chunk at 12 with
        // length 5 puts the next at 12 + 8 + 5 + 1 = 26.
        at += 8 + length + (length & 1);
    }
    return "a sound file without samples";
}

}  // namespace

std::string AssetRules::FileProblem(const std::filesystem::path& root, std::string_view relativePath,
                                    std::string_view type)
{
    std::string problem;
    const std::filesystem::path full = ResolveInside(root, relativePath, problem);
    if (full.empty()) {
        return Str("refused asset path ", Quote(relativePath), " (", problem, ")");
    }
    std::error_code ec;
    const auto status = std::filesystem::status(full, ec);
    if (!std::filesystem::exists(status)) {
        return Str(full.string(), " does not exist");
    }
    if (!std::filesystem::is_regular_file(status)) {
        return Str(full.string(), " is not a regular file");
    }
    const std::uintmax_t size = std::filesystem::file_size(full, ec);
    // A failed size query is reported the same way as an empty file.
    if (ec || size == 0) {
        return Str(full.string(), " is empty");
    }
    if (size > kMaxFileBytes) {
        return Str(full.string(), " is ", size, " bytes, more than the ", kMaxFileBytes,
                   " an asset file may have");
    }
    if (::access(full.c_str(), R_OK) != 0) {
        return Str(full.string(), " cannot be read");
    }
    // Other types are not looked into; any readable, non-empty file within the size limit passes.
    if (type == "audio") {
        if (const char* wave = WaveProblem(full, size)) {
            return Str(full.string(), " is ", wave);
        }
    }
    return {};
}

std::string AssetRules::Quote(std::string_view text)
{
    // Cuts before escaping, so no escape sequence is split and the output may exceed the limit. A
    // text of 1000 bytes shows its first 256 followed by "... (1000 bytes)".
    const std::string_view shown = text.substr(0, kMaxQuotedBytes);
    std::string out = JsonQuoted(shown);
    if (shown.size() < text.size()) {
        out += Str("... (", text.size(), " bytes)");
    }
    return out;
}

}  // namespace eng
