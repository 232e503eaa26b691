#pragma once

#include "eng/render/Color.h"
#include "eng/render/RenderFieldCodecs.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <vector>

namespace eng {
class TrailRenderer;
}

namespace Game::Skins {

// A trail under a ball (a ball effect's model): its width follows the ball's
// size (0.9 x the ball's x-scale), set when the component starts.
class BallTrail : public eng::Component {
public:
    ENG_COMPONENT(BallTrail)
    static void Describe(eng::TypeBuilder<BallTrail>&) {}

    static constexpr float kWidthFactor = 0.9f;

    virtual void Setup();
    // Switches the trail on or off; its points are dropped either way, so no
    // streak joins the two ends of a jump.
    void Toggle(bool isActive);

    void Start() override { Setup(); }

protected:
    eng::TrailRenderer* Trail() const;
    // The ball's x-scale, or 1 when the trail is under no ball.
    float BallScale() const;
};

// A trail coloured after the ball's skin: the skin material's "_LightColor",
// or, where that is white or unset, a random colour of the palette. It sets itself up
// one frame after it starts, once the ball's skin is in place.
class BallColoredTrail : public BallTrail {
public:
    ENG_COMPONENT(BallColoredTrail)
    static void Describe(eng::TypeBuilder<BallColoredTrail>& t)
    {
        t.Field("colors", &BallColoredTrail::colors, std::vector<eng::Color>{});
    }

    std::vector<eng::Color> colors;

    void Setup() override;
    void Start() override { m_framesToSetup = 1; }
    void Update() override;

private:
    int m_framesToSetup = -1;
};

}  // namespace Game::Skins
