/*
 * Makes a uniquely named folder with mkdtemp on construction and removes it with its contents on
 * destruction.
 */
#include "TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace pbtest {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pinbloom-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    m_path = pattern;
}

TempDir::~TempDir()
{
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace pbtest
