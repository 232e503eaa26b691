/*
 * Connects a layout to the back key, either through a list of buttons or through a callback. Both
 * forms share one target component on the layout's object, added on first use, and the latest call
 * replaces the earlier setting.
 */
#include "game/core/LayoutBackKey.h"

#include "game/core/BaseLayout.h"

#include "eng/scene/SceneObject.h"
#include "eng/ui/BackKeyTarget.h"
#include "eng/ui/Button.h"

#include <utility>

namespace Core::Menu {

namespace {

eng::BackKeyTarget& TargetOf(BaseLayout& layout)
{
    eng::SceneObject& object = layout.gameObject();
    auto* target = object.GetComponent<eng::BackKeyTarget>();
    if (target == nullptr) {
        target = &object.AddComponent<eng::BackKeyTarget>();
    }
    eng::Handle<BaseLayout> self = &layout;
    // Asked afresh at each query; the handle makes a destroyed layout count as closed.
    target->isOpen = [self] {
        const BaseLayout* l = self.Get();
        return l != nullptr && l->IsLayoutActive();
    };
    target->screenName = object.name();
    return *target;
}

}  // namespace

eng::BackKeyTarget& OnBackKey(BaseLayout& layout, std::vector<eng::Handle<eng::Button>> buttons)
{
    eng::BackKeyTarget& target = TargetOf(layout);
    target.buttons = std::move(buttons);
    // The other form's setting is dropped, so buttons and callback are not both in force.
    target.onBack = nullptr;
    return target;
}

eng::BackKeyTarget& OnBackKey(BaseLayout& layout, std::function<void()> onBack)
{
    eng::BackKeyTarget& target = TargetOf(layout);
    target.buttons.clear();
    target.onBack = std::move(onBack);
    return target;
}

}  // namespace Core::Menu
