#include "platform/screens/ConsentScreenPresenter.h"

#include "platform/screens/ScreenWidgets.h"

#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/BackKeyTarget.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/PortraitColumnFit.h"
#include "eng/ui/Text.h"

#include <utility>

namespace Platform {

namespace {

using Box = ScreenWidgets::Box;

constexpr const char* kQuestion =
    "This game shows ads. May our ad partners use data from this device to choose the ads "
    "you see? You can play either way.";

}  // namespace

ConsentScreenPresenter::ConsentScreenPresenter(eng::World& world) : m_world(world) {}

ConsentScreenPresenter::~ConsentScreenPresenter()
{
    if (ConsentScreen* form = m_form.Get()) {
        form->gameObject().world().DestroyImmediate(&form->gameObject());
    }
}

ConsentScreen& ConsentScreenPresenter::Form()
{
    if (ConsentScreen* form = m_form.Get()) {
        return *form;
    }
    eng::SceneObject& root = ScreenWidgets::CreateCanvas(m_world, "ConsentScreen", kSortingOrder);
    // The form keeps to the game's centred 9:16 column on every window shape.
    root.AddComponent<eng::PortraitColumnFit>();
    using Look = ScreenWidgets::Look;
    // The dimmed game below takes no pointer hits while the form waits.
    ScreenWidgets::CreatePanel(root, "Dim", Box{}, Look::kBackdrop);
    // A fixed-size panel in the middle of the column, 90 units clear of its
    // sides: inside the safe area from 9:21 to 21:9.
    eng::Image& panel = ScreenWidgets::CreateRoundedPanel(
        root, "Panel", ScreenWidgets::Centred(900.0f, 660.0f), Look::kPanel);
    eng::SceneObject& body = panel.gameObject();
    eng::Text& title = ScreenWidgets::CreateLabel(
        body, "Title", Box{{0.0f, 1.0f}, {1.0f, 1.0f}, {56.0f, -156.0f}, {-56.0f, -56.0f}}, "Your privacy",
        72);
    title.bold = true;
    title.color = Look::kText;
    eng::Text& question = ScreenWidgets::CreateLabel(
        body, "Question", Box{{0.0f, 0.0f}, {1.0f, 1.0f}, {56.0f, 230.0f}, {-56.0f, -188.0f}}, kQuestion, 40);
    question.alignment = eng::TextAnchor::UpperLeft;
    question.color = Look::kText;
    // Two equal choices side by side.
    eng::Button& decline = ScreenWidgets::CreateRoundedButton(
        body, "Decline", Box{{0.0f, 0.0f}, {0.5f, 0.0f}, {56.0f, 56.0f}, {-12.0f, 206.0f}}, "Decline",
        Look::kSecond);
    eng::Button& accept = ScreenWidgets::CreateRoundedButton(
        body, "Accept", Box{{0.5f, 0.0f}, {1.0f, 0.0f}, {12.0f, 56.0f}, {-56.0f, 206.0f}}, "Accept",
        Look::kMain);

    // The component wires its buttons when it wakes, so its handles come first.
    root.SetActive(false);
    auto& form = root.AddComponent<ConsentScreen>();
    form.acceptButton = &accept;
    form.declineButton = &decline;
    // The form needs the player's own answer: Escape neither accepts nor
    // declines, and the game below does not hear it while the form asks.
    auto& back = root.AddComponent<eng::BackKeyTarget>();
    eng::Handle<ConsentScreen> asking = &form;
    back.isOpen = [asking] { return asking && asking->IsAsking(); };
    back.onBack = [] { eng::LogInfo("consent", "back key: the consent form waits for Accept or Decline"); };
    root.SetActive(true);
    m_form = &form;
    return form;
}

void ConsentScreenPresenter::Show(ConsentScreen::Answer answer)
{
    Form().Ask(std::move(answer));
}

ConsentScreen* ConsentScreenPresenter::AskingForm() const
{
    ConsentScreen* form = m_form.Get();
    return form != nullptr && form->IsAsking() ? form : nullptr;
}

}  // namespace Platform
