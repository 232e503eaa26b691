/*
 * Keeps the client's saved settings as one JSON file and creates and checks device ids. SaveTo
 * writes what ToJson builds, and LoadFrom reads the same keys back, so a key must be changed in
 * both places. LoadFrom accepts a file whole or not at all: one that cannot be used is moved
 * aside, and the settings stay at their defaults.
 */
#include "game/sdk/OrlentaSavedSettings.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Clock.h"
#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <system_error>
#include <type_traits>

namespace Services {
namespace {

constexpr const char* kChannel = "orlenta";

// False means a value of the wrong type. A missing or null key counts as success and leaves the
// field at its default, so files saved before a field existed still load. Numbers must be JSON
// integers: 3 is accepted, 3.0 is not.
template <class T>
bool ReadField(const nlohmann::json& document, const char* key, T& into)
{
    const auto it = document.find(key);
    if (it == document.end() || it->is_null()) {
        return true;
    }
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) {
            return false;
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) {
            return false;
        }
    } else {
        if (!it->is_number_integer()) {
            return false;
        }
    }
    into = it->get<T>();
    return true;
}

}  // namespace

std::string OrlentaSavedSettings::ToJson() const
{
    nlohmann::ordered_json document;
    document["deviceId"] = deviceId;
    document["source"] = source;
    document["campaign"] = campaign;
    document["creative"] = creative;
    document["tracker"] = tracker;
    document["externalDeviceId"] = externalDeviceId;
    document["sourceAppId"] = sourceAppId;
    document["level"] = level;
    document["stage"] = stage;
    document["trackingPopupShown"] = trackingPopupShown;
    // Invalid UTF-8 in a text is written as the replacement character; the default handler would
    // throw and the save would fail.
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool OrlentaSavedSettings::LoadFrom(const std::filesystem::path& file)
{
    *this = OrlentaSavedSettings{};
    std::error_code ec;
    // Looks at the entry itself and not at a link's target, so even a link that leads nowhere
    // counts as existing and is handled below. A missing file is a normal first start: defaults
    // and true.
    const std::filesystem::file_status status = std::filesystem::symlink_status(file, ec);
    if (!std::filesystem::exists(status)) {
        return true;
    }
    // A link in the file's place is never read through: kept aside, and said so.
    const bool link = std::filesystem::is_symlink(status);
    const auto text = link ? std::nullopt : eng::ReadFile(file);
    // Fields are read into a separate object, so a file that fails halfway leaves none of its
    // values in this one.
    OrlentaSavedSettings loaded;
    // An empty file holds no device id either: kept aside like any other
    // unreadable one, never silently taken as a new install.
    bool valid = text.has_value() && !text->empty();
    if (valid) {
        const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
        // Text that is not JSON gives a discarded value, which is no object, and the chain stops
        // there or at the first field of the wrong type.
        valid = document.is_object() && ReadField(document, "deviceId", loaded.deviceId) &&
                ReadField(document, "source", loaded.source) &&
                ReadField(document, "campaign", loaded.campaign) &&
                ReadField(document, "creative", loaded.creative) &&
                ReadField(document, "tracker", loaded.tracker) &&
                ReadField(document, "externalDeviceId", loaded.externalDeviceId) &&
                ReadField(document, "sourceAppId", loaded.sourceAppId) &&
                ReadField(document, "level", loaded.level) && ReadField(document, "stage", loaded.stage) &&
                ReadField(document, "trackingPopupShown", loaded.trackingPopupShown);
    }
    if (!valid) {
        std::string error;
        // An empty path means the move failed, with the reason in error. Either way the caller
        // gets false and default settings, which tells this case apart from a missing file.
        const auto aside = eng::KeepAside(file, eng::Clock::Current().UtcNow(), {}, error);
        const char* what = link ? "Orlenta save file is a symbolic link, which is not followed!"
                                : "Orlenta save file was invalid!";
        eng::LogError(kChannel, aside.empty()
                                    ? eng::Str(what, " It could not be moved aside (", error, ")")
                                    : eng::Str(what, " Moved it aside as ", aside.filename().string()));
        return false;
    }
    *this = std::move(loaded);
    return true;
}

bool OrlentaSavedSettings::SaveTo(const std::filesystem::path& file) const
{
    if (!eng::WriteFileAtomically(file, ToJson())) {
        eng::LogError(kChannel,
                      eng::Str("Setting save exception: could not write ", file.filename().string()));
        return false;
    }
    return true;
}

// Builds a random version 4 UUID in lower case: 36 characters plus the terminating zero fill the
// buffer of 37.
std::string OrlentaSavedSettings::NewDeviceId()
{
    std::random_device device;
    // Each call of the device yields 32 bits, so two of them make up the 64-bit seed.
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
    // Clears four bits and sets them to 4, the version digit, so the third group always begins
    // with "4".
    const std::uint64_t high = (generator() & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
    // The top two bits become binary 10, the UUID variant, so the fourth group begins with 8, 9, a
    // or b.
    const std::uint64_t low = (generator() & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
    char text[37];
    std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xffff), static_cast<unsigned>(high & 0xffff),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xffffffffffffULL));
    return text;
}

// Wider than what NewDeviceId produces: any 8 to 64 ASCII letters, digits and hyphens pass, so ids
// in another format are accepted too.
bool OrlentaSavedSettings::IsValidDeviceId(const std::string& id)
{
    if (id.size() < 8 || id.size() > 64) {
        return false;
    }
    for (const char c : id) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace Services
