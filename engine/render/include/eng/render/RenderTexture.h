#pragma once

#include "eng/render/Texture.h"

#include <memory>

namespace eng {

// A texture cameras and image effects draw into. Fixed-size textures keep
// their size; screen-sized ones are the screen size divided by a divisor
// and follow it when the window is resized (the GPU copy is recreated and
// the content is lost). The GPU copy is released when the last owner drops
// the texture, or earlier with Release (it is made again on next use).
class RenderTexture : public Texture {
public:
    // Sizes below 1 become 1 (logged).
    RenderTexture(int width, int height, bool depthBuffer = true);
    ~RenderTexture() override;

    static std::shared_ptr<RenderTexture> Create(int width, int height, bool depthBuffer = true);
    static std::shared_ptr<RenderTexture> CreateScreenSized(int divisor = 1, bool depthBuffer = true);

    bool depthBuffer() const { return m_depthBuffer; }
    bool screenSized() const { return m_divisor > 0; }
    int screenDivisor() const { return m_divisor; }

    // Frees the GPU copy now.
    void Release();
    // True between the first draw into it (or Create) and Release.
    bool isCreated() const { return m_created; }

    // A texture from the pool of temporaries (image effects): the same size
    // and depth flag reuse a released one. Give it back with
    // ReleaseTemporary in the same frame; the pool frees what stayed unused
    // for a few frames. The pointer stays valid until released.
    static RenderTexture* GetTemporary(int width, int height, bool depthBuffer = false);
    static void ReleaseTemporary(RenderTexture* texture);
    static std::size_t TemporaryCount();  // pooled, in use or not

    // Called by the render system once per frame: resizes screen-sized
    // textures to the new screen size and ages the temporary pool.
    static void UpdateAll(int screenWidth, int screenHeight);
    // Frees every pooled temporary (render system shutdown).
    static void ClearTemporaries();

    // Back end side: the GPU copy exists.
    void MarkCreated() const { m_created = true; }

private:
    bool m_depthBuffer;
    mutable bool m_created = false;
    int m_divisor = 0;
};

}  // namespace eng
