#pragma once

namespace Game::Mechanisms {

// What a bomb's blast calls on the first implementer of each object it hits.
class IExplodable {
public:
    virtual ~IExplodable() = default;
    virtual void Explode() = 0;
};

}  // namespace Game::Mechanisms
