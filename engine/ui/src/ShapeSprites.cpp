#include "eng/ui/ShapeSprites.h"

#include "eng/render/Sprite.h"
#include "eng/render/Texture2D.h"

#include <glm/glm.hpp>

#include <algorithm>

namespace eng::ShapeSprites {

namespace {

const Color kClear{1.0f, 1.0f, 1.0f, 0.0f};

}  // namespace

std::shared_ptr<Sprite> Draw(int size, const std::function<Color(float u, float v)>& colourAt)
{
    auto texture = std::make_shared<Texture2D>(size, size);
    constexpr int kSamples = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec4 sum{0.0f};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) / size;
                    const float v = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) / size;
                    const Color c = colourAt(u, v);
                    sum += glm::vec4(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
                }
            }
            sum /= static_cast<float>(kSamples * kSamples);
            const float a = sum.a;
            texture->SetPixel(x, y, a > 0.0f ? Color{sum.r / a, sum.g / a, sum.b / a, a} : kClear);
        }
    }
    texture->Apply();
    return Sprite::Create(texture);
}

const std::shared_ptr<Sprite>& RoundedRect()
{
    static const std::shared_ptr<Sprite> sprite = Draw(96, [](float u, float v) {
        constexpr float r = 32.0f / 96.0f;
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

}  // namespace eng::ShapeSprites
