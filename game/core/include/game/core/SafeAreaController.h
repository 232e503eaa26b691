#pragma once

#include "game/core/BaseController.h"

#include "eng/core/Object.h"
#include "eng/render/Rect.h"

namespace eng {
class RectTransform;
}

namespace Core::Menu {

// Fits its object's rectangle to the screen's safe area once, before its
// first frame: the bottom-left anchor to the area's lower corner and the
// top-right anchor to its upper corner, as fractions of the screen. A later
// change of the safe area is not followed.
class SafeAreaController : public BaseControllers::BaseController {
public:
    ENG_COMPONENT(SafeAreaController)

    SafeAreaController() : BaseController("Core.Menu.SafeAreaController") {}

    void Start() override;

    void RefreshSafeArea();
    // Screen pixels from the lower-left corner; the whole screen when the
    // window reports none.
    static eng::Rect GetSafeArea();
    void ApplySafeArea(const eng::Rect& area);

    bool adjustTopEdge = true;
    bool adjustBottomEdge = true;
    eng::Handle<eng::RectTransform> panel;
    eng::Rect lastSafeArea{};
};

}  // namespace Core::Menu
