#pragma once

#include <filesystem>

namespace pbtest {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes out of scope. Tests keep their files here, never
// in the player's data folder.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return m_path / child; }

private:
    std::filesystem::path m_path;
};

}  // namespace pbtest
