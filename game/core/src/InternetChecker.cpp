/*
 * Checks at start-up that the network can be reached and covers the game with a blocking screen
 * until it can. A routine sends a probe, waits for its answer and either finishes for good or
 * blocks, waits and tries again with a growing delay. Probe answers come back through a callback
 * that sets the flags the routine waits on. Disabling the component lifts the block, and enabling
 * it again restarts an unfinished check.
 */
#include "game/core/InternetChecker.h"

#include "game/core/InputModule.h"
#include "game/core/Localization.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"

#include "eng/core/Log.h"
#include "eng/net/WebClient.h"
#include "eng/render/Color.h"
#include "eng/routine/WaitSecondsRealtime.h"
#include "eng/routine/WaitWhile.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace Core::Network {

namespace {

constexpr std::string_view kChannel = "net";
// Above the game's screens, below the scene-change overlay.
constexpr int kBlockerSortingOrder = 900;
// Shown while the game's texts are not loaded yet (an offline first start).
constexpr std::string_view kHeaderFallback = "No internet connection";
constexpr std::string_view kMessageFallback =
    "Check your connection. The game goes on as soon as it is back.";

eng::Handle<Core::I18n::LocalizedText> AddLabel(eng::World& world, eng::SceneObject& screen, std::string name,
                                                glm::vec2 position)
{
    // The label fills the screen and centres its text, so the position is an offset from the
    // middle: the header at 60 and the message at -20 sit 80 units apart.
    eng::SceneObject& label = eng::CreateUiObject(world, std::move(name), &screen.transform());
    eng::RectTransform& rect = eng::RectTransform::Ensure(label);
    rect.StretchToParent();
    rect.anchoredPosition = position;
    // The text first: the label finds it when it wakes.
    label.AddComponent<eng::Text>().alignment = eng::TextAnchor::MiddleCenter;
    return &label.AddComponent<Core::I18n::LocalizedText>();
}

InternetChecker::Sender& InstalledSender()
{
    // Shared by all checkers. While it is empty, probes go through the web client, so installing
    // an empty sender restores the default.
    static InternetChecker::Sender sender;
    return sender;
}

}  // namespace

void InternetChecker::SetSender(Sender sender)
{
    InstalledSender() = std::move(sender);
}

// Only the screen handle is copied. Probe count, flags and the input pause belong to the running
// check of the original, so the copy begins its own.
InternetChecker::InternetChecker(const InternetChecker& other) : Component(other), layout(other.layout) {}

std::string InternetChecker::ProbeUrl()
{
    std::string url = eng::SettingsStore::Main().GetString(kProbeUrlKey, std::string(kDefaultProbeUrl));
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        eng::LogWarning(kChannel, eng::Str("The stored probe address is not an http(s) address; using ",
                                           kDefaultProbeUrl));
        url = kDefaultProbeUrl;
    }
    return url;
}

void InternetChecker::Start()
{
    StartRoutine(CheckRoutine());
}

void InternetChecker::OnEnable()
{
    // On the first enable nothing has been interrupted, so the check is left to Start; starting it
    // here too would run two routines at once.
    if (m_interrupted) {
        m_interrupted = false;
        StartRoutine(CheckRoutine());
    }
}

void InternetChecker::OnDisable()
{
    // The routine stops with the component: nothing would ever lift the
    // block, so it is lifted now. An answer still on its way is ignored.
    if (!m_done && m_probesSent > 0) {
        // Set only when a probe has gone out and the check is unfinished. Before the first probe
        // Start still has its turn, and a finished check is not repeated.
        m_interrupted = true;
    }
    m_waiting = false;
    Unblock();
}

eng::Routine InternetChecker::CheckRoutine()
{
    float retrySeconds = kFirstRetrySeconds;
    while (true) {
        SendProbe();
        co_await eng::WaitWhile([this] { return m_waiting; });
        // The setting is read after each answer, so with the blocker switched off the check ends
        // here even though the probe failed.
        if (m_succeeded || !Game::Config::LumenoConfig::Current().noInternetBlockerEnabled) {
            Unblock();
            m_done = true;
            co_return;
        }
        Block();
        // Repeated after each failed probe, so texts loaded in the meantime replace the fallbacks
        // on a screen already showing.
        RefreshTexts();
        co_await eng::WaitSecondsRealtime(retrySeconds);
        // The delay doubles up to the cap: with a first delay of 2 and a cap of 10 the waits would
        // be 2, 4, 8, 10, 10.
        retrySeconds = std::min(retrySeconds * 2.0f, kMaxRetrySeconds);
    }
}

void InternetChecker::SendProbe()
{
    // Set before sending, because a sender may answer at once; set afterwards, it would overwrite
    // that answer and the routine would wait forever.
    m_waiting = true;
    m_succeeded = false;
    ++m_probesSent;
    eng::WebRequest request;
    request.url = ProbeUrl();
    request.timeout = std::chrono::milliseconds(5000);
    eng::Handle<InternetChecker> self = this;
    // The number ties an answer to its probe. If probe 1 is out when the component is switched off
    // and on again, probe 2 follows, and the late answer to 1 no longer matches. An answer with
    // code 404 or 500 still counts as success, since a server sent it.
    const int probe = m_probesSent;
    auto done = [self, probe](const eng::WebResponse& response) {
        // Only the latest probe counts: one sent before a switch-off is stale.
        if (InternetChecker* checker = self.Get(); checker != nullptr && checker->m_probesSent == probe) {
            // Any answer from a server means the network is there.
            checker->m_succeeded = response.error.empty() && response.code > 0;
            checker->m_waiting = false;
        }
    };
    if (const Sender& sender = InstalledSender()) {
        sender(std::move(request), std::move(done));
    } else {
        eng::WebClient::Main().Send(std::move(request), std::move(done));
    }
}

void InternetChecker::Block()
{
    if (m_blocking) {
        return;
    }
    m_blocking = true;
    eng::LogWarning(kChannel, "No internet connection; the game waits for it");
    BlockingScreen().SetActive(true);
    VirtualInput::InputModule* input = Modules::InputModule();
    // Input that is already paused is left alone and not marked as ours, so Unblock will not
    // resume a pause made by someone else.
    if (input != nullptr && input->virtualPointerController() != nullptr &&
        input->virtualPointerController()->IsActive) {
        input->PauseInput();
        m_pausedInput = true;
    }
}

void InternetChecker::Unblock()
{
    if (!m_blocking) {
        return;
    }
    m_blocking = false;
    if (eng::SceneObject* screen = layout.Get()) {
        screen->SetActive(false);
    }
    VirtualInput::InputModule* input = Modules::InputModule();
    // Someone else may have resumed (and paused again) meanwhile: only undo our own pause.
    if (m_pausedInput && input != nullptr && input->virtualPointerController() != nullptr &&
        !input->virtualPointerController()->IsActive) {
        input->StartInput();
    }
    m_pausedInput = false;
}

eng::SceneObject& InternetChecker::BlockingScreen()
{
    // The screen is built on first need and reused while it exists; if it has been destroyed, the
    // handle is empty and a new one is built.
    if (eng::SceneObject* screen = layout.Get()) {
        return *screen;
    }
    eng::World& world = gameObject().world();
    eng::SceneObject& screen = eng::CreateUiObject(world, "NoInternetLayout", &transform());
    screen.AddComponent<eng::Canvas>().sortingOrder = kBlockerSortingOrder;
    eng::SceneObject& curtain = eng::CreateUiObject(world, "Curtain", &screen.transform());
    eng::RectTransform::Ensure(curtain).StretchToParent();
    // A raycast target, so taps do not reach the game below.
    curtain.AddComponent<eng::Image>().color = eng::Color{0.0f, 0.0f, 0.0f, 0.85f};
    m_header = AddLabel(world, screen, "Header", {0.0f, 60.0f});
    m_message = AddLabel(world, screen, "Message", {0.0f, -20.0f});
    layout = &screen;
    return screen;
}

void InternetChecker::RefreshTexts()
{
    const struct {
        Core::I18n::LocalizedText* label;
        std::string_view key;
        std::string_view fallback;
    } labels[] = {{m_header.Get(), kHeaderKey, kHeaderFallback},
                  {m_message.Get(), kMessageKey, kMessageFallback}};
    for (const auto& entry : labels) {
        // The labels are known only when this checker built the screen; one supplied through the
        // layout handle keeps its own texts.
        if (entry.label == nullptr) {
            continue;
        }
        if (Core::I18n::Localization::HasKey(entry.key)) {
            entry.label->SetKey(std::string(entry.key));
        } else {
            entry.label->SetRawText(std::string(entry.fallback));
        }
    }
}

}  // namespace Core::Network
