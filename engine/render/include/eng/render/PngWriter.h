#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace eng {

// RGBA8 pixels to a PNG image (8-bit RGBA, no interlace), compressed with
// zlib. Pixels are rows of width * 4 bytes; bottomUp says the first row is
// the picture's lowest (what ReadScreenPixels gives), so it is flipped.
class PngWriter {
public:
    // Empty (logged) when the size is not positive or does not match the buffer.
    static std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> rgba, int width, int height,
                                            bool bottomUp);
    // Writes to a temporary file next to the path and renames it over the
    // path, so a failed write leaves an older file whole. False (logged) on
    // bad input or a write error.
    static bool Write(const std::filesystem::path& path, std::span<const std::uint8_t> rgba, int width,
                      int height, bool bottomUp);
};

}  // namespace eng
