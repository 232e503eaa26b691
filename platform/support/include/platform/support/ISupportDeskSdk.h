#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace Platform {

// The support-desk SDK as the game uses it. Calls are made on the main
// thread; the listeners may be called on a thread of the SDK's own.
class ISupportDeskSdk {
public:
    // An event by name ("receivedUnreadMessageCount", "widgetToggle") with its data object.
    using EventListener = std::function<void(std::string_view eventName, const nlohmann::json& eventData)>;
    using AuthenticationFailureListener = std::function<void(std::string_view reason)>;

    virtual ~ISupportDeskSdk() = default;

    // platformId and domain identify the studio's account; never logged.
    virtual void Install(std::string_view platformId, std::string_view domain,
                         const nlohmann::json& config) = 0;
    // Empty listeners stop the delivery; a listener being called when it is
    // replaced finishes first.
    virtual void SetEventListener(EventListener onEvent,
                                  AuthenticationFailureListener onAuthenticationFailed) = 0;
    // Answered later with a "receivedUnreadMessageCount" event.
    virtual void RequestUnreadMessageCount(bool fetchFromServer) = 0;
    virtual void ShowFaqs(const nlohmann::json& options) = 0;
    virtual void ShowConversation(const nlohmann::json& options) = 0;
};

}  // namespace Platform
