#include "eng/application/Application.h"

#include "eng/app/AppEvents.h"
#include "eng/app/AppInfo.h"
#include "eng/app/AppPaths.h"
#include "eng/app/DamagedInstall.h"
#include "eng/app/LogFile.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/BackKey.h"
#include "eng/render/RenderSettings.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Window.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/BackKeyTarget.h"
#include "eng/ui/UiEventSystem.h"
#include "eng/ui/UiRenderPass.h"
#include "eng/ui/UiSystem.h"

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
    // Links in the path to the data folder are the player's set-up (a HOME
    // on another disk, a linked folder): the folder is resolved once here,
    // so that the files in it, which refuse links of their own, are opened
    // by a path without any.
    const std::filesystem::path given = m_dataFolder;
    m_dataFolder = AppPaths::ResolveLinks(m_dataFolder);
    AppPaths::SetPersistentDataPath(m_dataFolder);
    m_logFile = LogFile::Open(m_dataFolder, "pinbloom.log");
    LogInfo("app", Str("pinbloom ", AppInfo::Version(), " on ", AppInfo::OperatingSystem(), ", data folder ",
                       m_dataFolder.string()));
    if (given != m_dataFolder) {
        LogInfo("app", Str("the data folder ", given.string(), " is reached through a link"));
    }

    SettingsStore::Main().Open(m_dataFolder / "settings.db");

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

int Application::RunHeadless()
{
    const int limit = m_options.frames.value_or(kDefaultHeadlessFrames);
    int frames = 0;
    // A damaged install ends the run: no later frame could mend it.
    while (frames < limit && !quitRequested() && !DamagedInstall::IsDamaged()) {
        // Headless frames are a fixed step however fast the machine is, so
        // they also wait for the file reads asked so far: a run then sees the
        // same completions in the same frames on a busy machine and an idle one.
        AssetCatalogue::Main().WaitForReads(std::chrono::seconds(10));
        m_engine->RunFrame(1.0 / 60.0);
        ++frames;
    }
    return frames;
}

void Application::Shutdown()
{
    if (!m_started) {
        return;
    }
    m_started = false;
    if (!AppEvents::IsQuitting()) {
        AppEvents::NotifyQuit();
    }
    AppEvents::OnFocusChanged().Unsubscribe(m_focusSub);
    AppEvents::OnPauseChanged().Unsubscribe(m_pauseSub);
    AppEvents::OnQuit().Unsubscribe(m_quitSub);
    World::Main().Clear();
    RoutineScheduler::Main().StopEverything();
    if (m_ui != nullptr) {
        PointerSystem::Main().SetUiHitTester(nullptr);
    }
    m_uiPass.reset();
    m_ui.reset();
    m_render.reset();
    m_engine.reset();
    SettingsStore::Main().Close();
    LogInfo("app", "shut down");
    m_logFile.reset();
}

void Application::AttachScreen(Window* window)
{
    if (!m_started || m_render != nullptr) {
        LogWarning("app", "the screen is attached once, after Start");
        return;
    }
    RenderSettings::screenBackground = Color::FromHex(kBackgroundColor);
    m_render = window != nullptr ? std::make_unique<RenderSystem>(*window) : std::make_unique<RenderSystem>();
    m_ui = std::make_unique<UiSystem>();
    m_uiPass = std::make_unique<UiRenderPass>(*m_ui, *m_render);
    PointerSystem::Main().SetUiHitTester(m_ui.get());
    // Before the touches of the same phase, so back and touches of one frame are seen together.
    m_engine->AddHook(
        FramePhase::Input,
        [] {
            BackKey::BeginFrame();
            if (BackKey::pressedThisFrame()) {
                BackKeyTarget::Dispatch();
            }
        },
        -1);
    m_engine->AddHook(FramePhase::AfterLateUpdate, [this] { m_ui->UpdateLayout(); });
    m_engine->AddHook(
        FramePhase::Render, [this] { m_uiPass->Submit(); }, -10);
    m_engine->AddHook(FramePhase::Render, [this] { m_render->RenderFrame(World::Main()); });
}

void Application::HandlePointer(const PointerEvent& e)
{
    TouchFeed& feed = TouchFeed::Main();
    if (e.fromMouse) {
        if (e.phase == PointerPhase::Move) {
            feed.MouseMove(e.position);
        } else if (e.button == 0 && e.phase == PointerPhase::Down) {
            feed.MouseDown(e.position);
        } else if (e.button == 0) {
            feed.MouseUp(e.position);
        }
        return;
    }
    switch (e.phase) {
        case PointerPhase::Down:
            feed.FingerDown(e.id, e.position);
            break;
        case PointerPhase::Move:
            feed.FingerMove(e.id, e.position);
            break;
        case PointerPhase::Up:
            feed.FingerUp(e.id, e.position);
            break;
        case PointerPhase::Cancel:
            feed.FingerCancel(e.id);
            break;
    }
}

void Application::HandleKey(const KeyEvent& key)
{
    if (key.key == KeyCode::Escape && key.down && !key.repeat) {
        BackKey::Press();
    }
    if (m_ui != nullptr) {
        m_ui->events().HandleKey(key);
    }
}

}  // namespace eng
