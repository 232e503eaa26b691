/*
 * Small building blocks shared by the event screens: wiring a button, showing or scaling an
 * object, and laying out a titled window or a chest picture. The helpers that act on a handle look
 * it up when they use it and do nothing if its object is gone, so screens may pass handles without
 * checking them first.
 */
#include "game/events/EventScreenParts.h"

#include "game/menus/ScreenBuilder.h"

#include "eng/scene/Transform.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/Text.h"

namespace Game::Data::EventScreens {

using MainMenu::ScreenBuilder;
namespace Look = MainMenu::Look;

const eng::Color kChestClosed{0.62f, 0.40f, 0.24f, 1.0f};
const eng::Color kChestOpened{0.93f, 0.86f, 0.70f, 1.0f};
const eng::Color kGem{0.88f, 0.27f, 0.48f, 1.0f};

// The connection goes into clicks, so the owner of that list decides how long the action stays
// wired; GiftBoxRewardLayout clears its list in ControllerDestroy.
void Bind(Clicks& clicks, const eng::Handle<eng::Button>& button, std::function<void()> action)
{
    if (eng::Button* b = button.Get()) {
        clicks.push_back(b->onClick().Connect(std::move(action)));
    }
}

void Show(const eng::Handle<eng::SceneObject>& object, bool shown)
{
    if (eng::SceneObject* o = object.Get()) {
        o->SetActive(shown);
    }
}

void SetScale(const eng::Handle<eng::SceneObject>& target, float k)
{
    if (eng::SceneObject* o = target.Get()) {
        o->transform().SetLocalScale({k, k, 1.0f});
    }
}

void ScaleTo(const eng::Handle<eng::SceneObject>& target, float to, float seconds, float delay)
{
    eng::SceneObject* o = target.Get();
    if (o == nullptr) {
        return;
    }
    // The callbacks look the handle up again because the object may go away while the tween waits
    // or runs. The x scale is read as the current value, and x and y are driven together.
    eng::TweenManager::Main()
        .To([target] { return target.Get() != nullptr ? target.Get()->transform().localScale().x : 0.0f; },
            [target](float k) { SetScale(target, k); }, to, seconds)
        .SetDelay(delay)
        .SetLink(o->Id());
}

EventWindow MakeEventWindow(eng::SceneObject& container, std::string_view layoutName, std::string titleName,
                            std::string_view titleKey)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(layoutName));
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    // An empty key yields no label and a null title, which callers must allow for.
    eng::Text* title = titleKey.empty() ? nullptr
                                        : &ScreenBuilder::Label(panel, std::move(titleName), titleKey,
                                                                Look::kTitleSize, true);
    return {root, panel, title};
}

eng::Image& ChestPicture(eng::SceneObject& parent, float width, float height)
{
    return ScreenBuilder::Block(parent, "Chest", {width, height}, Look::kGold);
}

}  // namespace Game::Data::EventScreens
