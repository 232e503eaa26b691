/*
 * Shows an animated tapping hand on a level's mechanisms and limits how many levels show each type
 * of hint. A controller's Start asks the current manager whether a hint is due; the manager checks
 * the level name against a list in the settings store and records it. The controller then listens
 * to its provider and has the manager show or hide a view as the state leaves or reaches the
 * target value. The view animates itself in Update. Init must make a manager current before
 * controllers start, or their Start returns without listening.
 */
#include "game/level/LevelHints.h"

#include "game/core/LumenoConfig.h"
#include "game/level/MapModule.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/render/Color.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteRenderer.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/Ease.h"
#include "eng/ui/ShapeSprites.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Game::MainMenu::TutorialLayout {

// ------------------------------------------------------------ stored data

namespace {

std::vector<std::string> Split(std::string_view text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    // Empty text gives an empty list, not one empty name, which NeedToShow relies on to see that
    // nothing is stored. "a;b" gives a and b; a trailing divider adds an empty last name.
    while (start <= text.size() && !text.empty()) {
        const std::size_t end = text.find(TutorialDataController::LevelInfoDivider, start);
        names.emplace_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return names;
}

// A name that holds the divider would come back from Split as several names and use up the limit
// faster, so it is refused both when asking and when storing.
bool UsableName(std::string_view name)
{
    return !name.empty() && name.find(TutorialDataController::LevelInfoDivider) == std::string_view::npos;
}

}  // namespace

std::string TutorialDataController::ConstructKey(std::string_view type)
{
    return std::string(PrefPrefix) + std::string(type);
}

std::vector<std::string> TutorialDataController::StoredLevels(std::string_view type)
{
    std::string text;
    eng::SettingsStore::Main().GetStringInto(ConstructKey(type), text);
    return Split(text);
}

// The limit counts different levels, not showings. With a limit of 2 and "a;b" stored, level c is
// turned down while a and b still get their hint; with only "a" stored, c passes. A limit of zero
// or less turns hints off. Nothing is recorded here.
bool TutorialDataController::NeedToShow(std::string_view type, std::string_view levelName)
{
    const int max = Config::LumenoConfig::Current().maxTutorialEncounters;
    if (max <= 0 || !UsableName(levelName)) {
        return false;
    }
    const std::vector<std::string> names = StoredLevels(type);
    if (names.empty()) {
        return true;
    }
    if (static_cast<int>(names.size()) >= max) {
        return std::find(names.begin(), names.end(), levelName) != names.end();
    }
    return true;
}

void TutorialDataController::RegisterTutorShow(std::string_view type, std::string_view levelName)
{
    if (!UsableName(levelName)) {
        eng::LogWarning("menu", "A level name that is empty or holds ';' is not stored for hints");
        return;
    }
    std::string text;
    eng::SettingsStore::Main().GetStringInto(ConstructKey(type), text);
    const std::vector<std::string> names = Split(text);
    // Each level is stored once, so a replay does not use up the limit. The limit itself is not
    // checked here: the caller asks NeedToShow first.
    if (std::find(names.begin(), names.end(), levelName) != names.end()) {
        return;
    }
    text = text.empty() ? std::string(levelName) : text + LevelInfoDivider + std::string(levelName);
    eng::SettingsStore::Main().SetString(ConstructKey(type), text);
    eng::SettingsStore::Main().Flush();
}

// ------------------------------------------------------------ the view's look

namespace {

const eng::Color kOutline = eng::Color::FromHex(0x2E3440);  // the look's dark text colour
const eng::Color kClear{1.0f, 1.0f, 1.0f, 0.0f};

// White inside, a dark rim where the distance is within `rim` of the edge.
eng::Color Filled(float distance, float rim)
{
    if (distance > 0.0f) {
        return kClear;
    }
    return distance > -rim ? kOutline : eng::Color::White();
}

// A white ring with a dark rim on both edges.
const std::shared_ptr<eng::Sprite>& RingSprite()
{
    static const std::shared_ptr<eng::Sprite> sprite = eng::ShapeSprites::Draw(128, [](float u, float v) {
        const float r = glm::length(glm::vec2(u, v) - glm::vec2(0.5f));
        // The band is centred at radius 0.42 and reaches 0.06 to each side, from 0.36 to 0.48,
        // which keeps it inside the 0.5 edge of the picture. The 0.025 rim leaves white from 0.385
        // to 0.455.
        return Filled(std::abs(r - 0.42f) - 0.06f, 0.025f);
    });
    return sprite;
}

// A soft white disc, opaque in the middle and fading to its edge.
const std::shared_ptr<eng::Sprite>& GlowSprite()
{
    static const std::shared_ptr<eng::Sprite> sprite = eng::ShapeSprites::Draw(64, [](float u, float v) {
        const float r = glm::length(glm::vec2(u, v) - glm::vec2(0.5f)) * 2.0f;
        const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
        return eng::Color(1.0f, 1.0f, 1.0f, a * a);
    });
    return sprite;
}

// The view sits this far in front of the mechanism (the level camera looks
// along +z from far before the level), so nothing of the level hides it.
constexpr float kInFront = -1.2f;
constexpr float kRingSize = 1.4f;
// The game's one hand (the guides' picture), its pivot on the fingertip.
constexpr float kHandSize = 1.45f;
constexpr float kHandTilt = 22.0f;
constexpr float kPressedScale = 0.92f;

// `size` is the wanted width: a sprite 2 units wide with size 1.4 is scaled by 0.7 both ways and
// keeps its proportions. The sprite must not be null.
eng::SpriteRenderer& SpritePart(eng::SceneObject& parent, const char* name,
                                const std::shared_ptr<eng::Sprite>& sprite, glm::vec3 position, float size)
{
    eng::SceneObject& part = parent.world().CreateObject(name);
    part.transform().SetParent(&parent.transform(), false);
    part.transform().SetLocalPosition(position);
    part.transform().SetLocalScale(glm::vec3(size / sprite->size().x));
    auto& image = part.AddComponent<eng::SpriteRenderer>();
    image.SetSprite(sprite);
    return image;
}

}  // namespace

eng::SceneObject& TutorialView::CreateTemplate(eng::SceneObject& parent)
{
    eng::World& world = parent.world();
    eng::SceneObject& root = world.CreateObject("TutorialView");
    root.transform().SetParent(&parent.transform(), false);
    auto& view = root.AddComponent<TutorialView>();
    view.glow = &SpritePart(root, "Glow", GlowSprite(), {0.0f, 0.0f, 0.0f}, 0.9f);
    view.ring = &SpritePart(root, "Ring", RingSprite(), {0.0f, 0.0f, -0.01f}, kRingSize);
    // The hand turns and presses about its fingertip, which rests on the spot;
    // its shadow is the same picture in the dark outline colour.
    eng::SceneObject& pivot = world.CreateObject("Hand");
    pivot.transform().SetParent(&root.transform(), false);
    pivot.transform().SetLocalPosition({0.0f, 0.0f, -0.02f});
    pivot.transform().SetLocalRotation(glm::angleAxis(glm::radians(kHandTilt), glm::vec3(0.0f, 0.0f, 1.0f)));
    view.handShadow =
        &SpritePart(pivot, "Shadow", eng::ShapeSprites::GuideHand(), {0.07f, -0.07f, 0.01f}, kHandSize);
    view.handShadow->color = eng::Color(kOutline.r, kOutline.g, kOutline.b, 0.3f);
    view.handImage =
        &SpritePart(pivot, "Finger", eng::ShapeSprites::GuideHand(), {0.0f, 0.0f, 0.0f}, kHandSize);
    view.hand = &pivot;
    root.SetActive(false);
    return root;
}

void TutorialView::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(hand);
    map.Remap(handImage);
    map.Remap(handShadow);
    map.Remap(ring);
    map.Remap(glow);
}

void TutorialView::Show()
{
    // Only a view that has faded out fully starts over. One called back during its fade goes on
    // from its current point in the tap.
    if (!m_visible && m_appear <= 0.0f) {
        m_phase = 0.0f;  // every showing starts with a tap
    }
    m_visible = true;
    gameObject().SetActive(true);
    Apply();
}

// Only flips the flag; Update fades the view out and then turns the object off.
void TutorialView::Hide()
{
    m_visible = false;
}

void TutorialView::Update()
{
    // Real time: a slowed level (the clock) does not slow its hint.
    const float dt = eng::Time::unscaledDeltaTime;
    const float step = dt / kFadeSeconds;
    m_appear = std::clamp(m_appear + (m_visible ? step : -step), 0.0f, 1.0f);
    // The remainder carries over the wrap: 0.98 plus a step of 0.05 goes on at 0.03, so the rhythm
    // does not drift.
    m_phase = std::fmod(m_phase + dt / kTapPeriod, 1.0f);
    Apply();
    if (!m_visible && m_appear <= 0.0f) {
        gameObject().SetActive(false);
    }
}

void TutorialView::Apply()
{
    // In with a little overshoot, out by shrinking; both fade.
    const float alpha = eng::Evaluate(eng::Ease::OutQuad, m_appear);
    const float scale =
        0.5f + 0.5f * eng::Evaluate(m_visible ? eng::Ease::OutBack : eng::Ease::OutQuad, m_appear);
    transform().SetLocalScale(glm::vec3(scale));
    // One tap per period: the hand presses in over the first 12 %, lets go by
    // 30 %; the ring leaves the fingertip as it presses and fades as it grows.
    const float press = m_phase < 0.12f ? m_phase / 0.12f : std::max(0.0f, 1.0f - (m_phase - 0.12f) / 0.18f);
    if (eng::SceneObject* pivot = hand.Get()) {
        pivot->transform().SetLocalScale(
            glm::vec3(1.0f - (1.0f - kPressedScale) * eng::Evaluate(eng::Ease::InOutSine, press)));
    }
    if (eng::SpriteRenderer* image = handImage.Get()) {
        image->color.a = alpha;
        image->SetSprite(press > 0.5f ? eng::ShapeSprites::GuideHandPressed()
                                      : eng::ShapeSprites::GuideHand());
    }
    if (eng::SpriteRenderer* shade = handShadow.Get()) {
        shade->color.a = 0.3f * alpha * (1.0f - 0.5f * press);  // the hand nears the board as it presses
    }
    if (eng::SpriteRenderer* r = ring.Get()) {
        // The ring grows from phase 0.08 to 0.80, then stays unseen until the next tap, because
        // its alpha reaches zero at full size.
        const float grow = std::clamp((m_phase - 0.08f) / 0.72f, 0.0f, 1.0f);
        const float size = 0.3f + 0.7f * eng::Evaluate(eng::Ease::OutCubic, grow);
        r->transform().SetLocalScale(glm::vec3(size * kRingSize / RingSprite()->size().x));
        // Zero growth is hidden explicitly, or a small ring at alpha 0.9 would show before the
        // tap.
        r->color.a = alpha * (grow > 0.0f ? 0.9f * (1.0f - grow) : 0.0f);
    }
    if (eng::SpriteRenderer* g = glow.Get()) {
        g->color.a = alpha * (0.35f + 0.35f * press);
    }
}

// ------------------------------------------------------------ hint manager

void TutorialViewsManager::Init()
{
    m_tutors.clear();
    s_current = this;
}

void TutorialViewsManager::OnDestroy()
{
    // Another manager may have become current since; its entry must survive this one's end.
    if (s_current.Get() == this) {
        s_current = nullptr;
    }
}

// Asking has an effect: a yes also stores the level, so this is not a mere test. With neither a
// name source nor a map the name stays empty and the answer is no.
bool TutorialViewsManager::NeedToShow(std::string_view type)
{
    std::string level;
    if (currentLevelName) {
        level = currentLevelName();
    } else if (const Map::MapModule* map = Map::MapModule::Instance()) {
        level = map->TryGetLoadedLevelName();
    }
    if (!TutorialDataController::NeedToShow(type, level)) {
        return false;
    }
    TutorialDataController::RegisterTutorShow(type, level);
    return true;
}

TutorialView* TutorialViewsManager::ViewOf(const eng::SceneObject& root) const
{
    for (const auto& [object, view] : m_tutors) {
        // An entry whose view is gone is passed over, so ShowTutor makes a new one for that root.
        if (object.Get() == &root && view) {
            return view.Get();
        }
    }
    return nullptr;
}

// The view is made on the first call for a root and reused after that. It is filed under `root`
// but hangs on `target`, so HideTutor must be given the same root.
void TutorialViewsManager::ShowTutor(eng::SceneObject& root, eng::Transform& target)
{
    TutorialView* view = ViewOf(root);
    if (view == nullptr) {
        eng::SceneObject* object = nullptr;
        if (eng::SceneObject* prefab = tutorialViewPrefab.Get()) {
            object = &root.world().Instantiate(*prefab, &target);
        } else {
            object = &TutorialView::CreateTemplate(root);
            object->transform().SetParent(&target, false);
        }
        object->transform().SetLocalPosition({0.0f, 0.0f, kInFront});
        // The identity is set in world space after parenting, which cancels the target's own turn
        // and keeps the hand upright.
        object->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        view = object->GetComponent<TutorialView>();
        if (view == nullptr) {
            view = &object->AddComponent<TutorialView>();
        }
        m_tutors.emplace_back(&root, view);
    }
    view->Show();
}

void TutorialViewsManager::HideTutor(eng::SceneObject& root)
{
    TutorialView* view = ViewOf(root);
    if (view == nullptr) {
        eng::LogError("menu", "Hiding tutorial for not registered root: " + root.name());
        return;
    }
    view->Hide();
}

// ------------------------------------------------------------ controllers

bool MechanismTutorialController::Wanted() const
{
    const TutorialInfoProvider* provider = Provider();
    return provider != nullptr && provider->GetState() != targetValue;
}

// The level is recorded before the state is looked at, so a mechanism that already stands at its
// target uses up an encounter without showing a hint. The listener is added all the same, and a
// later switch away from the target brings the hint up.
void MechanismTutorialController::Start()
{
    TutorialViewsManager* manager = TutorialViewsManager::Current();
    TutorialInfoProvider* provider = Provider();
    if (manager == nullptr || provider == nullptr || !manager->NeedToShow(hintType)) {
        return;
    }
    // The provider may keep the listener longer than this component lives; the handle then gives
    // null and the call does nothing.
    eng::Handle<MechanismTutorialController> self = this;
    provider->RegisterStateSwitchListener([self] {
        if (MechanismTutorialController* c = self.Get()) {
            c->OnStateSwitch();
        }
    });
    _shown = Wanted();
    if (_shown) {
        Show();
    }
}

// Acts only when the answer changes. With target 2, going from 0 to 1 leaves the hint as it is, 1
// to 2 hides it and 2 to 0 shows it again.
void MechanismTutorialController::OnStateSwitch()
{
    const bool wanted = Wanted();
    if (wanted == _shown) {
        return;
    }
    _shown = wanted;
    if (wanted) {
        Show();
    } else {
        Hide();
    }
}

void MechanismTutorialController::Show()
{
    if (TutorialViewsManager* manager = TutorialViewsManager::Current()) {
        manager->ShowTutor(gameObject(), transform());
    }
}

void MechanismTutorialController::Hide()
{
    if (TutorialViewsManager* manager = TutorialViewsManager::Current()) {
        manager->HideTutor(gameObject());
    }
}

}  // namespace Game::MainMenu::TutorialLayout
