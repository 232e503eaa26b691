#pragma once

#include "game/core/SaveableBase.h"

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace Core::Save {

// The process's JSON records, one instance per record class, each stored as
// text under "<RecordClassName>SavedData". A record is created and loaded at
// the first GetData for its class and lives until the process ends. A key that
// is missing, not JSON or not fitting the record is replaced by the record's
// defaults, written back at once (no flush). Main thread only.
class SaveDataContainer {
public:
    // An unreadable record's text is kept under its key plus this suffix.
    static constexpr const char* kUnreadableSuffix = ".unreadable";

    static SaveDataContainer& Instance();

    // T: a SaveableBase with a parameterless constructor.
    template <class T>
    T& GetData()
    {
        auto it = m_saves.find(std::type_index(typeid(T)));
        if (it == m_saves.end()) {
            auto record = std::make_unique<T>();
            record->SetContainer(this);
            if (!TryLoadSaveFile(*record)) {
                record = std::make_unique<T>();
                record->SetContainer(this);
                CreateAllSaveFiles(*record);
            }
            it = m_saves.emplace(std::type_index(typeid(T)), std::move(record)).first;
        }
        return static_cast<T&>(*it->second);
    }

    // Saves the registered record of the same class as record (which is the
    // registered one in practice); nothing when none is registered.
    void SaveContainer(const SaveableBase& record);
    // Saves every registered record; no flush.
    void SaveAll();

    static std::string GetPrefsKey(const SaveableBase& record);

private:
    void Save(const SaveableBase& record);
    // False when the key is missing or its text does not fit the record.
    bool TryLoadSaveFile(SaveableBase& record);
    void CreateAllSaveFiles(SaveableBase& record);

    std::unordered_map<std::type_index, std::unique_ptr<SaveableBase>> m_saves;
};

}  // namespace Core::Save
