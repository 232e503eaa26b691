#include "AssetRules.h"

#include "eng/core/JsonEscape.h"
#include "eng/core/Log.h"

#include <fstream>
#include <iterator>
#include <new>
#include <system_error>

namespace eng {
namespace {

constexpr std::size_t kMaxQuotedBytes = 256;

bool IsControl(char c)
{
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
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) {
        return p.parent_path();
    }
    return p;
}

}  // namespace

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
    auto b = base.begin();
    auto f = full.begin();
    for (; b != base.end(); ++b, ++f) {
        if (f == full.end() || *b != *f) {
            problem = "leads outside the assets root";
            return {};
        }
    }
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
    if (!std::filesystem::exists(status)) {
        error = Str("cannot read asset file ", Quote(relativePath), " (", full, " does not exist)");
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = Str("cannot read asset file ", Quote(relativePath), " (", full, " is not a regular file)");
        return nullptr;
    }
    try {
        std::ifstream in(full, std::ios::binary);
        if (!in) {
            error = Str("cannot read asset file ", Quote(relativePath), " (", full, " cannot be opened)");
            return nullptr;
        }
        auto bytes = std::make_shared<std::string>(std::istreambuf_iterator<char>(in),
                                                   std::istreambuf_iterator<char>());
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

std::string AssetRules::Quote(std::string_view text)
{
    const std::string_view shown = text.substr(0, kMaxQuotedBytes);
    std::string out = JsonQuoted(shown);
    if (shown.size() < text.size()) {
        out += Str("... (", text.size(), " bytes)");
    }
    return out;
}

}  // namespace eng
