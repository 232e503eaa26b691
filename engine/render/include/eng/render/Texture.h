#pragma once

#include <cstdint>
#include <string>

namespace eng {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

// Base of everything a material can sample. Pixel data and size live on the
// CPU; the GL back end mirrors them lazily and frees its copy when the
// texture dies. Owned through std::shared_ptr; main thread only.
class Texture {
public:
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    // Identity for the back end's caches; never reused in a process.
    std::uint64_t resourceId() const { return m_resourceId; }
    // Counts changes of size or content the back end has to mirror.
    std::uint32_t version() const { return m_version; }

    // Textures alive right now (leak checks in tests).
    static std::size_t LiveCount();

protected:
    Texture(int width, int height);
    void SetSize(int width, int height);
    void Touch() { ++m_version; }

private:
    int m_width;
    int m_height;
    std::string m_name;
    std::uint64_t m_resourceId;
    std::uint32_t m_version = 1;
};

}  // namespace eng
