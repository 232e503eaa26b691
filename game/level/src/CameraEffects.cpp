/*
 * Camera components for three effects. CameraMotionBlur follows the time lapse progress and the
 * main camera's field of view, and can be reached through Instance. CameraForWaterSetup renders
 * its camera into a screen-sized texture shown on the lava quad, optionally blurred. CameraFloater
 * moves its object around a fixed start position by smooth noise.
 */
#include "game/level/CameraEffects.h"

#include "game/mechanisms/buttons/Mechanic_TimeLapse.h"

#include "eng/app/Noise.h"
#include "eng/render/Camera.h"
#include "eng/render/Graphics.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/RenderTexture.h"
#include "eng/render/Screen.h"
#include "eng/scene/Transform.h"

namespace Game::Map {

namespace {
eng::Handle<CameraMotionBlur>& MotionBlurInstance()
{
    static eng::Handle<CameraMotionBlur> instance;
    return instance;
}
}  // namespace

// --- CameraMotionBlur -------------------------------------------------------

CameraMotionBlur::~CameraMotionBlur() = default;

CameraMotionBlur* CameraMotionBlur::Instance()
{
    return MotionBlurInstance().Get();
}

void CameraMotionBlur::Awake()
{
    MotionBlurInstance() = eng::Handle<CameraMotionBlur>(this);
}

void CameraMotionBlur::OnEnable()
{
    // The test prevents a second connection if the component is already subscribed. The callback
    // captures this, so OnDisable has to drop the connection.
    if (!m_subscription.Active()) {
        m_subscription = Mechanisms::Mechanic_TimeLapse::OnChangeTimeLapse().Connect(
            [this](float progress) { force = progress; });
    }
}

void CameraMotionBlur::OnDisable()
{
    m_subscription.Reset();
}

void CameraMotionBlur::OnDestroy()
{
    // A newer instance may have taken the place in Awake; only the component's own entry is
    // cleared.
    if (MotionBlurInstance().Get() == this) {
        MotionBlurInstance() = {};
    }
}

void CameraMotionBlur::Update()
{
    eng::Camera* own = gameObject().GetComponent<eng::Camera>();
    const eng::Camera* main = eng::Camera::main();
    // On the main camera itself there is nothing to copy.
    if (own != nullptr && main != nullptr && own != main) {
        own->fieldOfView = main->fieldOfView;
    }
}

// --- CameraForWaterSetup ----------------------------------------------------

CameraForWaterSetup::CameraForWaterSetup(const CameraForWaterSetup& other)
    : eng::BlurEffect(other), useBlur(other.useBlur), lavaQuad(other.lavaQuad)
{
}

// Turns the blur on above the frame rate limit but does not turn it off at lower rates; a useBlur
// that is already set stays.
void CameraForWaterSetup::EnableLava(int averageFps)
{
    if (averageFps > kBlurAboveFps) {
        useBlur = true;
    }
    RecreateTexture();
}

// Can be called again, for instance after a change of screen size: the old texture is released and
// the quad, its material and the camera are all pointed at the new one.
void CameraForWaterSetup::RecreateTexture()
{
    eng::MeshRenderer* quad = lavaQuad.Get();
    if (quad != nullptr) {
        quad->gameObject().SetActive(true);
    }
    if (m_texture) {
        m_texture->Release();
    }
    m_texture = eng::RenderTexture::Create(eng::Screen::width, eng::Screen::height, false);
    if (quad != nullptr) {
        if (const std::shared_ptr<eng::Material> material = quad->sharedMaterial()) {
            material->SetMainTexture(m_texture);
        }
        // The original scale is saved once and later calls start from it; otherwise the factor 4
        // would build up with each call.
        if (!m_hasQuadScale) {
            m_hasQuadScale = true;
            m_quadScale = quad->transform().localScale();
        }
        // Height over width, so a 1000 by 2000 screen gives 2 and scales the quad by 4 across and
        // 8 up. A width of zero falls back to 1.
        const float aspect = eng::Screen::width > 0 ? static_cast<float>(eng::Screen::height) /
                                                          static_cast<float>(eng::Screen::width)
                                                    : 1.0f;
        quad->transform().SetLocalScale(
            glm::vec3(m_quadScale.x * 4.0f, m_quadScale.y * aspect * 4.0f, m_quadScale.z));
    }
    if (eng::Camera* camera = gameObject().GetComponent<eng::Camera>()) {
        camera->SetEnabled(true);
        camera->targetTexture = m_texture;
    }
}

void CameraForWaterSetup::OnRenderImage(eng::RenderTexture& source, eng::RenderTexture* destination)
{
    if (useBlur) {
        eng::BlurEffect::OnRenderImage(source, destination);
    } else {
        eng::Graphics::Blit(source, destination);
    }
}

void CameraForWaterSetup::OnDestroy()
{
    // The texture is made per level: it goes with the level's camera.
    if (eng::Camera* camera = gameObject().GetComponent<eng::Camera>();
        camera != nullptr && camera->targetTexture == m_texture) {
        camera->targetTexture.reset();
    }
    if (m_texture) {
        m_texture->Release();
        m_texture.reset();
    }
}

// --- CameraFloater ----------------------------------------------------------

void CameraFloater::Awake()
{
    initPosition = transform().position();
}

// Sets the position for time t directly from initPosition, so errors do not add up and calls may
// skip or repeat times. Awake has to have stored that position first.
void CameraFloater::Float(double t)
{
    const float x = static_cast<float>(t) * Speed;
    // Stretches noise from 0..1 to -1..1, so 0.75 becomes 0.5. The second axis reads a distant row
    // of the noise, which keeps the two movements from running in step.
    const float nx = 2.0f * eng::Noise::PerlinNoise(x, 0.0f) - 1.0f;
    const float ny = 2.0f * eng::Noise::PerlinNoise(x, 100.0f) - 1.0f;
    const glm::vec3 offset =
        transform().rotation() * glm::vec3(FloatAmplitude.x * nx, FloatAmplitude.y * ny, 0.0f);
    transform().SetPosition(initPosition + offset);
}

}  // namespace Game::Map
