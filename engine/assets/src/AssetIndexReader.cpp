/*
 * Turns the JSON catalogue under an assets root into a list of entries, with two grades of
 * failure. Structural faults throw Refused from the helpers up to Read, which logs the reason and
 * gives up the whole catalogue. An entry that is well formed but breaks a key, label or path rule,
 * or repeats a key, is logged and skipped while the rest go on. Nothing is kept between calls.
 */
#include "AssetIndexReader.h"

#include "AssetRules.h"
#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace eng {
namespace {

using Json = nlohmann::json;

// Carries a structural fault to the handler in Read and never leaves it. An empty pointer stands
// for the top level of the document.
struct Refused {
    std::string pointer;
    std::string reason;
};

// The returned reference points into the parsed document and is valid only as long as that is. A
// missing field is reported at the object itself, since there is no member to point to.
const std::string& RequireString(const Json& object, const char* field, const std::string& pointer)
{
    const auto it = object.find(field);
    if (it == object.end()) {
        throw Refused{pointer, Str("missing \"", field, "\"")};
    }
    if (!it->is_string()) {
        throw Refused{Str(pointer, "/", field),
                      Str("\"", field, "\" must be a string, not ", it->type_name())};
    }
    return it->get_ref<const std::string&>();
}

// Labels are optional: a missing field gives an empty list, but an explicit null is refused
// because it is not an array.
std::vector<std::string> ReadLabels(const Json& object, const std::string& pointer)
{
    std::vector<std::string> labels;
    const auto it = object.find("labels");
    if (it == object.end()) {
        return labels;
    }
    if (!it->is_array()) {
        throw Refused{pointer + "/labels", Str("\"labels\" must be an array, not ", it->type_name())};
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& label = (*it)[i];
        if (!label.is_string()) {
            throw Refused{Str(pointer, "/labels/", i),
                          Str("a label must be a string, not ", label.type_name())};
        }
        labels.push_back(label.get<std::string>());
    }
    return labels;
}

// Empty when the entry may be used, otherwise the log text explaining the skip.
std::string EntryProblem(const AssetEntry& entry, const std::filesystem::path& root)
{
    // The first problem found is the one reported, in the order key, labels, file. Labels obey the
    // same rules as keys.
    if (const char* problem = AssetRules::KeyProblem(entry.key)) {
        return Str("refused asset key ", AssetRules::Quote(entry.key), " (", problem, ")");
    }
    for (const std::string& label : entry.labels) {
        if (const char* problem = AssetRules::KeyProblem(label)) {
            return Str("refused asset label ", AssetRules::Quote(label), " (", problem, ")");
        }
    }
    std::string problem;
    // Only the verdict is used here; the entry keeps its relative path. A file that does not exist
    // passes, because resolving does not require it.
    if (AssetRules::ResolveInside(root, entry.file, problem).empty()) {
        return Str("refused asset path ", AssetRules::Quote(entry.file), " (", problem, ")");
    }
    return {};
}

}  // namespace

std::optional<std::vector<AssetEntry>> AssetIndexReader::Read(const std::filesystem::path& root,
                                                              std::string* refusal)
{
    const auto refuse = [refusal](std::string text) {
        // Logs before the move below, which may leave text empty.
        LogError("assets", text);
        if (refusal != nullptr) {
            *refusal = std::move(text);
        }
    };
    const std::filesystem::path file = root / kFileName;
    std::string readError;
    // The catalogue goes through the same containment and size checks as an asset, so a symbolic
    // link leading outside the root is refused.
    const auto text = AssetRules::ReadInside(root, kFileName, readError);
    if (!text) {
        refuse(Str("refused asset catalogue ", file, ": ", readError));
        return std::nullopt;
    }

    Json doc;
    try {
        doc = Json::parse(*text);
    } catch (const Json::parse_error& e) {
        refuse(Str("refused asset catalogue ", file, ": invalid JSON at byte ", e.byte, ": ", e.what()));
        return std::nullopt;
    }

    std::vector<AssetEntry> entries;
    try {
        // Must come first: find on a non-object returns end, which would be reported as a missing
        // version.
        if (!doc.is_object()) {
            throw Refused{"", Str("the top level must be an object, not ", doc.type_name())};
        }
        const auto version = doc.find("version");
        if (version == doc.end()) {
            throw Refused{"", "missing \"version\""};
        }
        // The type test guards the conversion, which would throw on a string. Both "1" and 1.0 are
        // refused, as neither is a JSON integer.
        if (!version->is_number_integer() || version->get<long long>() != kVersion) {
            throw Refused{"/version",
                          Str("unsupported version ", version->dump(), " (this build reads ", kVersion, ")")};
        }
        const auto assets = doc.find("assets");
        if (assets == doc.end()) {
            throw Refused{"", "missing \"assets\""};
        }
        if (!assets->is_array()) {
            throw Refused{"/assets", Str("\"assets\" must be an array, not ", assets->type_name())};
        }

        // Holds positions in the JSON array, not in entries, as the two drift apart after a skip.
        // If item 0 is skipped and items 1 and 3 share a key, item 3 is reported as first seen at
        // /assets/1.
        std::unordered_map<std::string, std::size_t> firstIndex;
        for (std::size_t i = 0; i < assets->size(); ++i) {
            const Json& item = (*assets)[i];
            const std::string pointer = Str("/assets/", i);
            if (!item.is_object()) {
                throw Refused{pointer, Str("an asset must be an object, not ", item.type_name())};
            }
            // Braces evaluate left to right, so the first fault in this order is the one reported,
            // and it refuses the whole catalogue.
            AssetEntry entry{RequireString(item, "key", pointer), RequireString(item, "type", pointer),
                             ReadLabels(item, pointer), RequireString(item, "file", pointer)};
            std::string problem = EntryProblem(entry, root);
            if (problem.empty()) {
                // Only accepted entries claim a key, so a valid entry may reuse the key of an
                // earlier skipped one.
                if (const auto seen = firstIndex.find(entry.key); seen != firstIndex.end()) {
                    problem = Str("duplicate asset key ", AssetRules::Quote(entry.key), " (first at /assets/",
                                  seen->second, ")");
                }
            }
            if (!problem.empty()) {
                LogError("assets",
                         Str("asset catalogue ", file, " at ", pointer, ": ", problem, "; entry skipped"));
                continue;
            }
            // Copies the key before entry is moved from on the next line.
            firstIndex.emplace(entry.key, i);
            entries.push_back(std::move(entry));
        }
    } catch (const Refused& refused) {
        refuse(Str("refused asset catalogue ", file, " at ",
                   refused.pointer.empty() ? "the top level" : refused.pointer, ": ", refused.reason));
        return std::nullopt;
    } catch (const Json::exception& e) {
        refuse(Str("refused asset catalogue ", file, ": ", e.what()));
        return std::nullopt;
    }
    LogInfo("assets", Str("asset catalogue ", file, ": ", entries.size(), " assets"));
    // An empty array, or one whose entries were all skipped, gives an empty list rather than
    // nullopt.
    return entries;
}

}  // namespace eng
