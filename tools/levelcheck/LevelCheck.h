#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace levelcheck {

struct Report {
    std::size_t filesChecked = 0;
    // One line per fault: "<file>#<JSON pointer>: <what was expected>".
    std::vector<std::string> errors;
    // Content that loads but will not show as meant, in the same form.
    std::vector<std::string> warnings;
};

// The folders of the data files a level is built from.
inline constexpr const char* kFolders[] = {"levels", "chunks", "decor"};

// Loads every level, chunk and decor file of the asset catalogue under
// assetsRoot through the game's registration table, headless, and reports
// each refused file. Also reported: a catalogue that cannot be read, an
// entry of those folders that is not a "prefab", and a file in those
// folders that the catalogue does not list (the game could never load it).
// Warned about: a screen-space text (a UI Text) in a file with no Canvas
// above it, which the game never draws.
Report CheckLevelFiles(const std::filesystem::path& assetsRoot);

// The level schema of the game's registration table (ComponentRegistry::
// Schema), each type marked "engine" or "game". docs/level-schema.json is
// this, written by `levelcheck --schema`; levelgen and the documentation read it.
nlohmann::json LevelSchema();

// The schema as the file holds it: JSON with one space of indent and a final newline.
std::string LevelSchemaText();

// The markers around the generated field reference in docs/level-format.md.
inline constexpr const char* kSchemaTableBegin = "<!-- level schema table: begin -->";
inline constexpr const char* kSchemaTableEnd = "<!-- level schema table: end -->";

// The field reference of the schema as a Markdown table: one row a type,
// each field with its kind, range, default, asset key or names.
std::string SchemaTable(const nlohmann::json& schema);

// The document with the text between the markers replaced by the schema's
// table; nullopt when the markers are missing or out of order.
std::optional<std::string> WithSchemaTable(const std::string& document, const nlohmann::json& schema);

}  // namespace levelcheck
