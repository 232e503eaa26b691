#pragma once

#include "eng/app/Engine.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace eng {

class LogFile;

struct ApplicationOptions {
    bool headless = false;
    // Frames to run before stopping; unset runs until quit (headless: 600).
    std::optional<int> frames;
    std::optional<std::string> dataDir;
    std::optional<int> seed;
};

// Brings the engine's services up in order and down again: the data folder,
// the log file, the stored settings, the asset catalogue, the shared random
// generator, and the frame loop over the process-wide world. The store is
// flushed when the application loses focus, pauses and quits. The window
// front end (app/) and the headless runner drive the same Engine.
class Application {
public:
    explicit Application(ApplicationOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Prepares the services; false (logged) when the data folder cannot be made.
    bool Start();
    // Runs frames of a fixed 1/60 s until the frame limit or a quit request.
    // Returns the number of frames run.
    int RunHeadless();
    // Flushes and closes what Start opened. Called by the destructor too.
    void Shutdown();

    Engine& engine() { return *m_engine; }
    const ApplicationOptions& options() const { return m_options; }
    const std::filesystem::path& dataFolder() const { return m_dataFolder; }
    // True once NotifyQuit was sent (window closed, or the game asked to quit).
    bool quitRequested() const;

    static constexpr int kDefaultHeadlessFrames = 600;

private:
    ApplicationOptions m_options;
    std::filesystem::path m_dataFolder;
    std::unique_ptr<LogFile> m_logFile;
    std::unique_ptr<Engine> m_engine;
    std::uint64_t m_focusSub = 0;
    std::uint64_t m_pauseSub = 0;
    std::uint64_t m_quitSub = 0;
    bool m_started = false;
};

}  // namespace eng
