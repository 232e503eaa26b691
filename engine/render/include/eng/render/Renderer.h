#pragma once

#include "eng/render/Bounds.h"
#include "eng/render/MaterialPropertyBlock.h"
#include "eng/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class DrawList;
class Material;

// Base of every component that draws: its materials, a property block,
// sorting, shadow flags and world bounds. A renderer draws while it is
// enabled and its object active, for every camera whose layer mask holds the
// object's layer and whose view its bounds touch. Derived classes that
// override OnEnable or OnDisable must call these.
class Renderer : public Component {
public:
    ~Renderer() override;

    // The first material slot (null when empty), shared with other renderers.
    std::shared_ptr<Material> sharedMaterial() const;
    // Sets the first slot (adding one if there is none) and forgets this
    // renderer's own copy of what was there.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return m_materials; }
    // Copying another renderer's list reuses this renderer's storage, so
    // giving a ball another model in play allocates nothing.
    void SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials);
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>>&& materials);

    // This renderer's own copy of its first material, made on first use and
    // named "<name> (Instance)"; later calls return the same copy. Changing it
    // changes this renderer only. Null when there is no material.
    Material* material();
    // Own copies of every slot, made on first use.
    const std::vector<std::shared_ptr<Material>>& materials();

    // The renderer keeps a copy of the block.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    void ClearPropertyBlock();
    // Null when no block is set (or an empty one was).
    const MaterialPropertyBlock* propertyBlock() const { return m_hasBlock ? &m_block : nullptr; }

    // Bounds in world space from the current transform and content; empty
    // when there is nothing to draw. Computed on the CPU with any back end.
    Bounds bounds() const { return ComputeWorldBounds(); }
    // Drawn by some camera in the latest rendered frame.
    bool isVisible() const;

    // Among transparent renderers of one queue, lower orders draw first.
    int sortingOrder = 0;
    // The catalogue key of the material a data file named ("" when set by code).
    std::string materialKey;
    bool castShadows = true;
    bool receiveShadows = true;

    // Adds this renderer's draws for the list's camera; called by the render
    // system once per camera that draws it, after culling.
    virtual void Submit(DrawList& list) = 0;

    // Renderers that are enabled and active, of every world, in no
    // particular order.
    static const std::vector<Renderer*>& All();

    void OnEnable() override;
    void OnDisable() override;

    // Render system side.
    void MarkDrawn(std::uint64_t frame) { m_drawnFrame = frame; }

protected:
    Renderer() = default;
    // A copy shares the materials and keeps the block; it makes its own
    // instance copies when asked.
    Renderer(const Renderer& other);

    virtual Bounds ComputeWorldBounds() const = 0;

private:
    void Register();
    void Unregister();

    std::vector<std::shared_ptr<Material>> m_materials;
    std::vector<bool> m_ownCopy;  // per slot: the slot holds this renderer's copy
    MaterialPropertyBlock m_block;
    bool m_hasBlock = false;
    std::size_t m_registryIndex = static_cast<std::size_t>(-1);
    std::uint64_t m_drawnFrame = 0;
};

}  // namespace eng
