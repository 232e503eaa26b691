#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Game::Debug {

// What an input field accepts.
enum class InputContentType { Standard, IntegerNumber };

// The generic debug panel: a title, key/value text lines, a grid two cells
// wide of controls (buttons, toggles, input fields with their button,
// spacers) and nested sub-menus, each another panel. It knows nothing of the
// game; its owners add controls with actions. This is the panel's whole
// behaviour, headless: a front end (the Dear ImGui view) draws it and turns
// clicks into Click, SetToggle and Confirm; tests drive the same calls, or
// Press/Toggle/Enter by a label path such as "Level/Go to level".
// Opacity fades over kFadeSeconds, linearly, as Update advances real time.
// Main thread only.
class DebugPanelView {
public:
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr std::string_view kSubmenuTextError = "Can't add texts to submenu";

    struct Control {
        enum class Kind { Button, Toggle, Input, Spacer };
        Kind kind = Kind::Button;
        // The button's or toggle's label; an input's placeholder is kept apart.
        std::string label;
        std::function<void()> onClick;        // Button
        bool isOn = false;                    // Toggle
        std::function<void(bool)> onChanged;  // Toggle
        std::string placeholder;              // Input
        InputContentType contentType = InputContentType::Standard;
        std::string text;                   // Input: what is typed
        DebugPanelView* subMenu = nullptr;  // the button that opens a sub-menu
        std::string name;                   // Spacer: "Dummy"
    };

    // A panel with a texts container (the main panel); sub-menus have none.
    explicit DebugPanelView(bool hasTexts = true) : m_hasTexts(hasTexts) {}
    DebugPanelView(const DebugPanelView&) = delete;
    DebugPanelView& operator=(const DebugPanelView&) = delete;

    // Sets the title, keeps onHide (may be empty), activates the panel and
    // fades it in from 0.
    void Show(std::string title, std::function<void()> onHide = {});
    // Fades out and deactivates at the end of the fade; onHide runs at once.
    void Hide();
    // A sub-menu (built now, hidden) and a button with its name that fades
    // this panel out and shows the sub-menu titled "<this title>-><name>";
    // hiding the sub-menu fades this panel back in.
    DebugPanelView& AddSubMenu(const std::string& name);
    void AddButton(std::string label, std::function<void()> onClick);
    // The initial state is set before the action is attached: building the
    // toggle does not run it.
    void AddToggle(std::string label, bool isOn, std::function<void(bool)> onChanged);
    // After an odd number of controls a spacer comes first, so that the field
    // takes an even cell and its button the odd one after it. The button
    // passes the field's text to onConfirm, and only its click does.
    void AddInput(std::string buttonLabel, std::function<void(const std::string&)> onConfirm,
                  std::string placeholder, InputContentType contentType);
    // An empty cell named "Dummy".
    void AddEmptySpace();
    // The line "<key>: <value>", updated in place for a known key, else
    // appended. A sub-menu has no lines: logs kSubmenuTextError and returns false.
    bool SetDebugText(const std::string& key, const std::string& value);

    // Advances the fades by real seconds (this panel and its sub-menus).
    void Update(float seconds);

    // --- what a front end reads ---------------------------------------------
    bool active() const { return m_active; }
    float alpha() const { return m_alpha; }
    const std::string& title() const { return m_title; }
    bool hasTexts() const { return m_hasTexts; }
    // The lines in the order they were first set: (key, "<key>: <value>").
    const std::vector<std::pair<std::string, std::string>>& texts() const { return m_texts; }
    const std::vector<Control>& controls() const { return m_controls; }
    // The active panel of this one's open chain that shows most (a sub-menu
    // being opened or closed is still active while the fades cross).
    const DebugPanelView* Shown() const;
    DebugPanelView* Shown();

    // --- what a click does ---------------------------------------------------
    // Index into controls(); false for an index out of range or the wrong kind.
    bool Click(std::size_t index);
    bool SetToggle(std::size_t index, bool isOn);
    bool SetInputText(std::size_t index, std::string text);

    // By label path from this panel: every segment but the last opens the
    // sub-menu of that name; the last is pressed (a button), set (a toggle)
    // or typed into and confirmed (an input's button). False when a segment
    // is not found (nothing after it happens).
    bool Press(std::string_view path);
    bool Toggle(std::string_view path, bool isOn);
    bool Enter(std::string_view path, std::string text);
    // The panel a path of sub-menu names leads to ("" is this one), or null.
    DebugPanelView* SubMenu(std::string_view path);
    // Whether the final segment's control exists, and its toggle state.
    const Control* Find(std::string_view path);

private:
    void FadeTo(float target, bool deactivateAtEnd);
    std::ptrdiff_t IndexOf(std::string_view label, Control::Kind kind) const;
    DebugPanelView* Walk(std::string_view path, std::string_view& last);

    bool m_hasTexts = true;
    bool m_active = false;
    float m_alpha = 0.0f;
    float m_fadeFrom = 0.0f;
    float m_fadeTo = 0.0f;
    float m_fadeElapsed = 0.0f;
    bool m_fading = false;
    bool m_deactivateAtEnd = false;
    std::string m_title;
    std::function<void()> m_onHide;
    std::vector<std::pair<std::string, std::string>> m_texts;
    std::vector<Control> m_controls;
    std::vector<std::unique_ptr<DebugPanelView>> m_subMenus;
};

}  // namespace Game::Debug
