/*
 * Keeps a texture's pixels in memory as four bytes each, red, green, blue and alpha, row after
 * row. The buffer always holds width x height x 4 bytes, and the bulk setters refuse input of
 * another size. The pixel setters do not call Apply themselves; as Solid shows, it comes after the
 * writes.
 */
#include "eng/render/Texture2D.h"

#include "eng/core/Log.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

int CheckedSize(int value, const char* what)
{
    if (value < 1) {
        LogWarning("render", Str("texture ", what, " ", value, " is below 1; using 1"));
        return 1;
    }
    return value;
}

std::uint8_t ToByte(float v)
{
    // Values outside 0..1 are clamped first, then rounded to nearest: 0.5 gives 127.5 and so 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Texture2D::Texture2D(int width, int height)
    : Texture(CheckedSize(width, "width"), CheckedSize(height, "height"))
{
    // The size is read back through this-> because the parameters of the same names are the
    // unchecked ones.
    m_pixels.assign(static_cast<std::size_t>(this->width()) * static_cast<std::size_t>(this->height()) * 4,
                    0);
}

std::shared_ptr<Texture2D> Texture2D::Solid(const Color& color)
{
    auto t = std::make_shared<Texture2D>(1, 1);
    t->SetPixel(0, 0, color);
    t->Apply();
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::White()
{
    // Built on first use and shared by all callers, so painting on it would change it for
    // everyone.
    static const std::shared_ptr<Texture2D> white = [] {
        auto t = Solid(Color::White());
        t->SetName("White");
        return t;
    }();
    return white;
}

Color Texture2D::GetPixel(int x, int y) const
{
    // Reads outside the texture return the nearest edge pixel, while SetPixel ignores such
    // coordinates.
    x = std::clamp(x, 0, width() - 1);
    y = std::clamp(y, 0, height() - 1);
    // In a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) +
                                       static_cast<std::size_t>(x)) *
                                      4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, const Color& c)
{
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return;
    }
    std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) +
                                 static_cast<std::size_t>(x)) *
                                4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

bool Texture2D::SetPixels(const std::vector<Color>& pixels)
{
    // On a mismatch nothing is written, so the old pixels stay whole.
    if (pixels.size() * 4 != m_pixels.size()) {
        LogError("render", Str("texture '", name(), "': ", pixels.size(), " pixels given for ", width(), "x",
                               height()));
        return false;
    }
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        m_pixels[i * 4 + 0] = ToByte(pixels[i].r);
        m_pixels[i * 4 + 1] = ToByte(pixels[i].g);
        m_pixels[i * 4 + 2] = ToByte(pixels[i].b);
        m_pixels[i * 4 + 3] = ToByte(pixels[i].a);
    }
    return true;
}

bool Texture2D::SetPixels32(const std::uint8_t* rgba, std::size_t byteCount)
{
    // The byte count must match exactly; a partial update is not possible.
    if (rgba == nullptr || byteCount != m_pixels.size()) {
        LogError("render",
                 Str("texture '", name(), "': ", byteCount, " bytes given for ", width(), "x", height()));
        return false;
    }
    std::copy(rgba, rgba + byteCount, m_pixels.begin());
    return true;
}

void Texture2D::Reinitialize(int w, int h)
{
    w = CheckedSize(w, "width");
    h = CheckedSize(h, "height");
    SetSize(w, h);
    // The old contents are not rescaled: every pixel becomes zero in all four channels.
    m_pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
}

}  // namespace eng
