/*
 * Starts the engine's services, runs the headless loop and takes everything down again. Start goes
 * from the data folder to the log file, settings, random seed, assets and engine, since the log
 * and settings files live in that folder. It then subscribes to the AppEvents signals that trigger
 * a settings flush. Shutdown sends quit while those subscriptions still stand, then dismantles the
 * services, with the log file last.
 */
#include "eng/app/Application.h"

#include "eng/app/AppEvents.h"
#include "eng/app/AppInfo.h"
#include "eng/app/AppPaths.h"
#include "eng/app/Clock.h"
#include "eng/app/LogFile.h"
#include "eng/app/Random.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"

#include <chrono>

namespace eng {

Application::Application(ApplicationOptions options) : m_options(std::move(options)) {}

Application::~Application()
{
    Shutdown();
}

bool Application::Start()
{
    m_dataFolder = AppPaths::ResolveDataFolder(m_options.dataDir);
    if (!AppPaths::EnsureFolder(m_dataFolder)) {
        LogError("app", Str("cannot create the data folder ", m_dataFolder.string()));
        return false;
    }
    // Makes later PersistentDataPath callers agree with the --data-dir option, which the default
    // lookup does not know about.
    AppPaths::SetPersistentDataPath(m_dataFolder);
    m_logFile = LogFile::Open(m_dataFolder, "pinbloom.log");
    LogInfo("app", Str("pinbloom ", AppInfo::Version(), " on ", AppInfo::OperatingSystem(), ", data folder ",
                       m_dataFolder.string()));

    SettingsStore::Main().Open(m_dataFolder / "settings.db");

    // The mask keeps the low 31 bits of the millisecond clock, so the seed fits a non-negative
    // int: 0x180000005 becomes 5. The seed is logged so a run can be started again with the same
    // one.
    const int seed = m_options.seed.value_or(static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::Current().UtcNow().time_since_epoch())
            .count() &
        0x7fffffff));
    Random::InitState(seed);
    LogInfo("app", Str("random seed ", seed));

    AssetCatalogue::Main().InitializeAsync(AppPaths::ReadOnlyDataPath());

    m_engine = std::make_unique<Engine>();
    // This frame's touches, then pointer events to UI and world objects.
    m_engine->AddHook(FramePhase::Input, [] {
        TouchFeed::Main().BeginFrame();
        PointerSystem::Main().Process();
    });
    // Saved values must reach the disk when the player leaves the game, however they leave.
    m_focusSub = AppEvents::OnFocusChanged().Subscribe([](bool focused) {
        if (!focused) {
            TouchFeed::Main().CancelAll();
            SettingsStore::Main().Flush();
        }
    });
    m_pauseSub = AppEvents::OnPauseChanged().Subscribe([](bool paused) {
        if (paused) {
            SettingsStore::Main().Flush();
        }
    });
    m_quitSub = AppEvents::OnQuit().Subscribe([] { SettingsStore::Main().Flush(); });
    m_started = true;
    return true;
}

bool Application::quitRequested() const
{
    return AppEvents::IsQuitting();
}

// Needs a successful Start, which creates m_engine. A frame limit of zero or less runs nothing.
int Application::RunHeadless()
{
    const int limit = m_options.frames.value_or(kDefaultHeadlessFrames);
    int frames = 0;
    while (frames < limit && !quitRequested()) {
        m_engine->RunFrame(1.0 / 60.0);
        ++frames;
    }
    return frames;
}

void Application::Shutdown()
{
    // Covers a Start that failed, a second call, and the destructor after an explicit Shutdown.
    if (!m_started) {
        return;
    }
    m_started = false;
    if (!AppEvents::IsQuitting()) {
        // Must precede the unsubscribing below, or the quit handler's flush would not run.
        AppEvents::NotifyQuit();
    }
    AppEvents::OnFocusChanged().Unsubscribe(m_focusSub);
    AppEvents::OnPauseChanged().Unsubscribe(m_pauseSub);
    AppEvents::OnQuit().Unsubscribe(m_quitSub);
    World::Main().Clear();
    RoutineScheduler::Main().StopEverything();
    m_engine.reset();
    SettingsStore::Main().Close();
    LogInfo("app", "shut down");
    // Closed after the final message so that it still reaches the file.
    m_logFile.reset();
}

}  // namespace eng
