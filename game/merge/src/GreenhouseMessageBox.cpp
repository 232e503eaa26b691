/*
 * Shows a short localized message that fades in, stays for a given time and fades out. Create
 * builds the hidden object tree and wires its text and canvas group into the component. Awake
 * claims the one shared handle, through which the static Show finds the box, so a message can
 * appear only after Awake has run. Show just sets the timer, activates the object and swaps the
 * text key; Update then moves the alpha and deactivates the object once it has faded out.
 */
#include "game/merge/GreenhouseMessageBox.h"

#include "game/core/LocalizedText.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/LayoutElement.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <string>

namespace Game::Merge {

namespace {

using Game::MainMenu::ScreenBuilder;
namespace Look = Game::MainMenu::Look;

// The toast of the running greenhouse scene; it reads as null once that toast is gone.
eng::Handle<GreenhouseMessageBox>& Registered()
{
    static eng::Handle<GreenhouseMessageBox> instance;
    return instance;
}

}  // namespace

GreenhouseMessageBox& GreenhouseMessageBox::Create(eng::SceneObject& container)
{
    eng::World& world = container.world();
    eng::SceneObject& root = eng::CreateUiObject(world, "GreenhouseMessageBox", &container.transform());
    if (auto* element = root.GetComponent<eng::LayoutElement>()) {
        element->ignoreLayout = true;
    } else {
        root.AddComponent<eng::LayoutElement>().ignoreLayout = true;
    }
    // A dark rounded note with white text in the upper third of the screen,
    // above the windows' panels: it reads over the white windows and the scene alike.
    auto& rect = eng::RectTransform::Ensure(root);
    // Both anchors and the pivot are centred, so the offset counts from the parent's middle: at
    // 560 with a height of 140, the note spans 490 to 630 above it.
    rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = {820.0f, 140.0f};
    rect.anchoredPosition = {0.0f, 560.0f};
    auto& group = root.AddComponent<eng::CanvasGroup>();
    // Starts transparent so that the first Show fades in from nothing; the group also lets clicks
    // through to whatever lies beneath.
    group.alpha = 0.0f;
    group.interactable = false;
    group.blocksRaycasts = false;
    eng::Color noteColour = Look::kText;
    noteColour.a = 0.92f;
    eng::Image& note = ScreenBuilder::Block(root, "Note", {820.0f, 140.0f}, noteColour);
    note.raycastTarget = false;
    note.gameObject().GetComponent<eng::LayoutElement>()->ignoreLayout = true;
    eng::RectTransform::Ensure(note.gameObject()).StretchToParent();
    // This key is only the initial text; Show replaces it through the label's LocalizedText.
    eng::Text& text = ScreenBuilder::Label(note.gameObject(), "MessageText", "plant_shop_label_no_gems",
                                           Look::kBodySize, true);
    text.color = eng::Color::White();
    text.raycastTarget = false;
    eng::RectTransform::Ensure(text.gameObject()).StretchToParent(20.0f);
    auto& box = root.AddComponent<GreenhouseMessageBox>();
    box.messageText = &text;
    box.canvasGroup = &group;
    root.SetActive(false);
    return box;
}

GreenhouseMessageBox* GreenhouseMessageBox::Instance()
{
    return Registered().Get();
}

void GreenhouseMessageBox::Show(std::string_view key, float duration)
{
    GreenhouseMessageBox* box = Instance();
    if (box == nullptr) {
        eng::LogError("merge", "GreenhouseMessageBox no instance on scene for message " + std::string(key));
        return;
    }
    // A repeated call restarts the countdown instead of adding to it: 3 after 2 leaves 3. Alpha is
    // left alone, so a visible note carries on from its present opacity. Negative durations count
    // as zero.
    box->m_timeLeft = std::max(0.0f, duration);
    box->gameObject().SetActive(true);
    if (eng::Text* text = box->messageText.Get()) {
        if (auto* localized = text->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
            localized->SetKey(std::string(key));
        }
    }
}

void GreenhouseMessageBox::Awake()
{
    if (GreenhouseMessageBox* other = Registered().Get(); other != nullptr && other != this) {
        // The first box keeps the handle and a later one removes itself.
        gameObject().world().Destroy(&gameObject());
        return;
    }
    Registered() = this;
}

void GreenhouseMessageBox::OnDestroy()
{
    // A rejected duplicate also ends up here, and must not clear the handle of the box that holds
    // it.
    if (Registered().Get() == this) {
        Registered() = {};
    }
}

bool GreenhouseMessageBox::IsShown() const
{
    const eng::CanvasGroup* group = canvasGroup.Get();
    // Stays true during the fade-out, but is false between Show on a hidden box and the first
    // Update that raises alpha.
    return gameObject().activeSelf() && group != nullptr && group->alpha > 0.0f;
}

void GreenhouseMessageBox::Update()
{
    eng::CanvasGroup* group = canvasGroup.Get();
    if (group == nullptr) {
        return;
    }
    // The time shown runs on the unscaled clock; the fade on the game's.
    const float step = kFadeRate * eng::Time::deltaTime;
    if (m_timeLeft > 0.0f) {
        m_timeLeft -= eng::Time::unscaledDeltaTime;
        group->alpha = std::min(1.0f, group->alpha + step);
        return;
    }
    group->alpha = std::max(0.0f, group->alpha - step);
    if (group->alpha <= 0.0f) {
        // Reached only at zero alpha, so the fade finishes before the object goes inactive; Show
        // activates it again.
        gameObject().SetActive(false);
    }
}

}  // namespace Game::Merge
