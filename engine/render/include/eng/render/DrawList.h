#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Camera;
class Material;
class MaterialPropertyBlock;
class Mesh;
class PropertySheet;
class Renderer;
class Texture;

// The values every instance of an instanced draw carries: its matrix and
// the instanced properties "_Color", "_LightColor", "_ShadowColor" and
// "_MainTex_ST" (scale x, y, offset x, y).
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 lightColor{1.0f};
    glm::vec4 shadowColor{1.0f};
    glm::vec4 texST{1.0f, 1.0f, 0.0f, 0.0f};
};

// What one camera draws this frame. Renderers add their meshes in
// Renderer::Submit; the render system then sorts (queues ascending; opaque
// front to back, transparent back to front) and merges neighbours with the
// same mesh and material into one instanced draw. Meshes and materials must
// stay alive until the frame is drawn (the render system calls Submit and
// draws in the same call). Storage is reused from frame to frame.
class DrawList {
public:
    struct Item {
        const Mesh* mesh;
        const Material* material;
        // Block values that cannot be instanced; null when there are none.
        const PropertySheet* block;
        // Drawn instead of the material's "_MainTex" (sprites); null: the material's.
        const Texture* mainTexture;
        const Renderer* renderer;
        std::size_t firstInstance;
        std::size_t instanceCount;
        int queue;
        int sortingOrder;
        float depth;  // along the camera's view axis, world units
        // The largest half-extent of the mesh's bounds on screen, in pixels,
        // when the mesh has coarser details (0 otherwise): a draw of several
        // items uses the detail that fits the largest of them.
        float screenPixels;
    };

    // One mesh with the material's values, overridden by the block.
    void AddMesh(const Mesh& mesh, const glm::mat4& model, const Material& material,
                 const MaterialPropertyBlock* block = nullptr);
    // Several instances with their own values (particles, sprites), with
    // an optional texture in place of the material's "_MainTex" (items with
    // the same texture still share draws).
    void AddInstances(const Mesh& mesh, const Material& material, const InstanceData* instances,
                      std::size_t count, const MaterialPropertyBlock* block = nullptr,
                      const Texture* mainTexture = nullptr);
    // Instance values of a material overridden by a block (for AddInstances callers).
    static InstanceData MakeInstance(const glm::mat4& model, const Material& material,
                                     const MaterialPropertyBlock* block);

    const Camera& camera() const { return *m_camera; }
    const std::vector<Item>& items() const { return m_items; }
    const std::vector<InstanceData>& instances() const { return m_instances; }

    // Render system side.
    void Begin(const Camera& camera, const glm::mat4& worldToCamera);
    void SetCurrentRenderer(const Renderer* renderer, int sortingOrder);

private:
    float DepthOf(const glm::vec3& worldPoint) const;
    // The size on screen of `mesh` drawn with `model` (see Item::screenPixels).
    float ScreenPixels(const Mesh& mesh, const glm::mat4& model, float depth) const;

    const Camera* m_camera = nullptr;
    glm::mat4 m_worldToCamera{1.0f};
    // Pixels per world unit: at a depth of 1 (perspective) or anywhere (orthographic).
    float m_pixelsPerUnit = 0.0f;
    bool m_orthographic = false;
    const Renderer* m_renderer = nullptr;
    int m_sortingOrder = 0;
    std::vector<Item> m_items;
    std::vector<InstanceData> m_instances;
};

}  // namespace eng
