#pragma once

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/scene/Component.h"
#include "eng/ui/CanvasGroup.h"

#include <functional>

namespace Game::MainMenu {

// The full-screen overlay that covers every scene change. The first one
// created becomes Instance, survives scene loads and starts switched off; any
// later one destroys its own object. It is active only while it fades or
// covers the screen. Durations are seconds of game time; a negative one
// means the component's default. Main thread only.
class ScreenFadeLayout : public eng::Component {
public:
    ENG_COMPONENT(ScreenFadeLayout)

    ScreenFadeLayout() = default;
    ScreenFadeLayout(const ScreenFadeLayout& other);

    // The live overlay, or null.
    static ScreenFadeLayout* Instance() { return s_instance.Get(); }

    void Awake() override;

    // Covers the screen: alpha 0 to 1, then callback (when given), then OnFadeInComplete.
    void FadeIn(float duration);
    void FadeIn(std::function<void()> callback, float duration);
    // Uncovers it: alpha 1 to 0, then the overlay is switched off, then
    // callback (when given), then OnFadeOutComplete.
    void FadeOut(float duration);
    void FadeOut(std::function<void()> callback, float duration);

    eng::CanvasGroup* fadeGroup() const { return fade.Get(); }

    // The group faded; the one of the overlay's own object when unset.
    eng::Handle<eng::CanvasGroup> fade;
    float fadeInTime = 0.2f;
    float fadeOutTime = 0.3f;
    eng::Signal<> OnFadeInComplete;
    eng::Signal<> OnFadeOutComplete;

private:
    void Fade(float from, float to, float duration, bool deactivateAtEnd, std::function<void()> callback);

    static inline eng::Handle<ScreenFadeLayout> s_instance;
};

}  // namespace Game::MainMenu
