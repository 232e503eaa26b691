#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace eng {

class Camera;
class RectTransform;

enum class CanvasRenderMode {
    ScreenSpaceOverlay,  // drawn over every camera, world units are screen pixels
    WorldSpace,          // a flat panel placed in the world by its transform
};

enum class CanvasScaleMode {
    ConstantPixelSize,    // one canvas unit is constantScaleFactor pixels
    ScaleWithScreenSize,  // the reference resolution is stretched to the screen
};

// The root of a tree of screen elements. It needs a RectTransform on its
// object (added when missing). A screen-space canvas covers the screen: each
// layout pass sets its size to the screen size divided by the scale factor
// and places its transform so that world units are screen pixels from the
// lower-left corner. With ScaleWithScreenSize the scale factor blends the
// width ratio and the height ratio to the reference resolution
// geometrically: 0 follows the width, 1 the height. A world-space canvas
// keeps the size and pose it is given; pointer hits on it go through
// worldCamera. Canvases draw in ascending sortingOrder (ties: enabling
// order). Only a canvas without a canvas above it is processed; a canvas
// component deeper in a tree is ignored. Main thread only.
class Canvas : public Component {
public:
    ENG_COMPONENT(Canvas)
    static void Describe(TypeBuilder<Canvas>& t);  // UiTypes.cpp

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;
    float constantScaleFactor = 1.0f;
    int sortingOrder = 0;
    Handle<Camera> worldCamera;

    Canvas() = default;
    Canvas(const Canvas& other);
    ~Canvas() override;

    // Screen pixels per canvas unit, from the latest layout pass (or UpdateScale).
    float scaleFactor() const { return m_scaleFactor; }
    // Scale factor for a screen size under the current settings.
    float ComputeScaleFactor(int screenWidth, int screenHeight) const;
    // Applies the scale factor, size and placement for a screen size
    // (screen-space canvases only; world-space ones are left as they are).
    void UpdateScale(int screenWidth, int screenHeight);

    RectTransform& rectTransform() const;

    // Enabled root canvases in enabling order (UiSystem sorts them for drawing).
    static const std::vector<Canvas*>& All();
    std::uint64_t enableOrder() const { return m_enableOrder; }
    // True when drawn before the other one.
    static bool DrawsBefore(const Canvas* a, const Canvas* b);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_scaleFactor = 1.0f;
    bool m_registered = false;
    std::uint64_t m_enableOrder = 0;
};

}  // namespace eng
