#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace Core::Save {

class SaveDataContainer;

// A record kept by SaveDataContainer as JSON text under
// "<RecordClassName>SavedData". Derived records list their JSON members in
// WriteJson/ReadJson; ReadJson fills a freshly constructed record and throws
// (any nlohmann::json exception) on data that does not fit, which makes the
// container fall back to the defaults. Main thread only.
class SaveableBase {
public:
    SaveableBase() = default;
    virtual ~SaveableBase() = default;
    SaveableBase(const SaveableBase&) = delete;
    SaveableBase& operator=(const SaveableBase&) = delete;

    // The class's simple name, without namespace ("InnappHistoryData").
    virtual std::string_view RecordClassName() const = 0;
    virtual void WriteJson(nlohmann::json& out) const = 0;
    virtual void ReadJson(const nlohmann::json& in) = 0;

    // Fills a fresh record with its defaults; nothing by default.
    virtual void InitDefaultData() {}
    // Writes this record's JSON under its key (no flush), when it belongs to a container.
    virtual void Save();

    void SetContainer(SaveDataContainer* container) { m_container = container; }
    SaveDataContainer* container() const { return m_container; }

private:
    SaveDataContainer* m_container = nullptr;
};

}  // namespace Core::Save
