#pragma once

#include "game/core/ConfigSectionPlaceholder.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Config {

// Lays one JSON object over a configuration record, field by field, through
// the record's VisitFields. A missing key keeps the field; a value of the
// wrong type, or out of range, keeps it too with a warning naming the field's
// path ("game_config.levelCompleteFlow.newFlow"). Missing and unknown keys
// are listed in one information line per object.
class ConfigJsonReader {
public:
    template <class Record>
    static void Read(const nlohmann::json& object, Record& record, const std::string& path)
    {
        ConfigJsonReader reader(object, path);
        record.VisitFields(reader);
        reader.ReportKeys();
    }

    void operator()(std::string_view key, bool& field);
    void operator()(std::string_view key, std::int32_t& field);
    void operator()(std::string_view key, float& field);
    void operator()(std::string_view key, double& field);
    void operator()(std::string_view key, std::string& field);
    void operator()(std::string_view key, std::vector<std::string>& field);
    void operator()(std::string_view key, std::vector<std::int32_t>& field);
    void operator()(std::string_view key, std::vector<float>& field);
    void operator()(std::string_view key, ConfigSectionPlaceholder& field);

    // A value outside [min, max] (also one beyond 32 bits) is clamped, with a warning.
    void Limited(std::string_view key, std::int32_t& field, std::int32_t min, std::int32_t max);
    // A number below min keeps the default, with a warning.
    void AtLeast(std::string_view key, float& field, float min);

    template <class Record>
    requires requires(Record& r, ConfigJsonReader& v) { r.VisitFields(v); }
    void operator()(std::string_view key, Record& field)
    {
        const nlohmann::json* value = Find(key);
        if (value == nullptr || value->is_null()) {
            return;
        }
        if (!value->is_object()) {
            WrongType(key, "an object", *value);
            return;
        }
        Read(*value, field, Path(key));
    }

    // No value until the configuration has the record; null keeps what is there.
    template <class Record>
    void operator()(std::string_view key, std::optional<Record>& field)
    {
        const nlohmann::json* value = Find(key);
        if (value == nullptr || value->is_null()) {
            return;
        }
        if (!value->is_object()) {
            WrongType(key, "an object", *value);
            return;
        }
        if (!field.has_value()) {
            field.emplace();
        }
        Read(*value, *field, Path(key));
    }

    // Each element is laid over a fresh record; a non-object element keeps the whole list.
    template <class Record>
    requires requires(Record& r, ConfigJsonReader& v) { r.VisitFields(v); }
    void operator()(std::string_view key, std::vector<Record>& field)
    {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) {
            return;
        }
        if (!IsArrayOf(*value, nlohmann::json::value_t::object)) {
            WrongType(key, "an array of objects", *value);
            return;
        }
        std::vector<Record> records(value->size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            Read((*value)[i], records[i], Path(key) + "[" + std::to_string(i) + "]");
        }
        field = std::move(records);
    }

private:
    ConfigJsonReader(const nlohmann::json& object, std::string path)
        : m_object(object), m_path(std::move(path))
    {
    }

    // The member of that key, or nullptr (noted as missing).
    const nlohmann::json* Find(std::string_view key);
    std::string Path(std::string_view key) const;
    void WrongType(std::string_view key, std::string_view expected, const nlohmann::json& found) const;
    static bool IsArrayOf(const nlohmann::json& value, nlohmann::json::value_t type);
    void ReportKeys() const;

    const nlohmann::json& m_object;
    std::string m_path;
    // Keys are the records' string literals.
    std::vector<std::string_view> m_known;
    std::vector<std::string_view> m_missing;
};

}  // namespace Game::Config
