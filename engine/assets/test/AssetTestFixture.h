#pragma once

#include "TempDir.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// An assets root in a temporary folder, a private main-thread queue and a
// log capture. Tests write their catalogue and files, then drive the queue by
// hand the way the frame loop does.
class AssetTestFixture : public ::testing::Test {
protected:
    AssetTestFixture() { eng::Log::SetStderrEnabled(false); }
    ~AssetTestFixture() override { eng::Log::SetStderrEnabled(true); }

    void Write(const std::filesystem::path& relative, const std::string& text)
    {
        const std::filesystem::path full = root / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }

    void WriteCatalogue(const std::vector<nlohmann::json>& assets)
    {
        nlohmann::json doc = {{"version", 1}, {"assets", nlohmann::json::array()}};
        for (const nlohmann::json& entry : assets) {
            doc["assets"].push_back(entry);
        }
        Write("catalogue.json", doc.dump());
    }

    static nlohmann::json Entry(const std::string& key, const std::string& file,
                                const std::vector<std::string>& labels = {},
                                const std::string& type = "prefab")
    {
        return {{"key", key}, {"type", type}, {"labels", labels}, {"file", file}};
    }

    // Drains the queue until the condition holds; false after a few seconds,
    // for a worker thread that never answered.
    bool DrainUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            queue.Drain();
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Waits, without draining, until the queue holds at least count actions.
    bool WaitForPosted(std::size_t count = 1)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (queue.Pending() < count) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    pbtest::TempDir dir;
    std::filesystem::path root = dir / "assets";
    eng::MainThreadQueue queue;
    eng::LogCapture log;
    eng::AssetCatalogue catalogue{queue};
};
