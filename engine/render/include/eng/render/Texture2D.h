#pragma once

#include "eng/render/Color.h"
#include "eng/render/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

// A texture of RGBA8 pixels kept on the CPU, rows from the bottom up (row 0
// is the lowest, as texture coordinate v = 0).
class Texture2D : public Texture {
public:
    // Sizes below 1 become 1 (logged); all pixels start transparent black.
    Texture2D(int width, int height);

    static std::shared_ptr<Texture2D> Solid(const Color& color);
    // A shared 1x1 opaque white texture: what an unset texture slot samples.
    static const std::shared_ptr<Texture2D>& White();

    Color GetPixel(int x, int y) const;               // clamped to the edges
    void SetPixel(int x, int y, const Color& color);  // outside: ignored
    // Whole-texture writes; a buffer of the wrong length is refused (logged).
    bool SetPixels(const std::vector<Color>& pixels);
    bool SetPixels32(const std::uint8_t* rgba, std::size_t byteCount);
    // Resizes (content cleared).
    void Reinitialize(int width, int height);
    // Makes the latest pixel writes visible to the GPU copy.
    void Apply() { Touch(); }

    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }

private:
    std::vector<std::uint8_t> m_pixels;
};

}  // namespace eng
