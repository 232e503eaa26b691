/*
 * Draws a world through its cameras with a replaceable back end. For each camera, visible
 * renderers submit items to a draw list, which BuildBatches sorts and joins into batches;
 * DrawBatches sends them out, once for the shadow map if there is one and once for the picture,
 * and image effects follow. The overlay is drawn once, after the last camera. The lists and
 * buffers in Impl are reused from camera to camera and frame to frame, so their contents hold only
 * until the next camera is rendered.
 */
#include "eng/render/RenderSystem.h"

#include "eng/core/Log.h"
#include "eng/render/Camera.h"
#include "eng/render/ImageEffect.h"
#include "eng/render/Light.h"
#include "eng/render/Material.h"
#include "eng/render/Mesh.h"
#include "eng/render/RenderSettings.h"
#include "eng/render/RenderTexture.h"
#include "eng/render/Renderer.h"
#include "eng/render/Screen.h"
#include "eng/render/Shader.h"
#include "eng/render/Window.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include "DebugGuiBackend.h"
#include "GlBackend.h"
#include "GpuResources.h"
#include "NullBackend.h"
#include "RenderSystemImpl.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {

namespace {

// The system created last. Each one remembers its predecessor, so nested systems hand the role
// back when destroyed in reverse order.
RenderSystem* g_current = nullptr;
using BatchRef = RenderSystem::Impl::BatchRef;

// Instances of one draw at most; longer runs split.
constexpr std::size_t kMaxInstancesPerDraw = 1024;

// The six planes that bound the view, in the space the matrix maps from. A point is inside a plane
// when dot(n, p) + w is not negative.
struct Frustum {
    std::array<glm::vec4, 6> planes;

    explicit Frustum(const glm::mat4& m)
    {
        // glm stores columns, so transposing makes t[i] the i-th row. A visible point has -w <= x
        // <= w after projection; row 3 plus row 0 expresses the left half of that, row 3 minus row
        // 0 the right, and so on for y and z.
        glm::mat4 t = glm::transpose(m);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    }

    bool Touches(const Bounds& b) const
    {
        for (const glm::vec4& p : planes) {
            glm::vec3 n(p);
            // How far the box reaches along the normal. With n = (1, 0, 0), w = 0 and extents (1,
            // 2, 3), r is 1, so a centre at x = -1.5 is outside and one at -0.5 still touches.
            // Only the sign counts, so the planes need no normalising. A box near a frustum corner
            // may pass without being visible, which costs a draw but loses nothing.
            float r = glm::dot(glm::abs(n), b.extents);
            if (glm::dot(n, b.center) + p.w + r < 0.0f) {
                return false;
            }
        }
        return true;
    }
};

// Grows a buffer that is refilled every frame by doubling, so that it
// settles at the largest size needed instead of growing by each shortfall.
template <class T>
void ReserveGrowing(std::vector<T>& buffer, std::size_t needed)
{
    if (needed > buffer.capacity()) {
        // At least a busy frame's worth the first time, so that play does not
        // grow it step by step.
        buffer.reserve(std::max({needed, 2 * buffer.capacity(), std::size_t{512}}));
    }
}

bool IsTransparent(int queue)
{
    return queue > RenderQueue::kTransparentThreshold;
}

// Whether a draw set up with material a draws b's items as b would: the same
// shader and queue, and the same value for every uniform the shader reads,
// apart from the per-instance ones (each instance carries its material's).
bool DrawsAlike(const Material& a, const Material& b)
{
    if (!a.enableInstancing || !b.enableInstancing) {
        return false;
    }
    if (&a == &b) {
        return true;
    }
    if (a.shader() != b.shader() || a.renderQueue() != b.renderQueue()) {
        return false;
    }
    static const std::array<int, 4> instanced = {
        Shader::PropertyToID("_Color"), Shader::PropertyToID("_LightColor"),
        Shader::PropertyToID("_ShadowColor"), Shader::PropertyToID("_MainTex_ST")};
    const Shader* shader = a.shader().get();
    auto sameAs = [&](const Material& mine, const Material& other) {
        for (const PropertySheet::Entry& e : mine.properties().entries()) {
            if (std::find(instanced.begin(), instanced.end(), e.id) != instanced.end() ||
                (shader != nullptr && !shader->ReadsUniform(e.id))) {
                continue;
            }
            if (e.value.type == ShaderPropertyType::Texture ? other.GetTexture(e.id) != e.value.texture
                                                            : other.GetVector(e.id) != e.value.vector) {
                return false;
            }
        }
        return true;
    };
    // One pass looks only at the properties its first material has set, so a value set on b alone
    // would go unnoticed without the second.
    return sameAs(a, b) && sameAs(b, a);
}

}  // namespace

RenderSystem::RenderSystem() : m_impl(std::make_unique<Impl>())
{
    m_impl->backend = std::make_unique<NullBackend>();
    m_previous = g_current;
    g_current = this;
}

RenderSystem::RenderSystem(Window& window) : m_impl(std::make_unique<Impl>())
{
    // Ends up with a NullBackend if the window is closed or GL fails to initialise. The window
    // pointer is set only on success, so elsewhere a non-null window means that GL was set up.
    if (window.isOpen()) {
        auto gl = std::make_unique<GlBackend>();
        if (gl->Initialise()) {
            m_impl->backend = std::move(gl);
            m_impl->window = &window;
            GpuResources::SetCollecting(true);
        }
    } else {
        LogError("render", "render system given a window that is not open; drawing nothing");
    }
    if (m_impl->backend == nullptr) {
        m_impl->backend = std::make_unique<NullBackend>();
    }
    m_previous = g_current;
    g_current = this;
}

// Temporary textures are cleared while the back end still exists. isHeadless reads the back end,
// so it too must be asked before the reset.
RenderSystem::~RenderSystem()
{
    if (m_impl->window != nullptr) {
        DebugGuiShutdown();
    }
    RenderTexture::ClearTemporaries();
    if (!isHeadless()) {
        GpuResources::SetCollecting(false);
    }
    m_impl->backend.reset();
    m_impl->parked.reset();
    // Only the current system hands the role back; destroying an older one leaves the newer in
    // charge.
    if (g_current == this) {
        g_current = m_previous;
    }
}

RenderSystem* RenderSystem::Current()
{
    return g_current;
}

// A system whose drawing is switched off still has its real back end parked, so it does not count
// as headless, although isDrawing returns false for it.
bool RenderSystem::isHeadless() const
{
    return m_impl->backend->isNull() && m_impl->parked == nullptr;
}

// Switching off parks the real back end, with its state intact, and lets a null one take the
// calls. Repeated calls change nothing, and neither does any call on a headless system.
void RenderSystem::SetDrawing(bool on)
{
    Impl& im = *m_impl;
    if (!on && im.parked == nullptr && !im.backend->isNull()) {
        im.parked = std::move(im.backend);
        im.backend = std::make_unique<NullBackend>();
    } else if (on && im.parked != nullptr) {
        im.backend = std::move(im.parked);
    }
}

bool RenderSystem::isDrawing() const
{
    return !m_impl->backend->isNull();
}

void RenderSystem::RenderFrame(World& world)
{
    Impl& im = *m_impl;
    ++m_frame;
    m_stats = RenderStats{};
    if (m_recording) {
        m_records.clear();
    }
    RenderTexture::UpdateAll(Screen::width, Screen::height);
    im.backend->BeginFrame(Screen::width, Screen::height);

    im.cameras.clear();
    for (Camera* c : Camera::All()) {
        if (&c->gameObject().world() == &world && c->isActiveAndEnabled()) {
            im.cameras.push_back(c);
        }
    }
    // Insertion sort keeps enabling order among equal depths without allocating.
    for (std::size_t i = 1; i < im.cameras.size(); ++i) {
        for (std::size_t j = i; j > 0 && im.cameras[j - 1]->depth > im.cameras[j]->depth; --j) {
            std::swap(im.cameras[j - 1], im.cameras[j]);
        }
    }

    // A camera that fills the whole screen with a solid colour does the clearing itself. Without
    // one, parts that no camera covers would keep old contents, so the screen is cleared here
    // first.
    bool screenCleared = false;
    for (Camera* c : im.cameras) {
        if (c->targetTexture == nullptr && c->clearFlags == CameraClearFlags::SolidColor &&
            c->rect == Rect{0, 0, 1, 1}) {
            screenCleared = true;
            break;
        }
    }
    if (!screenCleared) {
        im.backend->SetTarget(nullptr,
                              {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)});
        im.backend->Clear(true, true, RenderSettings::screenBackground);
    }

    // The first active light of this world serves all cameras; further lights are ignored.
    const Light* light = nullptr;
    for (const Light* l : Light::All()) {
        if (&l->gameObject().world() == &world && l->isActiveAndEnabled()) {
            light = l;
            break;
        }
    }
    for (Camera* c : im.cameras) {
        RenderCamera(*c, light);
        ++m_stats.cameras;
    }
    if (!im.overlayRuns.empty()) {
        im.backend->DrawOverlay(im.overlayVertices, im.overlayIndices, im.overlayRuns);
        for (const OverlayRun& run : im.overlayRuns) {
            if (run.indexCount > 0) {
                ++m_stats.overlayDrawCalls;
                m_stats.overlayTriangles += static_cast<int>(run.indexCount / 3);
            }
        }
        m_stats.drawCalls += m_stats.overlayDrawCalls;
        // An overlay lasts for one frame and has to be submitted again for the next.
        ClearOverlay();
    }
    // While the back end is parked, neither the debug GUI is drawn nor the buffers swapped.
    const bool drawing = im.window != nullptr && im.parked == nullptr;
    if (drawing) {
        DebugGuiDraw(*im.window);
    }
    im.backend->EndFrame();
    // With m_present off, the finished picture stays in the back buffer until Present is called.
    if (drawing && m_present) {
        im.window->SwapBuffers();
    }
}

// The order matters: gather and batch first, since the shadow pass draws from the same batches,
// then shadows, then the picture, then the effects.
void RenderSystem::RenderCamera(Camera& camera, const Light* light)
{
    Impl& im = *m_impl;
    World& world = camera.gameObject().world();

    im.effects.clear();
    camera.gameObject().GetComponents<ImageEffect>(im.effects);
    // Effects that would change nothing are dropped, so a camera left with none draws straight to
    // its target without a temporary texture.
    std::erase_if(im.effects,
                  [](ImageEffect* e) { return !e->isActiveAndEnabled() || !e->ChangesPicture(); });

    const Rect finalRect = camera.pixelRect();
    if (finalRect.width < 1.0f || finalRect.height < 1.0f) {
        return;
    }
    RenderTexture* finalTarget = camera.targetTexture.get();
    RenderTexture* source = nullptr;
    Rect rect = finalRect;
    if (!im.effects.empty()) {
        // With effects, the scene goes into a temporary texture of the rectangle's size, so it is
        // drawn at the texture's origin and finalRect is kept for later.
        source = RenderTexture::GetTemporary(static_cast<int>(finalRect.width),
                                             static_cast<int>(finalRect.height), true);
        rect = {0, 0, static_cast<float>(source->width()), static_cast<float>(source->height())};
    }

    // Gather what this camera sees.
    const glm::mat4 view = camera.worldToCameraMatrix();
    const glm::mat4 viewProj = camera.projectionMatrix() * view;
    const Frustum frustum(viewProj);
    im.list.Begin(camera, view);
    for (Renderer* r : Renderer::All()) {
        SceneObject& o = r->gameObject();
        if (&o.world() != &world || !r->isActiveAndEnabled() || !camera.DrawsLayer(o.layer())) {
            continue;
        }
        Bounds b = r->bounds();
        // Renderers culled here are missing from the shadow pass as well, since it draws from the
        // same list: an object outside the view casts no shadow into it.
        if (b.empty || !frustum.Touches(b)) {
            continue;
        }
        im.list.SetCurrentRenderer(r, r->sortingOrder);
        r->Submit(im.list);
        r->MarkDrawn(m_frame);
        ++m_stats.renderers;
    }
    BuildBatches();

    ViewState vs;
    vs.view = view;
    vs.viewProj = viewProj;
    vs.ambient = glm::vec3(RenderSettings::ambientLight.r, RenderSettings::ambientLight.g,
                           RenderSettings::ambientLight.b);
    if (light != nullptr) {
        // forward is the way the light shines, while lightDir points towards the light.
        vs.lightDir = -light->transform().forward();
        vs.lightColor = glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
        if (RenderSettings::shadowsEnabled && light->shadows != LightShadows::None) {
            // Comes before SetTarget and SetView, so that the picture's target and view are set
            // after the shadow pass is over. If it returns false, the picture is drawn without
            // shadows.
            vs.shadows = RenderShadows(camera, *light, vs.lightViewProj);
            vs.shadowStrength = light->shadowStrength;
        }
    }

    im.backend->SetTarget(source != nullptr ? source : finalTarget, rect);
    switch (camera.clearFlags) {
        case CameraClearFlags::SolidColor:
            im.backend->Clear(true, true, camera.backgroundColor);
            break;
        case CameraClearFlags::DepthOnly:
            im.backend->Clear(false, true, camera.backgroundColor);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    im.backend->SetView(vs);
    DrawBatches(camera, false);

    if (source == nullptr) {
        return;
    }
    // The last effect gets a null destination, so the camera's real target and rectangle are
    // recorded here while the effects run.
    im.inEffects = true;
    im.finalTarget = finalTarget;
    im.finalRect = finalRect;
    RenderTexture* current = source;
    // Each effect reads what the one before it wrote. Three effects go from source to a first
    // temporary, to a second, to null, and each texture is released once it has been read.
    for (std::size_t i = 0; i < im.effects.size(); ++i) {
        const bool last = i + 1 == im.effects.size();
        RenderTexture* destination =
            last ? nullptr : RenderTexture::GetTemporary(current->width(), current->height(), false);
        im.effects[i]->OnRenderImage(*current, destination);
        RenderTexture::ReleaseTemporary(current);
        current = destination;
    }
    im.inEffects = false;
}

// Sorts the items, joins neighbours of the same material, joins again across materials that draw
// alike, and finally sorts the batches for drawing. A batch is a range of im.order, not of the
// items themselves.
void RenderSystem::BuildBatches()
{
    Impl& im = *m_impl;
    const auto& items = im.list.items();
    im.order.resize(items.size());
    // Indices are sorted instead of the items, which stay where they were submitted.
    for (std::size_t i = 0; i < items.size(); ++i) {
        im.order[i] = i;
    }
    std::sort(im.order.begin(), im.order.end(), [&](std::size_t ia, std::size_t ib) {
        const DrawList::Item& a = items[ia];
        const DrawList::Item& b = items[ib];
        if (a.queue != b.queue) {
            return a.queue < b.queue;
        }
        if (IsTransparent(a.queue)) {
            if (a.sortingOrder != b.sortingOrder) {
                return a.sortingOrder < b.sortingOrder;
            }
            if (a.depth != b.depth) {
                // Farther items first, since blending needs what lies behind to be drawn already.
                return a.depth > b.depth;
            }
        } else {
            // By shader and mesh first, so that materials differing only in
            // per-instance values lie side by side and can share a draw.
            const Shader* sa = a.material->shader().get();
            const Shader* sb = b.material->shader().get();
            if (sa != sb) {
                return (sa != nullptr ? sa->resourceId() : 0) < (sb != nullptr ? sb->resourceId() : 0);
            }
            if (a.mesh != b.mesh) {
                return a.mesh->resourceId() < b.mesh->resourceId();
            }
            if (a.mainTexture != b.mainTexture) {
                // std::less gives a total order even for unrelated pointers, which the plain
                // operator does not promise.
                return std::less<const Texture*>()(a.mainTexture, b.mainTexture);
            }
            if (a.material != b.material) {
                return a.material->resourceId() < b.material->resourceId();
            }
            if (a.depth != b.depth) {
                // Nearer first, so the depth test can reject hidden pixels early and the first
                // item of a batch is its nearest.
                return a.depth < b.depth;
            }
        }
        // std::sort is not stable, so submission order breaks the remaining ties and keeps equal
        // transparent items from changing places between frames.
        return ia < ib;
    });

    im.batches.clear();
    for (std::size_t k = 0; k < im.order.size(); ++k) {
        const DrawList::Item& it = items[im.order[k]];
        if (!im.batches.empty()) {
            BatchRef& last = im.batches.back();
            const DrawList::Item& head = items[im.order[last.first]];
            // Items with a property block stay apart, because a draw carries only one block. The
            // instance limit ends a batch too: 1000 instances followed by 100 make two batches, as
            // 1100 is more than 1024.
            if (head.mesh == it.mesh && head.material == it.material && head.mainTexture == it.mainTexture &&
                head.block == nullptr && it.block == nullptr && head.queue == it.queue &&
                it.material->enableInstancing && last.instances + it.instanceCount <= kMaxInstancesPerDraw) {
                ++last.count;
                last.instances += it.instanceCount;
                last.screenPixels = std::max(last.screenPixels, it.screenPixels);
                continue;
            }
        }
        // Opaque batches are ordered by the depth of their first item. Transparent ones take their
        // running number, so the final sort leaves their sequence alone.
        float key = IsTransparent(it.queue) ? static_cast<float>(im.batches.size()) : it.depth;
        im.batches.push_back({k, 1, it.instanceCount, it.screenPixels, it.queue, key});
    }
    // Opaque draws of one mesh whose materials draw alike become one draw
    // (the depth test keeps the picture whatever their order), when each
    // would have drawn the same detail of the mesh.
    std::size_t kept = 0;
    // Compacts the array in place. The write position kept does not overtake i, so no batch is
    // overwritten before it has been read.
    for (std::size_t i = 0; i < im.batches.size(); ++i) {
        const BatchRef& next = im.batches[i];
        if (kept > 0) {
            BatchRef& last = im.batches[kept - 1];
            const DrawList::Item& head = items[im.order[last.first]];
            const DrawList::Item& it = items[im.order[next.first]];
            if (!IsTransparent(last.queue) && last.queue == next.queue &&
                last.first + last.count == next.first && head.mesh == it.mesh &&
                head.mainTexture == it.mainTexture && head.block == nullptr && it.block == nullptr &&
                last.instances + next.instances <= kMaxInstancesPerDraw &&
                (!head.mesh->hasScreenDetails() || &head.mesh->ForScreenRadius(last.screenPixels) ==
                                                       &head.mesh->ForScreenRadius(next.screenPixels)) &&
                DrawsAlike(*head.material, *it.material)) {
                last.count += next.count;
                last.instances += next.instances;
                last.screenPixels = std::max(last.screenPixels, next.screenPixels);
                // The second batch may hold a nearer item, because depth was sorted only within
                // each material.
                last.key = std::min(last.key, next.key);
                continue;
            }
        }
        im.batches[kept++] = next;
    }
    im.batches.resize(kept);
    // Opaque batches front to back by their nearest item; transparent ones
    // keep their back-to-front sequence.
    std::sort(im.batches.begin(), im.batches.end(), [](const BatchRef& a, const BatchRef& b) {
        if (a.queue != b.queue) {
            return a.queue < b.queue;
        }
        if (a.key != b.key) {
            return a.key < b.key;
        }
        return a.first < b.first;
    });
}

// Serves both passes. For shadow casters it leaves out transparent batches and calls
// DrawShadowCaster, and such draws are counted apart from the picture's.
void RenderSystem::DrawBatches(const Camera& camera, bool shadowCasters)
{
    Impl& im = *m_impl;
    const auto& items = im.list.items();
    const auto& instances = im.list.instances();
    for (const BatchRef& b : im.batches) {
        if (shadowCasters && IsTransparent(b.queue)) {
            continue;
        }
        im.batchInstances.clear();
        ReserveGrowing(im.batchInstances, b.instances);
        const DrawList::Item& head = items[im.order[b.first]];
        // After sorting, the items of a batch may have their instances scattered over the list,
        // while a draw needs them in one piece, so they are copied together here.
        for (std::size_t j = b.first; j < b.first + b.count; ++j) {
            const DrawList::Item& it = items[im.order[j]];
            // Renderers in one batch may differ in castShadows, so the test is made per item and
            // can leave the batch empty, which the check below catches.
            if (shadowCasters && it.renderer != nullptr && !it.renderer->castShadows) {
                continue;
            }
            im.batchInstances.insert(
                im.batchInstances.end(), instances.begin() + static_cast<std::ptrdiff_t>(it.firstInstance),
                instances.begin() + static_cast<std::ptrdiff_t>(it.firstInstance + it.instanceCount));
        }
        if (im.batchInstances.empty()) {
            continue;
        }
        // One detail of the mesh for the whole draw, fit for its largest item.
        const Mesh* mesh =
            head.mesh->hasScreenDetails() ? &head.mesh->ForScreenRadius(b.screenPixels) : head.mesh;
        Batch batch{mesh,
                    head.material,
                    head.block,
                    head.mainTexture,
                    im.batchInstances.data(),
                    im.batchInstances.size()};
        if (shadowCasters) {
            im.backend->DrawShadowCaster(batch);
            ++m_stats.shadowDrawCalls;
            continue;
        }
        im.backend->Draw(batch);
        ++m_stats.drawCalls;
        m_stats.instances += static_cast<int>(batch.count);
        // Counts the triangles of the detail that was drawn, not of the full mesh.
        m_stats.triangles += static_cast<int>(mesh->triangleCount() * batch.count);
        if (m_recording) {
            DrawRecord rec;
            rec.camera = camera.gameObject().name();
            rec.material = head.material->name();
            rec.mesh = mesh;
            rec.instances = static_cast<int>(batch.count);
            rec.queue = b.queue;
            // Adds one entry per item, so a renderer with two items in the batch is listed twice.
            for (std::size_t j = b.first; j < b.first + b.count; ++j) {
                rec.renderers.push_back(items[im.order[j]].renderer);
            }
            m_records.push_back(std::move(rec));
        }
    }
}

bool RenderSystem::RenderShadows(const Camera& camera, const Light& light, glm::mat4& lightViewProj)
{
    Impl& im = *m_impl;
    // Fit an orthographic light view around the casters the camera sees,
    // limited to the shadow distance around the camera.
    Bounds casters;
    const auto& items = im.list.items();
    const glm::vec3 eye = camera.transform().position();
    const float reach = RenderSettings::shadowDistance;
    const Bounds limit(eye, glm::vec3(reach * 2.0f));
    for (const auto& it : items) {
        if (it.renderer != nullptr && it.renderer->castShadows && !IsTransparent(it.queue)) {
            // A caster that only partly reaches into the limit counts with its whole bounds, so
            // its shadow is not cut off.
            Bounds b = it.renderer->bounds();
            if (b.Intersects(limit)) {
                casters.Encapsulate(b);
            }
        }
    }
    // Without casters there is no pass, and lightViewProj keeps the value the caller gave it.
    if (casters.empty) {
        return false;
    }
    glm::vec3 dir = light.transform().forward();
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // light uses +z.
    glm::vec3 up = std::fabs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The radius of a sphere around the box, so the casters fit however the light is turned:
    // extents (3, 4, 0) give 5.01. The small addition keeps the projection from collapsing when
    // the box is a point.
    float radius = glm::length(casters.extents) + 0.01f;
    // The eye stands two radii back, which puts the casters between one and three radii away,
    // inside the depth range of 0.01 to four radii.
    glm::mat4 lightView = glm::lookAt(casters.center - dir * (radius * 2.0f), casters.center, up);
    glm::mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.01f, radius * 4.0f);
    lightViewProj = lightProj * lightView;
    if (!im.backend->BeginShadows(lightViewProj)) {
        return false;
    }
    DrawBatches(camera, true);
    im.backend->EndShadows();
    return true;
}

// Replaces whatever overlay was pending. The data is copied, so the caller's spans need to last
// only for this call.
void RenderSystem::SubmitOverlay(std::span<const OverlayVertex> vertices,
                                 std::span<const std::uint32_t> indices, std::span<const OverlayRun> runs)
{
    Impl& im = *m_impl;
    im.overlayVertices.assign(vertices.begin(), vertices.end());
    im.overlayIndices.assign(indices.begin(), indices.end());
    im.overlayRuns.clear();
    bool dropped = false;
    for (const OverlayRun& run : runs) {
        // Widened before adding, so a huge firstIndex cannot wrap round and pass. If the range
        // does not fit, the loop below is not entered and no index is read beyond the end.
        bool ok = static_cast<std::size_t>(run.firstIndex) + run.indexCount <= indices.size();
        for (std::uint32_t i = 0; ok && i < run.indexCount; ++i) {
            ok = indices[run.firstIndex + i] < vertices.size();
        }
        if (ok) {
            im.overlayRuns.push_back(run);
        } else {
            dropped = true;
        }
    }
    // Said once per system, because the same bad overlay may be submitted every frame.
    if (dropped && !m_warnedOverlay) {
        m_warnedOverlay = true;
        LogWarning("render", "overlay runs reaching past their indices or vertices were dropped");
    }
}

void RenderSystem::ClearOverlay()
{
    m_impl->overlayVertices.clear();
    m_impl->overlayIndices.clear();
    m_impl->overlayRuns.clear();
}

std::size_t RenderSystem::pendingOverlayRuns() const
{
    return m_impl->overlayRuns.size();
}

// Shows the finished picture when RenderFrame was told not to swap; without a window it does
// nothing.
void RenderSystem::Present()
{
    if (m_impl->window != nullptr) {
        m_impl->window->SwapBuffers();
    }
}

bool RenderSystem::ReadScreenPixels(std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    // A null source stands for the screen.
    return m_impl->backend->ReadPixels(nullptr, rgba, width, height);
}

bool RenderSystem::ReadPixels(RenderTexture& texture, std::vector<std::uint8_t>& rgba, int& width,
                              int& height)
{
    return m_impl->backend->ReadPixels(&texture, rgba, width, height);
}

}  // namespace eng
