#pragma once

#include "game/sdk/HelpshiftEventData.h"
#include "game/sdk/SupportDeskSettings.h"

#include "eng/core/Signal.h"
#include "eng/scene/Component.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class ISupportDeskSdk;
}

namespace Services {

// The game's side of the support desk: installs the SDK, asks for the number
// of unread support messages every requestCooldown seconds of game time,
// keeps the last count and announces its changes, and opens the FAQ screen
// or a conversation tagged with the player's configuration versions. One per
// process (Instance()), kept across scene loads; a second one destroys its
// object. The SDK's events may arrive on any thread; they are handled in
// Update on the main thread.
class HelpShiftIngameManager : public eng::Component {
public:
    ENG_COMPONENT(HelpShiftIngameManager)
    // Without a complete account in the settings the SDK is not installed:
    // no requests are made and the count stays 0.
    HelpShiftIngameManager(std::shared_ptr<Platform::ISupportDeskSdk> sdk = nullptr,
                           SupportDeskSettings settings = {});
    HelpShiftIngameManager(const HelpShiftIngameManager& other);
    ~HelpShiftIngameManager() override;

    static HelpShiftIngameManager* Instance();

    // How an asynchronous task of the support SDK ended.
    struct TaskOutcome {
        enum class Status { Canceled, Faulted, Completed };
        struct Error {
            // The messaging error code's name, when the error is a messaging error.
            std::optional<std::string> messagingErrorCode;
            std::string message;
        };
        Status status = Status::Completed;
        std::vector<Error> errors;
    };
    // Logs how the task ended ("<operation> completed", "<operation>
    // canceled." or "<operation> encounted an error." and then each inner
    // error) and answers whether it completed.
    static bool LogTaskCompletion(const TaskOutcome& task, std::string_view operation);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void ShowFaqs();
    void StartConversation();
    // {"initial_version": {"type": "sl", "value": ...}, "current_version": {...}}.
    nlohmann::json GetCifs() const;

    std::int64_t CachedCount() const { return m_cached; }
    eng::Signal<std::int64_t> OnMessageCountChange;

    // Called by the SDK, on any thread: queues the event for the next Update.
    void HandleHelpshiftEvent(std::string_view eventName, const nlohmann::json& eventData);
    void AuthenticationFailedForUser(std::string_view reason);

    // Seconds of game time between unread-count requests.
    float requestCooldown = 10.0f;

private:
    // The queue the SDK's threads append to; shared with the SDK's listener
    // so that a late event after the manager is gone lands nowhere harmful.
    struct Inbox {
        std::mutex mutex;
        std::vector<HelpshiftEventData> queue;
    };

    void Handle(const HelpshiftEventData& event);
    void SetCount(std::int64_t count);

    std::shared_ptr<Platform::ISupportDeskSdk> m_sdk;
    SupportDeskSettings m_settings;
    // The SDK once installed by this manager; null otherwise.
    Platform::ISupportDeskSdk* m_help = nullptr;
    std::shared_ptr<Inbox> m_inbox;
    std::vector<HelpshiftEventData> m_handling;
    float m_timer = 0.0f;
    std::int64_t m_cached = 0;
};

}  // namespace Services
