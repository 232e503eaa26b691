/*
 * Builds and drives the daily challenge screens: a two-page month calendar with a reward progress
 * bar, a chest screen, the HUD button with its notification dot, and the panel shown after a won
 * challenge level. Opening the calendar refills its pages from the shared challenge record, greets
 * a day just completed and may start a timed routine that hands a waiting chest to the chest
 * screen. Playing a day runs the level load and the screen fade side by side and enters the game
 * when both are done. Registration at the end connects the screens, the HUD button and the win
 * panel to the menu code.
 */
#include "game/events/DailyChallengeScreens.h"
#include "game/events/EventScreenParts.h"
#include "game/events/RewardedClick.h"

#include "game/events/EventDates.h"
#include "game/events/LeaderboardScreens.h"

#include "game/analytics/AnalyticsMediator.h"
#include "game/analytics/AnalyticsModule.h"
#include "game/core/CoreScenes.h"
#include "game/core/DataModule.h"
#include "game/core/DebugVariables.h"
#include "game/core/GameStateEvents.h"
#include "game/core/InputModule.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/Localization.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/NumberParsing.h"
#include "game/core/RewardedVideoButton.h"
#include "game/core/ScreenFadeLayout.h"
#include "game/core/SoundModule.h"
#include "game/economy/OfferUtility.h"
#include "game/level/BackgroundLoaderModule.h"
#include "game/level/MapTools.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/HudWidgets.h"
#include "game/menus/LevelFailedLayout.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/routine/WaitSecondsRealtime.h"
#include "eng/scene/Scene.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/GridLayoutGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace Game::Data {

using namespace std::chrono;
using Events::LayoutEvents::LayoutEvents;
using MainMenu::ButtonStyle;
using MainMenu::ScreenBuilder;
namespace Look = MainMenu::Look;

namespace {

// Size of a day cell and the gap between cells. The grid is seven columns by six rows, so it comes
// to 7 * 88 + 6 * 8 = 664 wide and 6 * 88 + 5 * 8 = 568 high.
constexpr float kCell = 88.0f;
constexpr float kCellGap = 8.0f;
const eng::Color kLockedText{0.62f, 0.64f, 0.68f, 1.0f};
const eng::Color kCompletedText = eng::Color::White();
const eng::Color kSelectedText = eng::Color::White();
const eng::Color kSelectedBack{0.97f, 0.67f, 0.19f, 1.0f};
const eng::Color kCellBack{0.93f, 0.94f, 0.96f, 1.0f};
const eng::Color kGem{0.88f, 0.27f, 0.48f, 1.0f};

// Looks the record up on each call instead of keeping a pointer. The result is null while there is
// no data module, so callers test it before use.
DailyChallengeData* ChallengeRecord()
{
    const DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<DailyChallengeData>(DataModule::Record::DailyChallengeData)
                           : nullptr;
}

void Click()
{
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayClick();
    }
}

using EventScreens::Bind;

// Switches the whole object on or off, not just its ability to be clicked. A handle whose button
// is gone is ignored.
void SetShown(const eng::Handle<eng::Button>& button, bool shown)
{
    if (eng::Button* b = button.Get()) {
        b->gameObject().SetActive(shown);
    }
}

// Moves value towards target by at most step, from either side, and stops exactly on the target.
// From 0.9 to 1.0 with a step of 0.3 the result is 1.0, not 1.2.
float Towards(float value, float target, float step)
{
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

// Blends all four channels, alpha included. Clamping t keeps a long frame from pushing the colour
// past b.
eng::Color Lerp(const eng::Color& a, const eng::Color& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Makes a coloured block that fills its parent; the cell size passed to Block is just the starting
// size before the stretch.
eng::Image& Stretched(eng::SceneObject& parent, std::string name, const eng::Color& color)
{
    eng::Image& image = ScreenBuilder::Block(parent, std::move(name), {kCell, kCell}, color);
    eng::RectTransform::Ensure(image.gameObject()).StretchToParent();
    return image;
}

// Gives the first day of the month shown on a page, by the local date. The month is subtracted
// from day 1 because day 1 exists in any month, while 31 March less one month would be an invalid
// 31 February. Going back from January also lowers the year.
year_month_day PageMonth(bool currentMonth)
{
    const year_month_day today = EventDates::LocalToday();
    return currentMonth ? year_month_day{today.year() / today.month() / 1}
                        : year_month_day{today.year() / today.month() / 1} - months{1};
}

std::string CultureMonth(std::string_view culture, int month, bool nominative)
{
    using Names = std::array<std::string_view, 12>;
    static constexpr Names kEnglish = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
    static constexpr Names kFrench = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                      "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
    static constexpr Names kGerman = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                      "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    static constexpr Names kItalian = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                       "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
    static constexpr Names kSpanish = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                       "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
    static constexpr Names kPortuguese = {"janeiro",  "fevereiro", "março",    "abril",
                                          "maio",     "junho",     "julho",    "agosto",
                                          "setembro", "outubro",   "novembro", "dezembro"};
    static constexpr Names kRussian = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                       "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    static constexpr Names kHindi = {"जनवरी", "फ़रवरी", "मार्च",  "अप्रैल",  "मई",   "जून",
                                     "जुलाई",  "अगस्त",  "सितंबर", "अक्तूबर", "नवंबर", "दिसंबर"};
    // An out-of-range month is clamped before indexing the tables, so 0 reads January and 13 reads
    // December.
    const auto m = static_cast<std::size_t>(std::clamp(month, 1, 12) - 1);
    (void)nominative;
    if (culture == "fr-FR") {
        return std::string(kFrench[m]);
    }
    if (culture == "de-DE") {
        return std::string(kGerman[m]);
    }
    if (culture == "it-IT") {
        return std::string(kItalian[m]);
    }
    if (culture == "es-ES") {
        return std::string(kSpanish[m]);
    }
    if (culture == "pt-PT") {
        return std::string(kPortuguese[m]);
    }
    if (culture == "ru-RU") {
        return std::string(kRussian[m]);
    }
    if (culture == "hi-IN") {
        return std::string(kHindi[m]);
    }
    // A culture that matches none of the codes above falls back to the English names.
    return std::string(kEnglish[m]);
}

// A title starts with a capital letter (the Latin lower-case month names).
std::string Capitalised(std::string text)
{
    // Works on one byte, so it changes plain a to z and nothing else: "août" becomes "Août". The
    // first byte of a Cyrillic or Hindi name lies outside that range and the multi-byte character
    // is left whole.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

// Gives the text name of a reward kind. The names are used for the row objects of the chest screen
// and are also sent in the analytics report, so changing one changes the reported data. A value
// outside the enum gives "Unknown".
std::string RewardKindName(Offers::OfferRewardType kind)
{
    switch (kind) {
        case Offers::OfferRewardType::Coins:
            return "Coins";
        case Offers::OfferRewardType::Hard:
            return "Hard";
        case Offers::OfferRewardType::GameplayPlants:
            return "GameplayPlants";
        case Offers::OfferRewardType::Ball:
            return "Ball";
        case Offers::OfferRewardType::Pin:
            return "Pin";
        case Offers::OfferRewardType::BoosterPlants:
            return "BoosterPlants";
        case Offers::OfferRewardType::BallEffect:
            return "BallEffect";
    }
    return "Unknown";
}

}  // namespace

// --- dates ------------------------------------------------------------------------

std::string ChallengeDateText::MonthName(int month)
{
    return Capitalised(CultureMonth(Core::I18n::Localization::CurrentLanguageCulture(), month, true));
}

// Joins month and year in the order and case the language wants. Spanish gives "marzo de 2025",
// Russian "март 2025 г.", both with the month left in lower case, and the remaining languages give
// the form "Mars 2025".
std::string ChallengeDateText::YearMonth(int year, int month)
{
    const std::string_view culture = Core::I18n::Localization::CurrentLanguageCulture();
    const std::string name = CultureMonth(culture, month, true);
    const std::string y = std::to_string(year);
    if (culture == "es-ES" || culture == "pt-PT") {
        return name + " de " + y;
    }
    if (culture == "ru-RU") {
        return name + " " + y + " г.";
    }
    return Capitalised(name) + " " + y;
}

// Returns how many empty cells stand before day 1. The library counts Sunday as 0, so a
// Sunday-first week uses the number as it is. For a Monday-first week adding 6 modulo 7 turns
// Monday (1) into 0, Wednesday (3) into 2 and Sunday (0) into 6.
int StartOfMonthWeekday(std::chrono::year_month month, bool weekStartsOnSunday)
{
    const unsigned fromSunday = weekday{sys_days{month / 1}}.c_encoding();
    return weekStartsOnSunday ? static_cast<int>(fromSunday) : static_cast<int>((fromSunday + 6u) % 7u);
}

// --- day cell ---------------------------------------------------------------------

DailyChallengeCalendarDay& DailyChallengeCalendarDay::Create(eng::SceneObject& grid, int number)
{
    // Builds the parts of one cell but gives it no state. The caller must follow with Init, and
    // connects the click itself, as RefillCalendar does.
    eng::Image& back = ScreenBuilder::Block(grid, "Day" + std::to_string(number), {kCell, kCell}, kCellBack);
    back.raycastTarget = true;
    eng::SceneObject& cell = back.gameObject();
    auto& day = cell.AddComponent<DailyChallengeCalendarDay>();
    day.button = &cell.AddComponent<eng::Button>();
    day.completedBackground = &Stretched(cell, "CompletedBackground", Look::kMint);
    day.selectedBackground = &Stretched(cell, "SelectedBackground", kSelectedBack);
    eng::Text& text =
        ScreenBuilder::Text(cell, "DayNumberText", std::to_string(number), Look::kBodySize, true);
    eng::RectTransform::Ensure(text.gameObject()).StretchToParent();
    day.dayNumberText = &text;
    eng::Image& mark = ScreenBuilder::Block(cell, "CompletedImage", {26.0f, 26.0f}, Look::kGreen);
    mark.sprite = ScreenBuilder::CircleSprite();
    mark.type = eng::Image::Type::Simple;
    auto& rect = eng::RectTransform::Ensure(mark.gameObject());
    // Both anchors sit on the cell's top-right corner, and the negative offset brings the mark 16
    // units inwards on each axis.
    rect.anchorMin = rect.anchorMax = {1.0f, 1.0f};
    rect.anchoredPosition = {-16.0f, -16.0f};
    day.completedImage = &mark;
    return day;
}

// Puts the cell into its resting look for the state, undoing a running completion animation and
// the scales it changed. It does not touch the selection, which is set separately through
// SetSelected.
void DailyChallengeCalendarDay::Init(State state, int number)
{
    m_state = state;
    m_justCompletedTime = -1.0f;
    if (eng::Text* text = dayNumberText.Get()) {
        text->text = std::to_string(number);
        text->color = state == State::Completed ? kCompletedText
                      : state == State::Normal  ? Look::kText
                                                : kLockedText;
    }
    if (eng::Image* mark = completedImage.Get()) {
        mark->gameObject().SetActive(state == State::Completed);
        mark->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
    // Completed and locked days take no clicks, so SelectDay is reached from a cell just for days
    // that are still open.
    if (eng::Button* b = button.Get()) {
        b->interactable = state == State::Normal;
    }
    // The highlight starts transparent even for a day about to be selected; Update then fades it
    // in.
    if (eng::Image* selectedBack = selectedBackground.Get()) {
        selectedBack->color.a = 0.0f;
    }
    if (eng::Image* completedBack = completedBackground.Get()) {
        completedBack->color.a = state == State::Completed ? 1.0f : 0.0f;
        completedBack->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
}

// Starts the growth of the completed look. It must come after Init with the Completed state,
// because Init clears the timer, sets the scales back to 1 and decides whether the mark is active.
void DailyChallengeCalendarDay::AnimateAsJustCompleted()
{
    m_justCompletedTime = 0.0f;
    if (eng::Image* mark = completedImage.Get()) {
        mark->transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    }
    if (eng::Image* back = completedBackground.Get()) {
        back->transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    }
    // The number starts in the normal text colour, since the coloured background is still at zero
    // size, and Update blends it to the completed colour.
    if (eng::Text* text = dayNumberText.Get()) {
        text->color = Look::kText;
    }
}

void DailyChallengeCalendarDay::Update()
{
    // A locked cell has nothing to animate and keeps the look Init gave it.
    if (m_state == State::Locked) {
        return;
    }
    // Unscaled time keeps the cell animating when the game's time scale is zero.
    const float dt = eng::Time::unscaledDeltaTime;
    if (m_justCompletedTime >= 0.0f) {
        // The background grows in after 1 s and the mark after 1.3 s, each over 1 s.
        m_justCompletedTime += dt;
        // Scale follows the time since the part's own delay, held between 0 and 1. At 1.5 s the
        // background is at 0.5 and the mark at 0.2.
        const auto grow = [this](eng::Image* image, float delay) {
            if (image != nullptr) {
                const float s = std::clamp(m_justCompletedTime - delay, 0.0f, 1.0f);
                image->transform().SetLocalScale({s, s, 1.0f});
            }
        };
        grow(completedBackground.Get(), 1.0f);
        grow(completedImage.Get(), 1.3f);
        // The mark ends last, at 1.3 + 1.0 = 2.3 s. Both scales have been clamped to 1 by then, so
        // the timer can go back to its idle value of -1.
        if (m_justCompletedTime >= 2.3f) {
            m_justCompletedTime = -1.0f;
        }
    }
    // Selection wins over completion when the target colour is chosen. The blend starts from the
    // present colour in each frame, so it slows as it nears the target: with dt 0.02 it covers 3%
    // of what remains.
    if (eng::Text* text = dayNumberText.Get()) {
        const eng::Color& target = m_selected                    ? kSelectedText
                                   : m_state == State::Completed ? kCompletedText
                                                                 : Look::kText;
        text->color = Lerp(text->color, target, dt * 1.5f);
    }
    // A rate of 6 per second takes the highlight from clear to full in a sixth of a second.
    if (eng::Image* selectedBack = selectedBackground.Get()) {
        selectedBack->color.a = Towards(selectedBack->color.a, m_selected ? 1.0f : 0.0f, 6.0f * dt);
    }
    // The completed background gives way while the cell is selected. This case arises when
    // RefillCalendar falls back to a day that is already done.
    if (eng::Image* completedBack = completedBackground.Get()) {
        completedBack->color.a = Towards(completedBack->color.a,
                                         m_state == State::Completed && !m_selected ? 1.0f : 0.0f, 6.0f * dt);
    }
}

// --- progress bar -----------------------------------------------------------------

DailyChallengeDaysProgress& DailyChallengeDaysProgress::Create(eng::SceneObject& parent, std::string name)
{
    // Builds the bar without numbers. Until Init supplies a record, UpdateRewards returns early
    // and no chest markers exist.
    eng::SceneObject& column = ScreenBuilder::Column(parent, std::move(name), 12.0f);
    auto& progress = column.AddComponent<DailyChallengeDaysProgress>();
    // The markers stand above the bar, at their chests' shares of it.
    eng::SceneObject& markers =
        ScreenBuilder::Block(column, "RewardTooltips", {kBarWidth, 96.0f}, eng::Color{1.0f, 1.0f, 1.0f, 0.0f})
            .gameObject();
    progress.rewardTooltipsContainer = &eng::RectTransform::Ensure(markers);
    eng::Image& track = ScreenBuilder::Block(column, "Track", {kBarWidth, 40.0f}, Look::kTrack);
    eng::Image& fill =
        ScreenBuilder::Block(track.gameObject(), "DaysProgressBar", {0.0f, 40.0f}, Look::kMint);
    auto& rect = eng::RectTransform::Ensure(fill.gameObject());
    // The fill is pinned to the track's left edge and stretched over its height. That makes
    // sizeDelta.x the plain width in units, which SetProgress and Update write, and the left pivot
    // makes the bar grow to the right.
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {0.0f, 1.0f};
    rect.pivot = {0.0f, 0.5f};
    rect.anchoredPosition = {0.0f, 0.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    progress.daysProgressBar = &rect;
    eng::Text& label =
        ScreenBuilder::Text(track.gameObject(), "DaysProgressText", "0/0", Look::kBodySize - 8, true);
    eng::RectTransform::Ensure(label.gameObject()).StretchToParent();
    progress.daysProgressText = &label;
    progress.progressInitialWidth = kBarWidth;
    return progress;
}

// Shows the progress of one month and places its chest markers. The record is kept as a plain
// pointer and read again on later claims, so it has to outlive that use. The layout calls this
// after each refill of a page.
void DailyChallengeDaysProgress::Init(DailyChallengeData& record, bool currentMonth, int daysCompleted,
                                      bool animateProgressBar)
{
    m_record = &record;
    m_currentMonth = currentMonth;
    SetProgress(daysCompleted, record.GetDaysRequiredForReward(currentMonth), animateProgressBar);
    // Init runs again whenever the page is refilled, so the claim signal is connected just once; a
    // second connection would refresh the markers twice per claim. The handler holds a handle and
    // does nothing once the bar is gone.
    if (!m_claimed.Active()) {
        eng::Handle<DailyChallengeDaysProgress> self = this;
        m_claimed = record.OnRewardClaimed.Connect([self] {
            if (DailyChallengeDaysProgress* bar = self.Get()) {
                bar->UpdateRewards();
            }
        });
    }
    UpdateRewards();
}

// Sets the label and the fill width, at once or through the animation in Update. The required
// count is raised to at least 1 to avoid dividing by zero, and the done count is capped, so 30
// days of 28 read "28/28".
void DailyChallengeDaysProgress::SetProgress(int daysCompleted, int daysRequired, bool animateProgressBar)
{
    daysRequired = std::max(1, daysRequired);
    const int done = std::clamp(daysCompleted, 0, daysRequired);
    if (eng::Text* text = daysProgressText.Get()) {
        text->text = std::to_string(done) + "/" + std::to_string(daysRequired);
    }
    const auto widthOf = [this, daysRequired](int days) {
        const float width =
            static_cast<float>(days) / static_cast<float>(daysRequired) * progressInitialWidth;
        // A started bar is never drawn narrower than 30 units, while zero days stay at zero width.
        // On a 600-unit bar, 1 day of 30 would be 20 units and is drawn as 30.
        return width > 0.0f && width < 30.0f ? 30.0f : width;
    };
    const float width = widthOf(done);
    eng::RectTransform* bar = daysProgressBar.Get();
    if (bar == nullptr) {
        return;
    }
    if (animateProgressBar) {
        // The animation begins at the width of one day less, so the growth shows the day just won:
        // for 5 days it runs from the width of 4. The bar is set to that width now, so it does not
        // show the new value during the wait.
        m_animFrom = widthOf(std::max(0, done - 1));
        m_animTo = width;
        m_animTime = -2.0f;
        bar->sizeDelta.x = m_animFrom;
    } else {
        m_animTime = -1.0f;
        bar->sizeDelta.x = width;
    }
}

float DailyChallengeDaysProgress::FillWidth() const
{
    const eng::RectTransform* bar = daysProgressBar.Get();
    return bar != nullptr ? bar->sizeDelta.x : 0.0f;
}

void DailyChallengeDaysProgress::Update()
{
    if (m_animTime == -1.0f) {
        return;
    }
    // Two seconds' wait (the time runs from -2), then one second's growth.
    m_animTime = std::min(1.0f, m_animTime + eng::Time::unscaledDeltaTime);
    // Negative time is the wait, so the width changes between 0 and 1 and is halfway at 0.5. The
    // cap at 1 makes the last step land exactly on m_animTo.
    if (eng::RectTransform* bar = daysProgressBar.Get(); bar != nullptr && m_animTime >= 0.0f) {
        bar->sizeDelta.x = m_animFrom + (m_animTo - m_animFrom) * m_animTime;
    }
    if (m_animTime >= 1.0f) {
        m_animTime = -1.0f;
    }
}

// Brings the chest markers in line with the record. Markers are created once and reused; placing
// them is kept apart from the claimed state, which is refreshed on each call. It runs from Init
// and from the record's claim signal.
void DailyChallengeDaysProgress::UpdateRewards()
{
    eng::RectTransform* container = rewardTooltipsContainer.Get();
    if (container == nullptr || m_record == nullptr) {
        return;
    }
    const std::vector<DailyChallengeChest> chests = m_record->GetRewards(m_currentMonth);
    // Kept at 1 or more because it is the divisor of each marker's share below.
    const int required = std::max(1, m_record->GetDaysRequiredForReward(m_currentMonth));
    // Adds markers until there is one for each chest. Creating any marker clears m_rewardsSpawned,
    // so the loop below places the whole row afresh.
    while (rewardTooltips.size() < chests.size()) {
        const int i = static_cast<int>(rewardTooltips.size());
        eng::Image& chest = ScreenBuilder::Block(container->gameObject(), "RewardTooltip" + std::to_string(i),
                                                 {76.0f, 60.0f}, Look::kGold);
        eng::Text& days =
            ScreenBuilder::Text(chest.gameObject(), "DayNumberText", "", Look::kBodySize - 8, true);
        eng::RectTransform::Ensure(days.gameObject()).StretchToParent();
        days.color = eng::Color::White();
        eng::Image& claimed =
            ScreenBuilder::Block(chest.gameObject(), "IconClaimed", {40.0f, 40.0f}, Look::kGreen);
        claimed.sprite = ScreenBuilder::CircleSprite();
        claimed.type = eng::Image::Type::Simple;
        rewardTooltips.emplace_back(&eng::RectTransform::Ensure(chest.gameObject()));
        m_rewardsSpawned = false;
    }
    for (std::size_t i = 0; i < rewardTooltips.size(); ++i) {
        eng::RectTransform* marker = rewardTooltips[i].Get();
        if (marker == nullptr) {
            continue;
        }
        // A month with fewer chests than there are markers hides the surplus ones instead of
        // destroying them.
        if (i >= chests.size()) {
            marker->gameObject().SetActive(false);
            continue;
        }
        const DailyChallengeChest& chest = chests[i];
        const bool claimed = chest.Status == DailyChallengeRewardStatus::Claimed;
        // A chest's place is its day count as a share of the days required, so a chest for 14 days
        // of 28 stands at the middle of the bar.
        if (!m_rewardsSpawned) {
            const float share =
                std::clamp(static_cast<float>(chest.daysToGet) / static_cast<float>(required), 0.0f, 1.0f);
            marker->anchorMin = marker->anchorMax = {share, 0.5f};
            // The second marker stands a little to the right, clear of the first.
            marker->anchoredPosition = {i == 1 ? 15.0f : 0.0f, 0.0f};
            // The pivot uses the same share as the anchor. At share 1 the marker's right edge
            // meets the end of the bar and at share 0 its left edge meets the start, so the marker
            // does not hang over the ends.
            marker->pivot = {share, 0.5f};
            marker->gameObject().SetActive(true);
        }
        // The claimed icon and the day number take turns: a claimed chest shows the icon, any
        // other shows the days it needs. Both are found by the names given when the marker was
        // created, so those names must stay the same.
        if (eng::Transform* icon = marker->transform().Find("IconClaimed")) {
            icon->gameObject().SetActive(claimed);
        }
        if (eng::Transform* days = marker->transform().Find("DayNumberText")) {
            days->gameObject().SetActive(!claimed);
            if (auto* text = days->gameObject().GetComponent<eng::Text>()) {
                text->text = std::to_string(chest.daysToGet);
            }
        }
    }
    m_rewardsSpawned = true;
}

// Returns the marker of a chest by its zero-based index, or null for an index without a marker.
// The marker still belongs to the bar.
eng::RectTransform* DailyChallengeDaysProgress::GetRewardChest(int rewardIndex) const
{
    return rewardIndex >= 0 && rewardIndex < static_cast<int>(rewardTooltips.size())
               ? rewardTooltips[static_cast<std::size_t>(rewardIndex)].Get()
               : nullptr;
}

void DailyChallengeDaysProgress::OnDestroy()
{
    m_claimed.Reset();
}

// --- calendar ---------------------------------------------------------------------

DailyChallengeLayout& DailyChallengeLayout::Create(eng::SceneObject& container)
{
    // Builds the calendar with empty pages. Cells, titles and play buttons get their content in
    // OnTransitionIn, and the clicks are bound in LayoutInit.
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<DailyChallengeLayout>();
    // The button sits on the screen's root, so a press outside the window counts as a press on the
    // background, which closes the calendar.
    layout.backgroundButton = &root.AddComponent<eng::Button>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window", 880.0f);
    eng::SceneObject& header = ScreenBuilder::Row(panel, "Header", 16.0f, 110.0f);
    layout.prevButton =
        &ScreenBuilder::IconButton(header, "PrevButton", "\u2039", ButtonStyle::Second, 100.0f);
    eng::SceneObject& titles = ScreenBuilder::Column(header, "Titles", 0.0f);
    ScreenBuilder::SetPreferredSize(titles, {520.0f, 110.0f});
    ScreenBuilder::Label(titles, "Title", "daily_challenge_title", Look::kBodySize, false);
    layout.nextButton =
        &ScreenBuilder::IconButton(header, "NextButton", "\u203A", ButtonStyle::Second, 100.0f);
    // Both months get the same set of parts. Page turns the flag into the index under which the
    // title, grid, bar and page object of that month are stored, and the same index must be used
    // to read them.
    for (const bool current : {true, false}) {
        const std::size_t p = Page(current);
        eng::SceneObject& page = ScreenBuilder::Column(panel, current ? "PageCurrent" : "PagePrev", 16.0f);
        layout.monthTitles[p] = &ScreenBuilder::Text(page, "MonthTitle", "", Look::kTitleSize - 8, true);
        eng::SceneObject& grid =
            ScreenBuilder::Block(page, "CalendarGrid", {kCell, kCell}, eng::Color{1.0f, 1.0f, 1.0f, 0.0f})
                .gameObject();
        auto& cells = grid.AddComponent<eng::GridLayoutGroup>();
        cells.cellSize = {kCell, kCell};
        cells.spacing = {kCellGap, kCellGap};
        cells.constraint = eng::GridLayoutGroup::Constraint::FixedColumnCount;
        cells.constraintCount = 7;
        // The size is fixed for six rows, so the page keeps its height from month to month. Six
        // rows hold 42 cells, and the longest case needs 6 blanks + 31 days = 37.
        ScreenBuilder::SetPreferredSize(grid,
                                        {7.0f * kCell + 6.0f * kCellGap, 6.0f * kCell + 5.0f * kCellGap});
        layout.grids[p] = &grid;
        layout.progressBars[p] = &DailyChallengeDaysProgress::Create(page, "DaysProgress");
        layout.pages[p] = &page;
        page.SetActive(current);
    }
    eng::SceneObject& buttons = ScreenBuilder::Column(panel, "Buttons", 16.0f);
    ScreenBuilder::SetPreferredSize(buttons, {640.0f, Look::kButtonHeight});
    layout.playButton = &ScreenBuilder::Button(buttons, "PlayButton", "daily_challenge_play");
    layout.rewardedPlayButton =
        &ScreenBuilder::RewardedButton(buttons, "RewardedPlayButton", "daily_challenge_play");
    layout.closeButton =
        &ScreenBuilder::IconButton(header, "CloseButton", "\u2715", ButtonStyle::Quiet, 100.0f);
    return layout;
}

DailyChallengeData* DailyChallengeLayout::Record() const
{
    return ChallengeRecord();
}

// Days count from 1 and the list from 0. Null comes back for a day outside the month, and for any
// day of a page that has not been filled.
const DailyChallengeCalendarDay* DailyChallengeLayout::Day(bool currentMonth, int day) const
{
    const auto& days = m_days[Page(currentMonth)];
    return day >= 1 && day <= static_cast<int>(days.size()) ? days[static_cast<std::size_t>(day - 1)].Get()
                                                            : nullptr;
}

void DailyChallengeLayout::LayoutInit()
{
    // The callbacks hold a handle to the layout, not a bare pointer, so one that fires after the
    // layout is gone finds nothing and returns.
    eng::Handle<DailyChallengeLayout> self = this;
    const auto on = [self](void (DailyChallengeLayout::*action)()) {
        return [self, action] {
            if (DailyChallengeLayout* layout = self.Get()) {
                (layout->*action)();
            }
        };
    };
    Bind(m_clicks, closeButton, on(&DailyChallengeLayout::Close));
    Bind(m_clicks, backgroundButton, on(&DailyChallengeLayout::Close));
    Bind(m_clicks, playButton, on(&DailyChallengeLayout::PlayButtonClicked));
    Bind(m_clicks, prevButton, [self] {
        if (DailyChallengeLayout* layout = self.Get()) {
            layout->SetPage(false);
            Click();
        }
    });
    Bind(m_clicks, nextButton, [self] {
        if (DailyChallengeLayout* layout = self.Get()) {
            layout->SetPage(true);
            Click();
        }
    });
    // The rewarded button is not bound as a click: playing is passed as the action for
    // OnRewardedWatched, under this screen's placement name.
    if (MainMenu::RewardedVideoButton* rewarded = rewardedPlayButton.Get()) {
        OnRewardedWatched(*rewarded, std::string(kRewardedPlacement),
                          on(&DailyChallengeLayout::RewardedPlayClicked));
    }
    // The back key is ignored while the reward routine runs. That matches the close button, which
    // is hidden then, and the background, which cannot be pressed.
    Core::Menu::OnBackKey(*this, [self] {
        if (DailyChallengeLayout* layout = self.Get();
            layout != nullptr && !layout->m_giveReward.IsRunning()) {
            layout->Close();
        }
    });
    BaseLayout::LayoutInit();
}

void DailyChallengeLayout::ControllerDestroy()
{
    m_clicks.clear();
    m_dayClicks.clear();
    BaseLayout::ControllerDestroy();
}

// Prepares the screen for each opening. The layout object is reused, so the flags of the last
// level start are cleared first; a left-over m_starting would make PlayLevel return at once.
void DailyChallengeLayout::OnTransitionIn()
{
    m_starting = false;
    m_levelLoadFinished = false;
    m_fadeFinished = false;
    DailyChallengeData* record = Record();
    bool prev = false;
    if (record != nullptr) {
        // The month check comes before anything is read, so that a month change is in the record
        // before the previous month's availability is asked and the pages are filled.
        record->CheckIsMonthPassed();
        prev = record->IsPreviousMonthAvailable();
        // The day just won is greeted once, whether or not it is on a page now.
        const DailyChallengeData::JustCompleted just = record->TakeJustCompleted();
        // Must be stored before the refills below, since RefillCalendar compares each completed
        // day with it to find the cell to animate.
        m_justCompleted = just;
        for (const bool current : {true, false}) {
            if (eng::Text* title = monthTitles[Page(current)].Get()) {
                const year_month_day month = PageMonth(current);
                title->text =
                    ChallengeDateText::MonthName(static_cast<int>(static_cast<unsigned>(month.month())));
            }
        }
        RefillCalendar(true);
        // The previous page is filled just when the record offers that month. Otherwise the arrow
        // leading to it is disabled below.
        if (prev) {
            RefillCalendar(false);
        }
    }
    // SetPage returns early when the page is already selected. Setting the opposite value first
    // makes the call do its full work of showing the page and updating the buttons.
    m_currentMonthSelected = false;
    SetPage(true);
    if (eng::Button* b = prevButton.Get()) {
        b->interactable = prev;
    }
    if (eng::Button* b = nextButton.Get()) {
        b->interactable = false;
    }
    SetShown(closeButton, true);
    if (eng::Button* b = backgroundButton.Get()) {
        b->interactable = true;
    }
    // Game input is held while the calendar is open; OnTransitionOut starts it again, and so does
    // PlayLevel.
    if (auto* input = Core::Modules::InputModule()) {
        input->PauseInput();
    }
    // Comes after the pages and buttons are set up, because it may turn to the previous page and
    // hide the buttons; run earlier, its changes would be overwritten.
    GiveRewardsIfAny(prev);
    BaseLayout::OnTransitionIn();
}

void DailyChallengeLayout::OnTransitionOut(std::function<void(bool)> request)
{
    // Stopping the routine keeps a chest screen from opening after the calendar has closed. It
    // also skips the end of the routine, which brings back the close button and the background
    // press; the next OnTransitionIn restores both.
    StopRoutine(m_giveReward);
    BaseLayout::OnTransitionOut(std::move(request));
    if (auto* input = Core::Modules::InputModule()) {
        input->StartInput();
    }
    if (DailyChallengeData* record = Record()) {
        record->CheckIsMonthPassed();
    }
}

// Throws away one page's cells and builds them again from the record: blanks, days, selection,
// play button and progress bar. The other page is left as it is. Nothing happens without a record
// or a grid.
void DailyChallengeLayout::RefillCalendar(bool currentMonth)
{
    DailyChallengeData* record = Record();
    eng::SceneObject* grid = grids[Page(currentMonth)].Get();
    if (record == nullptr || grid == nullptr) {
        return;
    }
    auto& days = m_days[Page(currentMonth)];
    // One list holds the day clicks of both pages, so just the entries whose button lies in this
    // grid are removed. This has to happen before the cells are destroyed, while a button can
    // still tell its parent.
    for (auto it = m_dayClicks.begin(); it != m_dayClicks.end();) {
        if (eng::Button* b = it->first.Get(); b != nullptr && b->transform().parent() == &grid->transform()) {
            it = m_dayClicks.erase(it);
        } else {
            ++it;
        }
    }
    // The child list is copied, because destroying a child changes the list being walked. The
    // children go at once, so old cells do not share the grid with the new ones.
    const std::vector<eng::Transform*> old = grid->transform().children();
    for (eng::Transform* child : old) {
        grid->world().DestroyImmediate(&child->gameObject());
    }
    days.clear();
    const year_month_day month = PageMonth(currentMonth);
    // Invisible blocks take up the places before day 1, so that the first day falls under its
    // weekday. A month whose day 1 has offset 3 gets 3 blanks.
    const int blanks = StartOfMonthWeekday(month.year() / month.month(), weekStartsOnSunday);
    for (int i = 0; i < blanks; ++i) {
        ScreenBuilder::Block(*grid, "Placeholder", {kCell, kCell}, eng::Color{1.0f, 1.0f, 1.0f, 0.0f});
    }
    // The calendar library supplies the last day of the month, which covers leap years too.
    const int length = static_cast<int>(
        static_cast<unsigned>(year_month_day_last{month.year() / month.month() / last}.day()));
    const int today = record->CurrentDay();
    // A reference to the page's own selection, so the assignments below change the member directly
    // and the two pages keep separate choices.
    int& selected = currentMonth ? m_selectedDayCurrent : m_selectedDayPrev;
    int completedCount = 0;
    bool animate = false;
    eng::Handle<DailyChallengeLayout> self = this;
    for (int d = 1; d <= length; ++d) {
        DailyChallengeCalendarDay& cell = DailyChallengeCalendarDay::Create(*grid, d);
        // Days after today are locked on the current page, unless the debug switch opens them. The
        // previous month has no locked days.
        if (currentMonth && d > today && !Core::Debug::DebugVariables::IsAllDailyChallengeDaysOpen) {
            cell.Init(DailyChallengeCalendarDay::State::Locked, d);
        } else if (record->IsDayCompleted(currentMonth, d)) {
            cell.Init(DailyChallengeCalendarDay::State::Completed, d);
            ++completedCount;
            // The day and the page must both match, as both months have a day with this number.
            // Setting the day to -1 afterwards keeps a later refill from playing the greeting
            // again.
            if (d == m_justCompleted.day && currentMonth == m_justCompleted.currentMonth) {
                cell.AnimateAsJustCompleted();
                m_justCompleted.day = -1;
                animate = true;
            }
        } else {
            cell.Init(DailyChallengeCalendarDay::State::Normal, d);
            // The loop overwrites this for each open day, so the latest one stays selected. With
            // today the 10th and days 9 and 10 completed, the selection becomes day 8.
            selected = d;
        }
        // The page and day are captured by value, so each cell reports its own day when clicked.
        m_dayClicks.emplace_back(cell.button, cell.button->onClick().Connect([self, currentMonth, d] {
            if (DailyChallengeLayout* layout = self.Get()) {
                layout->SelectDay(currentMonth, d);
            }
        }));
        // Blanks are not stored, so the entry at index d - 1 is day d. SelectDay and Day rely on
        // this.
        days.emplace_back(&cell);
    }
    // Reached with no open day and no earlier choice. The current page then takes today and the
    // previous page takes day 1, even though that day may be completed.
    if (selected <= 0) {
        selected = currentMonth ? today : 1;
    }
    if (selected >= 1 && selected <= static_cast<int>(days.size())) {
        if (DailyChallengeCalendarDay* cell = days[static_cast<std::size_t>(selected - 1)].Get()) {
            cell->SetSelected(true);
        }
    }
    UpdatePlayButton();
    if (DailyChallengeDaysProgress* bar = progressBars[Page(currentMonth)].Get()) {
        // Comes last because it needs the count gathered by the loop. The bar animates just when
        // the greeted day was found on this page.
        bar->Init(*record, currentMonth, completedCount, animate);
    }
}

// Shows one month and hides the other, then sets the arrows so that the pressable one leads to the
// other page. Calling it for the page already shown does nothing.
void DailyChallengeLayout::SetPage(bool current)
{
    if (m_currentMonthSelected == current) {
        return;
    }
    m_currentMonthSelected = current;
    for (const bool page : {true, false}) {
        if (eng::SceneObject* object = pages[Page(page)].Get()) {
            object->SetActive(page == current);
        }
    }
    const DailyChallengeData* record = Record();
    const bool prev = record != nullptr && record->IsPreviousMonthAvailable();
    if (eng::Button* b = prevButton.Get()) {
        b->interactable = current && prev;
    }
    if (eng::Button* b = nextButton.Get()) {
        b->interactable = !current;
    }
    // Each page has its own selected day, so the play buttons must be worked out again after a
    // switch.
    UpdatePlayButton();
}

// Moves the highlight on one page to the given day. It clears the whole page first, so at most one
// cell is selected; a day out of range leaves none. The choice is stored before UpdatePlayButton,
// which reads it.
void DailyChallengeLayout::SelectDay(bool currentMonth, int day)
{
    auto& days = m_days[Page(currentMonth)];
    for (auto& cell : days) {
        if (DailyChallengeCalendarDay* c = cell.Get()) {
            c->SetSelected(false);
        }
    }
    if (day >= 1 && day <= static_cast<int>(days.size())) {
        if (DailyChallengeCalendarDay* c = days[static_cast<std::size_t>(day - 1)].Get()) {
            c->SetSelected(true);
        }
    }
    (currentMonth ? m_selectedDayCurrent : m_selectedDayPrev) = day;
    UpdatePlayButton();
    Click();
}

// Decides whether the selected day is played through the rewarded button. With the setting on and
// today the 10th, day 10 of this month needs no video, day 7 needs one if it was never started,
// and none once it was. Without a record or with the setting off the answer is no.
bool DailyChallengeLayout::ShouldRequireRewarded() const
{
    const DailyChallengeData* record = Record();
    if (record == nullptr || !Config::LumenoConfig::Current().dailyChallengeReplayForRewarded) {
        return false;
    }
    const int day = selectedDay(m_currentMonthSelected);
    // The page is tested as well as the number, since the same day of the previous month is not
    // today.
    if (m_currentMonthSelected && day == record->CurrentDay()) {
        return false;
    }
    return !record->HasDayBeenStarted(m_currentMonthSelected, day);
}

// Shows at most one of the two play buttons for the selected day. A completed day shows neither,
// and a missing record is treated the same way. Both also stay hidden while a chest is being
// given.
void DailyChallengeLayout::UpdatePlayButton()
{
    const DailyChallengeData* record = Record();
    const int day = selectedDay(m_currentMonthSelected);
    const bool completed = record == nullptr || record->IsDayCompleted(m_currentMonthSelected, day);
    const bool rewarded = !completed && ShouldRequireRewarded();
    SetShown(playButton, !completed && !rewarded && !m_giveReward.IsRunning());
    if (MainMenu::RewardedVideoButton* b = rewardedPlayButton.Get()) {
        b->gameObject().SetActive(rewarded && !m_giveReward.IsRunning());
    }
}

void DailyChallengeLayout::PlayButtonClicked()
{
    PlayLevel(m_currentMonthSelected, selectedDay(m_currentMonthSelected));
    Click();
}

void DailyChallengeLayout::RewardedPlayClicked()
{
    PlayLevel(m_currentMonthSelected, selectedDay(m_currentMonthSelected));
    Click();
}

// Starts the challenge level of a day. The level load and the screen fade run at the same time,
// and whichever finishes second calls GoToGame. Further presses are ignored until the next opening
// clears m_starting.
void DailyChallengeLayout::PlayLevel(bool currentMonth, int day)
{
    DailyChallengeData* record = Record();
    if (record == nullptr || m_starting) {
        return;
    }
    const std::optional<std::string> name = record->GetDayLevel(currentMonth, day);
    // Shared values that describe the chosen day to the level code. They are set before the load
    // is requested, and remain set if one of the checks below ends the start.
    Map::MapTools::ChallengeLevelDay = day;
    Map::MapTools::ChallengeLevelCurrentMonth = currentMonth;
    Map::MapTools::ChallengeLevelMonth = currentMonth ? record->CurrentMonth() : record->PreviousMonth();
    Map::MapTools::ChallengeLevelIndexForAnalytics = record->GetLevelIndexForAnalytics(currentMonth, day);
    int seed = 0;
    // A day without a named level is generated from a seed if the settings allow it. Otherwise the
    // start is logged and given up before m_starting is set, so the buttons go on working.
    if (!name) {
        if (!Config::LumenoConfig::Current().dailyChallengeAutoGenerateMissingMonths) {
            eng::LogError("events", "Can't find level in config (" +
                                        std::to_string(Map::MapTools::ChallengeLevelMonth) + ")");
            return;
        }
        seed = record->GeneratedLevelSeed(currentMonth, day);
    }
    auto* loader = Core::Modules::BackgroundLoaderModule();
    if (loader == nullptr) {
        eng::LogError("events", "No level loader: the challenge day cannot start");
        return;
    }
    // Set once nothing more can refuse the start, and before the load is requested, so the flag
    // already stands if the callback comes straight away.
    m_starting = true;
    eng::Handle<DailyChallengeLayout> self = this;
    // A generated day passes an empty name together with its seed, while a named level passes seed
    // 0.
    loader->SetChallengeLevel(
        name.value_or(std::string()),
        [self](const LevelModule::Data::LoadedLevelInfo&) {
            if (DailyChallengeLayout* layout = self.Get()) {
                layout->m_levelLoadFinished = true;
                if (layout->m_fadeFinished) {
                    layout->GoToGame();
                }
            }
        },
        seed);
    // Each callback sets its own flag and then tests the other's. The first to arrive finds the
    // other still unset and leaves; the second goes on to the game.
    const auto fadeFinished = [self] {
        if (DailyChallengeLayout* layout = self.Get()) {
            layout->m_fadeFinished = true;
            if (layout->m_levelLoadFinished) {
                layout->GoToGame();
            }
        }
    };
    if (auto* fade = MainMenu::ScreenFadeLayout::Instance()) {
        fade->FadeIn(fadeFinished, -1.0f);
    } else {
        // Without a fade layout the fade counts as done at once, so that the level load alone
        // decides when the game starts.
        fadeFinished();
    }
    if (auto* input = Core::Modules::InputModule()) {
        input->StartInput();
    }
}

// When the gameplay scene is already active it is told to reload its state; from any other scene
// the event to enter gameplay is sent.
void DailyChallengeLayout::GoToGame()
{
    const eng::Scene* scene = eng::World::Main().activeScene();
    if (scene != nullptr && scene->name() == Core::CoreScenes::GameplaySceneName) {
        Events::GameStateEvents::GameStateEvents::SendReloadStateEvent();
    } else {
        Events::GameStateEvents::GameStateEvents::SendEnterGameplayStateEvent();
    }
}

// Starts the giving of at most one chest per opening, the previous month's before the current
// one's. Further available chests keep their status and are found at later openings.
void DailyChallengeLayout::GiveRewardsIfAny(bool previousMonthAvailable)
{
    DailyChallengeData* record = Record();
    if (record == nullptr) {
        return;
    }
    // Returns the index together with a copy of the chest, as the index alone is needed later to
    // claim it. An index of -1 means no chest is available.
    const auto firstAvailable = [record](bool current) {
        const std::vector<DailyChallengeChest> chests = record->GetRewards(current);
        for (std::size_t i = 0; i < chests.size(); ++i) {
            if (chests[i].Status == DailyChallengeRewardStatus::Available) {
                return std::make_pair(static_cast<int>(i), chests[i]);
            }
        }
        return std::make_pair(-1, DailyChallengeChest{});
    };
    if (previousMonthAvailable) {
        if (auto [index, chest] = firstAvailable(false); index >= 0) {
            // The page is turned first, so that the bar holding the chest's marker is the one on
            // screen during the routine.
            SetPage(false);
            m_giveReward = StartRoutine(GiveReward(std::move(chest), false, index));
            // Called after m_giveReward is assigned, because UpdatePlayButton hides both play
            // buttons on the strength of that routine running.
            UpdatePlayButton();
            return;
        }
    }
    if (auto [index, chest] = firstAvailable(true); index >= 0) {
        m_giveReward = StartRoutine(GiveReward(std::move(chest), true, index));
        UpdatePlayButton();
    }
}

// Blocks the calendar's buttons, waits for the page animations, opens the chest screen and then
// gives the buttons back. The chest is taken by value because the routine outlives the call that
// started it. Nothing is claimed here; ClaimClicked does that.
eng::Routine DailyChallengeLayout::GiveReward(DailyChallengeChest chest, bool currentMonth, int rewardIndex)
{
    SetShown(playButton, false);
    if (MainMenu::RewardedVideoButton* b = rewardedPlayButton.Get()) {
        b->gameObject().SetActive(false);
    }
    SetShown(closeButton, false);
    if (eng::Button* b = backgroundButton.Get()) {
        b->interactable = false;
    }
    // The wait outlasts both page animations: the day's growth ends at 2.3 s, and the bar needs 2
    // s of waiting plus 1 s of growth.
    co_await eng::WaitSecondsRealtime(4.5f);
    if (eng::SceneObject* container = eng::World::Main().Find(Core::Menu::LayoutNames::MAIN_MENU_CONTAINER)) {
        if (eng::Transform* screen = container->transform().Find(DailyChallengeRewardLayout::kLayoutName)) {
            if (auto* chestScreen = screen->gameObject().GetComponent<DailyChallengeRewardLayout>()) {
                DailyChallengeDaysProgress* bar = progressBars[Page(currentMonth)].Get();
                // The data must be handed over before the layout is activated, since the chest
                // screen reads it when it transitions in.
                chestScreen->SetRewardData(std::move(chest), currentMonth, rewardIndex,
                                           bar != nullptr ? bar->GetRewardChest(rewardIndex) : nullptr);
                LayoutEvents::SendSetLayoutActiveEvent(DailyChallengeRewardLayout::kLayoutName, true);
            }
        }
    }
    // The calendar's buttons come back after the chest screen has had time for its own two-second
    // fade-in.
    co_await eng::WaitSecondsRealtime(2.5f);
    SetShown(closeButton, true);
    if (eng::Button* b = backgroundButton.Get()) {
        b->interactable = true;
    }
    // Cleared before UpdatePlayButton, which would still see a running routine and keep the play
    // buttons hidden.
    m_giveReward = {};
    UpdatePlayButton();
}

void DailyChallengeLayout::Close()
{
    LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    Click();
}

// --- chest screen -----------------------------------------------------------------

DailyChallengeRewardLayout& DailyChallengeRewardLayout::Create(eng::SceneObject& container)
{
    // Builds the pictures of the chests and a row for each reward kind, all switched off. Each
    // opening turns on what the chest at hand needs.
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<DailyChallengeRewardLayout>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window", 760.0f);
    layout.windowContent = &panel.AddComponent<eng::CanvasGroup>();
    layout.monthText = &ScreenBuilder::Text(panel, "MonthText", "", Look::kTitleSize - 8, true);
    eng::SceneObject& chests = ScreenBuilder::Column(panel, "Chests", 0.0f);
    ScreenBuilder::SetPreferredSize(chests, {300.0f, 220.0f});
    const eng::Color kinds[kChests] = {Look::kGold, Look::kBlue, kGem};
    for (int i = 0; i < kChests; ++i) {
        eng::Image& chest = ScreenBuilder::Block(chests, "Chest" + std::to_string(i), {260.0f, 200.0f},
                                                 kinds[static_cast<std::size_t>(i)]);
        layout.chestPictures[static_cast<std::size_t>(i)] = &chest;
        chest.gameObject().SetActive(false);
    }
    eng::SceneObject& rewards = ScreenBuilder::Column(panel, "RewardRoot", 12.0f);
    // SetupRewards finds a row by the numeric value of a reward's kind. RowKind must therefore
    // give for each row the kind with that same number, or amounts would appear beside the wrong
    // icon.
    for (int row = 0; row < kRows; ++row) {
        eng::SceneObject& line =
            ScreenBuilder::Row(rewards, "Reward" + RewardKindName(RowKind(row)), 16.0f, 90.0f);
        const Offers::OfferRewardType kind = RowKind(row);
        if (kind == Offers::OfferRewardType::Coins) {
            ScreenBuilder::Coin(line, "Icon", 80.0f);
        } else {
            eng::Image& icon = ScreenBuilder::Block(
                line, "Icon", {70.0f, 70.0f}, kind == Offers::OfferRewardType::Hard ? kGem : Look::kBlue);
            // Turning the square by 45 degrees about z shows it as a diamond.
            icon.transform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, 45.0f))));
        }
        eng::Text& value = ScreenBuilder::Text(line, "ValueText", "", Look::kButtonTextSize, true);
        ScreenBuilder::SetPreferredSize(value.gameObject(), {280.0f, 90.0f});
        layout.rewardRows[static_cast<std::size_t>(row)] = &line;
        layout.rewardTexts[static_cast<std::size_t>(row)] = &value;
        line.SetActive(false);
    }
    layout.rewardRoot = &rewards;
    layout.openButton = &ScreenBuilder::Button(panel, "OpenButton", "daily_challenge_open");
    layout.claimButton = &ScreenBuilder::Button(panel, "ClaimButton", "events_button_claim");
    return layout;
}

DailyChallengeData* DailyChallengeRewardLayout::Record() const
{
    return ChallengeRecord();
}

// Stores the chest for the next opening. It has to be called before the layout is activated,
// because OnTransitionIn reads the month, the index and the rewards from here.
void DailyChallengeRewardLayout::SetRewardData(DailyChallengeChest chest, bool currentMonth, int index,
                                               eng::RectTransform* chestTransform)
{
    (void)chestTransform;
    m_chest = std::move(chest);
    m_currentMonth = currentMonth;
    m_rewardIndex = index;
}

void DailyChallengeRewardLayout::LayoutInit()
{
    eng::Handle<DailyChallengeRewardLayout> self = this;
    Bind(m_clicks, openButton, [self] {
        if (DailyChallengeRewardLayout* layout = self.Get()) {
            layout->OpenClicked();
        }
    });
    Bind(m_clicks, claimButton, [self] {
        if (DailyChallengeRewardLayout* layout = self.Get()) {
            layout->ClaimClicked();
        }
    });
    Core::Menu::OnBackKey(*this, [self] {
        DailyChallengeRewardLayout* layout = self.Get();
        if (layout == nullptr) {
            return;
        }
        // The back key does what the visible button would do. On a closed chest it opens it, and
        // once the claim button is showing it claims, so the key cannot leave the screen without a
        // claim.
        if (const eng::Button* claim = layout->claimButton.Get();
            claim != nullptr && claim->gameObject().activeSelf()) {
            layout->ClaimClicked();
        } else {
            layout->OpenClicked();
        }
    });
    BaseLayout::LayoutInit();
}

void DailyChallengeRewardLayout::ControllerDestroy()
{
    m_clicks.clear();
    BaseLayout::ControllerDestroy();
}

// Resets the reused screen to a closed chest with everything transparent, then fills the reward
// rows. The open button is shown and the claim button hidden, which is the starting point
// OpenClicked expects.
void DailyChallengeRewardLayout::OnTransitionIn()
{
    m_claimed = false;
    const year_month_day month = PageMonth(m_currentMonth);
    if (eng::Text* text = monthText.Get()) {
        text->text = ChallengeDateText::YearMonth(static_cast<int>(month.year()),
                                                  static_cast<int>(static_cast<unsigned>(month.month())));
    }
    // The chest's index picks its picture, and an index beyond the last picture uses the last one.
    const int picture = std::clamp(m_rewardIndex, 0, kChests - 1);
    for (int i = 0; i < kChests; ++i) {
        if (eng::Image* chest = chestPictures[static_cast<std::size_t>(i)].Get()) {
            chest->gameObject().SetActive(i == picture);
            chest->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
        }
    }
    SetShown(openButton, true);
    SetShown(claimButton, false);
    if (eng::SceneObject* root = rewardRoot.Get()) {
        root->SetActive(false);
    }
    // The screen fades itself in: the backdrop, then the window.
    if (eng::CanvasGroup* group = layoutGroup()) {
        group->alpha = 0.0f;
    }
    if (eng::CanvasGroup* content = windowContent.Get()) {
        content->alpha = 0.0f;
        content->interactable = false;
    }
    // Zero starts the fade in Update; a negative value means no fade is running.
    m_openTime = 0.0f;
    SetupRewards();
    if (auto* input = Core::Modules::InputModule()) {
        input->PauseInput();
    }
}

// Fades the screen in over two seconds. The backdrop takes 1.5 s and the window goes from 1 s to 2
// s, so at 1.2 s the backdrop is at 0.8 and the window at 0.2.
void DailyChallengeRewardLayout::Update()
{
    if (m_openTime < 0.0f) {
        return;
    }
    m_openTime += eng::Time::deltaTime;
    if (eng::CanvasGroup* group = layoutGroup()) {
        group->alpha = std::min(1.0f, m_openTime / 1.5f);
    }
    if (eng::CanvasGroup* content = windowContent.Get()) {
        // The window follows the chest's one-second flight.
        const float t = std::clamp(m_openTime - 1.0f, 0.0f, 1.0f);
        content->alpha = t;
        // The window's buttons respond once it is more than half visible, which is after 1.5 s.
        content->interactable = t > 0.5f;
    }
    if (m_openTime >= 2.0f) {
        if (eng::CanvasGroup* group = layoutGroup()) {
            group->alpha = 1.0f;
        }
        m_openTime = -1.0f;
    }
}

// Fills the rows with the chest's rewards, adding up those of the same kind. The checked list is
// kept in m_finalRewards, and ClaimClicked pays and reports that same list, so what is shown and
// what is paid come from one source.
void DailyChallengeRewardLayout::SetupRewards()
{
    m_finalRewards = Offers::OfferUtility::VerifyRewards(m_chest.rewards);
    std::array<long long, kRows> sums{};
    std::array<bool, kRows> used{};
    // The rows of an earlier chest are hidden first, as the loop below just turns rows on.
    for (std::size_t row = 0; row < kRows; ++row) {
        if (eng::SceneObject* line = rewardRows[row].Get()) {
            line->SetActive(false);
        }
    }
    for (const Offers::RewardData& reward : m_finalRewards) {
        const auto row = static_cast<std::size_t>(reward.Key);
        // A kind without a row is not shown; a negative value becomes a huge index in the cast and
        // is caught here too. The reward itself stays in m_finalRewards.
        if (row >= kRows) {
            continue;
        }
        eng::Text* text = rewardTexts[row].Get();
        if (eng::SceneObject* line = rewardRows[row].Get()) {
            line->SetActive(true);
        }
        if (text == nullptr) {
            continue;
        }
        // Two prizes of one kind show as one row with their sum.
        const long long amount = std::atoll(reward.Value.c_str());
        switch (reward.Key) {
            case Offers::OfferRewardType::Coins:
                sums[row] += amount;
                text->text = "+" + ::Core::NumberParsing::GetNumberWithSuffix(
                                       static_cast<double>(sums[row]), 1, false, -1.0f,
                                       ::Core::NumberParsing::RoundingType::Default);
                break;
            // The text is rewritten from the running sum, so two rewards of 5 and 10 end as "+15".
            case Offers::OfferRewardType::Hard:
            case Offers::OfferRewardType::BoosterPlants:
                sums[row] += amount;
                text->text = "+" + std::to_string(sums[row]);
                break;
            case Offers::OfferRewardType::BallEffect: {
                // The minutes stand after the comma in this kind's value. "3,30" adds 30, and a
                // second reward of "3,15" makes the row read "+45 mins". A value with no comma
                // adds nothing.
                const auto comma = reward.Value.find(',');
                sums[row] += comma == std::string::npos ? 0 : std::atoll(reward.Value.c_str() + comma + 1);
                text->text = "+" + std::to_string(sums[row]) + " mins";
                break;
            }
            // This kind has no amount to show, so its row is just the icon, and text left from an
            // earlier chest is cleared.
            case Offers::OfferRewardType::GameplayPlants:
                text->text.clear();
                break;
            case Offers::OfferRewardType::Ball:
            case Offers::OfferRewardType::Pin:
                // These values are listed, not summed: "4" and "7" give "4,7". The used flag marks
                // the first one, which replaces the text instead of being joined to what an
                // earlier opening left there.
                text->text = used[row] ? text->text + "," + reward.Value : reward.Value;
                break;
        }
        used[row] = true;
    }
}

void DailyChallengeRewardLayout::OpenClicked()
{
    // The back key also leads here, so the call is ignored when the open button is not showing.
    if (!openButton.Get() || !openButton->gameObject().activeSelf()) {
        return;
    }
    // Swaps the closed chest's picture for the reward rows, using the same clamp as OnTransitionIn
    // to find the picture that was shown.
    const int picture = std::clamp(m_rewardIndex, 0, kChests - 1);
    if (eng::Image* chest = chestPictures[static_cast<std::size_t>(picture)].Get()) {
        chest->gameObject().SetActive(false);
    }
    if (eng::SceneObject* root = rewardRoot.Get()) {
        root->SetActive(true);
    }
    SetShown(openButton, false);
    SetShown(claimButton, true);
}

// Pays the chest and closes the screen. The status is read again from the record here, as the copy
// stored by SetRewardData may be out of date. The screen closes even when the chest is no longer
// available and nothing is paid.
void DailyChallengeRewardLayout::ClaimClicked()
{
    DailyChallengeData* record = Record();
    if (m_claimed || record == nullptr) {
        return;
    }
    // Set before the work starts, so a second press during the closing fade does nothing;
    // OnTransitionIn clears it for the next chest.
    m_claimed = true;
    // Only the chest the month offers now is paid, once.
    const std::vector<DailyChallengeChest> chests = record->GetRewards(m_currentMonth);
    const bool available =
        m_rewardIndex >= 0 && m_rewardIndex < static_cast<int>(chests.size()) &&
        chests[static_cast<std::size_t>(m_rewardIndex)].Status == DailyChallengeRewardStatus::Available;
    if (available) {
        // The record is given the index plus one, so the chest at index 0 is passed as 1. The
        // claim is recorded before the payment is made.
        record->SetRewardsClaimed(m_currentMonth, m_rewardIndex + 1);
        if (record->pay) {
            record->pay(m_finalRewards, "daily_challenge",
                        Analytics::SoftIncomeType::INCOME_DAILY_CHALLENGE_MONTHLY);
        }
    } else {
        eng::LogWarning(
            "events", "challenge chest " + std::to_string(m_rewardIndex) + " is not available; nothing paid");
    }
    LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    // Uses the result taken before the claim, since asking the record now would no longer find the
    // chest available. An unpaid chest is not reported.
    if (available) {
        std::vector<Analytics::AnalyticsModule::ChallengeReward> report;
        for (const Offers::RewardData& reward : m_finalRewards) {
            report.emplace_back(RewardKindName(reward.Key), reward.Value);
        }
        Analytics::AnalyticsModule::TrackChallengeReward(report);
    }
}

void DailyChallengeRewardLayout::OnTransitionOut(std::function<void(bool)> request)
{
    // Ends an unfinished fade-in, which would otherwise go on raising the alpha while the base
    // class closes the screen.
    m_openTime = -1.0f;
    if (auto* input = Core::Modules::InputModule()) {
        input->StartInput();
    }
    BaseLayout::OnTransitionOut(std::move(request));
}

// --- HUD button -------------------------------------------------------------------

DailyChallengeWidget& DailyChallengeWidget::Attach(eng::SceneObject& buttonObject)
{
    // A button that already has the widget gets it back unchanged. The HUD hook calls Attach
    // whenever it is asked about this button, and building again would add a second dot and second
    // handlers.
    if (auto* widget = buttonObject.GetComponent<DailyChallengeWidget>()) {
        return *widget;
    }
    auto& widget = buttonObject.AddComponent<DailyChallengeWidget>();
    widget.m_button = buttonObject.GetComponent<eng::Button>();
    eng::Image& dot = ScreenBuilder::Block(buttonObject, "FloatingButtonNotification", {34.0f, 34.0f},
                                           eng::Color{0.91f, 0.28f, 0.23f, 1.0f});
    dot.sprite = ScreenBuilder::CircleSprite();
    dot.type = eng::Image::Type::Simple;
    auto& rect = eng::RectTransform::Ensure(dot.gameObject());
    rect.anchorMin = rect.anchorMax = {1.0f, 1.0f};
    rect.anchoredPosition = {-14.0f, -14.0f};
    widget.floatingButtonNotification = &dot;
    eng::Handle<DailyChallengeWidget> self = &widget;
    // The dot is worked out again when the calendar or the chest screen closes, since a chest may
    // have been claimed there. Other layouts, and openings, are ignored.
    widget.m_layouts = LayoutEvents::OnSetLayoutActive().Connect([self](std::string_view name, bool active) {
        if (DailyChallengeWidget* w = self.Get();
            w != nullptr && !active &&
            (name == DailyChallengeLayout::kLayoutName || name == DailyChallengeRewardLayout::kLayoutName)) {
            w->UpdateState();
        }
    });
    // The button leaves the HUD when the level flow signals player input.
    widget.m_input = MainMenu::LevelFlow::PlayerInput().Connect([self] {
        if (DailyChallengeWidget* w = self.Get()) {
            w->Hide();
        }
    });
    if (eng::Button* b = widget.m_button.Get()) {
        widget.m_click = b->onClick().Connect([self] {
            if (DailyChallengeWidget* w = self.Get()) {
                w->CalendarButtonClicked();
            }
        });
    }
    return widget;
}

// Returns whether the HUD should show the button, which needs a record, a normal level and an
// enabled challenge. It is more than a question: it refreshes the dot and may open the calendar.
bool DailyChallengeWidget::Init()
{
    DailyChallengeData* record = ChallengeRecord();
    if (record == nullptr || MainMenu::LevelFlow::CurrentLevelType() != MainMenu::LevelType::Normal ||
        !record->IsDailyChallengeEnabled()) {
        return false;
    }
    UpdateState();
    // A day just won opens the calendar by itself. The calendar takes that day out of the record
    // as it opens, so the greeting is not repeated.
    if (record->JustCompletedDay() > 0) {
        LayoutEvents::SendSetLayoutActiveEvent(DailyChallengeLayout::kLayoutName, true);
    }
    return true;
}

// Checks for a new month first, as that can change what the dot depends on. If the challenge is
// off the button hides itself, and this method does not show it again.
void DailyChallengeWidget::UpdateState()
{
    DailyChallengeData* record = ChallengeRecord();
    if (record == nullptr) {
        return;
    }
    record->CheckIsMonthPassed();
    if (!record->IsDailyChallengeEnabled()) {
        gameObject().SetActive(false);
        return;
    }
    if (eng::Image* dot = floatingButtonNotification.Get()) {
        dot->gameObject().SetActive(NotificationShown());
    }
}

// The dot shows while today's challenge is open or a chest waits to be claimed. With today done, a
// single available chest is enough to keep it on.
bool DailyChallengeWidget::NotificationShown() const
{
    const DailyChallengeData* record = ChallengeRecord();
    if (record == nullptr) {
        return false;
    }
    const auto anyAvailable = [record](bool current) {
        const std::vector<DailyChallengeChest> chests = record->GetRewards(current);
        return std::any_of(chests.begin(), chests.end(), [](const DailyChallengeChest& c) {
            return c.Status == DailyChallengeRewardStatus::Available;
        });
    };
    const bool todayDone = record->IsDayCompleted(true, record->CurrentDay());
    // The previous month's chests count just while that month can still be opened, since otherwise
    // the player could not reach them.
    const bool chestWaiting =
        anyAvailable(true) || (record->IsPreviousMonthAvailable() && anyAvailable(false));
    return !todayDone || chestWaiting;
}

void DailyChallengeWidget::Hide()
{
    if (gameObject().activeSelf()) {
        gameObject().SetActive(false);
    }
}

void DailyChallengeWidget::CalendarButtonClicked()
{
    DailyChallengeData* record = ChallengeRecord();
    if (record == nullptr) {
        return;
    }
    // The HUD button itself opens the calendar; this counts the opening.
    record->AddWindowOpened();
    // Read after the increment above, so the number sent includes this opening.
    Analytics::AnalyticsMediator::Instance().TrackChallengeOpen(record->CountWindowOpened());
}

// The layout and input signals belong to code outside the widget and go on firing after it, so its
// connections to them are dropped when it is destroyed.
void DailyChallengeWidget::Unsubscribe()
{
    m_layouts.Reset();
    m_input.Reset();
    m_click.Reset();
}

void DailyChallengeWidget::OnDestroy()
{
    Unsubscribe();
}

// --- win panel --------------------------------------------------------------------

DailyChallengeWinLayout& DailyChallengeWinLayout::Ensure(eng::SceneObject& container)
{
    // Reuses the panel found under its name, so repeated wins share one panel and one click
    // connection. A new one is built if the name is not found or its object lacks the component.
    if (eng::Transform* existing = container.transform().Find(kName)) {
        if (auto* panel = existing->gameObject().GetComponent<DailyChallengeWinLayout>()) {
            return *panel;
        }
    }
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kName), false);
    auto& layout = root.AddComponent<DailyChallengeWinLayout>();
    layout.fade = root.GetComponent<eng::CanvasGroup>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    layout.levelText = &ScreenBuilder::Text(panel, "LevelText", "", Look::kTitleSize, true);
    ScreenBuilder::Label(panel, "Won", "daily_challenge_won", Look::kBodySize);
    ScreenBuilder::Block(panel, "Calendar", {200.0f, 160.0f}, Look::kMint);
    layout.nextButton = &ScreenBuilder::Button(panel, "NextButton", "winscreen_button_next");
    eng::Handle<DailyChallengeWinLayout> self = &layout;
    layout.m_click = layout.nextButton->onClick().Connect([self] {
        if (DailyChallengeWinLayout* win = self.Get()) {
            win->Close();
        }
    });
    return layout;
}

// Restarts the reused panel: it is made active, moved behind its siblings in order, labelled with
// the day played and faded in by Update. m_closed is cleared so that Close works again.
void DailyChallengeWinLayout::Show()
{
    m_closed = false;
    gameObject().SetActive(true);
    transform().SetAsLastSibling();
    if (eng::Text* text = levelText.Get()) {
        text->text = MainMenu::ChallengeDayLabel(MainMenu::LevelFlow::ChallengeLevelMonth(),
                                                 MainMenu::LevelFlow::ChallengeLevelDay());
    }
    if (eng::CanvasGroup* group = fade.Get()) {
        group->alpha = 0.0f;
    }
    // The button stays off until the fade ends, so a press meant for the level does not close the
    // panel unseen.
    if (eng::Button* b = nextButton.Get()) {
        b->interactable = false;
    }
    m_appear = 0.0f;
}

// Fades the panel in over half a second, so 0.1 s gives an alpha of 0.2. At the end the next
// button is enabled and the timer returns to its idle value of -1.
void DailyChallengeWinLayout::Update()
{
    if (m_appear < 0.0f) {
        return;
    }
    m_appear = std::min(0.5f, m_appear + eng::Time::deltaTime);
    if (eng::CanvasGroup* group = fade.Get()) {
        group->alpha = m_appear / 0.5f;
    }
    if (m_appear >= 0.5f) {
        if (eng::Button* b = nextButton.Get()) {
            b->interactable = true;
        }
        m_appear = -1.0f;
    }
}

// Finishes the won day and moves on to the next level. The progress is recorded first, before the
// fade and any ad, so it does not depend on either of them ending.
void DailyChallengeWinLayout::Close()
{
    // A second press would record the level again, so it is turned away until Show resets the
    // flag.
    if (m_closed) {
        return;
    }
    m_closed = true;
    // Records the day (and the day to greet on the calendar) and drops the challenge level.
    MainMenu::LevelFlow::IncrementCurrentAndUserLevel(true);
    Click();
    // Runs when the fade has ended, or at once without a fade layout. The next level is started
    // directly if ads are disabled or the setting is off; otherwise it is started from the
    // interstitial's callback.
    const auto next = [] {
        const bool interstitials = Config::LumenoConfig::Current().enableDailyChallengeInterstitials;
        if (MainMenu::LevelFlow::IsDisableAds() || !interstitials) {
            MainMenu::LevelFlow::SendPlayNextLevel();
        } else {
            MainMenu::LevelFlow::ShowInterstitial(kNextInterstitial,
                                                  [] { MainMenu::LevelFlow::SendPlayNextLevel(); });
        }
    };
    if (auto* fadeLayout = MainMenu::ScreenFadeLayout::Instance()) {
        fadeLayout->FadeIn(next, -1.0f);
    } else {
        next();
    }
}

void DailyChallengeWinLayout::OnDestroy()
{
    m_click.Reset();
}

// --- wiring -----------------------------------------------------------------------

namespace {

// The HUD's calendar button (shown on a normal level while the challenge is
// on) and leaderboard button; the other kinds stay with the hook found at
// registration.
struct EventWidgetsShown {
    // The hook that answered before this one took its place. It may be empty, in which case the
    // kinds it would decide are not shown.
    std::function<bool(MainMenu::HudWidgetKind)> others;

    bool operator()(MainMenu::HudWidgetKind kind) const
    {
        if (kind == MainMenu::HudWidgetKind::Leaderboard) {
            return LeaderboardWidgetShownOnHud();
        }
        if (kind != MainMenu::HudWidgetKind::DailyChallenge) {
            return others ? others(kind) : false;
        }
        // The button is looked up on each call, because the HUD layout may not exist yet. Until it
        // does, the answer is no. The path must match the object names in the HUD layout.
        eng::SceneObject* container = eng::World::Main().Find(Core::Menu::LayoutNames::MAIN_MENU_CONTAINER);
        eng::Transform* button =
            container != nullptr
                ? container->transform().Find(std::string(Core::Menu::LayoutNames::GAME_ACTIVE_HUD_LAYOUT) +
                                              "/WidgetStrip/DailyChallengeWidget")
                : nullptr;
        if (button == nullptr) {
            return false;
        }
        // Attaching on the spot means the widget exists once the HUD has asked for it. Init then
        // gives the answer and may open the calendar as it does so.
        return DailyChallengeWidget::Attach(button->gameObject()).Init();
    }
};

}  // namespace

// Connects the screens, the HUD hook and the win panel. The screens are registered under the same
// names their Create methods give the root objects, and GiveReward and the layout events find them
// by those names.
void RegisterDailyChallengeScreens()
{
    auto& screens = MainMenu::GameplayScreenMakers::Current();
    screens.Set(std::string(DailyChallengeLayout::kLayoutName),
                [](eng::SceneObject& container) { DailyChallengeLayout::Create(container); });
    screens.Set(std::string(DailyChallengeRewardLayout::kLayoutName),
                [](eng::SceneObject& container) { DailyChallengeRewardLayout::Create(container); });
    auto& hud = MainMenu::HudRecordHooks::Current();
    EventWidgetsShown widget;
    // If this hook is already in place, its inner hook is taken over instead of the hook itself.
    // Registering twice therefore leaves one wrapper and not a chain that grows with each call.
    if (const auto* earlier = hud.widgetShown.target<EventWidgetsShown>()) {
        widget.others = earlier->others;
    } else {
        widget.others = hud.widgetShown;
    }
    hud.widgetShown = std::move(widget);
    MainMenu::LevelFlowHooks::Current().showDailyChallengeWin = [] {
        eng::SceneObject* container = eng::World::Main().Find(Core::Menu::LayoutNames::MAIN_MENU_CONTAINER);
        if (container == nullptr) {
            return;
        }
        // The panel takes the place of the complete screens' own window.
        for (const char* screen : {"LevelCompleteLayout", "LevelCompleteLayoutOld"}) {
            // Whichever of the two complete screens is present has its window hidden; a screen
            // that is not found is skipped.
            if (eng::Transform* window = container->transform().Find(std::string(screen) + "/Window")) {
                window->gameObject().SetActive(false);
            }
        }
        DailyChallengeWinLayout::Ensure(*container).Show();
    };
}

}  // namespace Game::Data
