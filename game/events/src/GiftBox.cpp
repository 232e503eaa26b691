/*
 * Puts a gift box on the greenhouse grid, at most one new box per UTC day, and gives a prize drawn
 * by weight after a rewarded video. When the greenhouse opens, the wiring restores a stored box or
 * spawns a new one through the controller, which marks the board cell and stores its index
 * together. A click on the box leads to the video, then to the reward screen, which draws the
 * prize, pays it and only then animates. The stored index is cleared when the box opens, so an
 * unopened box returns on a later visit.
 */
#include "game/events/GiftBox.h"
#include "game/events/EventScreenParts.h"

#include "game/core/DataModule.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/RewardedVideoButton.h"
#include "game/core/SoundModule.h"
#include "game/menus/ScreenBuilder.h"
#include "game/merge/Greenhouse.h"
#include "game/merge/MergeBoard.h"
#include "game/merge/PlantsFromGameplayData.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/physics/BoxCollider3D.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Game::Data {

using Events::LayoutEvents::LayoutEvents;
using MainMenu::ScreenBuilder;
using namespace EventScreens;
namespace Look = MainMenu::Look;
using Offers::OfferRewardType;

namespace {

constexpr std::string_view kChannel = "events";
constexpr std::int64_t kSecondsPerDay = 86'400;

// Day number counted from 1 January 1970: 86399 seconds give 0, 86400 give 1 and -1 gives -1.
// Plain division would put -1 into day 0 together with the day after.
std::int64_t UtcDayOf(const Core::DateTime& date)
{
    const std::int64_t seconds = date.ToUnixSeconds();
    // Floor division: dates before 1970 keep their own day.
    return seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
}

Core::DateTime UtcMidnightOf(const Core::DateTime& date)
{
    return Core::DateTime::TryFromUnixSeconds(UtcDayOf(date) * kSecondsPerDay).value_or(date);
}

Core::DateTime Epoch()
{
    return Core::DateTime::FromCalendar(1970, 1, 1, 0, 0, 0, Core::DateTimeKind::Utc);
}

eng::Color Rgb(std::uint32_t rgb)
{
    return eng::Color(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                      static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
                      1.0f);
}

void Part(eng::World& world, std::string name, eng::Transform& parent, const std::shared_ptr<eng::Mesh>& mesh,
          std::uint32_t rgb, const glm::vec3& position, const glm::vec3& scale)
{
    eng::SceneObject& object = world.CreateObject(std::move(name), &parent);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalScale(scale);
    auto material = eng::Material::Create("Lit", "GiftBox");
    material->SetColor(Rgb(rgb));
    object.AddComponent<eng::MeshRenderer>(mesh, std::move(material));
}

Merge::MergeBoard* Board()
{
    Merge::MergeModule* module = Merge::MergeModule::Instance();
    return module != nullptr ? module->Board() : nullptr;
}

void Click()
{
    if (auto* sound = Sound::SoundModule::Instance()) {
        sound->PlayClick();
    }
}

// The number before the comma of a reward's text (0 when it does not parse).
int LeadingNumber(const std::string& value)
{
    // Without a comma the whole text is parsed, and "3,10" gives 3. stoi throws on text such as
    // "abc" and on numbers too large for int, and both end as 0.
    try {
        return std::stoi(value.substr(0, value.find(',')));
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

// --- rules ----------------------------------------------------------------------

std::int64_t GiftBoxRules::UtcDaysSince(const Core::DateTime& stored, const Core::DateTime& now)
{
    // Counts midnights passed, not spans of 24 hours: from 23:59 to 00:01 is 1. The result is
    // negative when the clock has moved back before the stored day, which MaySpawn refuses.
    return UtcDayOf(now) - UtcDayOf(stored);
}

bool GiftBoxRules::MaySpawn(int userLevel, int minLevel, int freeCells, int waitingCell,
                            std::int64_t daysSince)
{
    // With minLevel 5 a userLevel of 4 is enough, as the comparison adds 1. Two free cells are
    // required so that one is left after the box takes its own. A waitingCell of 0 or more means
    // that a box is already stored.
    return userLevel + 1 >= minLevel && freeCells >= 2 && waitingCell < 0 && daysSince >= 1;
}

double GiftBoxRules::TotalWeight(const std::vector<GiftBoxEntry>& rewards)
{
    double total = 0.0;
    for (const GiftBoxEntry& entry : rewards) {
        total += static_cast<double>(entry.dropChance);
    }
    return total;
}

// Lays the weights end to end and returns the one that r falls into. For weights 70, 20 and 10, r
// = 70 still picks index 0, and r = 75 picks index 1 because the running sum reaches 90. An r
// above the total gives 0, and so does an empty list, so callers need at least one entry before
// indexing.
std::size_t GiftBoxRules::Draw(const std::vector<GiftBoxEntry>& rewards, double r)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        sum += static_cast<double>(rewards[i].dropChance);
        if (r <= sum) {
            return i;
        }
    }
    return 0;
}

// --- controller -----------------------------------------------------------------

GiftBoxController::GiftBoxController(Merge::MergeBoard& board, std::function<int(int)> random)
    : m_board(board), m_random(std::move(random)), m_lastSpawned(std::string(kSpawnedKey), Epoch())
{
    // The seed is the UTC day number, so controllers built on the same day start from the same
    // seed. The generator sits behind a shared pointer so that copies of the function go on
    // drawing from one generator.
    if (!m_random) {
        auto generator = std::make_shared<eng::RandomGenerator>(
            static_cast<int>(UtcDayOf(Core::DateTime::UtcNow()) & 0x7FFFFFFF));
        m_random = [generator](int n) { return generator->Range(0, n); };
    }
}

// Free cells in column 2 and beyond are preferred; columns 0 and 1 are used when none of those is
// free. Returns -1 on a full board.
int GiftBoxController::RightRandomFreeCell() const
{
    std::vector<int> right;
    std::vector<int> left;
    for (int i = 0; i < m_board.CellCount(); ++i) {
        if (!m_board.IsOccupied(i)) {
            (i % Merge::MergeBoard::kColumns >= 2 ? right : left).push_back(i);
        }
    }
    const std::vector<int>& from = right.empty() ? left : right;
    if (from.empty()) {
        return -1;
    }
    const int drawn = m_random(static_cast<int>(from.size()));
    return from[static_cast<std::size_t>(std::clamp(drawn, 0, static_cast<int>(from.size()) - 1))];
}

// Puts back a box that was stored earlier and not opened. If its cell is out of range or taken,
// the box moves to the first free cell and PlaceBox stores the new index. On a full board the old
// index stays, so a later call can try again and no new box spawns meanwhile.
int GiftBoxController::RestoreBox()
{
    const int stored = m_board.Plants().UserGiftBoxIndex();
    if (stored < 0) {
        return -1;
    }
    int cell = stored;
    if (cell >= m_board.CellCount() || m_board.IsOccupied(cell)) {
        cell = m_board.GetFirstFreeCell();
    }
    if (cell < 0) {
        eng::LogInfo(kChannel, "The gift box waits for a free cell");
        return -1;
    }
    PlaceBox(cell);
    return cell;
}

int GiftBoxController::GenerateBoxIfNeeded(int userLevel, const std::optional<GiftBoxConfigData>& config)
{
    if (!config) {
        return -1;
    }
    const Core::DateTime now = Core::DateTime::UtcNow();
    if (!GiftBoxRules::MaySpawn(userLevel, config->minLevel, m_board.GetNumberOfFreeCells(),
                                m_board.Plants().UserGiftBoxIndex(),
                                GiftBoxRules::UtcDaysSince(m_lastSpawned.GetValue(), now))) {
        return -1;
    }
    const int cell = RightRandomFreeCell();
    if (cell < 0) {
        return -1;
    }
    PlaceBox(cell);
    // Written after the box is placed, so an attempt that finds no cell does not use up the day.
    m_lastSpawned.SetValue(UtcMidnightOf(now));
    return cell;
}

// The two writes belong together: the occupied cell reserves the spot on the board now, and the
// stored index is what RestoreBox goes by on a later visit.
void GiftBoxController::PlaceBox(int cell)
{
    m_board.OccupyCell(cell, Merge::CellOccupant::GiftBox);
    m_board.Plants().SetUserGiftBoxIndex(cell);
}

// --- the box on the grid -----------------------------------------------------------

GiftBox& GiftBox::Create(eng::SceneObject& parent)
{
    eng::World& world = parent.world();
    eng::SceneObject& object = world.CreateObject("GiftBox", &parent.transform());
    auto& box = object.AddComponent<GiftBox>();
    auto& collider = object.AddComponent<eng::BoxCollider3D>();
    collider.SetSize({1.0f, 1.0f, 1.0f});
    collider.SetCenter({0.0f, 0.45f, 0.0f});
    box.buttonCollider = &collider;
    box.rewardedButton = &object.AddComponent<MainMenu::RewardedVideoButton>();
    // A pink present with a white ribbon and bow.
    constexpr std::uint32_t kBox = 0xE0679A;
    constexpr std::uint32_t kRibbon = 0xFFF4E6;
    eng::Transform& t = object.transform();
    // The centre height 0.37 is half of 0.74, so the box stands on its object's origin. The lid
    // spans 0.72 to 0.88 and overlaps the top slightly.
    Part(world, "Box", t, eng::PrimitiveMeshes::RoundedBox({0.86f, 0.74f, 0.86f}, 0.06f), kBox,
         {0.0f, 0.37f, 0.0f}, glm::vec3(1.0f));
    Part(world, "Lid", t, eng::PrimitiveMeshes::RoundedBox({0.96f, 0.16f, 0.96f}, 0.04f), kBox,
         {0.0f, 0.8f, 0.0f}, glm::vec3(1.0f));
    Part(world, "RibbonUp", t, eng::PrimitiveMeshes::Cube(), kRibbon, {0.0f, 0.42f, -0.44f},
         {0.16f, 0.86f, 0.02f});
    Part(world, "RibbonAcross", t, eng::PrimitiveMeshes::Cube(), kRibbon, {0.0f, 0.42f, -0.44f},
         {0.9f, 0.14f, 0.02f});
    Part(world, "Bow", t, eng::PrimitiveMeshes::Sphere(12, 8), kRibbon, {0.0f, 0.94f, 0.0f},
         {0.34f, 0.16f, 0.34f});
    return box;
}

void GiftBox::Init(int cell, const glm::vec3& position, bool justSpawned)
{
    m_cell = cell;
    transform().SetPosition(position);
    if (justSpawned) {
        const glm::vec3 up = glm::vec3(0.0f, kDropHeight, 0.0f);
        transform().SetPosition(position + up);
        const eng::Handle<GiftBox> self = this;
        // t runs from 0 to 1 and the box hangs kDropHeight * (1 - t) above its cell, so at t =
        // 0.75 a quarter of the height is left.
        eng::TweenManager::Main()
            .To([] { return 0.0f; },
                [self, position, up](float t) {
                    if (GiftBox* box = self.Get()) {
                        box->transform().SetPosition(position + up * (1.0f - t));
                    }
                },
                1.0f, kDropSeconds)
            .SetEase(eng::Ease::OutBounce)
            .SetLink(gameObject().Id());
    }
    if (MainMenu::RewardedVideoButton* button = rewardedButton.Get()) {
        button->SetRewardedListener(std::string(kPlacement), {},
                                    Config::LumenoConfig::Current().giftBoxRewardedCooldownOverride);
    }
}

void GiftBox::OnPointerClick(const eng::PointerEventData&)
{
    // Not while the greenhouse's level-up window shows.
    const Merge::MergeModule* module = Merge::MergeModule::Instance();
    if (module == nullptr || !module->AnyWindowActive()) {
        TryGetReward();
    }
}

// A click alone does not mark the box: m_opening is set in RewardWatched, so a video that ends
// without the reward callback leaves the box ready for another click.
void GiftBox::TryGetReward()
{
    if (m_opening) {
        return;
    }
    Click();
    MainMenu::RewardedVideoButton* button = rewardedButton.Get();
    if (button == nullptr) {
        return;
    }
    const eng::Handle<GiftBox> self = this;
    button->ShowRewarded([self] {
        if (GiftBox* box = self.Get()) {
            box->RewardWatched();
        }
    });
}

void GiftBox::RewardWatched()
{
    if (m_opening) {
        return;
    }
    m_opening = true;
    if (eng::BoxCollider3D* collider = buttonCollider.Get()) {
        collider->SetEnabled(false);
    }
    if (MainMenu::RewardedVideoButton* button = rewardedButton.Get()) {
        button->SetInteractable(false);
    }
    // Must come before the activation events: the screen reads openingBox in OnTransitionIn to
    // learn which box and cell it serves.
    if (auto* layout = gameObject().world().FindObjectOfType<GiftBoxRewardLayout>(true)) {
        layout->openingBox = this;
    }
    LayoutEvents::SendSetLayoutActiveEvent(Core::Menu::LayoutNames::GREENHOUSE_MAIN_LAYOUT, false);
    LayoutEvents::SendSetLayoutActiveEvent(Core::Menu::LayoutNames::NAVIGATION_LAYOUT, false);
    LayoutEvents::SendSetLayoutActiveEvent(GiftBoxRewardLayout::kLayoutName, true);
}

void GiftBox::Jiggle()
{
    const eng::Handle<GiftBox> self = this;
    eng::TweenManager::Main()
        .To([] { return 0.0f; },
            [self](float t) {
                if (GiftBox* box = self.Get()) {
                    // 25.1327412 is 8 pi, so the box rocks through four full swings of up to 8
                    // degrees and ends upright when t reaches 1 after kOpenDelay.
                    box->transform().SetLocalEulerAngles({0.0f, 0.0f, 8.0f * std::sin(t * 25.1327412f)});
                }
            },
            1.0f, GiftBoxRewardLayout::kOpenDelay)
        .SetLink(gameObject().Id());
}

void GiftBox::OpenBox()
{
    if (m_opened) {
        return;
    }
    m_opened = true;
    if (Merge::MergeBoard* board = Board()) {
        // Cleared before the animation starts, so leaving the greenhouse halfway does not bring
        // the opened box back.
        board->Plants().SetUserGiftBoxIndex(-1);
    }
    // Sinks and grows, then shrinks away and is gone.
    const eng::Handle<GiftBox> self = this;
    const glm::vec3 start = transform().position();
    eng::TweenManager::Main()
        .To([] { return 0.0f; },
            [self, start](float t) {
                if (GiftBox* box = self.Get()) {
                    // t counts seconds, as it runs linearly from 0 to 1.8 in 1.8 s. The box sinks
                    // one unit during the first second, grows to 1.35 by 0.8 and shrinks to
                    // nothing from 1.5 on. At t = 1.65 grow is 1.35 and shrink is 0.5, so k is
                    // 0.675.
                    const float sink = t < 1.0f ? t : 1.0f;
                    const float grow = 1.0f + 0.35f * std::min(1.0f, t / 0.8f);
                    const float shrink = t <= 1.5f ? 1.0f : std::max(0.0f, 1.0f - (t - 1.5f) / 0.3f);
                    box->transform().SetPosition(start - glm::vec3(0.0f, sink, 0.0f));
                    const float k = grow * shrink;
                    box->transform().SetLocalScale({k, k, k});
                }
            },
            1.8f, 1.8f)
        .SetEase(eng::Ease::Linear)
        .SetLink(gameObject().Id())
        .OnComplete([self] {
            if (GiftBox* box = self.Get()) {
                box->gameObject().world().Destroy(&box->gameObject());
            }
        });
}

// --- the reward screen -------------------------------------------------------------

GiftBoxRewardLayout& GiftBoxRewardLayout::Create(eng::SceneObject& container)
{
    const EventWindow window = MakeEventWindow(container, kLayoutName, "Title", "gift_box_title");
    auto& layout = window.root.AddComponent<GiftBoxRewardLayout>();
    eng::SceneObject& place = ScreenBuilder::Block(window.panel, "GiftBoxPlace", {360.0f, 300.0f},
                                                   eng::Color{1.0f, 1.0f, 1.0f, 0.0f})
                                  .gameObject();
    layout.giftBoxPlace = &place;
    // The box as the screen shows it, over the prize until it opens.
    eng::Image& box = ScreenBuilder::Block(place, "Box", {240.0f, 220.0f}, Rgb(0xE0679A));
    ScreenBuilder::Block(box.gameObject(), "Ribbon", {40.0f, 220.0f}, Rgb(0xFFF4E6));
    layout.boxPicture = &box.gameObject();
    eng::Image& icon = ScreenBuilder::Coin(place, "RewardIcon", 180.0f);
    icon.gameObject().SetActive(false);
    layout.rewardIcon = &icon;
    eng::Image& plant = ScreenBuilder::Block(place, "Plant", {150.0f, 190.0f}, Look::kMint);
    ScreenBuilder::Block(plant.gameObject(), "Pot", {150.0f, 80.0f}, EventScreens::kChestClosed);
    plant.gameObject().SetActive(false);
    layout.plantPicture = &plant.gameObject();
    // The amount and the get button keep their room while hidden, so the panel does not jump.
    eng::Text& text = ScreenBuilder::Text(window.panel, "RewardText", "", Look::kTitleSize, true);
    layout.rewardText = &text;
    layout.getButton = &ScreenBuilder::Button(window.panel, "GetButton", "events_button_claim");
    SetScale(&text.gameObject(), 0.0f);
    SetScale(&layout.getButton->gameObject(), 0.0f);
    return layout;
}

void GiftBoxRewardLayout::LayoutInit()
{
    // The click action holds a handle instead of a bare this, so it does nothing once the screen
    // is gone.
    const eng::Handle<GiftBoxRewardLayout> self = this;
    Bind(m_clicks, getButton, [self] {
        if (GiftBoxRewardLayout* layout = self.Get()) {
            layout->GetClicked();
        }
    });
    BaseLayout::LayoutInit();
}

void GiftBoxRewardLayout::ControllerDestroy()
{
    m_clicks.clear();
    BaseLayout::ControllerDestroy();
}

void GiftBoxRewardLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    // The same screen can serve one box after another, so state and pictures from the last visit
    // are reset before the new box jiggles.
    m_rolled.reset();
    m_plantId.clear();
    m_opened = false;
    m_leaving = false;
    const GiftBox* box = openingBox.Get();
    // -1 stands for no box; OpenBox then frees no cell and places no plant, but still draws and
    // pays.
    m_cell = box != nullptr ? box->CellIndex() : -1;
    Show(rewardIcon, false);
    Show(plantPicture, false);
    SetScale(ObjectOf(rewardText), 0.0f);
    SetScale(ObjectOf(getButton), 0.0f);
    Show(boxPicture, true);
    SetScale(boxPicture, 1.0f);
    SetScale(giftBoxPlace, 1.0f);
    if (GiftBox* opening = openingBox.Get()) {
        opening->Jiggle();
    }
    StartRoutine(OpenLater());
}

eng::Routine GiftBoxRewardLayout::OpenLater()
{
    co_await eng::WaitSeconds(kOpenDelay);
    OpenBox();
}

Offers::RewardData GiftBoxRewardLayout::RollReward(const GiftBoxConfigData& config) const
{
    const double total = GiftBoxRules::TotalWeight(config.rewards);
    // A generator of the draw's own, so the engine's shared stream (which the levels use) is left alone.
    eng::RandomGenerator generator(static_cast<int>(Core::DateTime::UtcNow().ToUnixSeconds() & 0x7FFFFFFF));
    // A supplied roll gets the total and returns the point to look up. Otherwise the point is
    // drawn between 0 and the total by a generator seeded with the current second.
    const double r = roll ? roll(total) : generator.Range(0.0f, static_cast<float>(total));
    return config.rewards[GiftBoxRules::Draw(config.rewards, r)].reward;
}

// Runs once per visit: it draws the prize, frees the box's cell, gives a plant if the prize is of
// a plant kind, pays, and starts the animation last. The payment therefore does not depend on the
// animation finishing.
void GiftBoxRewardLayout::OpenBox()
{
    if (m_opened) {
        return;
    }
    const std::optional<GiftBoxConfigData> config = GiftBoxConfigData::From(Config::LumenoConfig::Current());
    if (!config) {
        eng::LogWarning(kChannel, "GiftBoxRewardLayout: no gift list; the box stays shut");
        // The player can still leave; the box waits on its cell for the next visit.
        m_opened = true;
        // The button has had scale 0 since OnTransitionIn, and GetClicked ignores clicks until
        // m_opened is set; both steps are needed to let the player out.
        SetScale(ObjectOf(getButton), 1.0f);
        return;
    }
    m_opened = true;
    const Offers::RewardData reward = RollReward(*config);
    m_rolled = reward;
    Merge::MergeBoard* board = Board();
    // The cell is freed only while it still holds the gift box, so anything else that has taken
    // the cell stays.
    if (board != nullptr && m_cell >= 0 && board->OccupantAt(m_cell) == Merge::CellOccupant::GiftBox) {
        board->DeoccupyCell(m_cell);
    }
    const bool plantKind =
        reward.Key == OfferRewardType::GameplayPlants || reward.Key == OfferRewardType::BoosterPlants;
    // The box's own plant takes its cell before the prize's plants look for free ones.
    if (plantKind && board != nullptr) {
        std::optional<Merge::UserPlantData> own;
        Merge::PlantsData& plants = board->Plants();
        if (reward.Key == OfferRewardType::GameplayPlants) {
            const DataModule* data = Core::Modules::DataModule();
            const auto* fromLevels =
                data != nullptr
                    ? data->GetAs<Merge::PlantsFromGameplayData>(DataModule::Record::PlantsFromGameplayData)
                    : nullptr;
            // Without the levels' record own stays empty, and the prize is left to the applier
            // alone.
            if (fromLevels != nullptr) {
                const Merge::RoomPlantData next = fromLevels->GetNextUnlockingPlant();
                own = plants.CreateAndGivePlant(next.plantType, next.plantStage, next.addedStage, kSource);
            }
        } else {
            own = plants.CreateAndGiveBoosterPlant(kSource);
        }
        if (own) {
            own->queueDemonstrated = true;
            plants.SavePlant(*own);
            m_plantId = own->plantId;
            if (m_cell < 0 || !board->PlacePlant(own->plantId, m_cell)) {
                eng::LogInfo(kChannel, "GiftBoxRewardLayout: the box's plant waits for a free cell");
            }
        }
    }
    // Granted at once, before any animation.
    if (pay) {
        pay({reward}, kSource, Analytics::SoftIncomeType::GIFT_BOX);
    } else {
        eng::LogWarning(kChannel, "GiftBoxRewardLayout: no reward applier; the prize is not granted");
    }
    if (Merge::MergeModule* module = Merge::MergeModule::Instance()) {
        // Synced after the payment, so the grid also sees whatever the applier changed on the
        // board.
        if (Merge::GreenhouseGrid* grid = module->Grid()) {
            grid->SyncPlants(false);
        }
    }
    ShowReward(reward);
    AppearAnimation(plantKind ? plantPicture : ObjectOf(rewardIcon));
}

// Sets the icon and caption by kind; Ball and Pin get no caption. Plant kinds end in the default
// case, which leaves the icon alone because OpenBox reveals plantPicture for them.
void GiftBoxRewardLayout::ShowReward(const Offers::RewardData& reward)
{
    eng::Image* icon = rewardIcon.Get();
    eng::Text* text = rewardText.Get();
    std::string caption;
    switch (reward.Key) {
        case OfferRewardType::Coins:
            if (icon != nullptr) {
                icon->sprite = ScreenBuilder::CoinSprite();
                icon->color = eng::Color::White();
            }
            caption = "+" + reward.Value;
            break;
        case OfferRewardType::Hard:
            if (icon != nullptr) {
                icon->sprite = ScreenBuilder::CircleSprite();
                icon->color = kGem;
            }
            caption = "+" + reward.Value;
            break;
        case OfferRewardType::Ball:
        case OfferRewardType::Pin:
            if (icon != nullptr) {
                icon->sprite = ScreenBuilder::CircleSprite();
                icon->color = reward.Key == OfferRewardType::Ball ? Look::kBlue : Look::kGreen;
            }
            break;
        case OfferRewardType::BallEffect: {
            // The effect's minutes under its icon.
            if (icon != nullptr) {
                icon->sprite = ScreenBuilder::CircleSprite();
                icon->color = Look::kMint;
            }
            // "2,15" gives "+15 min"; without a comma there is no caption.
            const auto comma = reward.Value.find(',');
            caption =
                comma == std::string::npos ? std::string() : "+" + reward.Value.substr(comma + 1) + " min";
            break;
        }
        default:
            // At least 1 is shown: "3,10" gives +3, while empty or unreadable text gives +1.
            caption = "+" + std::to_string(std::max(1, LeadingNumber(reward.Value)));
            break;
    }
    if (text != nullptr) {
        text->text = caption;
        if (!caption.empty()) {
            ScaleTo(&text->gameObject(), 1.0f, 0.3f, 1.8f);
        }
    }
}

// The delays form one sequence: the box picture shrinks from 1.1 to 1.4 s, the prize grows from
// 1.55 to 2.1, the caption started in ShowReward grows from 1.8 to 2.1, and the button from 2.1 to
// 2.4. Changing one means checking the others.
void GiftBoxRewardLayout::AppearAnimation(const eng::Handle<eng::SceneObject>& revealed)
{
    // The box opens for every kind of prize, so it never comes back.
    if (GiftBox* box = openingBox.Get()) {
        box->OpenBox();
    } else if (Merge::MergeBoard* board = Board()) {
        // The box on the grid clears the index itself; when that object is gone it must be done
        // here, or RestoreBox would put back a box whose prize was already drawn.
        board->Plants().SetUserGiftBoxIndex(-1);
    }
    if (auto* sound = Sound::SoundModule::Instance()) {
        sound->PlayBoxOpen();
    }
    // The screen's box shrinks away, then the prize grows in its place.
    ScaleTo(boxPicture, 0.0f, 0.3f, 1.1f);
    Show(revealed, true);
    // Set to 0 in the same step as showing it, so the prize does not flash at its old size before
    // its delay ends.
    SetScale(revealed, 0.0f);
    ScaleTo(revealed, 1.2f, 0.55f, 1.55f);
    ScaleTo(ObjectOf(getButton), 1.0f, 0.3f, 2.1f);
}

void GiftBoxRewardLayout::GetClicked()
{
    // m_leaving stops a double click from sending the events twice, and m_opened blocks leaving
    // before the box has been dealt with.
    if (m_leaving || !m_opened) {
        return;
    }
    m_leaving = true;
    Click();
    LayoutEvents::SendSetLayoutActiveEvent(Core::Menu::LayoutNames::GREENHOUSE_MAIN_LAYOUT, true);
    LayoutEvents::SendSetLayoutActiveEvent(Core::Menu::LayoutNames::NAVIGATION_LAYOUT, true);
    LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    openingBox = {};
}

// --- wiring -------------------------------------------------------------------------

void RegisterGiftBox(RewardApplier pay)
{
    Merge::GreenhouseScreenMakers::Maker maker;
    maker.layoutName = std::string(GiftBoxRewardLayout::kLayoutName);
    maker.build = [pay](eng::SceneObject& windows, eng::SceneObject&) {
        GiftBoxRewardLayout::Create(windows).pay = pay;
    };
    maker.opened = [] {
        Merge::MergeModule* module = Merge::MergeModule::Instance();
        Merge::MergeBoard* board = module != nullptr ? module->Board() : nullptr;
        Merge::GreenhouseGrid* grid = module != nullptr ? module->Grid() : nullptr;
        const DataModule* data = Core::Modules::DataModule();
        if (board == nullptr || grid == nullptr || data == nullptr) {
            return;
        }
        // A short-lived controller is enough: the box's cell is kept in the board's plants data
        // and the spawn date under its own stored key.
        GiftBoxController controller(*board);
        const auto stand = [grid](int cell, bool justSpawned) {
            GiftBox::Create(grid->gameObject()).Init(cell, grid->CellPosition(cell), justSpawned);
        };
        if (const int restored = controller.RestoreBox(); restored >= 0) {
            stand(restored, false);
        }
        // After a successful restore the stored index is 0 or more, so MaySpawn refuses and this
        // call adds no second box. A restore that failed for lack of space keeps its index and
        // blocks a spawn as well.
        const int spawned = controller.GenerateBoxIfNeeded(
            data->PlayerData().UserLevel(), GiftBoxConfigData::From(Config::LumenoConfig::Current()));
        if (spawned >= 0) {
            stand(spawned, true);
        }
    };
    Merge::GreenhouseScreenMakers::Current().Set(std::move(maker));
}

}  // namespace Game::Data
