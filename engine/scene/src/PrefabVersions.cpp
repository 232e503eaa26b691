/*
 * Brings the JSON document of an older prefab up to the current format in place, before the reader
 * sees it. Upgrade runs one step per version; the step from 1 to 2 walks the object tree and
 * replaces enum numbers with the names found in the registry. Parts it does not recognise stay as
 * they are for the reader to judge, but an enum number without a name stops the upgrade with an
 * error.
 */
#include "PrefabVersions.h"

#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/FieldCodec.h"

namespace eng::prefabversion {
namespace {

using nlohmann::json;

// With the names Off = 0 and On = 1, a field value of 1 becomes "On", while 5 gives an error
// ending in "enum number 5 is none of 0 (Off), 1 (On)".
std::string EnumNumbersToNames(json& object, const std::string& path, const ComponentRegistry& registry,
                               int depth)
{
    // Deeper or malformed trees are left to the reader, which refuses them
    // with its own errors.
    if (!object.is_object() || depth > 64) {
        return "";
    }
    if (object.contains("components") && object["components"].is_array()) {
        json& list = object["components"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            json& c = list[i];
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string() || !c.contains("fields") ||
                !c["fields"].is_object()) {
                continue;
            }
            const ComponentTypeInfo* info = registry.Find(c["type"].get<std::string>());
            if (info == nullptr) {
                continue;
            }
            for (auto& [key, value] : c["fields"].items()) {
                const FieldInfo* f = info->FindField(key);
                // A value that is already a string is passed over and so survives unchanged.
                if (f == nullptr || f->enumNames.empty() || !value.is_number_integer()) {
                    continue;
                }
                const std::int64_t number = value.get<std::int64_t>();
                bool found = false;
                for (const auto& [name, v] : f->enumNames) {
                    if (v == number) {
                        // Assigning changes the value and not the set of keys, so the loop over
                        // items() stays valid. If two names share a number, the first one wins.
                        value = name;
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    std::string names;
                    for (const auto& entry : f->enumNames) {
                        names += (names.empty() ? "" : ", ") + std::to_string(entry.second) + " (" +
                                 entry.first + ")";
                    }
                    return path + "/components/" + std::to_string(i) + "/fields/" +
                           fielderror::PointerToken(key) + ": enum number " + std::to_string(number) +
                           " is none of " + names;
                }
            }
        }
    }
    if (object.contains("children") && object["children"].is_array()) {
        json& list = object["children"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string error =
                EnumNumbersToNames(list[i], path + "/children/" + std::to_string(i), registry, depth + 1);
            if (!error.empty()) {
                return error;
            }
        }
    }
    return "";
}

}  // namespace

std::string Version1To2(json& doc, const ComponentRegistry& registry)
{
    if (doc.contains("root")) {
        std::string error = EnumNumbersToNames(doc["root"], "/root", registry, 0);
        if (!error.empty()) {
            return error;
        }
    }
    // Reached once the whole tree has been walked without error, so a failed step leaves the old
    // version number in place.
    doc["version"] = 2;
    return "";
}

std::string Upgrade(json& doc, int from, const ComponentRegistry& registry)
{
    using Step = std::string (*)(json&, const ComponentRegistry&);
    // kSteps[n - 1] turns version n into n + 1.
    static constexpr Step kSteps[] = {&Version1To2};
    static_assert(std::size(kSteps) == kCurrent - 1);
    // from must be at least 1, since v - 1 is the index. Starting at 1 runs kSteps[0]; starting at
    // kCurrent runs nothing.
    for (int v = from; v < kCurrent; ++v) {
        std::string error = kSteps[v - 1](doc, registry);
        if (!error.empty()) {
            return error;
        }
    }
    return "";
}

}  // namespace eng::prefabversion
