/*
 * Collects one camera's draws as items, each pointing at a run of per-instance data in one shared
 * array. Begin must come first: it stores the view and the pixel scale that the Add calls use for
 * depth and screen size. SetCurrentRenderer then stamps the items that follow. AddMesh records a
 * single instance, AddInstances a whole run under one item. Nothing is drawn or sorted here; the
 * items carry the queue, sorting order and depth for that.
 */
#include "eng/render/DrawList.h"

#include "eng/render/Camera.h"
#include "eng/render/Material.h"
#include "eng/render/MaterialPropertyBlock.h"
#include "eng/render/Mesh.h"
#include "eng/render/Shader.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

constexpr std::size_t kInitialItems = 1024;
constexpr std::size_t kInitialInstances = 2048;

// These four properties travel in InstanceData, so a property block that sets only them needs no
// uniforms of its own.
struct InstancedIds {
    int color = Shader::PropertyToID("_Color");
    int light = Shader::PropertyToID("_LightColor");
    int shadow = Shader::PropertyToID("_ShadowColor");
    int st = Shader::PropertyToID("_MainTex_ST");
};

const InstancedIds& Ids()
{
    static const InstancedIds ids;
    return ids;
}

// Whether the block holds a value the draw must set as a uniform: one of a
// name the material's shader declares and that no instance attribute carries.
bool HasNonInstanced(const MaterialPropertyBlock* block, const Material& material)
{
    if (block == nullptr) {
        return false;
    }
    const InstancedIds& ids = Ids();
    const Shader* shader = material.shader().get();
    for (const auto& e : block->sheet().entries()) {
        // A material without a shader cannot say what it reads, so each other value then counts as
        // needed.
        if (e.id != ids.color && e.id != ids.light && e.id != ids.shadow && e.id != ids.st &&
            (shader == nullptr || shader->ReadsUniform(e.id))) {
            return true;
        }
    }
    return false;
}

}  // namespace

void DrawList::Begin(const Camera& camera, const glm::mat4& worldToCamera)
{
    m_camera = &camera;
    m_worldToCamera = worldToCamera;
    const float pixelHeight = camera.pixelRect().height;
    m_orthographic = camera.orthographic;
    // Pixels per world unit, in perspective at distance 1. With 1000 pixels of height,
    // orthographic size 5 gives 100, and a 90 degree field of view gives 500.
    m_pixelsPerUnit = m_orthographic
                          ? pixelHeight / (2.0f * std::max(camera.orthographicSize, 1e-6f))
                          : pixelHeight / (2.0f * std::tan(glm::radians(camera.fieldOfView) * 0.5f));
    // Clearing keeps the capacity, so later frames reuse the memory.
    m_items.clear();
    m_instances.clear();
    if (m_instances.capacity() == 0) {
        // Room for a busy level's draws from the first frame: the lists
        // never grow in the middle of play on the levels we ship.
        m_items.reserve(kInitialItems);
        m_instances.reserve(kInitialInstances);
    }
    m_renderer = nullptr;
    m_sortingOrder = 0;
}

void DrawList::SetCurrentRenderer(const Renderer* renderer, int sortingOrder)
{
    // Holds for all items added until the next call or the next Begin, which resets it to no
    // renderer and order 0.
    m_renderer = renderer;
    m_sortingOrder = sortingOrder;
}

float DrawList::DepthOf(const glm::vec3& p) const
{
    // View space looks along -z, so the negation makes depth positive ahead of the camera.
    return -(m_worldToCamera * glm::vec4(p, 1.0f)).z;
}

InstanceData DrawList::MakeInstance(const glm::mat4& model, const Material& material,
                                    const MaterialPropertyBlock* block)
{
    const InstancedIds& ids = Ids();
    // A value in the block wins over the material's, separately for each property.
    auto pick = [&](int id) -> glm::vec4 {
        if (block != nullptr) {
            if (const PropertyValue* v = block->sheet().Find(id)) {
                return v->vector;
            }
        }
        return material.GetVector(id);
    };
    InstanceData d;
    d.model = model;
    d.color = pick(ids.color);
    d.lightColor = pick(ids.light);
    d.shadowColor = pick(ids.shadow);
    d.texST = pick(ids.st);
    return d;
}

float DrawList::ScreenPixels(const Mesh& mesh, const glm::mat4& model, float depth) const
{
    const glm::vec3 e = mesh.bounds().extents;
    // The lengths of the first three columns are the scales along the axes; the largest gives a
    // cautious size for uneven scaling.
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    const float units = std::max({e.x, e.y, e.z}) * scale;
    if (m_orthographic) {
        // An orthographic view shows things equally large at any distance, so depth plays no part.
        return units * m_pixelsPerUnit;
    }
    // Reaching the camera plane: as large as it gets.
    return depth > 1e-4f ? units * m_pixelsPerUnit / depth : std::numeric_limits<float>::max();
}

void DrawList::AddMesh(const Mesh& mesh, const glm::mat4& model, const Material& material,
                       const MaterialPropertyBlock* block)
{
    glm::vec3 centre = glm::vec3(model * glm::vec4(mesh.bounds().center, 1.0f));
    const float depth = DepthOf(centre);
    // The item keeps pointers to the mesh, material and block sheet, so these must outlive its
    // use. The instance is named by index, taken before the push below, because the array may move
    // when it grows.
    Item item{&mesh,
              &material,
              HasNonInstanced(block, material) ? &block->sheet() : nullptr,
              nullptr,
              m_renderer,
              m_instances.size(),
              1,
              material.renderQueue(),
              m_sortingOrder,
              depth,
              mesh.hasScreenDetails() ? ScreenPixels(mesh, model, depth) : 0.0f};
    m_instances.push_back(MakeInstance(model, material, block));
    m_items.push_back(item);
}

void DrawList::AddInstances(const Mesh& mesh, const Material& material, const InstanceData* instances,
                            std::size_t count, const MaterialPropertyBlock* block, const Texture* mainTexture)
{
    // Also guards the average below against dividing by zero.
    if (count == 0 || instances == nullptr) {
        return;
    }
    glm::vec3 centre(0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        // Column 3 is the translation. The whole run gets a single depth from the mean position:
        // instances at depths 2 and 6 count as 4.
        centre += glm::vec3(instances[i].model[3]);
    }
    centre /= static_cast<float>(count);
    Item item{&mesh, &material, HasNonInstanced(block, material) ? &block->sheet() : nullptr, mainTexture,
              m_renderer, m_instances.size(), count, material.renderQueue(), m_sortingOrder, DepthOf(centre),
              // Instances of their own sizes: the full detail.
              mesh.hasScreenDetails() ? std::numeric_limits<float>::max() : 0.0f};
    // The data is copied, so the caller may reuse its array straight away.
    m_instances.insert(m_instances.end(), instances, instances + count);
    m_items.push_back(item);
}

}  // namespace eng
