#pragma once

#include "eng/render/Color.h"

#include <functional>
#include <memory>
#include <string_view>

namespace eng {

class Sprite;

// Pictures of simple shapes drawn in code for interface images, smoothed by
// 4 x 4 samples per pixel. Main thread only (textures are made on it).
namespace ShapeSprites {
// A square texture of `size` pixels whose colour at (u, v), both 0..1 from
// the lower-left corner, is colourAt's; a clear colour leaves it transparent.
std::shared_ptr<Sprite> Draw(int size, const std::function<Color(float u, float v)>& colourAt);
// White, 96 pixels with 32-pixel round corners: meant to be sliced with a
// border of 32 so any size keeps the corner radius. Drawn once per process.
const std::shared_ptr<Sprite>& RoundedRect();
// A white disc. Drawn once per process.
const std::shared_ptr<Sprite>& Circle();
// The guide's cartoon hand: white, with a dark outline and a blue cuff,
// pointing up with its index finger. The pivot is the fingertip, so the
// hand's object stands where it points. About 1.9 units tall; drawn once.
const std::shared_ptr<Sprite>& GuideHand();
// The same hand pressing: the finger shortened as if pushed into the screen
// and a ring around the fingertip (the pivot). Drawn once.
const std::shared_ptr<Sprite>& GuideHandPressed();
// The pictures above by name, for data files that give a sprite by key:
// "RoundedRect", "Circle", "GuideHand", "GuideHandPressed". Null for any
// other name.
std::shared_ptr<Sprite> Named(std::string_view name);
}  // namespace ShapeSprites

}  // namespace eng
