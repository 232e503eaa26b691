#pragma once

#include "TempDir.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/MainThreadQueue.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// A small asset folder for level tests: prefab files listed in a catalogue.
class LevelTestAssets {
public:
    // A level file holding one object named after the key.
    static std::string SimpleLevel(const std::string& name)
    {
        return R"({"version": 1, "root": {"name": ")" + name + R"(", "children": [{"name": "Part"}]}})";
    }

    void Add(const std::string& key, const std::string& text, std::vector<std::string> labels = {})
    {
        const std::string file = "levels/" + key + ".json";
        std::filesystem::create_directories(m_dir / "levels");
        std::ofstream(m_dir / file) << text;
        m_entries.push_back({{"key", key}, {"type", "prefab"}, {"labels", labels}, {"file", file}});
    }
    // An entry of another type (a scheme, a texture...).
    void AddAsset(const std::string& key, const std::string& type, const std::string& text,
                  std::vector<std::string> labels = {})
    {
        const std::string file = "assets/" + key + ".json";
        std::filesystem::create_directories(m_dir / "assets");
        std::ofstream(m_dir / file) << text;
        m_entries.push_back({{"key", key}, {"type", type}, {"labels", labels}, {"file", file}});
    }
    void AddLevel(const std::string& key, std::vector<std::string> labels = {})
    {
        Add(key, SimpleLevel(key), std::move(labels));
    }
    // An entry whose file does not exist.
    void AddMissing(const std::string& key)
    {
        m_entries.push_back({{"key", key}, {"type", "prefab"}, {"file", "levels/" + key + ".json"}});
    }

    bool Open(eng::AssetCatalogue& catalogue)
    {
        std::ofstream(m_dir / "catalogue.json")
            << nlohmann::json{{"version", 1}, {"assets", m_entries}}.dump();
        return catalogue.Initialize(m_dir.Path());
    }

    // Drains the main-thread queue until the condition holds (loads run on
    // the catalogue's worker thread); false after 5 s.
    static bool DrainUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            eng::MainThreadQueue::Main().Drain();
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

private:
    pbtest::TempDir m_dir;
    nlohmann::json m_entries = nlohmann::json::array();
};
