/*
 * Makes off-screen textures in three ways: at a fixed size, at a fraction of the screen, and as
 * pooled temporaries. Screen-sized ones are listed by raw pointer while a shared_ptr owns them,
 * and the destructor takes them off that list. Temporaries belong to the pool, which lends raw
 * pointers between GetTemporary and ReleaseTemporary. UpdateAll serves both lists and counts each
 * call as one frame: it resizes the listed textures, then ages and frees idle temporaries.
 */
#include "eng/render/RenderTexture.h"

#include "eng/core/Log.h"
#include "eng/render/Screen.h"

#include "GpuResources.h"

#include <algorithm>
#include <vector>

namespace eng {

namespace {

int CheckedSize(int value)
{
    if (value < 1) {
        LogWarning("render", Str("render texture size ", value, " is below 1; using 1"));
        return 1;
    }
    return value;
}

std::vector<RenderTexture*>& ScreenSized()
{
    static std::vector<RenderTexture*> list;
    return list;
}

struct PoolEntry {
    std::unique_ptr<RenderTexture> texture;
    bool inUse = false;
    // UpdateAll calls in a row that found the entry free; GetTemporary sets it back to 0.
    int idleFrames = 0;
};

std::vector<PoolEntry>& Pool()
{
    static std::vector<PoolEntry> pool;
    return pool;
}

// A pooled temporary unused for this many frames is freed.
constexpr int kTemporaryIdleFrames = 3;

}  // namespace

RenderTexture::RenderTexture(int width, int height, bool depthBuffer)
    : Texture(CheckedSize(width), CheckedSize(height)), m_depthBuffer(depthBuffer)
{
}

RenderTexture::~RenderTexture()
{
    // CreateScreenSized gives m_divisor a value of at least 1. A destroyed texture left in the
    // list would have UpdateAll follow a dangling pointer.
    if (m_divisor > 0) {
        std::erase(ScreenSized(), this);
    }
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, bool depthBuffer)
{
    auto t = std::make_shared<RenderTexture>(width, height, depthBuffer);
    t->m_created = true;
    return t;
}

std::shared_ptr<RenderTexture> RenderTexture::CreateScreenSized(int divisor, bool depthBuffer)
{
    if (divisor < 1) {
        LogWarning("render", Str("screen-sized render texture divisor ", divisor, " is below 1; using 1"));
        divisor = 1;
    }
    // Integer division rounds down and max keeps one pixel: a screen height of 1080 with divisor 4
    // gives 270, and a height of 0 gives 1.
    auto t = std::make_shared<RenderTexture>(std::max(1, Screen::width / divisor),
                                             std::max(1, Screen::height / divisor), depthBuffer);
    t->m_divisor = divisor;
    t->m_created = true;
    ScreenSized().push_back(t.get());
    return t;
}

void RenderTexture::Release()
{
    // Clearing m_created makes a second call do nothing, so the same id is not queued twice.
    if (m_created) {
        GpuResources::QueueRelease(GpuKind::Texture, resourceId());
        m_created = false;
        Touch();
    }
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, bool depthBuffer)
{
    width = std::max(1, width);
    height = std::max(1, height);
    // Reuse needs an exact match of size and depth buffer. The returned pointer survives growth of
    // the vector, since entries hold their texture by unique_ptr.
    for (auto& e : Pool()) {
        if (!e.inUse && e.texture->width() == width && e.texture->height() == height &&
            e.texture->depthBuffer() == depthBuffer) {
            e.inUse = true;
            e.idleFrames = 0;
            return e.texture.get();
        }
    }
    PoolEntry entry;
    entry.texture = std::make_unique<RenderTexture>(width, height, depthBuffer);
    entry.texture->SetName("Temporary");
    entry.texture->m_created = true;
    entry.inUse = true;
    Pool().push_back(std::move(entry));
    return Pool().back().texture.get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture)
{
    for (auto& e : Pool()) {
        if (e.texture.get() == texture) {
            e.inUse = false;
            return;
        }
    }
    if (texture != nullptr) {
        LogWarning("render", "ReleaseTemporary of a texture that is not a temporary; ignored");
    }
}

std::size_t RenderTexture::TemporaryCount()
{
    return Pool().size();
}

void RenderTexture::UpdateAll(int screenWidth, int screenHeight)
{
    for (RenderTexture* t : ScreenSized()) {
        int w = std::max(1, screenWidth / t->m_divisor);
        int h = std::max(1, screenHeight / t->m_divisor);
        if (w != t->width() || h != t->height()) {
            t->SetSize(w, h);
        }
    }
    auto& pool = Pool();
    for (auto& e : pool) {
        e.idleFrames = e.inUse ? 0 : e.idleFrames + 1;
    }
    // With the limit at 3, a released texture outlives three calls and is freed by the fourth,
    // when idleFrames reaches 4.
    std::erase_if(pool, [](const PoolEntry& e) { return !e.inUse && e.idleFrames > kTemporaryIdleFrames; });
}

void RenderTexture::ClearTemporaries()
{
    // Entries in use go too, so no pointer from GetTemporary may be used afterwards.
    Pool().clear();
}

}  // namespace eng
