/*
 * Gives each texture a size and a GPU resource id and counts live textures; destruction queues the
 * id's release, and a size change is followed by Touch.
 */
#include "eng/render/Texture.h"

#include "GpuResources.h"

namespace eng {

namespace {
std::size_t g_liveTextures = 0;
}

Texture::Texture(int width, int height)
    : m_width(width), m_height(height), m_resourceId(GpuResources::NextId())
{
    ++g_liveTextures;
}

Texture::~Texture()
{
    --g_liveTextures;
    GpuResources::QueueRelease(GpuKind::Texture, m_resourceId);
}

std::size_t Texture::LiveCount()
{
    return g_liveTextures;
}

void Texture::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
    Touch();
}

}  // namespace eng
