#pragma once

#include "eng/core/Object.h"

#include <functional>
#include <vector>

namespace eng {
class BackKeyTarget;
class Button;
}  // namespace eng

namespace Core::Menu {

class BaseLayout;

// The back key (Escape) on a screen: while the layout is shown (and not
// fading out) a press clicks the first of buttons that a player could click
// now; with none of them clickable the press does nothing and goes no further.
eng::BackKeyTarget& OnBackKey(BaseLayout& layout, std::vector<eng::Handle<eng::Button>> buttons);
// The same with the screen's own answer instead of buttons.
eng::BackKeyTarget& OnBackKey(BaseLayout& layout, std::function<void()> onBack);

}  // namespace Core::Menu
