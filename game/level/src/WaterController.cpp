/*
 * Draws water and lava as one liquid surface: a second camera collects the drops as soft additive
 * blobs, and a screen shader turns their summed strength into a surface on the level's background.
 * ControllerInit prepares shaders, material, camera and smoke and subscribes to the events.
 * CheckWater then starts a check that Update carries across frames, until SetupWater decides
 * whether the liquid is switched on. From then on LateUpdate keeps the liquid camera in step with
 * the main one. The steam and sound of quenched lava run apart from this and need no liquid
 * camera.
 */
#include "game/level/WaterController.h"

#include "game/core/FPSModule.h"
#include "game/core/GlobalManager.h"
#include "game/core/MapEvents.h"
#include "game/core/SoundModule.h"
#include "game/level/CameraEffects.h"
#include "game/level/MapTools.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/liquids/Liquids.h"

#include "eng/render/Camera.h"
#include "eng/render/Color.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/render/QuadShader.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Shader.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <glm/gtc/quaternion.hpp>

namespace Game::Map {

namespace {

using Mechanisms::LayersController;

// Used in two opposite ways: the liquid camera shows just these layers, and SetupWaterForce takes
// them away from the main camera.
constexpr std::uint32_t kDropLayers =
    (1u << LayersController::WaterLayer) | (1u << LayersController::LavaLayer);
// From this many puffs on, a busy one is restarted instead of a new one being made.
constexpr std::size_t kSmokePool = 8;

// A drop: a soft round blob in its colour's channel (water blue, lava red)
// whose strength adds up with its neighbours' (additive blending keeps the
// target's alpha, so the strength travels in the colour channels).
const char* kDropFragment = R"(#version 330 core
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    float d = length(v_UV - vec2(0.5)) * 2.0;
    float f = clamp(1.0 - d, 0.0, 1.0);
    f = f * f * (3.0 - 2.0 * f);
    o_Color = vec4(v_Color.rgb, f);
}
)";

// The liquid surface: where the drops' summed strength passes the
// threshold; lava where red outweighs blue. Water is translucent with a
// light rim; lava glows between its two colours and slowly churns.
const char* kScreenFragment = R"(#version 330 core
uniform sampler2D _MainTex;
uniform vec4 u_Time;
uniform vec4 _WaterColor;
uniform vec4 _LavaColor;
uniform vec4 _LavaGlowColor;
out vec4 o_Color;
void main() {
    vec2 uv = gl_FragCoord.xy / vec2(textureSize(_MainTex, 0));
    vec4 s = texture(_MainTex, uv);
    float field = s.r + s.b;
    float mask = smoothstep(0.40, 0.50, field);
    if (mask <= 0.0) {
        discard;
    }
    float lava = clamp(s.r / max(field, 0.0001), 0.0, 1.0);
    float rim = 1.0 - smoothstep(0.50, 0.80, field);
    float t = u_Time.x;
    float churn = 0.5 + 0.5 * sin(gl_FragCoord.x * 0.09 + t * 1.7) * sin(gl_FragCoord.y * 0.07 - t * 1.3);
    vec3 hot = mix(_LavaColor.rgb, _LavaGlowColor.rgb, churn * 0.8 + rim * 0.4);
    vec3 water = mix(_WaterColor.rgb, vec3(1.0), rim * 0.45);
    vec3 color = mix(water, hot, lava);
    float alpha = mix(max(_WaterColor.a, rim * 0.9), 1.0, lava) * mask;
    o_Color = vec4(color, alpha);
}
)";

eng::ShaderPropertyDecl Property(const char* name, eng::ShaderPropertyType type,
                                 glm::vec4 value = glm::vec4(0.0f))
{
    return {name, type, value};
}

// The hex number carries the three colour channels, so the alpha is given apart.
glm::vec4 Rgba(unsigned hex, float alpha)
{
    const eng::Color c = eng::Color::FromHex(hex);
    return {c.r, c.g, c.b, alpha};
}

}  // namespace

WaterController::~WaterController() = default;

// Shaders are registered by name for the whole program, so a later controller finds both and
// returns. If either is missing, both are created.
void WaterController::RegisterShaders()
{
    if (eng::Shader::Exists(kDropShader) && eng::Shader::Exists(kScreenShader)) {
        return;
    }
    eng::ShaderDesc drop;
    drop.name = kDropShader;
    drop.fragmentSource = kDropFragment;
    // The sum is what makes drops merge: two blobs of strength 0.25 overlapping give 0.5, which
    // passes the screen shader's threshold of 0.40 to 0.50, while one alone would be discarded.
    drop.blend = eng::BlendMode::Additive;
    drop.zWrite = false;
    // Without a depth test no drop can hide another, so overlapping drops all add to the sum.
    drop.zTest = false;
    drop.cull = eng::CullMode::Off;
    drop.renderQueue = eng::RenderQueue::kTransparent;
    drop.properties = {Property("_Color", eng::ShaderPropertyType::Color, glm::vec4(1.0f))};
    eng::QuadShader::Create(drop);
    eng::ShaderDesc screen;
    screen.name = kScreenShader;
    screen.fragmentSource = kScreenFragment;
    screen.blend = eng::BlendMode::Alpha;
    screen.zWrite = false;
    screen.cull = eng::CullMode::Off;
    screen.renderQueue = eng::RenderQueue::kTransparent;
    // Of the three liquid colours just the water's alpha matters, as the shader makes pure lava
    // opaque. For water at strength 0.45 the mask is 0.5 and the rim 1, so alpha is max(0.7, 0.9)
    // x 0.5 = 0.45; at 0.8 the mask is 1 and the rim 0, which leaves the plain 0.7.
    screen.properties = {Property("_Color", eng::ShaderPropertyType::Color, glm::vec4(1.0f)),
                         Property("_MainTex", eng::ShaderPropertyType::Texture),
                         Property("_WaterColor", eng::ShaderPropertyType::Color, Rgba(0x4FB3E8, 0.7f)),
                         Property("_LavaColor", eng::ShaderPropertyType::Color, Rgba(0xFF5A1F, 1.0f)),
                         Property("_LavaGlowColor", eng::ShaderPropertyType::Color, Rgba(0xFFB02E, 1.0f))};
    eng::QuadShader::Create(screen);
}

void WaterController::ControllerInit()
{
    // Must come before the material, which names one of these shaders.
    RegisterShaders();
    // A material or a frame rate source set before this call is kept, so both can be supplied from
    // outside.
    if (!waterMaterial) {
        waterMaterial = eng::Material::Create(kScreenShader, "Liquid");
    }
    if (!averageFps) {
        averageFps = [] {
            const auto* fps = Core::GlobalManager::GlobalManager::GetModule<Core::FPS::FPSModule>();
            // Without the module the rate counts as 0, the low end, for which the liquid is drawn
            // without blur.
            return fps != nullptr ? static_cast<int>(fps->GetAverageFPS()) : 0;
        };
    }
    CreateSmokeTemplate();
    // The liquid is drawn in the window only.
    if (const eng::RenderSystem* render = eng::RenderSystem::Current();
        render != nullptr && !render->isHeadless()) {
        CreateWaterCamera();
    }
    // The callbacks hold a handle instead of a bare pointer and look the controller up at each
    // event, so an event that finds it gone does nothing.
    const eng::Handle<WaterController> self(this);
    m_lavaSubscription =
        Events::MapEvents::MapEvents::OnLavaDeactivate().Connect([self](eng::SceneObject& lava) {
            if (WaterController* controller = self.Get()) {
                controller->OnLavaDeactivate(lava);
            }
        });
    // An enabled drop proves there is liquid, so this check is forced and does not depend on the
    // layers of the listed drops.
    m_dropSubscription = Mechanisms::WaterDropObject::FirstDropEnabled().Connect([self] {
        if (WaterController* controller = self.Get()) {
            controller->CheckWater(true);
        }
    });
    BaseController::ControllerInit();
}

void WaterController::ControllerDestroy()
{
    m_lavaSubscription.Reset();
    m_dropSubscription.Reset();
    // Ends a check still waiting for its background, so a later Update does not switch the liquid
    // on.
    m_checking = false;
    BaseController::ControllerDestroy();
}

// The object is off until SetupWaterForce finds a use for it. Its place under the controller does
// not set the view, since LateUpdate writes the world pose each frame.
void WaterController::CreateWaterCamera()
{
    eng::SceneObject& object = gameObject().world().CreateObject("WaterCamera", &transform());
    object.SetActive(false);
    auto& camera = object.AddComponent<eng::Camera>();
    camera.cullingMask = kDropLayers;
    camera.clearFlags = eng::CameraClearFlags::SolidColor;
    // The strengths are summed in the colour channels, so the picture has to start from zero; any
    // other colour would add liquid everywhere.
    camera.backgroundColor = eng::Color(0.0f, 0.0f, 0.0f, 0.0f);
    camera.depth = -1.0f;  // drawn before the level camera that shows its picture
    object.AddComponent<CameraForWaterSetup>();
    waterCamera = eng::Handle<eng::Camera>(&camera);
}

// The template stays switched off and is never played itself; OnLavaDeactivate makes its puffs
// from it.
void WaterController::CreateSmokeTemplate()
{
    eng::SceneObject& object = gameObject().world().CreateObject("LavaSmoke", &transform());
    object.SetActive(false);
    auto& p = object.AddComponent<eng::ParticleSystem>();
    p.duration = 1.0f;
    // A puff has to end by itself: the pool recognises a free one by isPlaying turning false.
    p.looping = false;
    p.playOnAwake = true;
    p.startLifetime = {0.6f, 1.0f};
    p.startSpeed = {0.4f, 1.2f};
    p.startSize = {0.35f, 0.7f};
    p.startColor = eng::Color(0.96f, 0.96f, 0.98f, 0.8f);
    p.startColor2 = eng::Color(0.78f, 0.80f, 0.84f, 0.6f);
    p.randomColor = true;
    p.gravityModifier = -0.15f;  // the steam rises
    p.simulationSpace = eng::ParticleSpace::World;
    p.maxParticles = 10;
    // No steady emission: the particles come from the single burst below.
    p.rateOverTime = 0.0f;
    p.bursts = {eng::ParticleBurst{0.0f, 6, 1, 0.01f}};
    p.shape = eng::ParticleShape::Sphere;
    p.radius = 0.15f;
    p.sizeOverLifetimeEnabled = true;
    p.sizeOverLifetime = eng::AnimationCurve::Linear(0.0f, 0.6f, 1.0f, 1.4f);
    smokeParticleObject = eng::Handle<eng::SceneObject>(&object);
}

// Starts a check and returns at once; the work is done in Update. When calls follow each other,
// the last one's force flag counts. Once the liquid is on, further calls do nothing.
void WaterController::CheckWater(bool force)
{
    if (isEnable) {
        return;
    }
    // A new check replaces the one running.
    m_checking = true;
    m_checkForce = force;
    // -1 stands for "background not found yet", 0 for "found in the last Update".
    m_framesSinceFound = -1;
}

void WaterController::Update()
{
    if (!m_checking) {
        return;
    }
    // Each frame: look for the level's background; once there, wait one more frame.
    if (m_framesSinceFound < 0) {
        if (gameObject().world().FindObjectOfType<Mechanisms::WaterBackgroundObject>() != nullptr) {
            m_framesSinceFound = 0;
        }
        return;
    }
    m_checking = false;
    SetupWater(m_checkForce);
}

void WaterController::SetupWater(bool force)
{
    // Starting from the flag means a forced check passes whatever the drops are.
    bool drops = force;
    for (const auto& handle : MapTools::GetWaterLavaDrop()) {
        const auto* drop = dynamic_cast<const Mechanisms::WaterDropObject*>(handle.Get());
        // -1 matches no layer, so handles that are empty or hold something other than a water drop
        // do not count.
        const int layer = drop != nullptr ? drop->gameObject().layer() : -1;
        drops = drops || layer == LayersController::WaterLayer || layer == LayersController::LavaLayer;
    }
    if (drops) {
        SetupWaterForce();
    }
}

void WaterController::SetupWaterForce()
{
    auto* background = gameObject().world().FindObjectOfType<Mechanisms::WaterBackgroundObject>();
    // Set before the checks below, so a run without a liquid camera also counts as switched on and
    // CheckWater does not start again.
    isEnable = true;
    eng::Camera* camera = waterCamera.Get();
    if (camera == nullptr || background == nullptr) {
        return;  // headless: nothing is drawn
    }
    camera->gameObject().SetActive(true);
    background->SetBackgroundMaterial(waterMaterial);
    if (auto* setup = camera->gameObject().GetComponent<CameraForWaterSetup>()) {
        // The quad has to be known before EnableLava, which shows it and gives its material the
        // liquid texture.
        setup->lavaQuad = background->WaterScreen;
        setup->EnableLava(averageFps ? averageFps() : 0);
    }
    // The drops are shown through the liquid only.
    if (eng::Camera* main = eng::Camera::main(); main != nullptr && main != camera) {
        main->cullingMask &= ~kDropLayers;
    }
}

void WaterController::LateUpdate()
{
    // The liquid camera sees what the level camera sees.
    eng::Camera* camera = waterCamera.Get();
    // Asked for anew each frame, so a change of main camera is followed.
    const eng::Camera* main = eng::Camera::main();
    if (camera == nullptr || main == nullptr || !camera->gameObject().activeInHierarchy()) {
        return;
    }
    // The screen shader reads the picture at the pixel it is drawing, so pose and projection must
    // both match; a difference in any of these values would shift the liquid away from where the
    // drops really are.
    camera->transform().SetPositionAndRotation(main->transform().position(), main->transform().rotation());
    camera->orthographic = main->orthographic;
    camera->orthographicSize = main->orthographicSize;
    camera->fieldOfView = main->fieldOfView;
    camera->nearClipPlane = main->nearClipPlane;
    camera->farClipPlane = main->farClipPlane;
}

// Counts the event and plays the sound even if there is no smoke template.
void WaterController::OnLavaDeactivate(eng::SceneObject& lava)
{
    ++m_smokes;
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayWaterLavaCollisionSound();
    }
    const eng::SceneObject* templ = smokeParticleObject.Get();
    if (templ == nullptr) {
        return;
    }
    const glm::vec3 p = lava.transform().position();
    // Only x and y come from the lava; the fixed depth puts all puffs in one plane.
    const glm::vec3 at(p.x, p.y, kSmokeDepth);
    // A finished puff is played again; a few at most are kept.
    eng::ParticleSystem* puff = nullptr;
    // A puff is found in three steps: an idle one, else a new one while fewer than eight exist,
    // else the busy ones in turn. With eight busy puffs the next events restart numbers 0, 1, 2
    // and so on, and the ninth comes back to 0.
    for (const auto& handle : m_puffs) {
        eng::ParticleSystem* candidate = handle.Get();
        if (candidate != nullptr && !candidate->isPlaying()) {
            puff = candidate;
            break;
        }
    }
    if (puff == nullptr && m_puffs.size() >= kSmokePool) {
        puff = m_puffs[m_nextPuff++ % m_puffs.size()].Get();
    }
    if (puff == nullptr) {
        eng::SceneObject& copy =
            gameObject().world().Instantiate(*templ, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &transform());
        puff = copy.GetComponent<eng::ParticleSystem>();
        m_puffs.emplace_back(puff);
    }
    if (puff != nullptr) {
        // Moved before it plays, because the particles live in world space and stay where they
        // were emitted. Stop before Play makes a puff that is still running begin again.
        puff->transform().SetPosition(at);
        puff->gameObject().SetActive(true);
        puff->Stop(true);
        puff->Play();
    }
}

}  // namespace Game::Map
