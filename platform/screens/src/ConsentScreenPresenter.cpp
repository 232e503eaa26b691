#include "platform/screens/ConsentScreenPresenter.h"

#include "platform/screens/ScreenWidgets.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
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
    // The dimmed game below takes no pointer hits while the form waits.
    ScreenWidgets::CreatePanel(root, "Dim", Box{}, eng::Color(0.0f, 0.0f, 0.0f, 0.6f));
    eng::Image& panel = ScreenWidgets::CreatePanel(root, "Panel", Box{{0.08f, 0.3f}, {0.92f, 0.7f}},
                                                   ScreenWidgets::kPanelColor);
    eng::SceneObject& body = panel.gameObject();
    ScreenWidgets::CreateLabel(body, "Title", Box{{0.0f, 0.78f}, {1.0f, 0.95f}}, "Your privacy", 72).bold =
        true;
    eng::Text& question = ScreenWidgets::CreateLabel(
        body, "Question", Box{{0.0f, 0.35f}, {1.0f, 0.78f}, {60.0f, 0.0f}, {-60.0f, 0.0f}}, kQuestion, 44);
    question.alignment = eng::TextAnchor::UpperLeft;
    eng::Button& decline =
        ScreenWidgets::CreateButton(body, "Decline", Box{{0.05f, 0.08f}, {0.475f, 0.28f}}, "Decline");
    eng::Button& accept =
        ScreenWidgets::CreateButton(body, "Accept", Box{{0.525f, 0.08f}, {0.95f, 0.28f}}, "Accept");

    // The component wires its buttons when it wakes, so its handles come first.
    root.SetActive(false);
    auto& form = root.AddComponent<ConsentScreen>();
    form.acceptButton = &accept;
    form.declineButton = &decline;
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
