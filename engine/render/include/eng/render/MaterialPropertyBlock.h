#pragma once

#include "eng/render/Color.h"
#include "eng/render/PropertySheet.h"

#include <glm/glm.hpp>

#include <memory>
#include <string_view>

namespace eng {

class Texture;

// Per-renderer overrides of material values without copying the material.
// A renderer keeps its own copy of the block it was given. Blocks that
// override only "_Color", "_LightColor", "_ShadowColor" or "_MainTex_ST"
// keep the renderer in the shared draw call of its material.
class MaterialPropertyBlock {
public:
    void SetColor(std::string_view name, const Color& c);
    void SetFloat(std::string_view name, float v);
    void SetVector(std::string_view name, const glm::vec4& v);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
    // Missing values read as zero.
    Color GetColor(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    glm::vec4 GetVector(std::string_view name) const;
    bool Has(std::string_view name) const;
    void Clear() { m_sheet.Clear(); }
    bool isEmpty() const { return m_sheet.empty(); }

    const PropertySheet& sheet() const { return m_sheet; }

private:
    PropertySheet m_sheet;
};

}  // namespace eng
