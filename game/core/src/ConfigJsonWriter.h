#pragma once

#include "game/core/ConfigSectionPlaceholder.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Game::Config {

// Writes a configuration record as a JSON object through its VisitFields, in
// the same form ConfigJsonReader reads. Records and sections without a value
// are left out.
class ConfigJsonWriter {
public:
    template <class Record>
    static nlohmann::json Write(const Record& record)
    {
        ConfigJsonWriter writer;
        // VisitFields is shared with the reader and so not const; nothing is changed here.
        const_cast<Record&>(record).VisitFields(writer);
        return std::move(writer.m_object);
    }

    template <class T>
    void operator()(std::string_view key, T& field)
    {
        if constexpr (requires(T & r, ConfigJsonWriter & v) { r.VisitFields(v); }) {
            m_object[std::string(key)] = Write(field);
        } else {
            m_object[std::string(key)] = field;
        }
    }

    template <class T>
    void operator()(std::string_view key, std::vector<T>& field)
    {
        nlohmann::json array = nlohmann::json::array();
        for (T& element : field) {
            if constexpr (requires(T & r, ConfigJsonWriter & v) { r.VisitFields(v); }) {
                array.push_back(Write(element));
            } else {
                array.push_back(element);
            }
        }
        m_object[std::string(key)] = std::move(array);
    }

    template <class T>
    void operator()(std::string_view key, std::optional<T>& field)
    {
        if (field.has_value()) {
            (*this)(key, *field);
        }
    }

    void operator()(std::string_view key, float& field) { m_object[std::string(key)] = FloatToJson(field); }

    void operator()(std::string_view key, std::vector<float>& field)
    {
        nlohmann::json array = nlohmann::json::array();
        for (float element : field) {
            array.push_back(FloatToJson(element));
        }
        m_object[std::string(key)] = std::move(array);
    }

    void operator()(std::string_view key, ConfigSectionPlaceholder& field)
    {
        if (field.value.has_value()) {
            m_object[std::string(key)] = *field.value;
        }
    }

    void Limited(std::string_view key, std::int32_t& field, std::int32_t, std::int32_t)
    {
        (*this)(key, field);
    }

    void AtLeast(std::string_view key, float& field, float) { (*this)(key, field); }

private:
    // The double nearest the float's shortest decimal form, so -4.9f is written as -4.9.
    static double FloatToJson(float value)
    {
        char text[32];
        const auto result = std::to_chars(text, text + sizeof(text), value);
        double widened = 0.0;
        std::from_chars(text, result.ptr, widened);
        return widened;
    }

    nlohmann::json m_object = nlohmann::json::object();
};

}  // namespace Game::Config
