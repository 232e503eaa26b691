#pragma once

#include <filesystem>
#include <string>

namespace Services {

// The backend client's small settings file ("OrlentaSettings.json" in the
// data folder): the install's device id and its attribution data. JSON by
// field name; a missing key keeps the default.
struct OrlentaSavedSettings {
    std::string deviceId;
    std::string source;
    std::string campaign;
    std::string creative;
    std::string tracker;
    std::string externalDeviceId;
    std::string sourceAppId;
    int level = 0;
    int stage = 0;
    bool trackingPopupShown = false;

    std::string ToJson() const;

    // Reads the file over the defaults. A missing file leaves the defaults
    // and returns true. A file that cannot be read or parsed, or is empty,
    // logs "Orlenta save file was invalid!" and where it went, is moved aside
    // as "<name>.corrupt-<UTC YYYYMMDD-HHMMSS>" (the naming of every
    // kept-aside file; so its attribution data is not lost by the next save)
    // and returns false with the defaults.
    bool LoadFrom(const std::filesystem::path& file);
    // Replaces the file atomically, owner-only (mode 0600). A failure logs
    // "Setting save exception: " and the reason; the settings in memory stay.
    bool SaveTo(const std::filesystem::path& file) const;

    // A random (version 4) UUID, the device id of a new install.
    static std::string NewDeviceId();
    // A device id made only of letters, digits and '-', 8 to 64 characters.
    static bool IsValidDeviceId(const std::string& id);
};

}  // namespace Services
