#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace eng {
class Material;
}

namespace Game::Map {

// A component whose material fields a data file gives by key (beside a
// renderer's own material key): the level flow, as it gives a built level
// its look, hands it the shared material of each key (null for an unknown
// or empty key).
class MaterialKeyUser {
public:
    using MaterialLookup = std::function<std::shared_ptr<eng::Material>(std::string_view key)>;
    virtual ~MaterialKeyUser() = default;
    virtual void ResolveMaterials(const MaterialLookup& materialFor) = 0;
};

}  // namespace Game::Map
