/*
 * Drives the animated parts of a level-end screen: a swinging multiplier marker, counting reward
 * labels, a progress bar, a gradient sweep, a burst of circles, and coins that fly to a balance
 * counter. Components hold their targets as handles and test them before use, so a missing label
 * or image skips that part. Motion runs mostly through TweenManager, with callbacks that capture
 * handles and tweens linked to an id so they can be killed by it. The marker instead moves in its
 * own per-frame update. The coin flight feeds the counter, stepping its shown amount towards the
 * player's balance as coins land.
 */
#include "game/menus/LevelCompleteWidgets.h"

#include "game/menus/LevelEndRules.h"
#include "game/menus/LevelFlowHooks.h"

#include "game/menus/ScreenBuilder.h"

#include "game/core/DataModule.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/RewardedVideoButton.h"

#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/Ease.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"
#include "eng/ui/UiMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace Game::MainMenu {

namespace {

std::string PlainNumber(double value)
{
    return std::to_string(LevelEndRules::RoundHalfEven(value));
}

}  // namespace

// The bands are symmetric about zero and measured in stop widths: under half a stop pays 5, under
// one and a half pays 3, and anything further pays 2. With a width of 100, x = -120 gives 3 and x
// = 150 already gives 2, since the comparisons are strict.
float LevelCompletedRoulette::MultiplierAt(float x, float oneStopWidth)
{
    const float a = std::abs(x);
    if (a < 0.5f * oneStopWidth) {
        return 5.0f;
    }
    return a < 1.5f * oneStopWidth ? 3.0f : 2.0f;
}

// Uses the same band edges as MultiplierAt but keeps the side, giving -2 to 2. With a width of
// 100, x = -120 is cell -1. Change the edges in both functions together, or the enlarged cell will
// disagree with the multiplier shown.
int LevelCompletedRoulette::CellAt(float x, float oneStopWidth)
{
    const float a = std::abs(x);
    const int magnitude = a < 0.5f * oneStopWidth ? 0 : (a < 1.5f * oneStopWidth ? 1 : 2);
    return x < 0.0f ? -magnitude : magnitude;
}

// Without a slider the marker counts as centred at 0, so callers need no null check of their own.
float LevelCompletedRoulette::MarkerX() const
{
    const eng::RectTransform* slider = Slider.Get();
    return slider != nullptr ? slider->anchoredPosition.x : 0.0f;
}

float LevelCompletedRoulette::CurrentMultiplier() const
{
    return MultiplierAt(MarkerX(), OneStopWidth);
}

int LevelCompletedRoulette::currentCell() const
{
    return CellAt(MarkerX(), OneStopWidth);
}

// The scale held on entry becomes the final size, so call this while the object is at its intended
// scale. The tween then multiplies that size by a factor from 0 to 1, which keeps uneven x and y
// scales in proportion.
void LevelCompletedRoulette::Appear()
{
    gameObject().SetActive(true);
    auto& rect = eng::RectTransform::Ensure(gameObject());
    const glm::vec3 to = rect.transform().localScale();
    rect.transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    eng::Handle<eng::RectTransform> self = &rect;
    // The getter reads the x scale just set to zero, so the factor starts at 0. The handle is
    // tested in both callbacks because the object may be gone before the 0.4 seconds are over.
    eng::TweenManager::Main()
        .To([self] { return self ? self->transform().localScale().x : 1.0f; },
            [self, to](float s) {
                if (self) {
                    self->transform().SetLocalScale({to.x * s, to.y * s, to.z});
                }
            },
            1.0f, 0.4f)
        .SetLink(gameObject().Id());
}

void LevelCompletedRoulette::Start()
{
    // The slider's initial x becomes the swing's amplitude, so it has to be read before Update
    // moves the slider. The flag stops a repeated call from taking a mid-swing position as the new
    // amplitude.
    if (!m_started) {
        m_started = true;
        maxSliderPos = MarkerX();
    }
}

void LevelCompletedRoulette::Update()
{
    // Setting stopped freezes the marker, the cell scales and both texts together, so the labels
    // keep matching the place where the marker halted.
    if (stopped) {
        return;
    }
    if (eng::RectTransform* slider = Slider.Get()) {
        const double t = eng::Time::realtimeSinceStartup;
        // Real time is used, so the position depends on the clock and not on the frame count. With
        // Period 2 and an amplitude of 300, t = 0.5 puts the marker at 300 and t = 1 brings it
        // back to 0. The floor of 0.01 prevents division by zero.
        const double phase = 2.0 * std::numbers::pi * t / std::max(0.01f, Period);
        slider->anchoredPosition.x = static_cast<float>(std::sin(phase)) * maxSliderPos;
    }
    // Shifts the signed cell, -2 to 2, to an index from 0 to 4, so CellTexts must be ordered from
    // left to right.
    const int centre = currentCell() + 2;
    const float step = 5.0f * static_cast<float>(eng::Time::unscaledDeltaTime);
    for (int i = 0; i < static_cast<int>(CellTexts.size()); ++i) {
        if (eng::Text* cell = CellTexts[static_cast<std::size_t>(i)].Get()) {
            const float target = i == centre ? 1.0f : 0.77f;
            const float s = cell->transform().localScale().x;
            // Moves towards the target by at most one step and clamps there, so a long frame can't
            // overshoot. At 5 units per second, going from 0.77 to 1 takes about 0.05 seconds.
            const float next = s < target ? std::min(target, s + step) : std::max(target, s - step);
            cell->transform().SetLocalScale({next, next, 1.0f});
        }
    }
    const float multiplier = CurrentMultiplier();
    if (eng::Text* text = CurrentMultiplierText.Get()) {
        text->text = "X" + PlainNumber(multiplier);
    }
    if (eng::Text* text = CurrentMoneyText.Get()) {
        // This is a preview from the live marker position; nothing is credited to the player here.
        text->text = PlainNumber(multiplier * static_cast<float>(CurrentUnmultipliedReward));
    }
}

// Each handle field is passed to the map, including every cell in the list. A newly added handle
// field needs its own line here.
void LevelCompletedRoulette::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(Slider);
    map.Remap(CurrentMultiplierText);
    map.Remap(CurrentMoneyText);
    for (auto& cell : CellTexts) {
        map.Remap(cell);
    }
}

void LevelCompleteSoftRewardGroup::SetText(double amount)
{
    _amount = amount;
    RefreshText();
}

void LevelCompleteSoftRewardGroup::RefreshText()
{
    if (eng::Text* label = labelAmount.Get()) {
        label->text = LevelEndRules::PlusAmountText(_amount);
    }
}

// Counts from the stored _amount, so call SetText first if the count should begin at a particular
// value. Each tick writes _amount back, which leaves it equal to what the label shows.
void LevelCompleteSoftRewardGroup::SetTextWithAnimation(double targetAmount, float duration)
{
    eng::Handle<LevelCompleteSoftRewardGroup> self = this;
    eng::TweenManager::Main()
        .To([self] { return self ? static_cast<float>(self->_amount) : 0.0f; },
            [self](float value) {
                if (self) {
                    self->_amount = value;
                    self->RefreshText();
                }
            },
            static_cast<float>(targetAmount), duration)
        .SetEase(eng::Ease::OutCubic)
        .SetLink(gameObject().Id());
    // Three pulses while it counts.
    eng::Handle<eng::SceneObject> object = &gameObject();
    // Each pulse needs one leg out and one leg back, so six legs fill the duration: 1.2 seconds
    // gives legs of 0.2. The number of legs must stay even, or the group would finish at 1.1
    // instead of its starting scale.
    const float pulse = duration / 6.0f;
    eng::TweenManager::Main()
        .To([object] { return object ? object->transform().localScale().x : 1.0f; },
            [object](float s) {
                if (object) {
                    object->transform().SetLocalScale({s, s, 1.0f});
                }
            },
            1.1f, pulse)
        .SetEase(eng::Ease::OutCubic)
        .SetLoops(6, eng::LoopType::Yoyo)
        .SetLink(gameObject().Id());
}

void LevelCompleteSoftRewardGroup::SetActive(bool value)
{
    gameObject().SetActive(value);
}

void LevelCompleteSoftRewardGroup::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(labelAmount);
}

// Shows the old progress at once and only stores the new one. AnimateProgress later moves between
// the two, so this has to run first.
void LevelCompletePlantProgress::InitForNormalLevels()
{
    SetProgress(LevelFlow::PlantProgressBefore());
    nextProgress = LevelFlow::PlantProgressAfter();
}

void LevelCompletePlantProgress::SetProgress(float progress)
{
    currentProgress = std::clamp(progress, 0.0f, 1.0f);
    if (eng::RectTransform* fill = BarFill.Get()) {
        // A width of zero means the full width has not been read yet. It is taken once, before the
        // first resize, because reading it from an already shortened bar would shrink the bar
        // further on each call. With a full width of 400, progress 0.25 gives 100.
        if (barFillWidth == 0.0f) {
            barFillWidth = fill->sizeDelta.x;
        }
        fill->sizeDelta.x = currentProgress * barFillWidth;
    }
    if (eng::Text* text = PercentsText.Get()) {
        text->text = LevelEndRules::PercentText(currentProgress);
    }
}

// Returns the tween so the caller can chain onto it.
eng::Tween LevelCompletePlantProgress::AnimateProgress()
{
    eng::Handle<LevelCompletePlantProgress> self = this;
    // Both ends are copied because SetProgress overwrites currentProgress on every tick; blending
    // from the live field would distort the linear fill. From 0.2 to 0.6, the halfway point shows
    // 0.4.
    const float start = currentProgress;
    const float target = nextProgress;
    SetProgress(start);
    return eng::TweenManager::Main()
        .To([] { return 0.0f; },
            [self, start, target](float t) {
                if (self) {
                    self->SetProgress(start + (target - start) * t);
                }
            },
            1.0f, kFillSeconds)
        .SetEase(eng::Ease::Linear)
        .SetLink(gameObject().Id());
}

void LevelCompletePlantProgress::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(PercentsText);
    map.Remap(BarFill);
}

// The label and the button are handled independently, so a missing label still leaves the listener
// registered.
void LevelCompleteMultiplyRewardButton::Setup(int multiplier, std::function<void()> onClickAction,
                                              std::string rewardedId)
{
    if (eng::Text* text = multiplierText.Get()) {
        text->text = "X" + std::to_string(multiplier);
    }
    if (RewardedVideoButton* rewarded = button.Get()) {
        rewarded->SetRewardedListener(std::move(rewardedId), std::move(onClickAction));
    }
}

// If the button handle is empty, onComplete is dropped without being called.
void LevelCompleteMultiplyRewardButton::ShowRewarded(std::function<void()> onComplete)
{
    if (RewardedVideoButton* rewarded = button.Get()) {
        rewarded->ShowRewarded(std::move(onComplete));
    }
}

void LevelCompleteMultiplyRewardButton::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(button);
    map.Remap(multiplierText);
}

// --- GradientBackground ------------------------------------------------------

void GradientBackground::SweepKeys(float x, std::vector<eng::GradientColorKey>& colours,
                                   std::vector<eng::GradientAlphaKey>& alphas)
{
    // Worked values: at x = 0.3 the first alpha key is at time 0 with alpha 0.5, and the second is
    // at 0.3 with alpha 0. At x = 0.85 they are at 0.35 with alpha 1 and at 0.85 with alpha 0.5.
    // At x = 1 both are opaque. Up to 0.2 the whole gradient stays transparent.
    x = std::clamp(x, 0.0f, 1.0f);
    if (colours.size() >= 2) {
        colours[1].time = x;
    }
    // The code below writes exactly two alpha keys, so the list is forced to that size whatever
    // the gradient held before.
    alphas.resize(2);
    alphas[0].time = std::max(x - 0.5f, 0.0f);
    alphas[0].alpha = std::min(std::max(x - 0.2f, 0.0f) / 0.2f, 1.0f);
    alphas[1].time = x;
    alphas[1].alpha = std::min(std::max(x - 0.7f, 0.0f) / 0.3f, 1.0f);
}

// Zeroes both alpha keys and leaves the colour keys as they are, so a later SetSweep can bring the
// gradient back.
void GradientBackground::SetTransparent()
{
    std::vector<eng::GradientColorKey> colours = gradient.colorKeys();
    std::vector<eng::GradientAlphaKey> alphas = gradient.alphaKeys();
    alphas.resize(2);
    alphas[0].alpha = 0.0f;
    alphas[1].alpha = 0.0f;
    alphas[1].time = 0.0f;
    gradient.SetKeys(std::move(colours), std::move(alphas));
}

void GradientBackground::SetSweep(float x)
{
    // Keys are edited on copies and handed back as a complete set, so the gradient never holds a
    // half-updated sweep.
    std::vector<eng::GradientColorKey> colours = gradient.colorKeys();
    std::vector<eng::GradientAlphaKey> alphas = gradient.alphaKeys();
    SweepKeys(x, colours, alphas);
    gradient.SetKeys(std::move(colours), std::move(alphas));
}

// Vertex colours blend linearly across a quad, which matches the gradient only if no key lies
// inside it. The rectangle is therefore cut into horizontal bands at the key times.
void GradientBackground::PopulateMesh(eng::UiMesh& mesh)
{
    const eng::Rect r = rectTransform().rect();
    // Band edges at every key time (and the two ends), top to bottom.
    std::array<float, 16> times{};
    std::size_t n = 0;
    auto add = [&](float t) {
        // The array holds the two ends and up to fourteen keys; further key times are ignored.
        if (n < times.size()) {
            times[n++] = std::clamp(t, 0.0f, 1.0f);
        }
    };
    add(0.0f);
    add(1.0f);
    for (const auto& k : gradient.colorKeys()) {
        add(k.time);
    }
    for (const auto& k : gradient.alphaKeys()) {
        add(k.time);
    }
    // Only the filled part is sorted. The unused slots hold zero and would otherwise move to the
    // front and push real times past n.
    std::sort(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(n));
    const eng::Color tint = drawColor();
    auto colourAt = [&](float t) {
        eng::Color c = gradient.Evaluate(t) * tint;
        return c;
    };
    mesh.SetTexture(nullptr);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float t0 = times[i];
        const float t1 = times[i + 1];
        // Colour and alpha keys often share a time, and the ends may repeat a key, so zero-height
        // bands are skipped.
        if (t1 <= t0) {
            continue;
        }
        // Time 0 is the top edge, while y grows upwards. For a rectangle with y = -400 and height
        // 800, time 0.25 lies at y = 200.
        const float yTop = r.y + r.height * (1.0f - t0);
        const float yBottom = r.y + r.height * (1.0f - t1);
        const eng::Color top = colourAt(t0);
        const eng::Color bottom = colourAt(t1);
        mesh.AddQuad({{r.x, yBottom}, {0.0f, 0.0f}, bottom}, {{r.x, yTop}, {0.0f, 1.0f}, top},
                     {{r.xMax(), yTop}, {1.0f, 1.0f}, top}, {{r.xMax(), yBottom}, {1.0f, 0.0f}, bottom});
    }
}

// --- UiBurst -------------------------------------------------------------------

UiBurst& UiBurst::Create(eng::SceneObject& parent, std::string name, int count, const eng::Color& colour,
                         float radius)
{
    // The burst and its pieces are scene objects under the parent, and the component keeps only
    // handles to the piece images. Pieces are created once, hidden, and reused by each Play.
    eng::SceneObject& o = eng::CreateUiObject(parent.world(), std::move(name), &parent.transform());
    auto& rect = eng::RectTransform::Ensure(o);
    rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
    rect.sizeDelta = {0.0f, 0.0f};
    auto& burst = o.AddComponent<UiBurst>();
    burst.radius = radius;
    for (int i = 0; i < count; ++i) {
        eng::SceneObject& piece = eng::CreateUiObject(o.world(), "Piece" + std::to_string(i), &o.transform());
        auto& pieceRect = eng::RectTransform::Ensure(piece);
        pieceRect.anchorMin = pieceRect.anchorMax = {0.5f, 0.5f};
        const float size = i % 2 == 0 ? 26.0f : 18.0f;
        pieceRect.sizeDelta = {size, size};
        auto& image = piece.AddComponent<eng::Image>();
        image.sprite = ScreenBuilder::CircleSprite();
        image.color = colour;
        // The pieces are decoration and must not catch clicks meant for the controls beneath them.
        image.raycastTarget = false;
        piece.SetActive(false);
        burst.pieces.emplace_back(&image);
    }
    return burst;
}

void UiBurst::Play()
{
    // Stopping first kills tweens from an earlier run, which would otherwise keep writing the same
    // positions and alphas. It also clears m_playing, so the flag is set only afterwards.
    Stop();
    m_playing = true;
    const float count = static_cast<float>(std::max<std::size_t>(pieces.size(), 1));
    eng::Handle<UiBurst> self = this;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        eng::Image* piece = pieces[i].Get();
        if (piece == nullptr) {
            continue;
        }
        eng::Handle<eng::Image> h = piece;
        // Pieces are spaced evenly, turned by a quarter of a step. With 8 pieces the first leaves
        // at 11.25 degrees and the next at 56.25. Odd pieces travel 0.7 of the radius, so a radius
        // of 200 forms rings at 200 and 140.
        const float angle = 2.0f * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.25f) / count;
        const float reach = radius * (i % 2 == 0 ? 1.0f : 0.7f);
        const glm::vec2 to{std::cos(angle) * reach, std::sin(angle) * reach};
        auto& rect = eng::RectTransform::Ensure(piece->gameObject());
        rect.anchoredPosition = {0.0f, 0.0f};
        // The previous run faded the piece to zero, so its alpha has to be restored before it is
        // shown again.
        piece->color.a = 1.0f;
        piece->gameObject().SetActive(true);
        eng::TweenManager::Main()
            .To(
                [h] {
                    return h ? eng::RectTransform::Ensure(h->gameObject()).anchoredPosition : glm::vec2(0.0f);
                },
                [h](glm::vec2 p) {
                    if (h) {
                        eng::RectTransform::Ensure(h->gameObject()).anchoredPosition = p;
                    }
                },
                to, kSeconds)
            .SetEase(eng::Ease::OutCubic)
            .SetLink(piece->gameObject().Id());
        // The fade lasts as long as the move but eases in, so pieces stay bright while they spread
        // and vanish near the end. Its completion hides the piece, and the first fade to finish
        // clears m_playing.
        eng::TweenManager::Main()
            .To([h] { return h ? h->color.a : 0.0f; },
                [h](float a) {
                    if (h) {
                        h->color.a = a;
                    }
                },
                0.0f, kSeconds)
            .SetEase(eng::Ease::InCubic)
            .SetLink(piece->gameObject().Id())
            .OnComplete([h, self] {
                if (h) {
                    h->gameObject().SetActive(false);
                }
                if (UiBurst* burst = self.Get()) {
                    burst->m_playing = false;
                }
            });
    }
}

void UiBurst::Stop()
{
    for (const auto& piece : pieces) {
        if (eng::Image* p = piece.Get()) {
            // Both tweens of a piece are linked to its object id, so one call ends the move and
            // the fade.
            eng::TweenManager::Main().KillByLink(p->gameObject().Id());
            p->gameObject().SetActive(false);
        }
    }
    m_playing = false;
}

// --- CoinCounter -----------------------------------------------------------------

void CoinCounter::Init()
{
    const Data::DataModule* data = Core::Modules::DataModule();
    Show(data != nullptr ? data->PlayerData().SoftCurrency() : 0.0);
}

void CoinCounter::Show(double amount)
{
    // The exact amount is kept beside the rounded text, so a later roll starts from the true
    // value.
    m_shown = amount;
    if (eng::Text* text = amountText.Get()) {
        text->text = PlainNumber(amount);
    }
}

void CoinCounter::RollTo(double amount, float seconds)
{
    eng::Handle<CoinCounter> self = this;
    // An earlier roll must end before either path below, or it would go on overwriting the new
    // amount. The new roll continues from whatever was last shown, so interrupting one causes no
    // jump.
    eng::TweenManager::Main().KillByLink(Id());
    if (seconds <= 0.0f) {
        Show(amount);
        return;
    }
    const double from = m_shown;
    eng::TweenManager::Main()
        .To([] { return 0.0f; },
            [self, from, amount](float t) {
                if (CoinCounter* counter = self.Get()) {
                    // The blend is done in double and only the 0 to 1 progress is float, which
                    // keeps large balances precise.
                    counter->Show(from + (amount - from) * static_cast<double>(t));
                }
            },
            1.0f, seconds)
        .SetLink(Id());
}

void CoinCounter::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(amountText);
    map.Remap(icon);
}

// --- CoinFlyAnimator ---------------------------------------------------------------

float CoinFlyAnimator::AnimateCurrencyFly(const eng::RectTransform& origin, int count, float spread,
                                          float flight, float between)
{
    CoinCounter* target = counter.Get();
    count = std::max(count, 0);
    // Coins form a pool that grows to the largest count requested and is reused by later calls.
    while (static_cast<int>(coins.size()) < count) {
        eng::Image& coin =
            ScreenBuilder::Coin(gameObject(), "FlyingCoin" + std::to_string(coins.size()), 64.0f);
        auto& rect = eng::RectTransform::Ensure(coin.gameObject());
        rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
        rect.sizeDelta = {64.0f, 64.0f};
        coin.gameObject().SetActive(false);
        coins.emplace_back(&coin);
    }
    const Data::DataModule* data = Core::Modules::DataModule();
    // The balance is read now and treated as the final amount, so the reward should be credited
    // before this call while the counter still shows the old value.
    const double balance = data != nullptr ? data->PlayerData().SoftCurrency() : 0.0;
    const double startShown = target != nullptr ? target->shown() : balance;
    const eng::Transform& space = transform();
    // Both end points are converted from world positions into this object's local space, because
    // the coins are its children and move by anchored position.
    const glm::vec3 from3 = space.InverseTransformPoint(origin.transform().position());
    // With no counter to land on, the coins simply fly 600 units upwards.
    glm::vec3 to3 = from3 + glm::vec3(0.0f, 600.0f, 0.0f);
    if (target != nullptr) {
        const eng::Transform& landing = target->icon ? target->icon->transform() : target->transform();
        to3 = space.InverseTransformPoint(landing.position());
    }
    const glm::vec2 from{from3.x, from3.y};
    const glm::vec2 to{to3.x, to3.y};
    eng::Handle<CoinCounter> counterHandle = target;
    for (int i = 0; i < count; ++i) {
        eng::Image* coin = coins[static_cast<std::size_t>(i)].Get();
        if (coin == nullptr) {
            continue;
        }
        eng::Handle<eng::Image> h = coin;
        auto& rect = eng::RectTransform::Ensure(coin->gameObject());
        // A reused coin may still be in flight, so its old tweens are killed before it is put back
        // at the origin.
        eng::TweenManager::Main().KillByLink(coin->gameObject().Id());
        rect.anchoredPosition = from;
        coin->gameObject().SetActive(false);
        // A fixed scatter around the origin, so the same fly-in looks the same.
        const float angle = 2.399963f * static_cast<float>(i);
        // Each coin turns about 137.5 degrees from the one before, which spreads neighbours apart.
        // The distance cycles through 40, 46, 52, 58 and 64.
        const glm::vec2 scatter =
            from + glm::vec2(std::cos(angle), std::sin(angle)) * (40.0f + 6.0f * static_cast<float>(i % 5));
        const float leave = between * static_cast<float>(i);
        // Varies the first leg between half of spread and all of it without random numbers: the
        // factors for coins 0 to 4 are 0.5, 0.75, 1, 0.625 and 0.875.
        const float scatterSeconds = spread * (0.5f + 0.5f * static_cast<float>((i * 7) % 5) / 4.0f);
        auto move = [h](glm::vec2 p) {
            if (h) {
                eng::RectTransform::Ensure(h->gameObject()).anchoredPosition = p;
            }
        };
        auto get = [h] {
            return h ? eng::RectTransform::Ensure(h->gameObject()).anchoredPosition : glm::vec2(0.0f);
        };
        // Each coin carries an equal share of the difference. Going from 100 to 150 with 5 coins
        // gives 110, 120, 130, 140 and 150, so the last index holds the full balance.
        const double landed = startShown + (balance - startShown) * static_cast<double>(i + 1) / count;
        eng::TweenManager::Main()
            .To(get, move, scatter, scatterSeconds)
            .SetDelay(leave)
            .SetEase(eng::Ease::OutCubic)
            .OnStart([h] {
                if (h) {
                    h->gameObject().SetActive(true);
                }
            })
            .SetLink(coin->gameObject().Id())
            .OnComplete([h, get, move, to, flight, counterHandle, landed] {
                if (!h) {
                    return;
                }
                // The second leg is created only when the first completes, so it starts from the
                // scatter point. It keeps the same link, so killing by the coin's id works during
                // either leg.
                eng::TweenManager::Main()
                    .To(get, move, to, flight)
                    .SetEase(eng::Ease::InCubic)
                    .SetLink(h->gameObject().Id())
                    .OnComplete([h, counterHandle, landed] {
                        if (h) {
                            h->gameObject().SetActive(false);
                        }
                        if (CoinCounter* c = counterHandle.Get()) {
                            c->RollTo(landed, 0.05f);
                        }
                    });
            });
    }
    return Duration(count, spread, flight, between);
}

void CoinFlyAnimator::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(counter);
    for (auto& coin : coins) {
        map.Remap(coin);
    }
}

// --- StarPath ----------------------------------------------------------------------

namespace StarPath {

// The path begins 125 units to the left of the target and 125 below it.
glm::vec2 Start(glm::vec2 target)
{
    return target + glm::vec2(-125.0f, -125.0f);
}

// Covers 60 percent of the way across but only 30 percent of the way up, so the path bows below
// the straight line. For a target at (0, 0) the start is (-125, -125) and the middle is (-50,
// -87.5).
glm::vec2 Middle(glm::vec2 start, glm::vec2 target)
{
    return {start.x + (target.x - start.x) * 0.6f, start.y + (target.y - start.y) * 0.3f};
}

// Evaluates a Catmull-Rom curve that passes through start at t = 0, middle at 0.5 and target at 1.
// With the points from the example at Middle, t = 0.25 gives about (-85.9, -109.4).
glm::vec2 At(glm::vec2 start, glm::vec2 middle, glm::vec2 target, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    // Two spans (start-middle, middle-target); the ends' outer neighbours
    // are mirrored so the curve leaves and arrives along its chords.
    const glm::vec2 before = 2.0f * start - middle;
    const glm::vec2 after = 2.0f * target - middle;
    const bool first = t < 0.5f;
    // Each half of t is stretched to its own 0 to 1 range. At t = 0.5 the second span begins with
    // u = 0, which is exactly the middle point, so the spans join without a gap.
    const float u = first ? t * 2.0f : (t - 0.5f) * 2.0f;
    const glm::vec2 p0 = first ? before : start;
    const glm::vec2 p1 = first ? start : middle;
    const glm::vec2 p2 = first ? middle : target;
    const glm::vec2 p3 = first ? target : after;
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

}  // namespace StarPath

}  // namespace Game::MainMenu
