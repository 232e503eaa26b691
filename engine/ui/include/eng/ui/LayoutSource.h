#pragma once

namespace eng {

// What an element asks of a layout group along one axis, in canvas units:
// at least min, ideally preferred, and a share of the space left over in
// proportion to flexible (0: none).
struct LayoutSizes {
    float min = 0.0f;
    float preferred = 0.0f;
    float flexible = 0.0f;
};

// A component that has an opinion about its element's size (text, images,
// layout groups, layout elements). The layout pass calls CalculateLayout
// children first, x before y, so a height may depend on the width the
// parent has just set. Main thread only.
class LayoutSource {
public:
    virtual ~LayoutSource() = default;
    virtual LayoutSizes CalculateLayout(int axis) = 0;
};

}  // namespace eng
