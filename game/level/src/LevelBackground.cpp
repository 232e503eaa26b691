/*
 * Draws the level's backdrop: an opaque gradient quad hung under a camera, with a tiling pattern
 * multiplied in. One lazily made material, held in a file-wide state, is given to each quad, while
 * the tiling that depends on a view's shape is set per renderer. AttachTo creates the quad and has
 * Fit size it to the camera's view. ThemeTexture turns a small JSON entry of the catalogue into a
 * greyscale texture and keeps it by key until Reset. The shader is held apart from that state and
 * outlives a Reset.
 */
#include "game/level/LevelBackground.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/render/Camera.h"
#include "eng/render/Material.h"
#include "eng/render/MaterialPropertyBlock.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/render/QuadShader.h"
#include "eng/render/Shader.h"
#include "eng/render/Texture2D.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace Game::Map {

namespace {

// The gradient runs along the quad's own v (v_Height), the pattern along its
// tiled coordinates (v_UV).
const char* kFragment = R"(#version 330 core
in vec2 v_UV;
in float v_Height;
uniform sampler2D _MainTex;
uniform vec4 _MiddleColor;
uniform vec4 _SideColor;
uniform float _Brightness;
out vec4 o_Color;
void main() {
    vec3 gradient = mix(_SideColor.rgb, _MiddleColor.rgb, smoothstep(0.0, 1.0, v_Height));
    vec3 pattern = texture(_MainTex, v_UV).rgb;
    o_Color = vec4(mix(gradient, gradient * pattern, _Brightness), 1.0);
}
)";

// Mint to sage, the look's first background.
constexpr eng::Color kTop{0xDF / 255.0f, 0xF3 / 255.0f, 0xE4 / 255.0f, 1.0f};
constexpr eng::Color kBottom{0xA9 / 255.0f, 0xD8 / 255.0f, 0xB8 / 255.0f, 1.0f};

std::shared_ptr<eng::Shader> BackgroundShader()
{
    // Made once for the process (shaders live for the process).
    static std::shared_ptr<eng::Shader> shader;
    if (shader != nullptr) {
        return shader;
    }
    eng::ShaderDesc desc;
    desc.name = std::string(LevelBackground::kShaderName);
    desc.fragmentSource = kFragment;
    desc.blend = eng::BlendMode::Opaque;
    // With neither depth test nor depth write, the quad's place behind the level rests on the
    // render queue alone.
    desc.zWrite = false;
    desc.zTest = false;
    desc.cull = eng::CullMode::Off;
    desc.renderQueue = LevelBackground::kRenderQueue;
    desc.properties = {
        {"_MiddleColor", eng::ShaderPropertyType::Color, glm::vec4(kTop.r, kTop.g, kTop.b, 1.0f)},
        {"_SideColor", eng::ShaderPropertyType::Color, glm::vec4(kBottom.r, kBottom.g, kBottom.b, 1.0f)},
        {"_MainTex", eng::ShaderPropertyType::Texture, glm::vec4(1.0f)},
        {"_MainTex_ST", eng::ShaderPropertyType::Vector, glm::vec4(1.0f, 1.0f, 0.0f, 0.0f)},
        {"_Brightness", eng::ShaderPropertyType::Float, glm::vec4(0.0f)},
    };
    shader = eng::QuadShader::Create(std::move(desc));
    return shader;
}

// Both members are filled on first use. The transparent comparator lets ThemeTexture look up a
// string_view without building a string.
struct State {
    std::shared_ptr<eng::Material> material;
    std::map<std::string, std::shared_ptr<eng::Texture2D>, std::less<>> themes;
};

State& TheState()
{
    static State state;
    return state;
}

// Coverage 0..1 of a motif at cell coordinates (x, y) in 0..1.
float Motif(std::string_view pattern, float x, float y)
{
    // Soft edge about 0.08 wide: 0.5 where d equals edge, full from 0.04 inside, none from 0.04
    // outside.
    auto soft = [](float edge, float d) { return std::clamp((edge - d) * 12.0f + 0.5f, 0.0f, 1.0f); };
    if (pattern == "dots") {
        return soft(0.18f, std::hypot(x - 0.5f, y - 0.5f));
    }
    if (pattern == "stripes") {
        // The lines run where x + y is 0.5 or 1.5. Stepping one cell over leaves the remainder
        // unchanged, so the stripes carry on across cell borders.
        const float d = std::fmod(x + y, 1.0f);
        return soft(0.12f, std::abs(d - 0.5f));
    }
    if (pattern == "checks") {
        const bool a = x < 0.5f;
        const bool b = y < 0.5f;
        return a == b ? 0.6f : 0.0f;
    }
    if (pattern == "stars") {
        // A four-pointed sparkle in the cell, a small dot at its corners.
        const float arms = std::sqrt(std::abs(x - 0.5f)) + std::sqrt(std::abs(y - 0.5f));
        // Distance to the nearest corner. Four neighbouring cells each draw a quarter of the same
        // dot.
        const float corner = std::hypot(std::min(x, 1.0f - x), std::min(y, 1.0f - y));
        // The square roots pinch the shape: the 0.42 edge lies about 0.18 from the centre along
        // the axes but only 0.04 on each axis along the diagonals, which makes the four points.
        return std::max(soft(0.42f, arms), soft(0.05f, corner));
    }
    if (pattern == "waves") {
        // One full sine period per cell, between 0.32 and 0.68, so the line leaves a cell at the
        // height where the next one picks it up.
        const float wave = 0.5f + 0.18f * std::sin(x * 6.2831853f);
        return soft(0.07f, std::abs(y - wave));
    }
    // "plain" and names not handled above end here; the texture then comes out solid white and
    // leaves the gradient unchanged.
    return 0.0f;
}

// Paints cells x cells copies of the motif. The texture holds a whole number of cells, so it
// repeats without a seam even when cellSize is a fraction. Both numbers must be above zero;
// ThemeTexture clamps them.
std::shared_ptr<eng::Texture2D> MakePattern(std::string_view pattern, int size, int cells)
{
    auto texture = std::make_shared<eng::Texture2D>(size, size);
    texture->wrapMode = eng::TextureWrapMode::Repeat;
    const float cellSize = static_cast<float>(size) / static_cast<float>(cells);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sampled at the pixel's centre: with 64 pixels and 4 cells a cell is 16 wide, so
            // pixel 17 gives 17.5 / 16 = 1.094 and lands at 0.094 in the second cell.
            const float cx = std::fmod((static_cast<float>(x) + 0.5f) / cellSize, 1.0f);
            const float cy = std::fmod((static_cast<float>(y) + 0.5f) / cellSize, 1.0f);
            // Full coverage darkens to 0.45 and no coverage stays 1; the 0.6 of the checks gives
            // 0.67.
            const float ink = 1.0f - 0.55f * Motif(pattern, cx, cy);
            texture->SetPixel(x, y, eng::Color(ink, ink, ink, 1.0f));
        }
    }
    texture->Apply();
    return texture;
}

}  // namespace

// Returns a reference to the slot in the shared state, which Reset empties; keep a copy of the
// pointer to hold the material beyond that.
const std::shared_ptr<eng::Material>& LevelBackground::Material()
{
    State& state = TheState();
    if (state.material == nullptr) {
        state.material = std::make_shared<eng::Material>(BackgroundShader(), "MATERIAL_BACKGROUND");
        state.material->SetColor("_MiddleColor", kTop);
        state.material->SetColor("_SideColor", kBottom);
        // At 0 the shader's mix gives the bare gradient; the pattern shows only once this is
        // raised.
        state.material->SetFloat("_Brightness", 0.0f);
        state.material->SetRenderQueue(kRenderQueue);
    }
    return state.material;
}

void LevelBackground::AttachTo(eng::Camera& camera)
{
    // A camera that already has a backdrop among its direct children is left alone, so repeated
    // calls do not stack quads.
    for (eng::Transform* child : camera.transform().children()) {
        if (child->gameObject().GetComponent<LevelBackdrop>() != nullptr) {
            return;
        }
    }
    eng::SceneObject& quad = camera.gameObject().world().CreateObject("Backdrop", &camera.transform());
    quad.SetLayer(camera.gameObject().layer());
    auto& renderer = quad.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Quad(), Material());
    renderer.castShadows = false;
    renderer.receiveShadows = false;
    auto& backdrop = quad.AddComponent<LevelBackdrop>();
    // Fit returns early on an empty handle, so the camera has to be set before the call.
    backdrop.camera = eng::Handle<eng::Camera>(&camera);
    backdrop.Fit();
}

std::vector<std::string> LevelBackground::ThemeKeys(const eng::AssetCatalogue& catalogue)
{
    std::vector<std::string> keys;
    for (const eng::AssetEntry& entry : catalogue.Entries()) {
        if (entry.type == "texture" && entry.HasLabel("backgroundTheme")) {
            keys.push_back(entry.key);
        }
    }
    return keys;
}

// Builds a theme's texture once per key. A failed lookup is cached as a plain texture as well, so
// its error is logged once and not again until Reset.
std::shared_ptr<eng::Texture2D> LevelBackground::ThemeTexture(std::string_view key,
                                                              const eng::AssetCatalogue& catalogue)
{
    State& state = TheState();
    if (auto it = state.themes.find(key); it != state.themes.end()) {
        return it->second;
    }
    std::string pattern = "plain";
    int size = 64;
    int cells = 4;
    const eng::AssetEntry* entry = catalogue.Find(key);
    const auto text =
        entry != nullptr && entry->type == "texture" ? catalogue.ReadBuiltIn(entry->file) : std::nullopt;
    // Parsing without exceptions yields a discarded value for malformed text, and absent text
    // yields null; neither is an object, so both take the error branch.
    const nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (j.is_object() && j.value("pattern", nlohmann::json()).is_string()) {
        pattern = j["pattern"].get<std::string>();
        // Floats and other non-integers count as absent and take the fallback; integers are
        // clamped, so cells of 100 become 32.
        const auto number = [&j](const char* name, int fallback, int lo, int hi) {
            const auto it = j.find(name);
            return it != j.end() && it->is_number_integer() ? std::clamp(it->get<int>(), lo, hi) : fallback;
        };
        size = number("size", size, 8, 512);
        cells = number("cells", cells, 1, 32);
    } else {
        eng::LogError("level",
                      "background theme \"" + std::string(key) + "\" is not a pattern; it is drawn plain");
    }
    auto texture = MakePattern(pattern, size, cells);
    state.themes.emplace(std::string(key), texture);
    return texture;
}

void LevelBackground::Reset()
{
    TheState() = State();
}

// Places and scales the quad to cover the view. It can be called repeatedly: the transform and
// tiling are rewritten only when the computed size or depth differs from the last fit.
void LevelBackdrop::Fit()
{
    const eng::Camera* cam = camera.Get();
    if (cam == nullptr) {
        return;
    }
    const float depth = cam->farClipPlane * kDepthShare;
    const float aspect = cam->aspect() > 0.0f ? cam->aspect() : 1.0f;
    // An orthographic view is equally high at any depth; a perspective one grows with it, e.g. 2 *
    // 50 * tan(20 degrees) = 36.4 at depth 50 with a 40 degree view. The clamp keeps the tangent
    // finite and positive.
    const float height =
        cam->orthographic
            ? 2.0f * cam->orthographicSize
            : 2.0f * depth * std::tan(glm::radians(std::clamp(cam->fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // At least twice as wide as high: the plant holder's cameras share the
    // main camera's pose at the close-up's end and draw square pictures.
    const float width = height * std::max(aspect, kMinWidthPerHeight);
    const glm::vec3 fitted(width, height, depth);
    if (m_fitted && fitted == m_lastFit) {
        return;
    }
    m_fitted = true;
    m_lastFit = fitted;
    // A little larger than the view, so no edge shows while the camera turns.
    transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, depth));
    transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    transform().SetLocalScale(glm::vec3(width * 1.1f, height * 1.1f, 1.0f));
    if (auto* renderer = gameObject().GetComponent<eng::MeshRenderer>()) {
        renderer->GetPropertyBlock(m_block);
        // Set on this renderer and not on the shared material, because width over height differs
        // between views. Scaling the horizontal count by that ratio keeps the repeats square, and
        // the 1.1 matches the enlarged quad so that kCellsHigh repeats span the visible height.
        m_block.SetVector("_MainTex_ST",
                          glm::vec4(kCellsHigh * width / height * 1.1f, kCellsHigh * 1.1f, 0.0f, 0.0f));
        renderer->SetPropertyBlock(m_block);
    }
}

}  // namespace Game::Map
