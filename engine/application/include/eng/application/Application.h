#pragma once

#include "eng/app/Engine.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace eng {

struct KeyEvent;
struct PointerEvent;
class LogFile;
class RenderSystem;
class UiRenderPass;
class UiSystem;
class Window;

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

    // Hooks the screen into the frame loop (after Start; once): a render
    // system on the window's OpenGL context (the null back end when window
    // is null or GL cannot be used) drawing World::Main() with the screen UI
    // over it, the UI laid out after LateUpdate, and the back key read in
    // the input phase and handed to the open screen drawn on top
    // (BackKeyTarget). The window, when given, must stay open until
    // Shutdown. The empty screen is the game's flat cream.
    void AttachScreen(Window* window);
    RenderSystem* renderSystem() { return m_render.get(); }
    UiSystem* uiSystem() { return m_ui.get(); }
    // A key from the window (the program forwards each one; a test stands in
    // for the window the same way): Escape, when pressed and not repeated,
    // presses the back key, which the next frame's input phase hands on; then
    // every key goes to the UI's focused widget (once the screen is attached).
    void HandleKey(const KeyEvent& key);
    // A window's pointer event to the touch feed (TouchFeed::Main()): the
    // left mouse button is touch 0, other buttons are ignored, fingers keep
    // their own ids. The pointer system asks the UI first each frame.
    static void HandlePointer(const PointerEvent& pointer);

    static constexpr int kDefaultHeadlessFrames = 600;
    // The picture where nothing is drawn: a soft cream (0xF4EEE2).
    static constexpr unsigned int kBackgroundColor = 0xF4EEE2;

private:
    ApplicationOptions m_options;
    std::filesystem::path m_dataFolder;
    std::unique_ptr<LogFile> m_logFile;
    std::unique_ptr<Engine> m_engine;
    std::uint64_t m_focusSub = 0;
    std::uint64_t m_pauseSub = 0;
    std::uint64_t m_quitSub = 0;
    bool m_started = false;
    std::unique_ptr<RenderSystem> m_render;
    std::unique_ptr<UiSystem> m_ui;
    std::unique_ptr<UiRenderPass> m_uiPass;
};

}  // namespace eng
