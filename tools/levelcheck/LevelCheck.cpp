/*
 * Checks the level files under an assets root against the asset catalogue, and describes the
 * component types such files may use. The check indexes the catalogue, loads the listed prefabs
 * into one world, then walks the level folders for files the catalogue leaves out; what it finds
 * goes into a Report instead of stopping the run. The description goes from LevelSchema, as JSON,
 * through SchemaTable into a document between two markers. Both sides fill their registry with
 * RegisterGameComponentTypes, so the table lists the types the check loads with.
 */
#include "LevelCheck.h"

#include "GameRegistration.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/World.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace levelcheck {
namespace {

// The slash is part of the prefix, so a folder "a" matches "a/x.json" but not "ab/x.json".
bool InLevelFolder(std::string_view file)
{
    for (const char* folder : kFolders) {
        const std::string prefix = std::string(folder) + "/";
        if (file.substr(0, prefix.size()) == prefix) {
            return true;
        }
    }
    return false;
}

// Screen-space texts are drawn by the canvas above them; one without a
// canvas stays invisible (world-space texts are TextRenderers).
void WarnTextsOutsideCanvas(const eng::Transform& at, bool underCanvas, const std::string& pointer,
                            const std::string& file, Report& report)
{
    const eng::SceneObject& object = at.gameObject();
    // A canvas on the object itself counts too. The flag is a by-value copy, so a canvas found
    // here reaches the descendants but not the siblings.
    underCanvas = underCanvas || object.GetComponent<eng::Canvas>() != nullptr;
    if (!underCanvas && object.GetComponent<eng::Text>() != nullptr) {
        report.warnings.push_back(file + "#" + pointer + ": the screen-space text \"" + object.name() +
                                  "\" has no Canvas above it, so it is never drawn");
    }
    const std::vector<eng::Transform*>& children = at.children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        // The pointer grows with the depth: the second child of the root's first child is reported
        // at /root/children/0/children/1.
        WarnTextsOutsideCanvas(*children[i], underCanvas, pointer + "/children/" + std::to_string(i), file,
                               report);
    }
}

}  // namespace

// A type that the engine-only registry also knows gets the area "engine"; the others in the game's
// registry get "game".
nlohmann::json LevelSchema()
{
    eng::ComponentRegistry registry;
    RegisterGameComponentTypes(registry);
    eng::ComponentRegistry engine;
    RegisterEngineComponentTypes(engine);
    nlohmann::json schema = registry.Schema();
    for (nlohmann::json& type : schema["types"]) {
        type["area"] = engine.Find(type["type"].get<std::string>()) != nullptr ? "engine" : "game";
    }
    return schema;
}

std::string LevelSchemaText()
{
    return LevelSchema().dump(1) + "\n";
}

namespace {

std::string ShowJson(const nlohmann::json& value)
{
    if (value.is_number_float()) {
        return eng::fielderror::ShowNumber(value.get<double>());
    }
    return value.dump();
}

// Joins the parts in a fixed order: a required field of kind "int" with min 0, max 10 and default
// 5 reads (int; required; 0..10; default 5) after its name, with the default in code quotes.
std::string DescribeField(const nlohmann::json& field)
{
    std::vector<std::string> parts{field["kind"].get<std::string>()};
    if (field.value("required", false)) {
        parts.emplace_back("required");
    }
    const bool hasMin = field.contains("min");
    const bool hasMax = field.contains("max");
    if (hasMin && hasMax) {
        parts.push_back(ShowJson(field["min"]) + ".." + ShowJson(field["max"]));
    } else if (hasMin) {
        parts.push_back("≥ " + ShowJson(field["min"]));
    }
    if (field.contains("enum")) {
        std::string names;
        for (const auto& name : field["enum"]) {
            names += (names.empty() ? "" : ", ") + ("`" + name.get<std::string>() + "`");
        }
        parts.push_back("one of " + names);
    }
    if (field.contains("assetKey")) {
        const std::string type = field["assetKey"].get<std::string>();
        parts.push_back(type.empty() ? "asset key" : "asset key, type `" + type + "`");
    }
    if (field.contains("default")) {
        parts.push_back("default `" + ShowJson(field["default"]) + "`");
    }
    std::string text = "`" + field["name"].get<std::string>() + "` (";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : "; ") + parts[i];
    }
    return text + ")";
}

}  // namespace

// Needs the "area" that LevelSchema adds to each type, besides "fields" and "refs": the schema is
// const here, and reading a missing key of a const JSON object is undefined.
std::string SchemaTable(const nlohmann::json& schema)
{
    std::string table = "| Type | Area | Fields | References |\n|---|---|---|---|\n";
    for (const auto& type : schema["types"]) {
        std::string fields;
        for (const auto& field : type["fields"]) {
            fields += (fields.empty() ? "" : ", ") + DescribeField(field);
        }
        std::string refs;
        for (const auto& ref : type["refs"]) {
            std::string text = "`" + ref["name"].get<std::string>() + "`";
            if (ref.value("list", false)) {
                text += " (list)";
            }
            if (ref.value("required", false)) {
                text += " (required)";
            }
            refs += (refs.empty() ? "" : ", ") + text;
        }
        std::string name = "`" + type["type"].get<std::string>() + "`";
        if (type.contains("fileLimit")) {
            name += " (counts towards " + type["fileLimit"].get<std::string>() + ")";
        }
        table += "| " + name + " | " + type["area"].get<std::string>() + " | " +
                 (fields.empty() ? "none" : fields) + " | " + (refs.empty() ? "none" : refs) + " |\n";
    }
    return table;
}

// Replaces what stands between the two markers and keeps the markers themselves, so the result can
// be passed in again, and the same schema then gives the same text. Null when a marker is missing
// or the end marker comes first.
std::optional<std::string> WithSchemaTable(const std::string& document, const nlohmann::json& schema)
{
    const std::size_t begin = document.find(kSchemaTableBegin);
    const std::size_t end = document.find(kSchemaTableEnd);
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        return std::nullopt;
    }
    const std::size_t from = begin + std::string_view(kSchemaTableBegin).size();
    return document.substr(0, from) + "\n" + SchemaTable(schema) + document.substr(end);
}

Report CheckLevelFiles(const std::filesystem::path& assetsRoot)
{
    Report report;
    // Must exist before Initialize runs, so that the messages logged while indexing are captured.
    eng::LogCapture log;
    eng::AssetCatalogue catalogue;
    const bool indexed = catalogue.Initialize(assetsRoot);
    // Entries the catalogue skipped are faults of the content too.
    for (const eng::LogCapture::Entry& e : log.Entries()) {
        if (e.kind == eng::LogKind::Error) {
            report.errors.push_back("catalogue.json: " + e.message);
        }
    }
    // Without an index, each file on disk would be reported as unlisted, so the check ends with
    // the errors gathered so far.
    if (!indexed) {
        return report;
    }
    eng::ComponentRegistry registry;
    RegisterGameComponentTypes(registry);
    // The registry is given the catalogue's address; the catalogue is declared earlier and so is
    // destroyed later.
    registry.SetAssetCatalogue(&catalogue);
    eng::World world;
    world.SetComponentRegistry(registry);
    InstallGameLayerNames(world);

    std::set<std::string> listed;
    for (const eng::AssetEntry& entry : catalogue.Entries()) {
        if (!InLevelFolder(entry.file)) {
            continue;
        }
        // Recorded before the type and read checks, so that an entry failing those is not also
        // reported as unlisted below.
        listed.insert(entry.file);
        if (entry.type != "prefab") {
            report.errors.push_back(entry.file + ": catalogue entry \"" + entry.key + "\" is of type \"" +
                                    entry.type + "\", expected \"prefab\"");
            continue;
        }
        // Counts the entry before it is read, so files that then fail to read or load are
        // included.
        ++report.filesChecked;
        const std::optional<std::string> text = catalogue.ReadBuiltIn(entry.file);
        if (!text) {
            report.errors.push_back(entry.file + ": cannot be read");
            continue;
        }
        std::string error;
        const std::unique_ptr<eng::Prefab> prefab =
            eng::Prefab::Load(*text, entry.file, world, registry, &error);
        if (!prefab) {
            report.errors.push_back(error);
        } else if (const eng::SceneObject* root = prefab->root()) {
            WarnTextsOutsideCanvas(root->transform(), false, "/root", entry.file, report);
        }
        // One world serves all the loads, so its destroy step runs between files, after a failed
        // load as well.
        world.RunDestroy();
    }
    for (const char* folder : kFolders) {
        std::error_code ec;
        const std::filesystem::path dir = assetsRoot / folder;
        // A level folder that does not exist is skipped without an error.
        if (!std::filesystem::is_directory(dir, ec)) {
            continue;
        }
        std::vector<std::string> files;
        for (const auto& item : std::filesystem::recursive_directory_iterator(dir, ec)) {
            if (item.is_regular_file() && item.path().extension() == ".json") {
                // Brought to the form the catalogue entries are compared in, relative to the root
                // with forward slashes: with root "r", the file "r/a/x.json" becomes "a/x.json".
                files.push_back(std::filesystem::relative(item.path(), assetsRoot).generic_string());
            }
        }
        // Directory iteration has no specified order; sorting keeps the report the same from run
        // to run.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) {
            if (listed.count(file) == 0) {
                report.errors.push_back(file + ": not listed in catalogue.json, so the game cannot load it");
            }
        }
    }
    return report;
}

}  // namespace levelcheck
