#pragma once

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/render/Color.h"
#include "eng/scene/SceneObject.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace Game::Data::EventScreens {

// The colours the event screens share: a chest before and after it opens, and a gem.
extern const eng::Color kChestClosed;
extern const eng::Color kChestOpened;
extern const eng::Color kGem;

// The button clicks a screen listens to; each ends with the list (and so
// with the screen), also when the button died first.
using Clicks = std::vector<eng::Subscription>;
void Bind(Clicks& clicks, const eng::Handle<eng::Button>& button, std::function<void()> action);

// The object a component sits on (empty for an empty handle).
template <class T>
eng::Handle<eng::SceneObject> ObjectOf(const eng::Handle<T>& component)
{
    T* c = component.Get();
    return c != nullptr ? eng::Handle<eng::SceneObject>(&c->gameObject()) : eng::Handle<eng::SceneObject>();
}
inline eng::Handle<eng::SceneObject> ObjectOf(const eng::Handle<eng::SceneObject>& object)
{
    return object;
}

void Show(const eng::Handle<eng::SceneObject>& object, bool shown);
template <class T>
void Show(const eng::Handle<T>& component, bool shown)
{
    Show(ObjectOf(component), shown);
}
// Sets the element's scale to `k` in x and y.
void SetScale(const eng::Handle<eng::SceneObject>& target, float k);
// Scales an element from where it is to `to` over `seconds`, after `delay`;
// the tween ends with the element.
void ScaleTo(const eng::Handle<eng::SceneObject>& target, float to, float seconds, float delay = 0.0f);

// The shape every event window starts from: a dimmed screen under the
// container named after its layout, its white panel "Window", and, unless
// `titleKey` is empty, the title line at the top of the panel (a localized
// label of `titleKey` named `titleName`; null without one).
struct EventWindow {
    eng::SceneObject& root;
    eng::SceneObject& panel;
    eng::Text* title = nullptr;
};
EventWindow MakeEventWindow(eng::SceneObject& container, std::string_view layoutName,
                            std::string titleName = {}, std::string_view titleKey = {});

// The closed chest of an event screen: a gold block of `size` named "Chest".
eng::Image& ChestPicture(eng::SceneObject& parent, float width, float height);

}  // namespace Game::Data::EventScreens
