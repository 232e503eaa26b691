#pragma once

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/scene/Component.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {
class Button;
}

namespace Platform {

// The consent form on its canvas: a short text and "Accept" / "Decline". The
// player's choice goes to every answer waiting for it, exactly as given, and
// the form switches off. A form that goes away unanswered answers nobody:
// no choice is made up. Main thread only.
class ConsentScreen : public eng::Component {
public:
    ENG_COMPONENT(ConsentScreen)

    using Answer = std::function<void(bool accepted)>;

    eng::Handle<eng::Button> acceptButton;
    eng::Handle<eng::Button> declineButton;

    ConsentScreen() = default;
    // A copy waits for nothing.
    ConsentScreen(const ConsentScreen& other);

    // Shows the form; the answer joins those already waiting.
    void Ask(Answer answer);
    bool IsAsking() const { return !m_answers.empty(); }
    void Choose(bool accepted);

    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<Answer> m_answers;
    eng::Subscription m_acceptSubscription;
    eng::Subscription m_declineSubscription;
};

}  // namespace Platform
