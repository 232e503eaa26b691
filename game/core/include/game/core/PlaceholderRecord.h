#pragma once

#include "game/core/SavedRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Game::Data {

// Holds the place of a saved record whose feature is not built yet: it stores
// nothing and only remembers its name, when it was made and how often it was
// loaded. Its feature replaces it by installing a record factory with the
// data module.
class PlaceholderRecord : public SavedRecord {
public:
    explicit PlaceholderRecord(std::string_view recordName);

    void LoadData() override { ++m_loadCount; }

    const std::string& RecordName() const { return m_recordName; }
    int LoadCount() const { return m_loadCount; }
    // Increases with every placeholder made in the process.
    std::uint64_t CreationIndex() const { return m_creationIndex; }

private:
    std::string m_recordName;
    std::uint64_t m_creationIndex;
    int m_loadCount = 0;
};

}  // namespace Game::Data
