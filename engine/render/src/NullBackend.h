/*
 * Lets the renderer run without a graphics device by answering the backend calls with empty bodies
 * or fixed results. Only SetTarget and Blit have an effect, on the render texture they are given.
 */
#pragma once

#include "RenderBackend.h"

namespace eng {

// Headless: every call is accepted and nothing is drawn.
class NullBackend : public RenderBackend {
public:
    bool isNull() const override { return true; }
    void BeginFrame(int, int) override {}
    void SetTarget(RenderTexture* target, const Rect& pixelRect) override;
    void Clear(bool, bool, const Color&) override {}
    void SetView(const ViewState&) override {}
    void Draw(const Batch&) override {}
    // Reports success, so a caller may go on to submit casters, which are ignored.
    bool BeginShadows(const glm::mat4&) override { return true; }
    void DrawShadowCaster(const Batch&) override {}
    void EndShadows() override {}
    void Blit(Texture&, RenderTexture* destination, const Rect& pixelRect, const Material&) override;
    // False means no pixels; the output arguments are left untouched.
    bool ReadPixels(RenderTexture*, std::vector<std::uint8_t>&, int&, int&) override { return false; }
    void DrawOverlay(std::span<const OverlayVertex>, std::span<const std::uint32_t>,
                     std::span<const OverlayRun>) override
    {
    }
    void EndFrame() override {}
};

}  // namespace eng
