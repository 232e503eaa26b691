#pragma once

#include "GpuResources.h"
#include "RenderBackend.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class Shader;

// OpenGL 3.3 core on the context that is current when it is made (the
// window's). Meshes, textures, render targets and programs are mirrored
// lazily by resource id and version. Main thread only.
class GlBackend : public RenderBackend {
public:
    GlBackend();
    ~GlBackend() override;

    // Checks the context version; false (logged) below 3.3.
    bool Initialise();

    bool isNull() const override { return false; }
    void BeginFrame(int screenWidth, int screenHeight) override;
    void SetTarget(RenderTexture* target, const Rect& pixelRect) override;
    void Clear(bool color, bool depth, const Color& clearColor) override;
    void SetView(const ViewState& view) override;
    void Draw(const Batch& batch) override;
    bool BeginShadows(const glm::mat4& lightViewProj) override;
    void DrawShadowCaster(const Batch& batch) override;
    void EndShadows() override;
    void Blit(Texture& source, RenderTexture* destination, const Rect& pixelRect,
              const Material& material) override;
    bool ReadPixels(RenderTexture* source, std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    void DrawOverlay(std::span<const OverlayVertex> vertices, std::span<const std::uint32_t> indices,
                     std::span<const OverlayRun> runs) override;
    void EndFrame() override;

private:
    struct Uniform {
        int propertyId;
        int location;
        unsigned int glType;
        int unit;  // samplers
    };
    struct Program {
        unsigned int id = 0;
        bool ok = false;
        std::vector<Uniform> uniforms;
        int viewProj = -1, view = -1, lightDir = -1, lightColor = -1, ambient = -1, shadowsOn = -1,
            shadowMap = -1, lightViewProj = -1, shadowStrength = -1, time = -1;
        int shadowUnit = -1;
    };
    struct MeshGpu {
        unsigned int vao = 0, vbo = 0, ibo = 0;
        std::uint32_t version = 0;
        int indexCount = 0;
    };
    struct TextureGpu {
        unsigned int texture = 0, fbo = 0, depth = 0;
        std::uint32_t version = 0;
        int width = 0, height = 0;
    };

    Program& GetProgram(const Shader& shader);
    MeshGpu* GetMesh(const Mesh& mesh);
    TextureGpu* GetTexture(const Texture& texture);
    void BindTarget(RenderTexture* target);
    void ApplyState(const Shader& shader, bool shadowPass);
    void SetUniforms(Program& p, const Material& material, const PropertySheet* block,
                     const Texture* mainTexOverride);
    // Draws the batch's instances of its mesh with the program in use.
    void DrawMesh(const Batch& batch);
    void FreeMesh(MeshGpu& m);
    void FreeTexture(TextureGpu& t);
    bool PrepareOverlay();
    static bool UsesStencil(std::span<const OverlayRun> runs);
    bool HasScreenStencil();
    // False when the run draws nothing at all.
    bool SetOverlayStencil(const OverlayRun& run, bool stencil);
    void BindSampled(const Texture& texture, unsigned int unit);

    std::unordered_map<std::uint64_t, Program> m_programs;
    std::unordered_map<std::uint64_t, MeshGpu> m_meshes;
    std::unordered_map<std::uint64_t, TextureGpu> m_textures;
    std::vector<GpuRelease> m_releases;
    std::vector<float> m_scratch;
    unsigned int m_instanceVbo = 0;
    unsigned int m_shadowFbo = 0, m_shadowDepth = 0;
    int m_shadowSize = 0;
    bool m_inShadowPass = false;
    unsigned int m_shadowProgram = 0;
    ViewState m_view;
    glm::mat4 m_shadowViewProj{1.0f};
    int m_screenWidth = 1, m_screenHeight = 1;
    Rect m_viewport;
    int m_shadowId = -1;
    // Screen overlay: its program (0 until first use; -1 location when it failed) and buffers.
    unsigned int m_overlayProgram = 0, m_overlayVao = 0, m_overlayVbo = 0, m_overlayIbo = 0;
    int m_overlayProjection = -1;
    int m_overlayAlphaClip = -1;
    int m_screenStencilBits = -1;  // -1 until asked
    bool m_overlayFailed = false;
};

}  // namespace eng
