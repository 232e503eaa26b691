/*
 * Flies pictures of coins across the screen and provides the top-right counters they land on.
 * FlyingObjectsManager sends copies of one picture to a target image, while CurrencyFlyAnimator
 * scatters a burst of coins, gathers them at a counter and sets its number counting at the first
 * landing. Both reuse inactive objects, so being active is what marks a picture as in flight.
 * CurrencyCanvas builds the counters; the canvas and the manager are single instances held in two
 * globals, and whichever comes second points the manager at the counters. Flights are tweens
 * linked to their object, so they end with it.
 */
#include "game/economy/CurrencyFly.h"

#include "game/economy/CurrencyCounters.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/render/Rect.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/tween/Sequence.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>

namespace Game::Merge {

namespace {

// Both are plain pointers that own nothing. OnDestroy clears each, but only when the dying object
// is the registered one, so removing a duplicate leaves the real one in place.
FlyingObjectsManager* g_flyingObjects = nullptr;
CurrencyCanvas* g_currencyCanvas = nullptr;

// Runs fn after seconds of the given time; dies with the linked object.
void After(float seconds, eng::HandleId link, eng::UpdateKind kind, std::function<void()> fn)
{
    // A negative wait counts as zero, so fn still goes through the sequence and is not called from
    // inside this function.
    eng::TweenManager::Main()
        .CreateSequence()
        .AppendInterval(std::max(seconds, 0.0f))
        .SetUpdate(kind)
        .SetLink(link)
        .OnComplete(std::move(fn));
}

// Pattern for the tween helpers below: the object is reached through a handle at each step, so a
// step after its end writes nothing, and the link lets KillByLink stop the tweens on one object
// together. The fallback in the getter serves a dead object only.
eng::Tween MoveWorld(eng::SceneObject& object, glm::vec3 to, float seconds, eng::Ease ease)
{
    eng::Handle<eng::SceneObject> h = &object;
    return eng::TweenManager::Main()
        .To([h] { return h ? h->transform().position() : glm::vec3(0.0f); },
            [h](glm::vec3 v) {
                if (h) {
                    h->transform().SetPosition(v);
                }
            },
            to, seconds)
        .SetEase(ease)
        .SetLink(object.Id());
}

// Works relative to the parent, so an object moved this way also follows a parent that is moving.
eng::Tween MoveLocal(eng::SceneObject& object, glm::vec3 to, float seconds, eng::Ease ease)
{
    eng::Handle<eng::SceneObject> h = &object;
    return eng::TweenManager::Main()
        .To([h] { return h ? h->transform().localPosition() : glm::vec3(0.0f); },
            [h](glm::vec3 v) {
                if (h) {
                    h->transform().SetLocalPosition(v);
                }
            },
            to, seconds)
        .SetEase(ease)
        .SetLink(object.Id());
}

eng::Tween Scale(eng::SceneObject& object, glm::vec3 to, float seconds, eng::Ease ease)
{
    eng::Handle<eng::SceneObject> h = &object;
    return eng::TweenManager::Main()
        .To([h] { return h ? h->transform().localScale() : glm::vec3(1.0f); },
            [h](glm::vec3 v) {
                if (h) {
                    h->transform().SetLocalScale(v);
                }
            },
            to, seconds)
        .SetEase(ease)
        .SetLink(object.Id());
}

// Holds the scene object and fetches its rect transform at each step instead of keeping a
// reference to it.
eng::Tween Size(eng::RectTransform& rect, glm::vec2 to, float seconds)
{
    eng::Handle<eng::SceneObject> h = &rect.gameObject();
    return eng::TweenManager::Main()
        .To([h] { return h ? eng::RectTransform::Ensure(*h).sizeDelta : glm::vec2(0.0f); },
            [h](glm::vec2 v) {
                if (h) {
                    eng::RectTransform::Ensure(*h).sizeDelta = v;
                }
            },
            to, seconds)
        .SetLink(rect.gameObject().Id());
}

// Linked to the image's object, not the image, so that KillByLink on a reused copy ends an old
// fade too.
eng::Tween Fade(eng::Image& image, float to, float seconds)
{
    eng::Handle<eng::Image> h = &image;
    return eng::TweenManager::Main()
        .To([h] { return h ? h->color.a : 0.0f; },
            [h](float a) {
                if (h) {
                    h->color.a = a;
                }
            },
            to, seconds)
        .SetLink(image.gameObject().Id());
}

// Makes the copy look like the picture it stands for.
void Dress(eng::Image& copy, const eng::Image& from)
{
    copy.sprite = from.sprite;
    copy.type = from.type;
    copy.preserveAspect = from.preserveAspect;
    copy.border = from.border;
    // Also restores the alpha, which the fade at the end of the last flight took down to 0.
    copy.color = from.color;
    // A flying copy must not catch presses meant for the buttons beneath it.
    copy.raycastTarget = false;
    auto& rect = eng::RectTransform::Ensure(copy.gameObject());
    const eng::RectTransform& source = from.rectTransform();
    // With both anchors on one point, sizeDelta is the real size. The source may be stretched by
    // its parent, so its measured rect is used and not its own sizeDelta.
    rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
    rect.pivot = {0.5f, 0.5f};
    const eng::Rect area = source.rect();
    rect.sizeDelta = {area.width, area.height};
    copy.transform().SetLocalScale(from.transform().localScale());
}

}  // namespace

// --- FlyingObjectsManager ---------------------------------------------------------

FlyingObjectsManager* FlyingObjectsManager::Instance()
{
    return g_flyingObjects;
}

// Safe to call repeatedly: the first call builds the canvas, later ones return the same manager,
// whatever world they pass.
FlyingObjectsManager& FlyingObjectsManager::Ensure(eng::World& world)
{
    if (g_flyingObjects != nullptr) {
        return *g_flyingObjects;
    }
    eng::SceneObject& object = eng::CreateUiObject(world, "FlyingObjectsCanvas");
    object.AddComponent<eng::Canvas>().sortingOrder = kSortingOrder;
    object.AddComponent<MainMenu::PortraitColumn>();
    auto& manager = object.AddComponent<FlyingObjectsManager>();
    g_flyingObjects = &manager;
    // The scene's coin counter, when it has one, is where flown coins land.
    if (CurrencyCanvas* counters = g_currencyCanvas) {
        manager.AimAt(*counters);
    }
    return manager;
}

eng::Image* FlyingObjectsManager::TargetSoftCurrency()
{
    return g_flyingObjects != nullptr ? g_flyingObjects->targetSoftCurrency.Get() : nullptr;
}

eng::Image* FlyingObjectsManager::TargetHardCurrency()
{
    return g_flyingObjects != nullptr ? g_flyingObjects->targetHardCurrency.Get() : nullptr;
}

// The first manager keeps the place. A second one is logged but stays in the scene, whereas
// CurrencyCanvas removes its duplicate.
void FlyingObjectsManager::Awake()
{
    if (g_flyingObjects == nullptr) {
        g_flyingObjects = this;
    } else if (g_flyingObjects != this) {
        eng::LogError("economy", "Two copies of FlyingObjectsManager on scene");
    }
}

void FlyingObjectsManager::OnDestroy()
{
    if (g_flyingObjects == this) {
        g_flyingObjects = nullptr;
    }
}

void FlyingObjectsManager::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(targetSoftCurrency);
    map.Remap(targetHardCurrency);
    // The pool is remapped too, so a cloned manager uses its own copies and not those of the
    // original.
    for (auto& copy : m_copies) {
        map.Remap(copy);
    }
}

// Starts the copies one gap apart: for a count of 3 they leave at 0, 1 and 2 times kGapSeconds. A
// count of zero or less starts nothing and does not call done.
void FlyingObjectsManager::FlyFromUiElementMultiple(int count, eng::Image* from, eng::Image* to,
                                                    std::function<void()> done)
{
    if (count <= 0) {
        return;
    }
    eng::Handle<FlyingObjectsManager> self = this;
    eng::Handle<eng::Image> source = from;
    eng::Handle<eng::Image> target = to;
    for (int i = 0; i < count; ++i) {
        // Only the last copy carries the callback, so done runs once for the whole group.
        std::function<void()> last = i == count - 1 ? done : std::function<void()>();
        // Pictures are looked up at take-off, not when the flight is ordered. One that has
        // vanished meanwhile arrives as null, and FlyFromUiElement then skips the flight but still
        // calls done.
        auto fly = [self, source, target, last = std::move(last)] {
            if (FlyingObjectsManager* manager = self.Get()) {
                manager->FlyFromUiElement(source.Get(), target.Get(), last);
            }
        };
        if (i == 0) {
            fly();
        } else {
            // The gaps run on unscaled time, while the callback at the end of a flight waits on
            // scaled time.
            After(kGapSeconds * static_cast<float>(i), Id(), eng::UpdateKind::Unscaled, std::move(fly));
        }
    }
}

// Sends one copy along three tracks at once: position, scale with size, and a fade after arrival.
// The source itself is not moved or hidden.
void FlyingObjectsManager::FlyFromUiElement(eng::Image* from, eng::Image* to, std::function<void()> done)
{
    if (from == nullptr || to == nullptr) {
        eng::LogWarning("economy", "A picture flight without its picture or target was skipped");
        // Callers close windows from this callback, so it runs even when nothing can fly.
        if (done) {
            done();
        }
        return;
    }
    eng::Image& copy = TakeCopy(*from);
    eng::SceneObject& object = copy.gameObject();
    const glm::vec3 scale = from->transform().localScale();
    // A source that is not visible has its copy grow from nothing; a visible one is matched at
    // full scale from the start.
    if (!from->gameObject().activeInHierarchy()) {
        object.transform().SetLocalScale(glm::vec3(0.0f));
        Scale(object, scale, kGrowInSeconds, eng::Ease::OutQuad);
    }
    object.transform().SetPosition(from->transform().position());

    const float d = kFlightSeconds;
    MoveWorld(object, to->transform().position(), d, eng::Ease::InOutQuad);
    const glm::vec3 targetScale = to->transform().localScale();
    // Halfway the copy is half again as large as the larger end, taken per axis: scales 1 and 0.8
    // give a peak of 1.5.
    const glm::vec3 peak = 1.5f * glm::max(scale, targetScale);
    auto& targetRect = eng::RectTransform::Ensure(to->gameObject());
    // The target's size as it looks under the copy's canvas.
    const glm::vec3 targetLossy =
        to->transform().parent() != nullptr ? to->transform().parent()->lossyScale() : glm::vec3(1.0f);
    const glm::vec3 ownLossy = transform().lossyScale();
    // Converts between canvases of different scale. If the target's parent is drawn at 0.5 and
    // this canvas at 1, a target 100 wide needs a size of 50 here. The parent's scale is used
    // because the target's own scale is already tweened to. A zero scale would divide by zero, so
    // it falls back to 1.
    const glm::vec2 ratio{ownLossy.x != 0.0f ? targetLossy.x / ownLossy.x : 1.0f,
                          ownLossy.y != 0.0f ? targetLossy.y / ownLossy.y : 1.0f};
    const eng::Rect targetArea = targetRect.rect();
    const glm::vec2 endSize = glm::vec2(targetArea.width, targetArea.height) * ratio;
    eng::Handle<eng::Image> h = &copy;
    eng::Handle<FlyingObjectsManager> self = this;
    // Growing and shrinking take half of d each, with the size changing during the second half;
    // the fade then adds a third. For a d of 0.6 the copy lands at 0.6 and goes back to the pool
    // at 0.8.
    eng::TweenManager::Main()
        .CreateSequence()
        .Append(Scale(object, peak, d / 2.0f, eng::Ease::Linear))
        .Append(Scale(object, targetScale, d / 2.0f, eng::Ease::Linear))
        .Join(Size(eng::RectTransform::Ensure(object), endSize, d / 2.0f))
        .Append(Fade(copy, 0.0f, d / 3.0f))
        .SetLink(object.Id())
        .OnComplete([self, h] {
            if (FlyingObjectsManager* manager = self.Get()) {
                manager->Return(h);
            }
        });
    if (done) {
        // Runs at the landing, before the fade is over. It is linked to the manager and not to the
        // copy, so reusing the copy cannot cancel the callback.
        After(d, Id(), eng::UpdateKind::Scaled, std::move(done));
    }
}

int FlyingObjectsManager::FlyingCount() const
{
    return static_cast<int>(std::count_if(m_copies.begin(), m_copies.end(),
                                          [](const auto& c) { return c && c->gameObject().activeSelf(); }));
}

int FlyingObjectsManager::PooledCount() const
{
    return static_cast<int>(std::count_if(m_copies.begin(), m_copies.end(),
                                          [](const auto& c) { return c && !c->gameObject().activeSelf(); }));
}

// Takes the first inactive copy or adds a new one, so the pool grows to the largest number in
// flight at once and is not shrunk here.
eng::Image& FlyingObjectsManager::TakeCopy(const eng::Image& from)
{
    eng::Image* copy = nullptr;
    for (const auto& c : m_copies) {
        if (c && !c->gameObject().activeSelf()) {
            copy = c.Get();
            break;
        }
    }
    if (copy == nullptr) {
        eng::SceneObject& object = eng::CreateUiObject(
            gameObject().world(), "FlyingCopy" + std::to_string(m_copies.size()), &transform());
        copy = &object.AddComponent<eng::Image>();
        m_copies.emplace_back(copy);
    }
    // Tweens left from the last flight would go on moving or fading the copy, so they end before
    // it is dressed.
    eng::TweenManager::Main().KillByLink(copy->gameObject().Id());
    Dress(*copy, from);
    // Puts the newest copy in front of those already flying.
    copy->transform().SetAsLastSibling();
    copy->gameObject().SetActive(true);
    return *copy;
}

void FlyingObjectsManager::Return(const eng::Handle<eng::Image>& copy)
{
    // Switching it off is the whole return: TakeCopy finds free copies by that state.
    if (eng::Image* image = copy.Get()) {
        image->gameObject().SetActive(false);
    }
}

// --- CurrencyFlyAnimator ----------------------------------------------------------

float CurrencyFlyAnimator::AnimateCurrencyFly(glm::vec2 initialPosition, int coinsCount, float spreadDuration,
                                              float flyDuration, float delayBetweenCoinsFlight)
{
    // This is the time reported to the caller, even if no coin can fly. With spread 0.3, flight
    // 0.5, delay 0.1 and 5 coins it is 1.3, while the coins land at 0.9, because each of them
    // waits a single delay.
    const float total =
        spreadDuration + flyDuration + delayBetweenCoinsFlight * static_cast<float>(coinsCount);
    m_coinsCount = coinsCount;
    // Clearing the flag lets this burst start the counter again, and the new burst number makes
    // landings of an earlier burst stop driving it.
    m_playFieldAnimation = false;
    ++m_burst;
    eng::RectTransform* container = currencyContainer.Get();
    if (container == nullptr || coinsCount <= 0) {
        return total;
    }
    eng::SceneObject& containerObject = container->gameObject();
    // Ends the drift of the previous burst before the container is centred, or that tween would
    // pull it away again.
    eng::TweenManager::Main().KillByLink(containerObject.Id());
    container->anchoredPosition = {0.0f, 0.0f};
    MoveWorld(containerObject, transform().position(), kDriftSeconds, eng::Ease::Linear);

    // Read once at the start; a symbol that moves during the burst is not followed.
    const glm::vec3 landing =
        currencySymbol ? currencySymbol->transform().position() : transform().position();
    eng::Handle<CurrencyFlyAnimator> self = this;
    const unsigned burst = m_burst;
    for (int i = 0; i < coinsCount; ++i) {
        eng::Image& coin = TakeCoin();
        eng::SceneObject& object = coin.gameObject();
        object.transform().SetPosition({initialPosition.x, initialPosition.y, 0.0f});
        // The scatter is relative to the container, so the coins spread around it while it drifts.
        const glm::vec3 spread{m_random.Range(-kSpreadRange, kSpreadRange),
                               m_random.Range(-kSpreadRange, kSpreadRange), 0.0f};
        MoveLocal(object, spread, spreadDuration, eng::Ease::OutQuad);
        // Shrinking begins after the spread and ends 0.1 seconds after the landing. As the ease is
        // slow at first, the coin stays large for much of the way and is hidden before it reaches
        // zero.
        Scale(object, glm::vec3(0.0f), flyDuration + delayBetweenCoinsFlight + 0.1f, eng::Ease::InQuart)
            .SetDelay(spreadDuration);
        eng::Handle<eng::Image> h = &coin;
        MoveWorld(object, landing, flyDuration, eng::Ease::InSine)
            .SetDelay(spreadDuration + delayBetweenCoinsFlight)
            .OnComplete([self, h, burst] {
                if (CurrencyFlyAnimator* animator = self.Get()) {
                    // A coin from an older burst still has to be hidden below, but must not start
                    // the count that belongs to the newer one.
                    if (burst == animator->m_burst) {
                        animator->UpdateCurrencyField();
                    }
                }
                if (eng::Image* c = h.Get()) {
                    c->gameObject().SetActive(false);
                }
            });
    }
    return total;
}

// Called at each landing: the symbol pops every time, but the count starts once per burst.
void CurrencyFlyAnimator::UpdateCurrencyField()
{
    if (eng::RectTransform* symbol = currencySymbol.Get()) {
        eng::SceneObject& object = symbol->gameObject();
        // Coins can land faster than a pop lasts. Ending the old pop and going back to 1 keeps
        // each one starting from the same size.
        eng::TweenManager::Main().KillByLink(object.Id());
        object.transform().SetLocalScale(glm::vec3(1.0f));
        eng::TweenManager::Main()
            .CreateSequence()
            .Append(Scale(object, glm::vec3(1.1f), 0.05f, eng::Ease::Linear))
            .Append(Scale(object, glm::vec3(1.0f), 0.05f, eng::Ease::Linear))
            .SetLink(object.Id());
    }
    if (m_playFieldAnimation) {
        return;
    }
    // A CurrencyField takes precedence over a coin counter on the same object. With neither
    // present, the flag stays clear and only the pop is seen.
    if (auto* field = gameObject().GetComponent<CurrencyField>()) {
        m_playFieldAnimation = true;
        field->UpdateCurrency();
    } else if (auto* counter = gameObject().GetComponent<SoftCurrencyCounterUI>()) {
        m_playFieldAnimation = true;
        counter->AnimateCurrency();
    }
}

int CurrencyFlyAnimator::FlyingCount() const
{
    return static_cast<int>(std::count_if(m_coins.begin(), m_coins.end(),
                                          [](const auto& c) { return c && c->gameObject().activeSelf(); }));
}

// Needs currencyContainer as the parent of new coins; AnimateCurrencyFly checks it before calling.
eng::Image& CurrencyFlyAnimator::TakeCoin()
{
    for (const auto& c : m_coins) {
        if (c && !c->gameObject().activeSelf()) {
            eng::TweenManager::Main().KillByLink(c->gameObject().Id());
            // The last flight left the coin shrunken, so it is brought back to full size. Its
            // picture stays as it was when the coin was made.
            c->transform().SetLocalScale(glm::vec3(1.0f));
            c->gameObject().SetActive(true);
            return *c.Get();
        }
    }
    eng::SceneObject& parent = currencyContainer->gameObject();
    const std::string name = "Coin" + std::to_string(m_coins.size());
    eng::Image* coin = nullptr;
    if (const eng::Image* picture = coinTemplate.Get()) {
        eng::SceneObject& object = eng::CreateUiObject(gameObject().world(), name, &parent.transform());
        coin = &object.AddComponent<eng::Image>();
        Dress(*coin, *picture);
        // Dress copied the template's own scale; setting 1 makes a new coin match a reused one.
        coin->transform().SetLocalScale(glm::vec3(1.0f));
    } else {
        coin = &MainMenu::ScreenBuilder::Coin(parent, name, 64.0f);
        // Without a template a plain coin is made, centred on its anchors so that 64 by 64 is its
        // actual size.
        auto& rect = eng::RectTransform::Ensure(coin->gameObject());
        rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
        rect.sizeDelta = {64.0f, 64.0f};
    }
    coin->raycastTarget = false;
    m_coins.emplace_back(coin);
    coin->gameObject().SetActive(true);
    return *coin;
}

void CurrencyFlyAnimator::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(currencySymbol);
    map.Remap(coinTemplate);
    map.Remap(currencyContainer);
    for (auto& coin : m_coins) {
        map.Remap(coin);
    }
}

// --- CurrencyCanvas ---------------------------------------------------------------

CurrencyCanvas* CurrencyCanvas::Instance()
{
    return g_currencyCanvas;
}

// Changes a target only when its counter part is found; otherwise the previous one stays.
void FlyingObjectsManager::AimAt(const CurrencyCanvas& counters)
{
    if (CurrencyFlyAnimator* animator = counters.SoftFlyAnimator.Get()) {
        if (eng::RectTransform* symbol = animator->currencySymbol.Get()) {
            targetSoftCurrency = symbol->gameObject().GetComponent<eng::Image>();
        }
    }
    // The path repeats the object names given in CurrencyCanvas::Build. Renaming the strip, the
    // gem row or its icon there leaves the gem target unset.
    if (eng::Transform* gem = counters.transform().Find("Counters/Gems/Icon")) {
        targetHardCurrency = gem->gameObject().GetComponent<eng::Image>();
    }
}

// Creates both counters and connects the coin burst. The coins are parented to burstParent and not
// to this canvas, so they are drawn with that screen while their landing point lies here.
CurrencyCanvas& CurrencyCanvas::Build(eng::World& world, eng::SceneObject& burstParent)
{
    namespace Look = MainMenu::Look;
    using MainMenu::ScreenBuilder;
    eng::SceneObject& root = eng::CreateUiObject(world, "CurrencyCanvas");
    root.AddComponent<eng::Canvas>().sortingOrder = kSortingOrder;
    root.AddComponent<MainMenu::PortraitColumn>();
    auto& canvas = root.AddComponent<CurrencyCanvas>();
    g_currencyCanvas = &canvas;

    eng::SceneObject& strip = ScreenBuilder::Row(root, "Counters", 16.0f, 90.0f);
    auto& rect = eng::RectTransform::Ensure(strip);
    // Anchored and pivoted at the top right corner, so the negative offsets push the strip inwards
    // and down.
    rect.anchorMin = rect.anchorMax = {1.0f, 1.0f};
    rect.pivot = {1.0f, 1.0f};
    rect.sizeDelta = {520.0f, 90.0f};
    rect.anchoredPosition = {-Look::kSafeMargin, -230.0f};

    eng::SceneObject& coins = ScreenBuilder::Row(strip, "Coins", 10.0f, 90.0f);
    eng::Image& coinIcon = ScreenBuilder::Coin(coins, "Icon", 64.0f);
    eng::Text& coinText = ScreenBuilder::Text(coins, "Amount", "0", Look::kBodySize, true);
    ScreenBuilder::SetPreferredSize(coinText.gameObject(), {150.0f, 80.0f});
    auto& counter = coins.AddComponent<SoftCurrencyCounterUI>();
    counter.softCurrencyText = &coinText;
    auto& animator = coins.AddComponent<CurrencyFlyAnimator>();
    animator.currencySymbol = &eng::RectTransform::Ensure(coinIcon.gameObject());
    eng::SceneObject& burst = eng::CreateUiObject(world, "CoinBurst", &burstParent.transform());
    animator.currencyContainer = &eng::RectTransform::Ensure(burst);
    canvas.SoftFlyAnimator = &animator;

    eng::SceneObject& gems = ScreenBuilder::Row(strip, "Gems", 10.0f, 90.0f);
    eng::Image& gemIcon = ScreenBuilder::Block(gems, "Icon", {64.0f, 64.0f}, eng::Color::FromHex(0x36B5F0));
    gemIcon.sprite = ScreenBuilder::CircleSprite();
    gemIcon.type = eng::Image::Type::Simple;
    eng::Text& gemText = ScreenBuilder::Text(gems, "Amount", "0", Look::kBodySize, true);
    ScreenBuilder::SetPreferredSize(gemText.gameObject(), {110.0f, 80.0f});
    eng::Text& plus = ScreenBuilder::Text(gems, "Plus", "+", Look::kTitleSize, true);
    // The whole counter is its button; the "+" only shows from the shop's level.
    eng::Image& hit = gems.AddComponent<eng::Image>();
    // Fully transparent, so it covers the row as a press area without hiding the icon or the
    // number.
    hit.color = eng::Color(1.0f, 1.0f, 1.0f, 0.0f);
    auto& gemCounter = gems.AddComponent<HardCurrencyCounterUI>();
    gemCounter.hardCurrencyText = &gemText;
    gemCounter.addButton = &gems.AddComponent<eng::Button>();
    gemCounter.plusIcon = &plus.gameObject();
    // Initialised only after the handles above are set, since ControllerInit writes the texts,
    // subscribes to addButton and switches the plus icon.
    counter.ControllerInit();
    gemCounter.ControllerInit();
    // Done last because AimAt reads SoftFlyAnimator and searches for the gem icon, which have to
    // exist by then.
    if (FlyingObjectsManager* manager = g_flyingObjects) {
        manager->AimAt(canvas);
    }
    return canvas;
}

// A second canvas removes its whole object, so the counters that registered first remain the ones
// in use.
void CurrencyCanvas::Awake()
{
    if (g_currencyCanvas == nullptr) {
        g_currencyCanvas = this;
    } else if (g_currencyCanvas != this) {
        gameObject().world().Destroy(&gameObject());
    }
}

void CurrencyCanvas::OnDestroy()
{
    if (g_currencyCanvas == this) {
        g_currencyCanvas = nullptr;
    }
}

void CurrencyCanvas::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(SoftFlyAnimator);
}

}  // namespace Game::Merge
