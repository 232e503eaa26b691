#pragma once

#include "eng/render/DrawList.h"
#include "eng/render/Rect.h"
#include "eng/render/RenderSystem.h"

#include "RenderBackend.h"

#include <memory>
#include <vector>

namespace eng {

class Camera;
class ImageEffect;
class Material;
class Window;

struct RenderSystem::Impl {
    std::unique_ptr<RenderBackend> backend;
    // The OpenGL back end while drawing is off (SetDrawing); backend is then a null one.
    std::unique_ptr<RenderBackend> parked;
    Window* window = nullptr;

    DrawList list;
    std::vector<Camera*> cameras;
    std::vector<std::size_t> order;
    struct BatchRef {
        std::size_t first;      // into order
        std::size_t count;      // items
        std::size_t instances;  // over the items
        float screenPixels;     // the largest of the items' (DrawList::Item)
        int queue;
        float key;  // opaque: nearest depth; transparent: sequence
    };
    std::vector<BatchRef> batches;
    std::vector<InstanceData> batchInstances;
    std::vector<ImageEffect*> effects;
    std::vector<std::size_t> casters;

    // While a camera's image effects run: where a null destination draws.
    bool inEffects = false;
    RenderTexture* finalTarget = nullptr;
    Rect finalRect;
    std::shared_ptr<Material> blitMaterial;

    // The overlay of the next frame.
    std::vector<OverlayVertex> overlayVertices;
    std::vector<std::uint32_t> overlayIndices;
    std::vector<OverlayRun> overlayRuns;
};

}  // namespace eng
