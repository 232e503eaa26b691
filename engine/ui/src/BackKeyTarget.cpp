#include "eng/ui/BackKeyTarget.h"

#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/Canvas.h"

#include <algorithm>

namespace eng {

namespace {

// Enabled targets, in the order they were enabled.
std::vector<Handle<BackKeyTarget>>& Stack()
{
    static std::vector<Handle<BackKeyTarget>> stack;
    return stack;
}

void Forget(const BackKeyTarget* target)
{
    auto& stack = Stack();
    stack.erase(std::remove_if(stack.begin(), stack.end(),
                               [target](const Handle<BackKeyTarget>& h) {
                                   const BackKeyTarget* t = h.Get();
                                   return t == nullptr || t == target;
                               }),
                stack.end());
}

// Where a screen is drawn: its root canvas, then the sibling indices from
// the canvas down to the screen's object (a parent draws before its children,
// earlier siblings before later ones).
struct DrawPlace {
    const Canvas* canvas = nullptr;
    std::vector<int> path;
};

DrawPlace PlaceOf(const Component& component)
{
    DrawPlace place;
    for (const Transform* t = &component.transform(); t != nullptr; t = t->parent()) {
        place.path.push_back(t->GetSiblingIndex());
        if (const auto* canvas = t->gameObject().GetComponent<Canvas>()) {
            place.canvas = canvas;
        }
    }
    std::reverse(place.path.begin(), place.path.end());
    return place;
}

// True when a is drawn over b, so that a player sees a on top.
bool DrawnAbove(const BackKeyTarget& a, const BackKeyTarget& b)
{
    const DrawPlace pa = PlaceOf(a);
    const DrawPlace pb = PlaceOf(b);
    if (pa.canvas != pb.canvas) {
        if (pa.canvas == nullptr || pb.canvas == nullptr) {
            return pb.canvas == nullptr;
        }
        return Canvas::DrawsBefore(pb.canvas, pa.canvas);
    }
    return std::lexicographical_compare(pb.path.begin(), pb.path.end(), pa.path.begin(), pa.path.end());
}

}  // namespace

void BackKeyTarget::OnEnable()
{
    Forget(this);
    Stack().emplace_back(this);
}

void BackKeyTarget::OnDisable()
{
    Forget(this);
}

void BackKeyTarget::RemapReferences(const ReferenceMap& map)
{
    Component::RemapReferences(map);
    for (Handle<Button>& button : buttons) {
        map.Remap(button);
    }
}

bool BackKeyTarget::IsOpen() const
{
    return isActiveAndEnabled() && (!isOpen || isOpen());
}

bool BackKeyTarget::ClickFirstButton() const
{
    for (const Handle<Button>& handle : buttons) {
        if (Button* button = handle.Get(); button != nullptr && button->IsInteractable()) {
            return button->Click();
        }
    }
    return false;
}

BackKeyTarget* BackKeyTarget::Top()
{
    BackKeyTarget* top = nullptr;
    for (const Handle<BackKeyTarget>& handle : Stack()) {
        BackKeyTarget* target = handle.Get();
        // Later entries win ties: the screen opened last.
        if (target != nullptr && target->IsOpen() && (top == nullptr || !DrawnAbove(*top, *target))) {
            top = target;
        }
    }
    return top;
}

bool BackKeyTarget::Dispatch()
{
    BackKeyTarget* target = Top();
    if (target == nullptr) {
        LogInfo("ui", "back key: no open screen takes it");
        return false;
    }
    if (target->onBack) {
        // A copy: the handler may close the screen and so end this target.
        const std::function<void()> onBack = target->onBack;
        onBack();
        return true;
    }
    if (!target->ClickFirstButton()) {
        LogInfo("ui", Str("back key: ",
                          target->screenName.empty() ? target->gameObject().name() : target->screenName,
                          " offers no way back just now"));
    }
    return true;
}

}  // namespace eng
