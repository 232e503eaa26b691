/*
 * Turns a sprite into UI geometry and reports its natural size to the layout. PopulateMesh sets
 * the texture, takes the target rectangle from DrawingRect and emits a plain quad, a nine-part
 * sliced grid or a partial fill. SpriteUv supplies the texture coordinates for all three, and
 * NativeSize feeds the layout, SetNativeSize and the aspect fitting.
 */
#include "eng/ui/Image.h"

#include "eng/render/Sprite.h"
#include "eng/render/Texture.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiMesh.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kReferencePixelsPerUnit = 100.0f;
constexpr float kPi = 3.14159265358979f;

// Derives the texture coordinate from where p lies within r, so a cut shape shows the matching
// part of the sprite instead of a squeezed whole. With r.x 0 and width 200, p.x 50 samples a
// quarter of the way across uv. A zero-sized side uses 0 to avoid dividing by zero.
UiVertex At(const Rect& r, const Rect& uv, const glm::vec2& p, const Color& c)
{
    const glm::vec2 t{r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f,
                      r.height != 0.0f ? (p.y - r.y) / r.height : 0.0f};
    return {p, {uv.x + t.x * uv.width, uv.y + t.y * uv.height}, c};
}

}  // namespace

Rect Image::SpriteUv() const
{
    // Without a usable texture the full 0 to 1 range is returned, which also avoids dividing by a
    // zero texture size.
    if (!sprite || !sprite->texture() || sprite->texture()->width() <= 0 ||
        sprite->texture()->height() <= 0) {
        return {0.0f, 0.0f, 1.0f, 1.0f};
    }
    const auto tw = static_cast<float>(sprite->texture()->width());
    const auto th = static_cast<float>(sprite->texture()->height());
    const Rect& r = sprite->rect();
    // Pixels become fractions of the texture: a sprite at x 64 and 128 wide in a 256 wide texture
    // gives 0.25 and 0.5.
    return {r.x / tw, r.y / th, r.width / tw, r.height / th};
}

glm::vec2 Image::NativeSize() const
{
    if (!sprite) {
        return {0.0f, 0.0f};
    }
    // Converts pixels to canvas units: 100 pixels at 200 pixels per unit gives 50.
    return glm::vec2(sprite->rect().width, sprite->rect().height) *
           (kReferencePixelsPerUnit / sprite->pixelsPerUnit());
}

void Image::SetNativeSize()
{
    // Without a sprite NativeSize is zero, and applying it would collapse the rectangle.
    if (!sprite) {
        return;
    }
    RectTransform& rt = rectTransform();
    const glm::vec2 n = NativeSize();
    rt.SetSizeWithCurrentAnchors(0, n.x);
    rt.SetSizeWithCurrentAnchors(1, n.y);
}

LayoutSizes Image::CalculateLayout(int axis)
{
    // A sliced image is meant to stretch, so it asks for no preferred size. The minimum is 0 for
    // every type, so a layout may shrink the image to nothing.
    const float s = type == Type::Sliced ? 0.0f : NativeSize()[axis];
    return {0.0f, s, 0.0f};
}

Rect Image::DrawingRect() const
{
    Rect r = rectTransform().rect();
    const glm::vec2 n = NativeSize();
    // Aspect fitting needs positive sizes on both sides, since the ratios below divide by them.
    if (!preserveAspect || type == Type::Sliced || n.x <= 0.0f || n.y <= 0.0f || r.width <= 0.0f ||
        r.height <= 0.0f) {
        return r;
    }
    const glm::vec2 pivot = rectTransform().pivot;
    const float spriteAspect = n.x / n.y;
    // Only the side with room to spare shrinks, and the pivot splits the spare space. A 200 by 100
    // rectangle with a square sprite and pivot 0.5 becomes 100 wide and moves right by 50.
    if (r.width / r.height > spriteAspect) {
        const float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        const float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

void Image::PopulateMesh(UiMesh& mesh)
{
    mesh.SetTexture(sprite ? sprite->texture().get() : nullptr);
    const Color c = drawColor();
    const Rect r = DrawingRect();
    // AddSliced reads through the sprite pointer, so a sliced image without a sprite falls through
    // to the plain quad.
    if (type == Type::Sliced && sprite) {
        AddSliced(mesh, r, c);
    } else if (type == Type::Filled) {
        AddFilled(mesh, r, c);
    } else {
        mesh.AddRect(r, SpriteUv(), c);
    }
}

void Image::AddSliced(UiMesh& mesh, const Rect& r, const Color& c) const
{
    const Rect uv = SpriteUv();
    const glm::vec2 texSize{static_cast<float>(sprite->texture()->width()),
                            static_cast<float>(sprite->texture()->height())};
    const float unitsPerPixel = kReferencePixelsPerUnit / sprite->pixelsPerUnit();
    // Edges in canvas units, shrunk together when they do not fit.
    glm::vec4 edge = border * unitsPerPixel;
    const float sumX = edge.x + edge.z;
    const float sumY = edge.y + edge.w;
    // Opposite edges shrink in proportion: two edges of 30 in a width of 40 become 20 each and
    // leave no middle. The texture borders below stay whole, so the corners are squeezed rather
    // than cropped.
    if (sumX > r.width && sumX > 0.0f) {
        edge.x *= r.width / sumX;
        edge.z *= r.width / sumX;
    }
    if (sumY > r.height && sumY > 0.0f) {
        edge.y *= r.height / sumY;
        edge.w *= r.height / sumY;
    }
    const float xs[4] = {r.x, r.x + edge.x, r.xMax() - edge.z, r.xMax()};
    const float ys[4] = {r.y, r.y + edge.y, r.yMax() - edge.w, r.yMax()};
    // Borders are in sprite pixels and uv is in texture space, so they are divided by the texture
    // size, not by the sprite size.
    const float us[4] = {uv.x, uv.x + border.x / texSize.x, uv.xMax() - border.z / texSize.x, uv.xMax()};
    const float vs[4] = {uv.y, uv.y + border.y / texSize.y, uv.yMax() - border.w / texSize.y, uv.yMax()};
    for (int iy = 0; iy < 3; ++iy) {
        for (int ix = 0; ix < 3; ++ix) {
            if (ix == 1 && iy == 1 && !fillCenter) {
                continue;
            }
            // Drops empty cells, such as those of a zero border or of a middle used up by the
            // edges.
            if (xs[ix + 1] <= xs[ix] || ys[iy + 1] <= ys[iy]) {
                continue;
            }
            mesh.AddRect({xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]},
                         {us[ix], vs[iy], us[ix + 1] - us[ix], vs[iy + 1] - vs[iy]}, c);
        }
    }
}

void Image::AddFilled(UiMesh& mesh, const Rect& r, const Color& c) const
{
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) {
        return;
    }
    const Rect uv = SpriteUv();
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Rect part = r;
        if (fillMethod == FillMethod::Horizontal) {
            part.width = r.width * amount;
            // Origin 1 keeps the part against the far edge: a width of 200 filled to 0.25 covers
            // 150 to 200.
            if (fillOrigin == 1) {
                part.x = r.xMax() - part.width;
            }
        } else {
            part.height = r.height * amount;
            if (fillOrigin == 1) {
                part.y = r.yMax() - part.height;
            }
        }
        mesh.AddQuad(At(r, uv, {part.x, part.y}, c), At(r, uv, {part.x, part.yMax()}, c),
                     At(r, uv, {part.xMax(), part.yMax()}, c), At(r, uv, {part.xMax(), part.y}, c));
        return;
    }
    // Radial: a fan from the centre over the swept angle, cut by the rectangle.
    const glm::vec2 centre = r.center();
    const glm::vec2 half{r.width * 0.5f, r.height * 0.5f};
    if (half.x <= 0.0f || half.y <= 0.0f) {
        return;
    }
    // Origins 0 to 3 start at the bottom, right, top and left, because angles grow
    // counterclockwise with y pointing up. The same convention makes a clockwise sweep negative.
    const float startAngles[4] = {-kPi * 0.5f, 0.0f, kPi * 0.5f, kPi};
    const float start = startAngles[std::clamp(fillOrigin, 0, 3)];
    const float sweep = amount * 2.0f * kPi * (fillClockwise ? -1.0f : 1.0f);
    auto boundary = [&](float angle) {
        const glm::vec2 d{std::cos(angle), std::sin(angle)};
        // Distance along the ray to the vertical and to the horizontal sides; the nearer one is
        // where it leaves the rectangle. For half sizes 100 and 50 at 45 degrees these are about
        // 141.4 and 70.7, so the point lies 50 right of and 50 above the centre. The huge value
        // stands in when the ray runs parallel to a side.
        const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        return centre + d * std::min(tx, ty);
    };
    // Corner angles, to keep the cut edges straight.
    const float cornerAngles[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x),
                                   std::atan2(-half.y, -half.x), std::atan2(-half.y, half.x)};
    glm::vec2 previous = boundary(start);
    float done = 0.0f;
    const float total = std::abs(sweep);
    const float direction = sweep < 0.0f ? -1.0f : 1.0f;
    const UiVertex centreVertex = At(r, uv, centre, c);
    // Each triangle ends at the next corner or at the end of the sweep, because one spanning a
    // corner would cut it off. A full sweep of a square from the bottom makes five triangles: one
    // to each corner and one back to the start.
    while (done < total - 1e-6f) {
        // The next corner along the sweep, or the end.
        float step = total - done;
        const float current = start + direction * done;
        for (float corner : cornerAngles) {
            float delta = (corner - current) * direction;
            // std::fmod keeps the sign of its first argument, so negative results are shifted to
            // give the distance ahead along the sweep.
            delta = std::fmod(delta, 2.0f * kPi);
            if (delta < 0.0f) {
                delta += 2.0f * kPi;
            }
            // The small threshold skips the corner just reached, which would otherwise give a step
            // of almost zero.
            if (delta > 1e-5f && delta < step) {
                step = delta;
            }
        }
        done += step;
        const glm::vec2 next = boundary(start + direction * done);
        mesh.AddTriangle(centreVertex, At(r, uv, previous, c), At(r, uv, next, c));
        previous = next;
    }
}

}  // namespace eng
