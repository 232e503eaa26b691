/*
 * Draws simple interface shapes and a pointing hand in code and hands them out as sprites. A
 * colour function over 0..1 coordinates is sampled into a texture, which is then wrapped in a
 * sprite. The hand is built from signed distances that are compared in a fixed order to choose
 * outline, skin, cuff or shade. Built-in shapes are drawn on first use and then shared, and Named
 * finds them by string.
 */
#include "eng/ui/ShapeSprites.h"

#include "eng/render/Sprite.h"
#include "eng/render/Texture2D.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace eng::ShapeSprites {

namespace {

// White rather than black, so that filtering across a shape's edge brings in no dark fringe.
const Color kClear{1.0f, 1.0f, 1.0f, 0.0f};

// Averages a 4 by 4 grid of samples per pixel for smooth edges. colourAt runs 16 times per pixel,
// or 147456 times for size 96.
std::shared_ptr<Texture2D> DrawTexture(int size, const std::function<Color(float u, float v)>& colourAt)
{
    auto texture = std::make_shared<Texture2D>(size, size);
    constexpr int kSamples = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec4 sum{0.0f};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float u =
                        (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) / size;
                    const float v =
                        (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) / size;
                    const Color c = colourAt(u, v);
                    // Colour is weighted by alpha so that clear samples don't tint the average.
                    // With 8 of 16 samples white and the rest clear, dividing by a below gives
                    // pure white at alpha 0.5.
                    sum += glm::vec4(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
                }
            }
            sum /= static_cast<float>(kSamples * kSamples);
            const float a = sum.a;
            texture->SetPixel(x, y, a > 0.0f ? Color{sum.r / a, sum.g / a, sum.b / a, a} : kClear);
        }
    }
    texture->Apply();
    return texture;
}

// Signed distances (negative inside) of the hand's parts, in 0..1 of the picture.
float Capsule(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, float radius)
{
    const glm::vec2 pa = p - a;
    const glm::vec2 ba = b - a;
    // Nearest point on the segment, 0 at a and 1 at b; the clamp makes the ends round. a and b
    // must differ, or this divides by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

float RoundBox(const glm::vec2& p, const glm::vec2& centre, const glm::vec2& half, float radius)
{
    // half includes the rounded corners: the box is shrunk by radius here and grown again by the
    // subtraction below.
    const glm::vec2 q = glm::abs(p - centre) - half + radius;
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

constexpr int kHandPixels = 192;
constexpr float kHandPixelsPerUnit = 100.0f;
constexpr float kLine = 0.026f;
constexpr float kFingerRadius = 0.082f;
constexpr float kFingerX = 0.40f;

// A pointing hand whose index fingertip is at (kFingerX, tipY): palm, three
// curled fingers across it, a thumb on the left, a cuff at the wrist. The
// outline goes round the whole and between the parts; a pressed hand has a
// ring around the fingertip.
Color HandColour(const glm::vec2& p, float tipY, bool ring)
{
    const Color outline = Color::FromHex(0x2E3440);
    const Color skin = Color::White();
    const Color shade = Color::FromHex(0xE4E8EE);
    const Color cuff = Color::FromHex(0x3C8DE0);
    const glm::vec2 tip{kFingerX, tipY};
    // The capsule's end centre lies one radius below the tip, so the finger's top touches tipY:
    // 0.93 - 0.082 = 0.848.
    const float finger = Capsule(p, tip - glm::vec2(0.0f, kFingerRadius), {kFingerX, 0.50f}, kFingerRadius);
    const float palm = RoundBox(p, {0.52f, 0.34f}, {0.21f, 0.18f}, 0.09f);
    const std::array<float, 3> curled = {
        Capsule(p, {0.50f, 0.44f}, {0.70f, 0.44f}, 0.062f),
        Capsule(p, {0.50f, 0.325f}, {0.69f, 0.325f}, 0.06f),
        Capsule(p, {0.50f, 0.215f}, {0.66f, 0.215f}, 0.056f),
    };
    const float thumb = Capsule(p, {0.40f, 0.28f}, {0.25f, 0.42f}, 0.066f);
    const float wrist = RoundBox(p, {0.52f, 0.10f}, {0.17f, 0.065f}, 0.05f);
    // The smallest distance is the distance to the union of the parts, so the outer outline
    // ignores the joints.
    float hand = std::min({finger, palm, thumb, wrist});
    for (const float d : curled) {
        hand = std::min(hand, d);
    }
    if (hand > kLine) {
        if (ring) {
            // The ring covers distances 0.128 to 0.172 from the fingertip. It is tested only
            // outside the hand's outline, so the hand appears in front of it.
            const float r = std::abs(glm::length(p - tip) - 0.15f);
            if (r < 0.022f) {
                return cuff;
            }
        }
        return kClear;
    }
    if (hand > 0.0f) {
        return outline;
    }
    // Lines inside: where a curled finger, the thumb or the cuff meets the palm.
    const float half = kLine * 0.5f;
    for (const float d : curled) {
        // Half the line width on either side of the part's edge gives inner lines as thick as the
        // outer outline.
        if (std::abs(d) < half && palm < 0.0f) {
            return outline;
        }
    }
    if (std::abs(thumb) < half && palm < 0.0f) {
        return outline;
    }
    // The cuff shows only where the palm doesn't cover it, with a line along the palm's edge.
    if (wrist < 0.0f && palm >= 0.0f) {
        return std::abs(palm) < half ? outline : cuff;
    }
    // A soft shade on the lower right of each part keeps the hand from reading flat.
    const float shadeBand = 0.035f;
    // Besides the finger's right-hand strip, this holds for points outside the finger, so curled
    // fingertips sticking out past the palm's right side are shaded too.
    if (finger > -shadeBand && p.x > kFingerX && palm > 0.0f) {
        return shade;
    }
    return skin;
}

std::shared_ptr<Sprite> HandSprite(float tipY, bool ring)
{
    auto texture = DrawTexture(kHandPixels, [tipY, ring](float u, float v) {
        return HandColour({u, v}, tipY, ring);
    });
    const float size = static_cast<float>(kHandPixels);
    // The fingertip is the pivot, so the sprite is placed by the point it indicates, and both
    // hands fit the same spot despite different tip heights.
    return std::make_shared<Sprite>(texture, Rect{0.0f, 0.0f, size, size}, glm::vec2(kFingerX, tipY),
                                    kHandPixelsPerUnit);
}

}  // namespace

std::shared_ptr<Sprite> Draw(int size, const std::function<Color(float u, float v)>& colourAt)
{
    return Sprite::Create(DrawTexture(size, colourAt));
}

const std::shared_ptr<Sprite>& RoundedRect()
{
    // Drawn on the first call and kept for the rest of the program; callers share this one sprite.
    static const std::shared_ptr<Sprite> sprite = Draw(96, [](float u, float v) {
        constexpr float r = 32.0f / 96.0f;
        // How far the point lies into a corner zone, zero in the middle. At u = v = 0.1 both are
        // about 0.233 and the squares add to 0.109, within r * r = 0.111; at 0.05 they add to
        // 0.161 and the point is clear.
        const float dx = std::max({r - u, u - (1.0f - r), 0.0f});
        const float dy = std::max({r - v, v - (1.0f - r), 0.0f});
        return dx * dx + dy * dy <= r * r ? Color::White() : kClear;
    });
    return sprite;
}

const std::shared_ptr<Sprite>& Circle()
{
    static const std::shared_ptr<Sprite> sprite = Draw(128, [](float u, float v) {
        const float dx = u - 0.5f;
        const float dy = v - 0.5f;
        return dx * dx + dy * dy <= 0.25f ? Color::White() : kClear;
    });
    return sprite;
}

const std::shared_ptr<Sprite>& GuideHand()
{
    static const std::shared_ptr<Sprite> sprite = HandSprite(0.93f, false);
    return sprite;
}

const std::shared_ptr<Sprite>& GuideHandPressed()
{
    static const std::shared_ptr<Sprite> sprite = HandSprite(0.80f, true);
    return sprite;
}

namespace {

struct NamedShape {
    std::string_view name;
    // A function rather than a sprite, so listing a shape here doesn't draw it.
    const std::shared_ptr<Sprite>& (*draw)();
};

constexpr std::array<NamedShape, 4> kNamed = {{
    {"RoundedRect", &RoundedRect},
    {"Circle", &Circle},
    {"GuideHand", &GuideHand},
    {"GuideHandPressed", &GuideHandPressed},
}};

}  // namespace

// The match is exact, including case; an unknown name gives null.
std::shared_ptr<Sprite> Named(std::string_view name)
{
    for (const NamedShape& shape : kNamed) {
        if (shape.name == name) {
            return shape.draw();
        }
    }
    return nullptr;
}

}  // namespace eng::ShapeSprites
