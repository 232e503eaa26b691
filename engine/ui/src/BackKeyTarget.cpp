#include "eng/ui/BackKeyTarget.h"

#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"

#include <algorithm>

namespace eng {

namespace {

// Enabled targets, oldest first.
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
    auto& stack = Stack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (BackKeyTarget* target = it->Get(); target != nullptr && target->IsOpen()) {
            return target;
        }
    }
    return nullptr;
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
        LogInfo("ui", Str("back key: ", target->screenName.empty() ? target->gameObject().name() : target->screenName,
                          " offers no way back just now"));
    }
    return true;
}

}  // namespace eng
