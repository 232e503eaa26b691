/*
 * Reads typed values out of a JSON object without throwing on a member of the wrong kind. Each
 * typed read looks its member up through Find, converts it if the kind fits, and otherwise goes
 * through Bad to Fail. The failure flag is never set back, so a caller can read all the members in
 * a row and check ok() once at the end. Callers put the default into the output variable before
 * the read, since an absent or bad member leaves it untouched.
 */
#pragma once

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Rooms::Detail {

// Reads the members of one configuration section. A member of the wrong
// kind, or an integer out of the int range, is logged with its path and
// keeps the default; `ok` turns false so that the caller may refuse the
// whole section.
class SectionReader {
public:
    // The object is held by reference, so it must outlive the reader; a temporary must not be
    // passed.
    SectionReader(const nlohmann::json& object, std::string path) : m_object(object), m_path(std::move(path))
    {
    }

    bool ok() const { return m_ok; }
    const std::string& path() const { return m_path; }

    void Bool(std::string_view key, bool& out)
    {
        if (const nlohmann::json* v = Find(key)) {
            if (v->is_boolean()) {
                out = v->get<bool>();
            } else if (v->is_number_integer()) {
                // Integers are accepted as flags: 0 is false and any other value is true. A
                // fraction such as 1.0 is refused.
                out = v->get<std::int64_t>() != 0;
            } else {
                Bad(key, "a bool");
            }
        }
    }
    void Int(std::string_view key, int& out)
    {
        if (const nlohmann::json* v = Find(key)) {
            if (!ToInt(*v, out)) {
                Bad(key, "an int");
            }
        }
    }
    void String(std::string_view key, std::string& out)
    {
        if (const nlohmann::json* v = Find(key)) {
            if (v->is_string()) {
                out = v->get<std::string>();
            } else {
                Bad(key, "a text");
            }
        }
    }
    void IntArray(std::string_view key, std::vector<int>& out)
    {
        if (const nlohmann::json* v = Find(key)) {
            // Values gather in a local list so that a bad element cannot leave a half-read result.
            // [1, "x", 3] stops at index 1 and keeps the default, while an empty array is valid
            // and replaces it.
            std::vector<int> values;
            bool good = v->is_array();
            for (std::size_t i = 0; good && i < v->size(); ++i) {
                int value = 0;
                good = ToInt((*v)[i], value);
                values.push_back(value);
            }
            if (good) {
                out = std::move(values);
            } else {
                Bad(key, "an array of ints");
            }
        }
    }
    void StringArray(std::string_view key, std::vector<std::string>& out)
    {
        if (const nlohmann::json* v = Find(key)) {
            std::vector<std::string> values;
            bool good = v->is_array();
            for (std::size_t i = 0; good && i < v->size(); ++i) {
                good = (*v)[i].is_string();
                // The kind is checked before get, which would throw on an element that is not a
                // string.
                if (good) {
                    values.push_back((*v)[i].get<std::string>());
                }
            }
            if (good) {
                out = std::move(values);
            } else {
                Bad(key, "an array of texts");
            }
        }
    }
    // The member's array of objects (null when absent; logged when not an array of objects).
    const nlohmann::json* ObjectArray(std::string_view key)
    {
        // The returned pointer leads into the section's own JSON, so it is valid only as long as
        // that is.
        const nlohmann::json* v = Find(key);
        if (v == nullptr) {
            return nullptr;
        }
        bool good = v->is_array();
        for (std::size_t i = 0; good && i < v->size(); ++i) {
            good = (*v)[i].is_object();
        }
        if (!good) {
            Bad(key, "an array of objects");
            return nullptr;
        }
        return v;
    }
    // Public so that a caller can refuse a section for its own reasons with the same path in the
    // log.
    void Fail(const std::string& why)
    {
        eng::LogError("config", m_path + ": " + why);
        m_ok = false;
    }

private:
    const nlohmann::json* Find(std::string_view key) const
    {
        const auto it = m_object.find(key);
        // An explicit null counts as absent: the default stays and nothing is logged.
        return it == m_object.end() || it->is_null() ? nullptr : &*it;
    }
    static bool ToInt(const nlohmann::json& v, int& out)
    {
        if (!v.is_number_integer()) {
            return false;
        }
        // An unsigned value above the signed range would turn negative in the cast; 2^64 - 1 would
        // become -1 and pass as an int. Capping at 2^62 keeps it positive and far beyond int, so
        // the check below refuses it.
        const auto wide = v.is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                                       v.get<std::uint64_t>(), std::uint64_t{1} << 62))
                                                 : v.get<std::int64_t>();
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
            return false;
        }
        // Written only on success, which is what lets Int keep its default.
        out = static_cast<int>(wide);
        return true;
    }
    void Bad(std::string_view key, std::string_view expected)
    {
        Fail("member \"" + std::string(key) + "\" is not " + std::string(expected) + "; its default is kept");
    }

    const nlohmann::json& m_object;
    std::string m_path;
    bool m_ok = true;
};

}  // namespace Game::Rooms::Detail
