/*
 * Builds the help page and the message form on demand and keeps at most one of them open. Show
 * hides the other screen, fetches the wanted one through Get, which builds it the first time, and
 * opens it with the caller's options. Building follows a fixed order: frame, component added
 * asleep, widgets and handles, then Wake. The built screens are kept in handles and reused until
 * the presenter is destroyed, and the desk must outlive them because each holds a pointer to it.
 */
#include "platform/screens/SupportScreensPresenter.h"

#include "platform/screens/ScreenWidgets.h"
#include "platform/support/DesktopSupportDesk.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/BackKeyTarget.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/InputField.h"
#include "eng/ui/Text.h"

#include <iterator>
#include <string>

namespace Platform {

namespace {

using Box = ScreenWidgets::Box;
using Screen = SupportScreen::Screen;

struct FaqEntry {
    const char* question;
    const char* answer;
};

constexpr FaqEntry kFaqs[] = {
    {"Is my progress saved?", "Yes. The game saves on this computer as you play."},
    {"How do I switch the sound off?", "Open the settings and switch the sound or the music off."},
    {"I watched an ad but got no reward.",
     "A reward comes only with an ad watched to the end. A skipped ad gives none."},
    {"Can I play without ads?", "The shop has an offer that switches off banners and ads between levels."},
};

// Null is accepted, since a screen that was never shown was never built. The whole canvas goes, as
// the component sits on its root.
void DestroyNow(SupportScreen* screen)
{
    if (screen != nullptr) {
        screen->gameObject().world().DestroyImmediate(&screen->gameObject());
    }
}

// The canvas with its full-screen panel and title; returns the panel.
eng::SceneObject& CreateFrame(eng::World& world, const char* name, const char* title, int sortingOrder)
{
    eng::SceneObject& root = ScreenWidgets::CreateCanvas(world, name, sortingOrder);
    eng::Image& panel = ScreenWidgets::CreatePanel(root, "Panel", Box{}, ScreenWidgets::kPanelColor);
    ScreenWidgets::CreateLabel(panel.gameObject(), "Title", Box{{0.0f, 0.88f}, {1.0f, 0.96f}}, title, 80)
        .bold = true;
    return panel.gameObject();
}

// The screen's component, added asleep: its handles are set before it wakes
// (Wake), when it wires its buttons.
SupportScreen& AddAsleep(eng::SceneObject& panel, Screen kind, DesktopSupportDesk& desk)
{
    // The component belongs on the canvas root, one level above the panel that CreateFrame
    // returns, so hiding the screen hides everything in it.
    eng::SceneObject& root = panel.transform().parent()->gameObject();
    // Adding the component to an active object would run Awake before the buttons exist, and their
    // clicks would stay unconnected.
    root.SetActive(false);
    auto& screen = root.AddComponent<SupportScreen>();
    screen.kind = kind;
    screen.desk = &desk;
    return screen;
}

// Call this last, once the handles are set: the back key takes its copy of closeButton here, and
// activation makes Awake connect the buttons.
SupportScreen& Wake(SupportScreen& screen)
{
    // Escape closes the screen as its close button does.
    screen.gameObject().AddComponent<eng::BackKeyTarget>().buttons = {screen.closeButton};
    screen.gameObject().SetActive(true);
    return screen;
}

}  // namespace

SupportScreensPresenter::SupportScreensPresenter(eng::World& world, DesktopSupportDesk& desk)
    : m_world(world), m_desk(desk)
{
}

SupportScreensPresenter::~SupportScreensPresenter()
{
    DestroyNow(m_faqs.Get());
    DestroyNow(m_conversation.Get());
}

SupportScreen& SupportScreensPresenter::BuildFaqs()
{
    eng::SceneObject& panel = CreateFrame(m_world, "SupportFaqs", "Help", kSortingOrder);
    const int count = static_cast<int>(std::size(kFaqs));
    for (int i = 0; i < count; ++i) {
        // Each entry takes 0.15 of the height. The first has its question at 0.79 to 0.85 and its
        // answer at 0.71 to 0.79; the fourth ends at 0.26, above the buttons at 0.10 to 0.16. A
        // fifth would put its answer at 0.11 to 0.19, over the buttons, so more entries need a new
        // layout.
        const float top = 0.85f - 0.15f * static_cast<float>(i);
        const std::string name = "Faq" + std::to_string(i + 1);
        // The anchors span the full width and the offsets take 60 units off each side, so the
        // margin stays the same on wider panels.
        eng::Text& question = ScreenWidgets::CreateLabel(
            panel, name + "Question", Box{{0.0f, top - 0.06f}, {1.0f, top}, {60.0f, 0.0f}, {-60.0f, 0.0f}},
            kFaqs[i].question, 48);
        question.bold = true;
        question.alignment = eng::TextAnchor::MiddleLeft;
        eng::Text& answer = ScreenWidgets::CreateLabel(
            panel, name + "Answer",
            Box{{0.0f, top - 0.14f}, {1.0f, top - 0.06f}, {60.0f, 0.0f}, {-60.0f, 0.0f}}, kFaqs[i].answer,
            40);
        answer.alignment = eng::TextAnchor::UpperLeft;
    }
    // The buttons are made after this call, while the root is inactive, and their handles are
    // stored before Wake. messageField, sendButton and statusText stay empty on this page.
    SupportScreen& screen = AddAsleep(panel, Screen::Faqs, m_desk);
    screen.writeButton =
        &ScreenWidgets::CreateButton(panel, "WriteToUs", Box{{0.08f, 0.1f}, {0.48f, 0.16f}}, "Write to us");
    screen.closeButton =
        &ScreenWidgets::CreateButton(panel, "Close", Box{{0.52f, 0.1f}, {0.92f, 0.16f}}, "Close");
    return Wake(screen);
}

SupportScreen& SupportScreensPresenter::BuildConversation()
{
    eng::SceneObject& panel = CreateFrame(m_world, "SupportConversation", "Write to us", kSortingOrder);
    eng::Text& note = ScreenWidgets::CreateLabel(
        panel, "Note", Box{{0.0f, 0.7f}, {1.0f, 0.86f}, {60.0f, 0.0f}, {-60.0f, 0.0f}},
        "Tell us what happened. Your message is saved on this computer with the game's versions.", 44);
    note.alignment = eng::TextAnchor::UpperLeft;
    // This screen leaves writeButton empty, as it is itself the place to write.
    SupportScreen& screen = AddAsleep(panel, Screen::Conversation, m_desk);
    // From top to bottom the panel holds the note (0.70 to 0.86), the field (0.55 to 0.65), the
    // status line (0.45 to 0.53) and the buttons (0.10 to 0.16).
    screen.messageField = &ScreenWidgets::CreateInputField(
        panel, "Message", Box{{0.06f, 0.55f}, {0.94f, 0.65f}}, "Your message", kMessageCharacterLimit);
    screen.statusText =
        &ScreenWidgets::CreateLabel(panel, "Status", Box{{0.0f, 0.45f}, {1.0f, 0.53f}}, {}, 40);
    screen.sendButton =
        &ScreenWidgets::CreateButton(panel, "Send", Box{{0.08f, 0.1f}, {0.48f, 0.16f}}, "Send");
    screen.closeButton =
        &ScreenWidgets::CreateButton(panel, "Close", Box{{0.52f, 0.1f}, {0.92f, 0.16f}}, "Close");
    return Wake(screen);
}

SupportScreen& SupportScreensPresenter::Get(Screen screen)
{
    // The reference lets one path serve both screens: the built screen is stored in the slot that
    // was checked, and an empty slot leads to a new build.
    eng::Handle<SupportScreen>& slot = screen == Screen::Faqs ? m_faqs : m_conversation;
    if (SupportScreen* existing = slot.Get()) {
        return *existing;
    }
    SupportScreen& built = screen == Screen::Faqs ? BuildFaqs() : BuildConversation();
    slot = &built;
    return built;
}

void SupportScreensPresenter::Show(Screen screen, const nlohmann::json& options)
{
    // The other screen is hidden rather than closed, so the desk gets no closing notice for a mere
    // switch from one to the other.
    if (SupportScreen* other = OpenScreen(screen == Screen::Faqs ? Screen::Conversation : Screen::Faqs)) {
        other->Hide();
    }
    Get(screen).Open(options);
}

SupportScreen* SupportScreensPresenter::OpenScreen(Screen screen) const
{
    // This never builds a screen, so asking about one that was not shown yet gives null, as does
    // one that is built but hidden.
    SupportScreen* found = (screen == Screen::Faqs ? m_faqs : m_conversation).Get();
    return found != nullptr && found->IsOpen() ? found : nullptr;
}

}  // namespace Platform
