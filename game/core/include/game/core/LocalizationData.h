#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace OrlentaSpace {

// One text key with its text in each of the game's languages, as the
// configuration's "localization" array and the packaged texts carry it
// (JSON keys equal to the field names). An empty text means "not translated".
struct LocalizationData {
    std::string code;
    std::string ar;
    std::string de;
    std::string en;
    std::string fr;
    std::string hi;
    std::string it;
    std::string jp;
    std::string ko;
    std::string pt;
    std::string ru;
    std::string sp;
    std::string tr;
    std::string zh;

    // Reads an array of records. Null or anything but an array gives nullopt.
    // Elements that are not objects with a text "code" are skipped, and a
    // language value that is not a text counts as untranslated (both logged
    // once per array).
    static std::optional<std::vector<LocalizationData>> FromJsonArray(const nlohmann::json& array);
};

}  // namespace OrlentaSpace
