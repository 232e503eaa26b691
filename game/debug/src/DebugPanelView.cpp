/*
 * Models a debug menu as a tree of panels: a panel holds a list of controls, owns its child
 * panels, and is driven by control index or by a path of labels split by '/'. Pressing a submenu
 * button fades the parent out and shows the child; hiding the child runs the action given to its
 * Show, which fades the parent back in. Fades advance in Update, and Shown compares alphas to pick
 * the panel in front. Press, Toggle and Enter open panels on their way, while SubMenu and Find
 * look without pressing.
 */
#include "game/debug/DebugPanelView.h"

#include "eng/core/Log.h"

#include <algorithm>

namespace Game::Debug {

namespace {

constexpr const char* kChannel = "debug";

// The first segment of a path and the rest after its '/'.
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view path)
{
    // "a/b/c" gives "a" and "b/c". Both "a" and "a/" give "a" with an empty rest, so a caller that
    // must tell them apart has to look for the slash itself.
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        return {path, {}};
    }
    return {path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

void DebugPanelView::Show(std::string title, std::function<void()> onHide)
{
    m_title = std::move(title);
    m_onHide = std::move(onHide);
    m_active = true;
    m_alpha = 0.0f;
    FadeTo(1.0f, false);
}

void DebugPanelView::Hide()
{
    // The panel stays active until Update ends this fade, but the hide action runs right away, so
    // a parent fades in while its child fades out.
    FadeTo(0.0f, true);
    if (m_onHide) {
        // The action may show another panel; it runs once per Hide.
        const std::function<void()> onHide = m_onHide;
        onHide();
    }
}

DebugPanelView& DebugPanelView::AddSubMenu(const std::string& name)
{
    // Held by pointer so that the child's address survives growth of the list; the button's
    // subMenu and its click action both refer to it.
    m_subMenus.push_back(std::make_unique<DebugPanelView>(false));
    DebugPanelView& sub = *m_subMenus.back();
    Control button;
    button.kind = Control::Kind::Button;
    button.label = name;
    button.subMenu = &sub;
    button.onClick = [this, &sub, name] {
        // The parent fades without being deactivated: Shown returns null below an inactive panel,
        // so the open child would vanish with it.
        FadeTo(0.0f, false);
        // The title is read at the press, so it carries the whole trail, as in "Game->Level".
        sub.Show(m_title + "->" + name, [this] { FadeTo(1.0f, false); });
    };
    m_controls.push_back(std::move(button));
    return sub;
}

void DebugPanelView::AddButton(std::string label, std::function<void()> onClick)
{
    Control button;
    button.kind = Control::Kind::Button;
    button.label = std::move(label);
    button.onClick = std::move(onClick);
    m_controls.push_back(std::move(button));
}

void DebugPanelView::AddToggle(std::string label, bool isOn, std::function<void(bool)> onChanged)
{
    Control toggle;
    toggle.kind = Control::Kind::Toggle;
    toggle.label = std::move(label);
    toggle.isOn = isOn;
    toggle.onChanged = std::move(onChanged);
    m_controls.push_back(std::move(toggle));
}

void DebugPanelView::AddInput(std::string buttonLabel, std::function<void(const std::string&)> onConfirm,
                              std::string placeholder, InputContentType contentType)
{
    // Keeps the field on an even index with its button right after it. With 5 controls present, a
    // spacer takes 5, the field 6 and the button 7. Enter relies on the field standing directly
    // before its button.
    if (m_controls.size() % 2 == 1) {
        AddEmptySpace();
    }
    Control field;
    field.kind = Control::Kind::Input;
    field.placeholder = std::move(placeholder);
    field.contentType = contentType;
    m_controls.push_back(std::move(field));
    const std::size_t fieldIndex = m_controls.size() - 1;
    Control button;
    button.kind = Control::Kind::Button;
    button.label = std::move(buttonLabel);
    // The field is captured by index, not by reference, because later additions may move the
    // controls.
    button.onClick = [this, fieldIndex, onConfirm = std::move(onConfirm)] {
        if (onConfirm) {
            // A copy: the action may change the field (or the panel) it reads.
            const std::string text = m_controls[fieldIndex].text;
            onConfirm(text);
        }
    };
    m_controls.push_back(std::move(button));
}

void DebugPanelView::AddEmptySpace()
{
    Control spacer;
    spacer.kind = Control::Kind::Spacer;
    spacer.name = "Dummy";
    m_controls.push_back(std::move(spacer));
}

bool DebugPanelView::SetDebugText(const std::string& key, const std::string& value)
{
    if (!m_hasTexts) {
        eng::LogError(kChannel, kSubmenuTextError);
        return false;
    }
    std::string line = key + ": " + value;
    // A known key has its line replaced in place, so lines keep the order in which their keys
    // first came.
    for (auto& [existing, text] : m_texts) {
        if (existing == key) {
            text = std::move(line);
            return true;
        }
    }
    m_texts.emplace_back(key, std::move(line));
    return true;
}

void DebugPanelView::FadeTo(float target, bool deactivateAtEnd)
{
    // Starts from the current alpha, so turning a fade around midway causes no jump. The new fade
    // also replaces the deactivate flag: a Show during a fade-out keeps the panel active.
    m_fadeFrom = m_alpha;
    m_fadeTo = target;
    m_fadeElapsed = 0.0f;
    m_fading = true;
    m_deactivateAtEnd = deactivateAtEnd;
}

void DebugPanelView::Update(float seconds)
{
    if (m_fading) {
        // Negative time counts as zero, and t stops at 1, so a long frame lands on the target
        // instead of passing it.
        m_fadeElapsed += std::max(0.0f, seconds);
        const float t = std::min(1.0f, m_fadeElapsed / kFadeSeconds);
        m_alpha = m_fadeFrom + (m_fadeTo - m_fadeFrom) * t;
        if (t >= 1.0f) {
            m_fading = false;
            if (m_deactivateAtEnd) {
                m_active = false;
            }
        }
    }
    // Children are updated whatever this panel's own state, since a child fades in while its
    // parent fades out.
    for (const auto& sub : m_subMenus) {
        sub->Update(seconds);
    }
}

const DebugPanelView* DebugPanelView::Shown() const
{
    if (!m_active) {
        return nullptr;
    }
    const DebugPanelView* best = this;
    for (const auto& sub : m_subMenus) {
        // On equal alphas the child wins. Just after a press the parent has 1 and the child 0, so
        // the parent still shows; when they meet at 0.5 the child takes over.
        if (const DebugPanelView* shown = sub->Shown(); shown != nullptr && shown->m_alpha >= best->m_alpha) {
            best = shown;
        }
    }
    return best;
}

DebugPanelView* DebugPanelView::Shown()
{
    return const_cast<DebugPanelView*>(static_cast<const DebugPanelView*>(this)->Shown());
}

bool DebugPanelView::Click(std::size_t index)
{
    if (index >= m_controls.size()) {
        return false;
    }
    Control& control = m_controls[index];
    if (control.kind == Control::Kind::Button) {
        // A copy: the action may add controls to this panel.
        const std::function<void()> action = control.onClick;
        if (action) {
            // The control must not be read after this call, since the action may have changed the
            // list it lives in. A button without an action still counts as pressed.
            action();
        }
        return true;
    }
    if (control.kind == Control::Kind::Toggle) {
        return SetToggle(index, !control.isOn);
    }
    return false;
}

bool DebugPanelView::SetToggle(std::size_t index, bool isOn)
{
    if (index >= m_controls.size() || m_controls[index].kind != Control::Kind::Toggle) {
        return false;
    }
    Control& toggle = m_controls[index];
    // Setting the value it already has succeeds without running the action. Otherwise the new
    // state is stored first, so the action sees it.
    if (toggle.isOn == isOn) {
        return true;
    }
    toggle.isOn = isOn;
    const std::function<void(bool)> action = toggle.onChanged;
    if (action) {
        action(isOn);
    }
    return true;
}

bool DebugPanelView::SetInputText(std::size_t index, std::string text)
{
    if (index >= m_controls.size() || m_controls[index].kind != Control::Kind::Input) {
        return false;
    }
    m_controls[index].text = std::move(text);
    return true;
}

std::ptrdiff_t DebugPanelView::IndexOf(std::string_view label, Control::Kind kind) const
{
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i].kind == kind && m_controls[i].label == label) {
            return static_cast<std::ptrdiff_t>(i);
        }
    }
    return -1;
}

DebugPanelView* DebugPanelView::Walk(std::string_view path, std::string_view& last)
{
    DebugPanelView* panel = this;
    for (;;) {
        auto [first, rest] = SplitFirst(path);
        // The slash test keeps "Level/" from ending here: it still enters Level and then yields an
        // empty last label. That label is a view into the caller's path.
        if (rest.empty() && path.find('/') == std::string_view::npos) {
            last = first;
            return panel;
        }
        const std::ptrdiff_t index = panel->IndexOf(first, Control::Kind::Button);
        if (index < 0 || panel->m_controls[static_cast<std::size_t>(index)].subMenu == nullptr) {
            return nullptr;
        }
        DebugPanelView* sub = panel->m_controls[static_cast<std::size_t>(index)].subMenu;
        // An open panel is not pressed again, as Show would restart its fade from zero. Panels
        // opened before a later segment fails stay open.
        if (!sub->m_active) {
            panel->Click(static_cast<std::size_t>(index));
        }
        panel = sub;
        path = rest;
    }
}

bool DebugPanelView::Press(std::string_view path)
{
    std::string_view last;
    DebugPanelView* panel = Walk(path, last);
    if (panel == nullptr) {
        return false;
    }
    const std::ptrdiff_t index = panel->IndexOf(last, Control::Kind::Button);
    return index >= 0 && panel->Click(static_cast<std::size_t>(index));
}

bool DebugPanelView::Toggle(std::string_view path, bool isOn)
{
    std::string_view last;
    DebugPanelView* panel = Walk(path, last);
    if (panel == nullptr) {
        return false;
    }
    const std::ptrdiff_t index = panel->IndexOf(last, Control::Kind::Toggle);
    return index >= 0 && panel->SetToggle(static_cast<std::size_t>(index), isOn);
}

bool DebugPanelView::Enter(std::string_view path, std::string text)
{
    std::string_view last;
    DebugPanelView* panel = Walk(path, last);
    if (panel == nullptr) {
        return false;
    }
    const std::ptrdiff_t button = panel->IndexOf(last, Control::Kind::Button);
    // Below 1 covers both a missing button (-1) and one at index 0, which has no control before
    // it.
    if (button < 1 || panel->m_controls[static_cast<std::size_t>(button - 1)].kind != Control::Kind::Input) {
        return false;
    }
    // The text must be in place before the press, because the button's action reads it from the
    // field.
    panel->SetInputText(static_cast<std::size_t>(button - 1), std::move(text));
    return panel->Click(static_cast<std::size_t>(button));
}

DebugPanelView* DebugPanelView::SubMenu(std::string_view path)
{
    DebugPanelView* panel = this;
    // An empty path yields this panel itself.
    while (!path.empty()) {
        auto [first, rest] = SplitFirst(path);
        const std::ptrdiff_t index = panel->IndexOf(first, Control::Kind::Button);
        if (index < 0) {
            return nullptr;
        }
        panel = panel->m_controls[static_cast<std::size_t>(index)].subMenu;
        if (panel == nullptr) {
            return nullptr;
        }
        path = rest;
    }
    return panel;
}

const DebugPanelView::Control* DebugPanelView::Find(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    DebugPanelView* panel = slash == std::string_view::npos ? this : SubMenu(path.substr(0, slash));
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (panel == nullptr) {
        return nullptr;
    }
    for (const Control& control : panel->m_controls) {
        // Any kind but a spacer matches, unlike IndexOf. An input is found through its button, as
        // the field gets only a placeholder. The result points into the panel's own list, so use
        // it before that list changes.
        if (control.label == last && control.kind != Control::Kind::Spacer) {
            return &control;
        }
    }
    return nullptr;
}

}  // namespace Game::Debug
