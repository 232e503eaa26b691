/*
 * Base behaviour for components that draw: a list of materials, an optional property block, and a
 * slot in a global registry held from OnEnable to OnDisable or destruction. Materials start out
 * shared and are cloned only when a caller asks for editable ones through material() or
 * materials(). The flags in m_ownCopy run parallel to m_materials and tell which slots are already
 * private, so code that changes one list must keep the other the same length.
 */
#include "eng/render/Renderer.h"

#include "eng/render/Material.h"
#include "eng/render/RenderSystem.h"

#include <string_view>

namespace eng {

namespace {

constexpr std::size_t kNotRegistered = static_cast<std::size_t>(-1);

std::vector<Renderer*>& Registry()
{
    static std::vector<Renderer*> registry;
    return registry;
}

constexpr std::string_view kInstanceSuffix = " (Instance)";

}  // namespace

// The copy owns none of its materials yet, so its first materials() call clones them instead of
// editing objects the source also holds. The registry slot is not taken over, because an index
// belongs to one renderer.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      sortingOrder(other.sortingOrder),
      materialKey(other.materialKey),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows),
      m_materials(other.m_materials),
      m_ownCopy(other.m_materials.size(), false),
      m_block(other.m_block),
      m_hasBlock(other.m_hasBlock)
{
}

Renderer::~Renderer()
{
    Unregister();
}

const std::vector<Renderer*>& Renderer::All()
{
    return Registry();
}

void Renderer::Register()
{
    if (m_registryIndex == kNotRegistered) {
        m_registryIndex = Registry().size();
        Registry().push_back(this);
    }
}

void Renderer::Unregister()
{
    if (m_registryIndex == kNotRegistered) {
        return;
    }
    auto& r = Registry();
    // The last entry fills the gap, so removal takes constant time but does not keep order:
    // removing index 1 of 4 moves entry 3 to 1. The last entry swaps with itself, which is why
    // m_registryIndex is reset only at the end.
    r[m_registryIndex] = r.back();
    r[m_registryIndex]->m_registryIndex = m_registryIndex;
    r.pop_back();
    m_registryIndex = kNotRegistered;
}

void Renderer::OnEnable()
{
    Register();
}
void Renderer::OnDisable()
{
    Unregister();
}

std::shared_ptr<Material> Renderer::sharedMaterial() const
{
    return m_materials.empty() ? nullptr : m_materials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material)
{
    if (m_materials.empty()) {
        m_materials.push_back(std::move(material));
        m_ownCopy.push_back(false);
    } else {
        m_materials[0] = std::move(material);
        m_ownCopy[0] = false;
    }
}

void Renderer::SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials)
{
    // materials() hands out m_materials itself, and assigning a vector from its own range is
    // undefined.
    if (&materials != &m_materials) {
        m_materials.assign(materials.begin(), materials.end());
    }
    m_ownCopy.assign(m_materials.size(), false);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>>&& materials)
{
    m_materials = std::move(materials);
    m_ownCopy.assign(m_materials.size(), false);
}

Material* Renderer::material()
{
    if (m_materials.empty() || m_materials[0] == nullptr) {
        return nullptr;
    }
    // Clones every slot that is still shared, not just the first.
    materials();
    return m_materials[0].get();
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials()
{
    for (std::size_t i = 0; i < m_materials.size(); ++i) {
        if (!m_ownCopy[i] && m_materials[i] != nullptr) {
            auto copy = std::make_shared<Material>(*m_materials[i]);
            const std::string& n = copy->name();
            // The suffix is added once: "Wood" becomes "Wood (Instance)", and a clone of that
            // keeps its name.
            if (n.size() < kInstanceSuffix.size() ||
                std::string_view(n).substr(n.size() - kInstanceSuffix.size()) != kInstanceSuffix) {
                copy->SetName(n + std::string(kInstanceSuffix));
            }
            m_materials[i] = std::move(copy);
            m_ownCopy[i] = true;
        }
    }
    return m_materials;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    m_block = block;
    m_hasBlock = !block.isEmpty();
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const
{
    // Assigned in place: out keeps its storage, so a block refilled every
    // frame allocates nothing once it has held as many values.
    if (m_hasBlock) {
        out = m_block;
    } else {
        out.Clear();
    }
}

void Renderer::ClearPropertyBlock()
{
    m_block.Clear();
    m_hasBlock = false;
}

bool Renderer::isVisible() const
{
    const RenderSystem* rs = RenderSystem::Current();
    // A drawn frame of 0 never counts as visible, even while the frame index is 0 too.
    return rs != nullptr && m_drawnFrame != 0 && m_drawnFrame == rs->frameIndex();
}

}  // namespace eng
