/*
 * Finds UI elements by name or path, reports their state and operates them through simulated
 * touches. Click and Drag update the layout, check what lies at the element's centre and then play
 * a scripted finger through the touch feed and the pointer system, so the usual event handling
 * runs. The feed and pointer system are shared static state that UsePointerPath can replace.
 */
#include "eng/ui/UiInspector.h"

#include "eng/core/Log.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/ScriptedPointer.h"
#include "eng/input/TouchFeed.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/InputField.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Selectable.h"
#include "eng/ui/Slider.h"
#include "eng/ui/Text.h"
#include "eng/ui/Toggle.h"
#include "eng/ui/UiSystem.h"

#include <algorithm>

namespace eng {

namespace {

// Depth first, a parent before its children, so the first match in hierarchy order wins. An
// inactive object hides its whole subtree. An object with the right name but no RectTransform does
// not end the search; its children are still looked at.
RectTransform* FindByName(Transform& t, std::string_view name)
{
    SceneObject& o = t.gameObject();
    if (!o.activeInHierarchy()) {
        return nullptr;
    }
    if (o.name() == name) {
        if (auto* rt = o.GetComponent<RectTransform>()) {
            return rt;
        }
    }
    for (Transform* child : t.children()) {
        if (RectTransform* found = FindByName(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

// Without a slash, the name is sought anywhere below a canvas. With one, the first part must be
// the canvas: "Menu/Panel/Ok" looks for "Panel/Ok" under the canvas "Menu". When several match,
// the order of SortedCanvases decides.
RectTransform* UiInspector::Find(std::string_view nameOrPath)
{
    UiSystem* ui = UiSystem::Current();
    if (ui == nullptr) {
        return nullptr;
    }
    const auto slash = nameOrPath.find('/');
    for (Canvas* canvas : ui->SortedCanvases()) {
        SceneObject& root = canvas->gameObject();
        if (slash == std::string_view::npos) {
            if (RectTransform* rt = FindByName(root.transform(), nameOrPath)) {
                return rt;
            }
            continue;
        }
        if (nameOrPath.substr(0, slash) != root.name()) {
            // Goes on to the next canvas, since more than one can carry the same name.
            continue;
        }
        Transform* t = root.transform().Find(nameOrPath.substr(slash + 1));
        // Checked here because the path lookup, unlike FindByName, does not pass through the test
        // for inactive objects.
        if (t != nullptr && t->gameObject().activeInHierarchy()) {
            if (auto* rt = t->gameObject().GetComponent<RectTransform>()) {
                return rt;
            }
        }
    }
    return nullptr;
}

std::string UiInspector::ReadText(const SceneObject& element)
{
    // The input field comes first, so its own text is returned and not that of the first Text
    // found among its children.
    if (const auto* field = element.GetComponent<InputField>()) {
        return field->text();
    }
    if (const auto* text = element.GetComponentInChildren<Text>()) {
        return text->shownText();
    }
    return {};
}

// A snapshot that does not follow later changes. hasToggle and hasSlider tell a missing component
// from one that is off or at zero.
UiElementState UiInspector::Inspect(const RectTransform& element)
{
    const SceneObject& o = element.gameObject();
    UiElementState s;
    s.name = o.name();
    s.path = element.Path();
    s.active = o.activeInHierarchy();
    if (const auto* sel = o.GetComponent<Selectable>()) {
        s.interactable = sel->IsInteractable();
    }
    if (const auto* toggle = o.GetComponent<Toggle>()) {
        s.hasToggle = true;
        s.isOn = toggle->isOn();
    }
    if (const auto* slider = o.GetComponent<Slider>()) {
        s.hasSlider = true;
        s.value = slider->value();
    }
    s.text = ReadText(o);
    s.screenRect = element.WorldRect();
    return s;
}

// Null for either one selects the main instance. The pointers are kept and not owned, so both
// objects must outlive later clicks and drags. The pointer system should read from the given feed,
// or the played touches do not reach it.
void UiInspector::UsePointerPath(TouchFeed* feed, PointerSystem* pointers)
{
    s_feed = feed;
    s_pointers = pointers;
}

// Tells whether a touch at this point would reach the element, and logs the reason if not. It
// sends no input itself.
bool UiInspector::HitsElement(const RectTransform& element, const glm::vec2& point)
{
    const PointerSystem& pointers = s_pointers != nullptr ? *s_pointers : PointerSystem::Main();
    bool isUi = false;
    const SceneObject* hit = pointers.Pick(point, &isUi);
    if (hit == nullptr || !isUi) {
        LogWarning("ui", Str("no UI element takes a pointer at the centre of '", element.Path(), "'"));
        return false;
    }
    // The pick may return something inside the element, such as a button's label, and that counts
    // as reaching it.
    if (!hit->transform().IsChildOf(element.transform())) {
        const auto* rt = hit->GetComponent<RectTransform>();
        LogWarning("ui", Str("'", element.Path(), "' is covered by '",
                             rt != nullptr ? rt->Path() : hit->name(), "'"));
        return false;
    }
    return true;
}

// Plays the whole gesture before returning, a tap for zero steps or fewer and a drag otherwise.
// Listeners have therefore run by the time the caller continues.
void UiInspector::Play(const glm::vec2& from, const glm::vec2& delta, int steps)
{
    TouchFeed& feed = s_feed != nullptr ? *s_feed : TouchFeed::Main();
    PointerSystem& pointers = s_pointers != nullptr ? *s_pointers : PointerSystem::Main();
    ScriptedPointer script(feed, kFinger);
    if (steps <= 0) {
        script.Tap(from);
    } else {
        script.Drag(from, from + delta, steps);
    }
    while (!script.idle()) {
        // One pass stands for one frame: the script feeds its next touch, the feed opens the frame
        // with it, and the pointer system handles it. In another order, touches would be handled a
        // frame late.
        script.Advance();
        feed.BeginFrame();
        pointers.Process();
    }
}

// Returns whether the element was on top at its centre. The tap is played in either case, so a
// covered element behaves as under a real finger and whatever covers it receives the touch.
bool UiInspector::Click(const RectTransform& element)
{
    if (UiSystem* ui = UiSystem::Current()) {
        // Pending layout changes would otherwise leave the centre at an old position.
        ui->UpdateLayout();
    }
    const glm::vec2 centre = element.WorldRect().center();
    // Tested before the tap, because the tap may hide or move the element.
    const bool hits = HitsElement(element, centre);
    Play(centre, {0.0f, 0.0f}, 0);
    return hits;
}

bool UiInspector::Drag(const RectTransform& element, const glm::vec2& delta, int steps)
{
    if (UiSystem* ui = UiSystem::Current()) {
        ui->UpdateLayout();
    }
    const glm::vec2 start = element.WorldRect().center();
    const bool hits = HitsElement(element, start);
    // At least one step, since Play would turn zero into a tap at the start and ignore the delta.
    Play(start, delta, std::max(1, steps));
    return hits;
}

}  // namespace eng
