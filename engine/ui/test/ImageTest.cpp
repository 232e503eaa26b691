/*
 * Calls PopulateMesh on an Image directly and checks the geometry it produces, without building a
 * draw list. Filled images are judged by total area and by sample points inside and outside the
 * fill, so those checks don't depend on how the shape is cut into triangles. Sliced and simple
 * images are checked by exact corner positions and texture coordinates, which do rely on vertex
 * order: within a quad, vertex 0 is the lower-left corner and vertex 2 the upper-right.
 */
#include "UiFixture.h"

#include "eng/render/Sprite.h"
#include "eng/render/Texture2D.h"
#include "eng/ui/UiMesh.h"

#include <algorithm>

namespace {

struct FillCase {
    eng::Image::FillMethod method;
    int origin;
    float amount;
    // Equal to amount in each case here: the radial cases stop at multiples of an eighth, where
    // the swept angle and the area of a square agree.
    float areaFraction;
    glm::vec2 coveredPoint;    // local point expected inside the fill
    glm::vec2 uncoveredPoint;  // and one outside
};

// True when a point lies in one of the mesh's triangles.
bool Covers(const eng::UiMesh& mesh, glm::vec2 p)
{
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    // Written as i + 2 < size so that an empty mesh ends the loop at once; size() - 2 would wrap
    // around.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const glm::vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        auto side = [](glm::vec2 p0, glm::vec2 p1, glm::vec2 q) {
            return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
        };
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        // The point is outside only when the three edge tests disagree in sign. Either winding
        // therefore works, and a point on an edge counts as inside.
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
        const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) {
            return true;
        }
    }
    return false;
}

TEST_F(UiFixture, FilledImageCoversTheFilledPart)
{
    using M = eng::Image::FillMethod;
    // A 100 x 100 image centred on its pivot: local -50..50.
    const FillCase cases[] = {
        {M::Horizontal, 0, 0.3f, 0.3f, {-40, 0}, {0, 0}},
        {M::Horizontal, 1, 0.3f, 0.3f, {40, 0}, {0, 0}},
        {M::Vertical, 0, 0.5f, 0.5f, {0, -10}, {0, 10}},
        {M::Vertical, 1, 0.25f, 0.25f, {0, 40}, {0, 0.1f}},
        // Radial from the top, clockwise: a quarter is the upper-right quadrant.
        {M::Radial360, 2, 0.25f, 0.25f, {20, 20}, {-20, 20}},
        {M::Radial360, 0, 0.125f, 0.125f, {-10, -40}, {10, -40}},
        {M::Radial360, 0, 0.5f, 0.5f, {-30, 30}, {30, 30}},
        {M::Radial360, 1, 1.0f, 1.0f, {45, -45}, {60, 0}},
        {M::Radial360, 1, 0.0f, 0.0f, {60, 60}, {0, 10}},
    };
    auto& image = ImageElement("Fill", {0, 0}, {100, 100});
    image.type = eng::Image::Type::Filled;
    eng::UiMesh mesh;
    for (const auto& c : cases) {
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillAmount = c.amount;
        // Emptied each time so that area and coverage belong to this case alone.
        mesh.Clear();
        image.PopulateMesh(mesh);
        SCOPED_TRACE(::testing::Message()
                     << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount);
        // The image is 100 x 100, so a fraction of 0.3 must give an area of 3000.
        EXPECT_NEAR(mesh.Area(), 10000.0f * c.areaFraction, 1.0f);
        // With nothing filled no point can be covered, so only the uncovered point is tested.
        if (c.amount > 0) {
            EXPECT_TRUE(Covers(mesh, c.coveredPoint));
        }
        EXPECT_FALSE(Covers(mesh, c.uncoveredPoint));
    }
    // Counter-clockwise from the top: the upper-left quadrant.
    image.fillClockwise = false;
    // Same origin and amount as the clockwise quarter above, so the two sample points swap roles.
    image.fillOrigin = 2;
    image.fillAmount = 0.25f;
    mesh.Clear();
    image.PopulateMesh(mesh);
    EXPECT_TRUE(Covers(mesh, {-20, 20}));
    EXPECT_FALSE(Covers(mesh, {20, 20}));
}

TEST_F(UiFixture, SlicedImageKeepsEdgesAndPreserveAspectFits)
{
    auto texture = std::make_shared<eng::Texture2D>(64, 32);
    auto sprite =
        std::make_shared<eng::Sprite>(texture, eng::Rect{0, 0, 64, 32}, glm::vec2{0.5f, 0.5f}, 100.0f);
    auto& image = ImageElement("Panel", {0, 0}, {300, 100});
    image.sprite = sprite;
    image.type = eng::Image::Type::Sliced;
    image.border = {8, 4, 8, 4};
    eng::UiMesh mesh;
    image.PopulateMesh(mesh);
    // A 3 x 3 grid of pieces, each with four vertices of its own.
    ASSERT_EQ(mesh.vertices().size(), 9u * 4u);
    // Lower-left corner piece: 8 x 4 units showing the sprite's 8 x 4 texels.
    const auto& v = mesh.vertices();
    // The panel's corner is (-150, -50); adding the border of 8 and 4 gives the piece's far corner
    // (-142, -46).
    EXPECT_EQ(v[0].position, glm::vec2(-150, -50));
    EXPECT_EQ(v[2].position, glm::vec2(-142, -46));
    EXPECT_FLOAT_EQ(v[2].uv.x, 8.0f / 64.0f);
    EXPECT_FLOAT_EQ(v[2].uv.y, 4.0f / 32.0f);
    EXPECT_NEAR(mesh.Area(), 300.0f * 100.0f, 0.5f);
    EXPECT_EQ(mesh.runs().size(), 1u);
    EXPECT_EQ(mesh.runs()[0].texture, texture.get());

    // Smaller than its edges: the edges shrink together.
    image.rectTransform().sizeDelta = {8, 100};
    mesh.Clear();
    image.PopulateMesh(mesh);
    EXPECT_NEAR(mesh.Area(), 800.0f, 0.5f);

    // Simple with preserved aspect: 2:1 inside 300 x 100 is 200 x 100, centred by the pivot.
    image.type = eng::Image::Type::Simple;
    image.preserveAspect = true;
    image.rectTransform().sizeDelta = {300, 100};
    mesh.Clear();
    image.PopulateMesh(mesh);
    // The 100 units of width left over are split evenly by the centred pivot, so x runs from -100
    // to 100.
    EXPECT_EQ(mesh.vertices()[0].position, glm::vec2(-100, -50));
    EXPECT_EQ(mesh.vertices()[2].position, glm::vec2(100, 50));
    image.SetNativeSize();
    // Native size comes from the sprite's 64 x 32 rectangle and replaces the 300 x 100 set above.
    EXPECT_EQ(image.rectTransform().size(), glm::vec2(64, 32));
}

}  // namespace
