#include "game/mechanisms/obstacles/GlassBlock.h"

#include "game/core/GameplayEvents.h"

#include "eng/physics/Collider2D.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace Game::Mechanisms {

void GlassBlock::Describe(eng::TypeBuilder<GlassBlock>& t)
{
    t.Ref("BreakingAnimator", &GlassBlock::BreakingAnimator);
    t.Field("ClicksToBreak", &GlassBlock::ClicksToBreak, 6).Range(1, 1000);
}

namespace {

// Where the lines run, in degrees from the pane's x axis, and how far, as
// a share of the way to the pane's edge, each reaches once the pane is
// crazed. Uneven, so they read as a crack and not as a star.
constexpr float kCrackAngles[GlassBlock::kCrackLines] = {12.0f,  67.0f,  121.0f, 168.0f,
                                                         209.0f, 262.0f, 318.0f};
constexpr float kCrackReach[GlassBlock::kCrackLines] = {0.95f, 0.8f, 0.9f, 0.85f, 0.95f, 0.75f, 0.9f};
constexpr float kCrackWidth = 0.045f;

const std::shared_ptr<eng::Material>& CrackMaterial()
{
    // A blue-grey line, darker than the pane's pale cyan, nearly opaque.
    static const std::shared_ptr<eng::Material> material = [] {
        auto m = eng::Material::Create("Unlit/Transparent", "MATERIAL_GLASS_CRACK");
        m->SetColor(eng::Color(0.36f, 0.52f, 0.63f, 0.9f));
        return m;
    }();
    return material;
}

}  // namespace

int GlassBlock::VisibleCracks() const
{
    int shown = 0;
    for (const auto& crack : m_cracks) {
        shown += crack && crack->activeInHierarchy() ? 1 : 0;
    }
    return shown;
}

void GlassBlock::ShowCracks()
{
    if (BreakingAnimator || ClicksToBreak < 2) {
        return;  // the animation shows the cracks, or there is no tap between
    }
    auto* pane = gameObject().GetComponentInChildren<eng::Collider2D>(true);
    eng::SceneObject& paneObject = pane != nullptr ? pane->gameObject() : gameObject();
    eng::MeshRenderer* look = paneObject.GetComponentInChildren<eng::MeshRenderer>(true);
    if (look == nullptr || look->transform().parent() == nullptr) {
        return;
    }
    const eng::Transform& lookTransform = look->transform();
    const glm::vec3 size = lookTransform.localScale();
    const glm::vec3 middle = lookTransform.localPosition();
    if (m_cracks.empty()) {
        eng::Transform* parent = lookTransform.parent();
        for (int i = 0; i < kCrackLines; ++i) {
            eng::SceneObject& line = gameObject().world().CreateObject("Crack" + std::to_string(i), parent);
            line.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Cube(), CrackMaterial());
            line.SetActive(false);
            m_cracks.emplace_back(&line);
        }
    }
    // The share of the way to the crazed pane this tap has come.
    const float progress = static_cast<float>(step) / static_cast<float>(ClicksToBreak - 1);
    const int lines = std::clamp(static_cast<int>(std::ceil(progress * kCrackLines)), 1, kCrackLines);
    const float halfWidth = std::abs(size.x) * 0.5f;
    const float halfHeight = std::abs(size.y) * 0.5f;
    // Just in front of the pane's face.
    const float front = middle.z - std::abs(size.z) * 0.5f - 0.02f;
    for (int i = 0; i < kCrackLines; ++i) {
        eng::SceneObject* line = m_cracks[static_cast<std::size_t>(i)].Get();
        if (line == nullptr) {
            continue;
        }
        if (i >= lines) {
            line->SetActive(false);
            continue;
        }
        const float radians = glm::radians(kCrackAngles[i]);
        const glm::vec2 direction{std::cos(radians), std::sin(radians)};
        // How far the line may run before it leaves the pane.
        const float toEdge =
            std::min(std::abs(direction.x) > 1e-4f ? halfWidth / std::abs(direction.x) : 1e9f,
                     std::abs(direction.y) > 1e-4f ? halfHeight / std::abs(direction.y) : 1e9f);
        const float length = toEdge * kCrackReach[i] * (0.4f + 0.6f * progress);
        eng::Transform& t = line->transform();
        t.SetLocalPosition(
            {middle.x + direction.x * length * 0.5f, middle.y + direction.y * length * 0.5f, front});
        t.SetLocalRotation(glm::angleAxis(radians, glm::vec3(0.0f, 0.0f, 1.0f)));
        t.SetLocalScale({length, kCrackWidth, kCrackWidth});
        line->SetActive(true);
    }
}

void GlassBlock::HideCracks()
{
    for (const auto& crack : m_cracks) {
        if (eng::SceneObject* line = crack.Get()) {
            line->SetActive(false);
        }
    }
}

void GlassBlock::OnPointerDown(const eng::PointerEventData&)
{
    Press();
}

void GlassBlock::Press()
{
    Events::GameplayEvents::GameplayEvents::SendOnPlayerInput();
    // Every press counts; from the breaking one on, each press breaks the
    // next collider on or under the block, while there is one.
    ++step;
    eng::Animator* animator = BreakingAnimator.Get();
    if (animator != nullptr) {
        animator->SetInteger("State", step);
    }
    if (step < ClicksToBreak) {
        ShowCracks();
        return;
    }
    HideCracks();
    if (animator != nullptr) {
        animator->SetTrigger("Break");
    }
    if (auto* pane = gameObject().GetComponentInChildren<eng::Collider2D>(true)) {
        if (animator == nullptr) {
            // No breaking animation to show it: the pane's own look goes with it.
            for (eng::MeshRenderer* look :
                 pane->gameObject().GetComponentsInChildren<eng::MeshRenderer>(true)) {
                look->SetEnabled(false);
            }
        }
        gameObject().world().DestroyImmediate(pane);
    }
    for (const auto& listener : _tutorialStateSwitchListener) {
        if (listener) {
            listener();
        }
    }
}

}  // namespace Game::Mechanisms
