#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace eng {

class ComponentRegistry;

// The versions of the prefab file format. Each change of the format bumps the
// version and adds one step that rewrites a file of the previous version
// (a JSON document) into the next; the reader runs the steps in turn. A step
// returns "" or an error "<JSON pointer>: <what was expected>".
namespace prefabversion {

inline constexpr int kCurrent = 2;

// Version 1 wrote enum fields as their numbers; version 2 writes their names.
std::string Version1To2(nlohmann::json& doc, const ComponentRegistry& registry);

// Runs the steps from version `from` up to kCurrent.
std::string Upgrade(nlohmann::json& doc, int from, const ComponentRegistry& registry);

}  // namespace prefabversion
}  // namespace eng
