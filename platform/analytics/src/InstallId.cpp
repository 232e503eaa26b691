/*
 * Makes, checks and stores the random id of an install. ReadOrMake returns the stored id if
 * IsValid accepts it; otherwise it writes one from NewRandom and returns that only once the write
 * succeeded, so a returned id is one that the next run can read back.
 */
#include "platform/analytics/InstallId.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"

#include <array>
#include <cstdint>
#include <random>

namespace Platform {

std::string InstallId::NewRandom()
{
    std::random_device device;
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = device();
        for (std::size_t j = 0; j < 4; ++j) {
            bytes[i + j] = static_cast<unsigned char>(word >> (8 * j));
        }
    }
    // Fixes the version nibble to 4 and the top two variant bits to 10: a random 0xab in byte 6
    // becomes 0x4b, and 0xff in byte 8 becomes 0xbf.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0f];
    }
    return text;
}

bool InstallId::IsValid(std::string_view text)
{
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // These are the places where NewRandom puts its dashes: before byte 4 is 8 digits in,
        // before byte 6 is 12 digits plus one dash, so 13. Upper-case digits are refused.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> InstallId::ReadOrMake(const std::filesystem::path& file)
{
    if (std::optional<std::string> stored = eng::ReadFile(file)) {
        std::string text = *stored;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
            text.pop_back();
        }
        if (IsValid(text)) {
            return text;
        }
        eng::LogWarning("analytics", eng::Str("The id in ", file, " is not valid; a new one is made"));
        std::error_code ignored;
        // A failed move is ignored, since the write below replaces the file anyway.
        std::filesystem::rename(file, std::filesystem::path(file).concat(".bad"), ignored);
    }
    std::string made = NewRandom();
    if (!eng::WriteFileAtomically(file, made + "\n")) {
        eng::LogError("analytics", eng::Str("Could not store a new id in ", file));
        return std::nullopt;
    }
    return made;
}

}  // namespace Platform
