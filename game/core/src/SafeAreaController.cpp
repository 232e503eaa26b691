/*
 * Fits a panel to the part of the screen that is free of cutouts by setting its anchors. Start
 * finds the panel and refreshes once; further refreshes do work only when the area has changed.
 */
#include "game/core/SafeAreaController.h"

#include "eng/render/Screen.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/SafeArea.h"

namespace Core::Menu {

void SafeAreaController::Start()
{
    panel = &eng::RectTransform::Ensure(gameObject());
    // Forgetting the last area makes the first refresh see a change and apply it.
    lastSafeArea = eng::Rect{};
    RefreshSafeArea();
}

void SafeAreaController::RefreshSafeArea()
{
    const eng::Rect area = GetSafeArea();
    if (!(area == lastSafeArea)) {
        ApplySafeArea(area);
    }
}

eng::Rect SafeAreaController::GetSafeArea()
{
    const eng::Rect& reported = eng::SafeArea::screenSafeArea;
    // Without a usable reported area the whole screen is taken.
    if (reported.width <= 0.0f || reported.height <= 0.0f) {
        return {0.0f, 0.0f, static_cast<float>(eng::Screen::width), static_cast<float>(eng::Screen::height)};
    }
    return reported;
}

void SafeAreaController::ApplySafeArea(const eng::Rect& area)
{
    lastSafeArea = area;
    eng::RectTransform* rect = panel.Get();
    const float width = static_cast<float>(eng::Screen::width);
    const float height = static_cast<float>(eng::Screen::height);
    if (rect == nullptr || width <= 0.0f || height <= 0.0f) {
        return;
    }
    if (adjustBottomEdge) {
        // Anchors are fractions of the screen. On a 1000 by 2000 screen, an area at y 100 with
        // height 1800 gives 100 / 2000 = 0.05 here and 1900 / 2000 = 0.95 for the top.
        rect->anchorMin = {area.x / width, area.y / height};
    }
    if (adjustTopEdge) {
        rect->anchorMax = {(area.x + area.width) / width, (area.y + area.height) / height};
    }
}

}  // namespace Core::Menu
