#pragma once

// What every window test does the same way: open a hidden window that may
// fall back to an off-screen surface, and keep a drawn picture as a PNG in
// PINBLOOM_SCREENSHOT_DIR when that is set (for a person to look at).
#include "eng/render/PngWriter.h"
#include "eng/render/Window.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace pbshot {

// False when no OpenGL 3.3 context opens (the caller skips its test).
inline bool OpenHiddenWindow(eng::Window& window, int width, int height)
{
    eng::WindowOptions options;
    options.allowOffscreen = true;
    options.hidden = true;
    options.width = width;
    options.height = height;
    options.resizable = false;
    options.vsync = false;
    return window.Open(options);
}

// Writes the picture (RGBA rows from the bottom) as <name>.png when asked to.
inline void KeepPicture(const std::string& name, const std::vector<std::uint8_t>& rgba, int width, int height)
{
    if (const char* dir = std::getenv("PINBLOOM_SCREENSHOT_DIR"); dir != nullptr) {
        eng::PngWriter::Write(std::filesystem::path(dir) / (name + ".png"), rgba, width, height, true);
    }
}

}  // namespace pbshot
