#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

#include <string_view>

namespace eng {
class CanvasGroup;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::Merge {

// The greenhouse's toast: a short line over everything of the scene (not
// enough gems, and the like) that fades in, stays for the time asked and
// fades out. One lives in the greenhouse scene; a second one removes itself.
class GreenhouseMessageBox : public eng::Component {
public:
    ENG_COMPONENT(GreenhouseMessageBox)
    // Opacity change per second, in and out.
    static constexpr float kFadeRate = 6.0f;

    // Builds the toast, hidden, under the container.
    static GreenhouseMessageBox& Create(eng::SceneObject& container);
    // The scene's toast, or null.
    static GreenhouseMessageBox* Instance();
    // Shows the text of the localization key for `duration` seconds; without
    // a toast in the scene it logs the key and shows nothing.
    static void Show(std::string_view key, float duration);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    bool IsShown() const;
    float TimeLeft() const { return m_timeLeft; }

    eng::Handle<eng::Text> messageText;
    eng::Handle<eng::CanvasGroup> canvasGroup;

private:
    float m_timeLeft = 0.0f;
};

}  // namespace Game::Merge
