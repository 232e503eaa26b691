/*
 * Connects the support-desk SDK to the game: it installs the SDK, polls for the unread message
 * count and opens the FAQ or a conversation. Events from the SDK land in an inbox guarded by a
 * mutex; Update takes them out, handles them and passes the count on through OnMessageCountChange.
 * Awake keeps a single instance behind a static handle. m_help is set only when the SDK and
 * complete settings are present, and null means that the desk is off.
 */
#include "game/sdk/HelpShiftIngameManager.h"

#include "game/sdk/Orlenta.h"

#include "platform/support/ISupportDeskSdk.h"

#include "eng/core/Log.h"
#include "eng/core/Object.h"
#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"

#include <stdexcept>

namespace Services {

namespace {

constexpr const char* kChannel = "support";

#ifdef NDEBUG
constexpr bool kSdkLogging = false;
#else
constexpr bool kSdkLogging = true;
#endif

// A function-local static is built at first use, so it does not depend on the order in which
// globals are initialised.
eng::Handle<HelpShiftIngameManager>& CurrentInstance()
{
    static eng::Handle<HelpShiftIngameManager> instance;
    return instance;
}

void LogAuthenticationFailure(std::string_view reason)
{
    eng::LogWarning(kChannel, eng::Str("Helpshift - Authentication Failed for reason ", reason));
}

}  // namespace

HelpShiftIngameManager::HelpShiftIngameManager(std::shared_ptr<Platform::ISupportDeskSdk> sdk,
                                               SupportDeskSettings settings)
    : m_sdk(std::move(sdk)), m_settings(std::move(settings))
{
}

// Takes over only the cooldown, the SDK and the settings. The inbox and m_help are left out, so a
// copy shares no queue with its source and is not installed until its own Awake.
HelpShiftIngameManager::HelpShiftIngameManager(const HelpShiftIngameManager& other)
    : eng::Component(other),
      requestCooldown(other.requestCooldown),
      m_sdk(other.m_sdk),
      m_settings(other.m_settings)
{
}

HelpShiftIngameManager::~HelpShiftIngameManager() = default;

HelpShiftIngameManager* HelpShiftIngameManager::Instance()
{
    return CurrentInstance().Get();
}

void HelpShiftIngameManager::Awake()
{
    // A second manager leaves before it touches the SDK, so the first one's listener stays in
    // place.
    if (HelpShiftIngameManager* existing = Instance(); existing != nullptr && existing != this) {
        gameObject().world().Destroy(&gameObject());
        return;
    }
    // Set before the settings are checked, so Instance() also returns a manager whose desk is off.
    CurrentInstance() = this;
    gameObject().world().DontDestroyOnLoad(gameObject());
    m_inbox = std::make_shared<Inbox>();
    if (!m_sdk || !m_settings.Complete()) {
        eng::LogInfo(kChannel, "The support desk has no account in the settings; it stays off");
        return;
    }
    m_help = m_sdk.get();
    m_help->Install(m_settings.platformId, m_settings.domain, {{"enableLogging", kSdkLogging}});
    // The listener holds the inbox weakly and knows nothing of the manager: an event that arrives
    // after the inbox is gone is dropped.
    std::weak_ptr<Inbox> inbox = m_inbox;
    m_help->SetEventListener(
        [inbox](std::string_view eventName, const nlohmann::json& eventData) {
            if (const auto target = inbox.lock()) {
                std::lock_guard lock(target->mutex);
                target->queue.push_back({std::string(eventName), eventData});
            }
        },
        LogAuthenticationFailure);
}

void HelpShiftIngameManager::OnDestroy()
{
    // A duplicate turned away in Awake also ends up here; it must not clear the handle of the
    // running instance.
    if (Instance() != this) {
        return;
    }
    if (m_help != nullptr) {
        m_help->SetEventListener({}, {});
        m_help = nullptr;
    }
    CurrentInstance() = nullptr;
}

void HelpShiftIngameManager::Update()
{
    if (m_help == nullptr) {
        return;
    }
    m_timer -= eng::Time::deltaTime;
    // The timer restarts at the full cooldown. With a cooldown of 10 and frames of 3 s it goes 7,
    // 4, 1, -2, so the next request is sent on the fourth frame.
    if (m_timer < 0.0f) {
        m_timer = requestCooldown;
        m_help->RequestUnreadMessageCount(true);
    }
    {
        std::lock_guard lock(m_inbox->mutex);
        if (m_inbox->queue.empty()) {
            return;
        }
        // Swapping keeps the lock short, and the SDK can add events while this batch is handled.
        // m_handling must be empty here, or old events would go back into the inbox; the clear at
        // the end sees to that.
        m_handling.swap(m_inbox->queue);
    }
    for (const HelpshiftEventData& event : m_handling) {
        if (event.Data.is_null()) {
            continue;
        }
        // Caught per event, so one malformed event is logged and the rest of the batch is still
        // handled.
        try {
            Handle(event);
        } catch (const std::exception& error) {
            eng::LogWarning(kChannel,
                            eng::Str("Support-desk event ", event.Name, " dropped: ", error.what()));
        }
    }
    m_handling.clear();
}

void HelpShiftIngameManager::Handle(const HelpshiftEventData& event)
{
    if (!event.Data.is_object()) {
        throw std::invalid_argument("its data is not an object");
    }
    // A missing count is ignored, while a negative, fractional or textual one throws and is logged
    // by Update as dropped.
    if (event.Name == "receivedUnreadMessageCount") {
        const auto count = event.Data.find("count");
        if (count == event.Data.end()) {
            return;
        }
        if (!count->is_number_integer() || count->get<std::int64_t>() < 0) {
            throw std::invalid_argument("the count is not a whole number of 0 or more");
        }
        SetCount(count->get<std::int64_t>());
    } else if (event.Name == "widgetToggle") {
        // Opening the widget resets the unread count to 0; closing it leaves the count as it was.
        const auto visible = event.Data.find("visible");
        if (visible != event.Data.end() && visible->is_boolean() && visible->get<bool>()) {
            SetCount(0);
        }
    }
}

void HelpShiftIngameManager::SetCount(std::int64_t count)
{
    // Stored before the send, so the cached value is already current when subscribers are called.
    m_cached = count;
    OnMessageCountChange.Send(count);
}

void HelpShiftIngameManager::HandleHelpshiftEvent(std::string_view eventName, const nlohmann::json& eventData)
{
    // The inbox is created in Awake; an event handed in before that is dropped.
    if (!m_inbox) {
        return;
    }
    std::lock_guard lock(m_inbox->mutex);
    m_inbox->queue.push_back({std::string(eventName), eventData});
}

void HelpShiftIngameManager::AuthenticationFailedForUser(std::string_view reason)
{
    LogAuthenticationFailure(reason);
}

nlohmann::json HelpShiftIngameManager::GetCifs() const
{
    const Orlenta* client = Orlenta::Current();
    return {
        {"initial_version",
         {{"type", "sl"}, {"value", eng::SettingsStore::Main().GetString("InitialVersion")}}},
        {"current_version",
         {{"type", "sl"}, {"value", client != nullptr ? client->RemoteConfig().Version() : ""}}},
    };
}

void HelpShiftIngameManager::ShowFaqs()
{
    if (m_help == nullptr) {
        eng::LogWarning(kChannel, "The support desk is off; the FAQ cannot open");
        return;
    }
    m_help->ShowFaqs({{"customIssueFields", GetCifs()}});
}

void HelpShiftIngameManager::StartConversation()
{
    if (m_help == nullptr) {
        eng::LogWarning(kChannel, "The support desk is off; no conversation can start");
        return;
    }
    m_help->ShowConversation({{"customIssueFields", GetCifs()}});
}

// Returns true only for a completed task. A faulted one logs each of its errors, with the code in
// front when there is one: code 5 and message "x" give "Error.5: x".
bool HelpShiftIngameManager::LogTaskCompletion(const TaskOutcome& task, std::string_view operation)
{
    switch (task.status) {
        case TaskOutcome::Status::Canceled:
            eng::LogWarning(kChannel, eng::Str(operation, " canceled."));
            return false;
        case TaskOutcome::Status::Faulted:
            eng::LogError(kChannel, eng::Str(operation, " encounted an error."));
            for (const TaskOutcome::Error& error : task.errors) {
                if (error.messagingErrorCode) {
                    eng::LogError(kChannel,
                                  eng::Str("Error.", *error.messagingErrorCode, ": ", error.message));
                } else {
                    eng::LogError(kChannel, error.message);
                }
            }
            return false;
        case TaskOutcome::Status::Completed:
            break;
    }
    eng::LogInfo(kChannel, eng::Str(operation, " completed"));
    return true;
}

}  // namespace Services
