/*
 * Builds and runs the leaderboard's screens: the HUD button, the intro, the board, the results
 * window, the cup animation and the name window. They share no pointers to each other; all of them
 * go through the one LeaderboardData record, fetched afresh through BoardRecord, and open or close
 * one another with layout events. In each screen Create lays out the widgets, LayoutInit binds the
 * clicks and OnTransitionIn fills in the data. The place saved in the record links them, since
 * arrows and cup compare it with the current place. RegisterLeaderboardScreens must run before the
 * screens can be built by name or the cup hook is used.
 */
#include "game/events/LeaderboardScreens.h"
#include "game/events/EventScreenParts.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/LeaderboardStateEvent.h"
#include "game/analytics/NameChangedEvent.h"
#include "game/core/DataModule.h"
#include "game/core/GameplayEvents.h"
#include "game/core/InputModule.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/LocalizedText.h"
#include "game/core/Modules.h"
#include "game/core/NumberParsing.h"
#include "game/core/SoundModule.h"
#include "game/core/TimeFormatUtils.h"
#include "game/economy/OfferUtility.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/HudWidgets.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/ScreenBuilder.h"
#include "game/merge/Greenhouse.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/InputField.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Game::Data {

using Events::LayoutEvents::LayoutEvents;
using MainMenu::ButtonStyle;
using MainMenu::ScreenBuilder;
namespace Look = MainMenu::Look;

namespace {

// Also the fill of the input box in the name window, so a change here shows in both places.
const eng::Color kRowBack{0.93f, 0.94f, 0.96f, 1.0f};
const eng::Color kPlayerRow{0.99f, 0.85f, 0.45f, 1.0f};
const eng::Color kGem{0.88f, 0.27f, 0.48f, 1.0f};
// Indexed by place minus one: the gift boxes of the first three board rows and the three medals of
// the results window use the same order, so entry 0 belongs to place 1.
const eng::Color kMedals[3] = {
    {0.96f, 0.76f, 0.19f, 1.0f}, {0.75f, 0.77f, 0.8f, 1.0f}, {0.8f, 0.5f, 0.26f, 1.0f}};

// Null when the data module does not exist yet or GetAs yields nothing, so callers test the result
// every time. It is looked up on each call and not cached in a screen, which keeps a screen from
// holding a pointer longer than one method.
LeaderboardData* BoardRecord()
{
    const DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<LeaderboardData>(DataModule::Record::LeaderData) : nullptr;
}

void Click()
{
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayClick();
    }
}

// Analytics may throw when it is not ready. The exception stops here with a warning, so scoring a
// level or closing the results goes on without the report.
void SendState(std::string name, int score, int place, int index)
{
    try {
        Services::Analytics::AnalyticsPlatform::Current().Analytics().TrackEvent(
            Analytics::LeaderboardStateEvent(std::move(name), score, place, index));
    } catch (const std::exception&) {
        eng::LogWarning("events", "The leaderboard state is not reported: analytics is not ready");
    }
}

using EventScreens::Bind;

// Changes the localization key and leaves the text itself to the LocalizedText component. A
// missing text, or one without that component, is left as it was.
void SetKey(eng::Text* text, std::string key)
{
    if (text != nullptr) {
        if (auto* localized = text->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
            localized->SetKey(std::move(key));
        }
    }
}

// Finds the caption through the child object named "Label", so it depends on the name the button
// was built with. A null button, a missing child or a child without text all give null, which
// SetKey accepts.
eng::Text* CaptionOf(eng::Button* button)
{
    eng::Transform* label = button != nullptr ? button->transform().Find("Label") : nullptr;
    return label != nullptr ? label->gameObject().GetComponent<eng::Text>() : nullptr;
}

// Reward values are stored as strings and parsed here, so a Hard reward of "25" becomes "+25",
// while a value that does not start with a number reads as 0. Coins go through the suffix
// formatter because their amounts can be long. Other kinds return an empty string, and ShowWinner
// hides the text for them.
std::string PrizeText(const Offers::RewardData& reward)
{
    switch (reward.Key) {
        case Offers::OfferRewardType::Coins:
            return "+" + ::Core::NumberParsing::GetNumberWithSuffix(
                             std::atof(reward.Value.c_str()), 1, false, -1.0f,
                             ::Core::NumberParsing::RoundingType::Default);
        case Offers::OfferRewardType::Hard:
        case Offers::OfferRewardType::BoosterPlants:
            return "+" + std::to_string(std::atoi(reward.Value.c_str()));
        default:
            return {};
    }
}

}  // namespace

std::string LeaderboardTimeLeft(const LeaderboardData& record)
{
    // An end already in the past gives a negative difference, which the max below turns into 0, so
    // the timer stops at zero. One hour left is 36,000,000,000 ticks, and divided by 10 that is
    // 3,600,000,000 microseconds.
    const std::int64_t ticks = record.CompetitionEnd().Ticks() - Core::DateTime::UtcNow().Ticks();
    // Ticks are tenths of a microsecond.
    return Core::TimeFormatUtils::FormatTwoNumbersDays(
        std::chrono::microseconds(std::max<std::int64_t>(0, ticks) / 10));
}

// --- HUD button -------------------------------------------------------------------

LeaderboardWidget& LeaderboardWidget::Attach(eng::SceneObject& buttonObject)
{
    // Attach runs each time the HUD asks whether to show the button. An existing widget is
    // returned as it is, so the timer pill and the input subscription are made only once per
    // button.
    if (auto* widget = buttonObject.GetComponent<LeaderboardWidget>()) {
        return *widget;
    }
    auto& widget = buttonObject.AddComponent<LeaderboardWidget>();
    eng::Image& pill = ScreenBuilder::Block(buttonObject, "Timer", {170.0f, 50.0f}, Look::kBackdrop);
    auto& rect = eng::RectTransform::Ensure(pill.gameObject());
    // Both anchors sit at the middle of the button's bottom edge, so the pill stays there whatever
    // the button's size, shifted by 20 units.
    rect.anchorMin = rect.anchorMax = {0.5f, 0.0f};
    rect.anchoredPosition = {0.0f, -20.0f};
    eng::Text& text = ScreenBuilder::Text(pill.gameObject(), "TimerText", "", Look::kBodySize - 10, true);
    eng::RectTransform::Ensure(text.gameObject()).StretchToParent();
    text.color = eng::Color::White();
    widget.timerGroup = &pill.gameObject();
    widget.timer = &text;
    // The callback keeps a handle and not a pointer: it asks the handle for the widget at the
    // moment of the call and does nothing if the widget is gone. The other callbacks in these
    // screens follow the same pattern.
    eng::Handle<LeaderboardWidget> self = &widget;
    // Player input hides the button through Hide, which also stores the current place. That stored
    // place is what the cup later counts from and what the board's arrows compare with.
    widget.m_input = MainMenu::LevelFlow::PlayerInput().Connect([self] {
        if (LeaderboardWidget* w = self.Get()) {
            w->Hide();
        }
    });
    return widget;
}

// Checks the competition's state, opens the window that fits it and tells the HUD whether the
// button belongs there. It can be called repeatedly on the same widget. Without a record, or with
// the feature disabled in the config, nothing opens and the result is false.
bool LeaderboardWidget::Init()
{
    LeaderboardData* record = BoardRecord();
    if (record == nullptr || !record->Config().isEnabled) {
        return false;
    }
    // The check comes before the IsCompetitonActive calls below, so that they see the state it
    // leaves behind. Started leads to the intro, ShowResults straight to the board, and any other
    // result opens no window.
    const CompetitionCheck check =
        record->CompetitionStartEndCheck(MainMenu::LevelFlow::UserLevel(), eng::Random::Shared());
    if (check == CompetitionCheck::Started) {
        LayoutEvents::SendSetLayoutActiveEvent(LeaderboardIntroLayout::kLayoutName, true);
    } else if (check == CompetitionCheck::ShowResults) {
        LayoutEvents::SendSetLayoutActiveEvent(LeaderboardLayout::kLayoutName, true);
    }
    // The Active test matters because Init can run many times on one widget. A second subscription
    // would call CountLevel twice for a single finished level.
    if (record->IsCompetitonActive() && !m_levelComplete.Active()) {
        eng::Handle<LeaderboardWidget> self = this;
        m_levelComplete = Events::GameplayEvents::GameplayEvents::OnLevelComplete().Connect([self] {
            if (LeaderboardWidget* w = self.Get()) {
                w->CountLevel();
            }
        });
    }
    // The button leads somewhere only while a competition runs or its results wait.
    const bool shown = record->IsCompetitonActive() || check == CompetitionCheck::ShowResults;
    // Fills the timer at once, so the button does not appear with an empty or outdated time until
    // the next frame.
    if (shown) {
        Update();
    }
    // When the competition has just started, the button is reported as shown only on a Normal
    // level. On another level type the intro still opens but the result is false. In later calls,
    // once the check no longer says Started, the level type plays no part.
    return shown && (check != CompetitionCheck::Started ||
                     MainMenu::LevelFlow::CurrentLevelType() == MainMenu::LevelType::Normal);
}

void LeaderboardWidget::CountLevel()
{
    LeaderboardData* record = BoardRecord();
    if (record == nullptr) {
        return;
    }
    // The record does the scoring from the stars and a flag for bonus levels. It answers with a
    // place or with nothing, and when there is nothing no event is sent.
    const std::optional<int> place =
        record->CountLevel(MainMenu::LevelFlow::StarsAmount(),
                           MainMenu::LevelFlow::CurrentLevelType() == MainMenu::LevelType::Bonus);
    if (place) {
        SendState("leaderboard_score_changed", record->UserScore(), *place, record->CompetitionIndex());
    }
}

// Stores the place before the button goes, so that the next comparison starts from where the
// player stood at this moment. Outside a running competition the saved place is left alone.
void LeaderboardWidget::Hide()
{
    if (LeaderboardData* record = BoardRecord(); record != nullptr && record->IsCompetitonActive()) {
        record->SetUserSavedPlace(record->GetPlayerEntry().currentPlace);
    }
    if (gameObject().activeSelf()) {
        gameObject().SetActive(false);
    }
}

// Three states are told apart. While a competition runs, the button and its timer show. While
// results wait to be taken, the button stays but the timer pill is switched off. With no record,
// or with the present already given, the whole button is switched off.
void LeaderboardWidget::Update()
{
    const LeaderboardData* record = BoardRecord();
    const bool active = record != nullptr && record->IsCompetitonActive();
    // Once the results are taken and no competition runs, the board has
    // nothing to show: the button goes, so a press cannot reopen it.
    if (!active && (record == nullptr || record->IsPresentGiven())) {
        if (gameObject().activeSelf()) {
            gameObject().SetActive(false);
        }
        return;
    }
    if (eng::SceneObject* group = timerGroup.Get()) {
        group->SetActive(active);
    }
    // The active flag is true only with a non-null record, so testing it here also guards the
    // dereference in the next line.
    if (eng::Text* text = timer.Get(); text != nullptr && active) {
        text->text = LeaderboardTimeLeft(*record);
    }
}

// Drops both subscriptions with the widget, so neither a finished level nor player input calls
// back into it afterwards.
void LeaderboardWidget::OnDestroy()
{
    m_levelComplete.Reset();
    m_input.Reset();
}

// --- intro ------------------------------------------------------------------------

LeaderboardIntroLayout& LeaderboardIntroLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<LeaderboardIntroLayout>();
    // The button sits on the screen's root, behind the window panel, so a press beside the panel
    // closes the intro just like the OK button.
    layout.backgroundButton = &root.AddComponent<eng::Button>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    ScreenBuilder::Label(panel, "Title", "leaderboard_title", Look::kTitleSize, true);
    eng::Image& cup = ScreenBuilder::Block(panel, "Cup", {200.0f, 200.0f}, Look::kGold);
    eng::Text& mark = ScreenBuilder::Text(cup.gameObject(), "Mark", "\u265B", Look::kTitleSize + 40, true);
    eng::RectTransform::Ensure(mark.gameObject()).StretchToParent();
    mark.color = eng::Color::White();
    eng::Text& text = ScreenBuilder::Label(panel, "Text", "leaderboard_intro_text", Look::kBodySize);
    // Two lines: the announcement wraps in every language.
    ScreenBuilder::SetPreferredSize(text.gameObject(), {Look::kPanelWidth - 2.0f * Look::kPadding, 130.0f});
    layout.timer = &ScreenBuilder::Text(panel, "Timer", "", Look::kButtonTextSize, true);
    layout.closeButton = &ScreenBuilder::Button(panel, "CloseButton", "quest_description_ok");
    return layout;
}

// The OK button, the background and the back key share one handler, so each way out plays the
// click and sends the same layout event. The handlers bound to buttons are kept in m_clicks until
// ControllerDestroy clears it.
void LeaderboardIntroLayout::LayoutInit()
{
    eng::Handle<LeaderboardIntroLayout> self = this;
    const auto close = [self] {
        if (LeaderboardIntroLayout* layout = self.Get()) {
            layout->Close();
        }
    };
    Bind(m_clicks, closeButton, close);
    Bind(m_clicks, backgroundButton, close);
    Core::Menu::OnBackKey(*this, close);
    BaseLayout::LayoutInit();
}

void LeaderboardIntroLayout::ControllerDestroy()
{
    m_clicks.clear();
    BaseLayout::ControllerDestroy();
}

void LeaderboardIntroLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    if (const LeaderboardData* record = BoardRecord(); record != nullptr && timer.Get() != nullptr) {
        timer->text = LeaderboardTimeLeft(*record);
    }
    // Game input is paused while the window is up. OnTransitionOut starts it again, so the two
    // must stay paired; without the second call the level would remain unresponsive after the
    // window closes.
    if (auto* input = Core::Modules::InputModule()) {
        input->PauseInput();
    }
}

void LeaderboardIntroLayout::OnTransitionOut(std::function<void(bool)> request)
{
    BaseLayout::OnTransitionOut(std::move(request));
    if (auto* input = Core::Modules::InputModule()) {
        input->StartInput();
    }
}

void LeaderboardIntroLayout::Close()
{
    Click();
    LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
}

// --- board ------------------------------------------------------------------------

LeaderboardLayout& LeaderboardLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<LeaderboardLayout>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    ScreenBuilder::Label(panel, "Title", "leaderboard_title", Look::kTitleSize, true);
    layout.descText = &ScreenBuilder::Label(panel, "DescText", "leaderboard_desc", Look::kBodySize);
    layout.timer = &ScreenBuilder::Text(panel, "Timer", "", Look::kButtonTextSize - 8, true);
    eng::SceneObject& list = ScreenBuilder::Column(panel, "Places", 12.0f);
    // All rows are built once, one for each of the PlayersCount places, and their widgets are kept
    // in the rows array. OnTransitionIn later only fills them and hides those that have no entry,
    // so nothing is created or destroyed when the board opens.
    for (int i = 0; i < LeaderboardData::PlayersCount; ++i) {
        LeaderboardRow& row = layout.rows[static_cast<std::size_t>(i)];
        eng::Image& back =
            ScreenBuilder::Block(list, "Place" + std::to_string(i + 1), {760.0f, 100.0f}, kRowBack);
        eng::SceneObject& line = ScreenBuilder::Row(back.gameObject(), "Line", 16.0f, 100.0f);
        eng::RectTransform::Ensure(line).StretchToParent(12.0f);
        row.root = &back.gameObject();
        row.background = &back;
        row.placeText = &ScreenBuilder::Text(line, "PlaceText", "", Look::kButtonTextSize - 8, true);
        ScreenBuilder::SetPreferredSize(row.placeText->gameObject(), {80.0f, 80.0f});
        row.nameText = &ScreenBuilder::Text(line, "NameText", "", Look::kBodySize, false);
        ScreenBuilder::SetPreferredSize(row.nameText->gameObject(), {330.0f, 80.0f});
        row.nameText->alignment = eng::TextAnchor::MiddleLeft;
        eng::Image& star = ScreenBuilder::Star(line, "Star", 56.0f, true);
        (void)star;
        row.scoreText = &ScreenBuilder::Text(line, "ScoreText", "", Look::kBodySize, true);
        ScreenBuilder::SetPreferredSize(row.scoreText->gameObject(), {110.0f, 80.0f});
        eng::SceneObject& marks = ScreenBuilder::Column(line, "Marks", 0.0f);
        // The fixed size keeps the columns of all rows aligned, whether a row shows the up arrow,
        // the down arrow or neither.
        ScreenBuilder::SetPreferredSize(marks, {60.0f, 80.0f});
        eng::Text& up = ScreenBuilder::Text(marks, "Up", "\u25B2", Look::kBodySize, true);
        up.color = Look::kGreen;
        eng::Text& down = ScreenBuilder::Text(marks, "Down", "\u25BC", Look::kBodySize, true);
        down.color = eng::Color{0.91f, 0.28f, 0.23f, 1.0f};
        row.up = &up.gameObject();
        row.down = &down.gameObject();
        if (i < 3) {
            // The first three places carry a gift box.
            ScreenBuilder::Block(line, "Present", {64.0f, 64.0f}, kMedals[i]);
        } else {
            // A fully transparent block of the same size as the gift box takes its place, so that
            // rows from the fourth on line up with the first three.
            ScreenBuilder::Block(line, "NoPresent", {64.0f, 64.0f}, eng::Color{1.0f, 1.0f, 1.0f, 0.0f});
        }
    }
    layout.closeButton = &ScreenBuilder::Button(panel, "CloseButton", "quest_description_ok");
    return layout;
}

void LeaderboardLayout::LayoutInit()
{
    eng::Handle<LeaderboardLayout> self = this;
    const auto close = [self] {
        if (LeaderboardLayout* layout = self.Get()) {
            layout->Close();
        }
    };
    Bind(m_clicks, closeButton, close);
    Core::Menu::OnBackKey(*this, close);
    // This is the waiting state: the competition is over and the present is not yet taken. The
    // header and the button caption change to match, because Close then leads on to the results
    // window instead of just closing the board.
    if (const LeaderboardData* record = BoardRecord();
        record != nullptr && !record->IsCompetitonActive() && !record->IsPresentGiven()) {
        SetKey(descText.Get(), "leaderboard_finish_header");
        SetKey(CaptionOf(closeButton.Get()), "leaderboard_button_over");
    }
    BaseLayout::LayoutInit();
}

void LeaderboardLayout::ControllerDestroy()
{
    m_clicks.clear();
    BaseLayout::ControllerDestroy();
}

void LeaderboardLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    LeaderboardData* record = BoardRecord();
    if (record == nullptr) {
        return;
    }
    // The entries are used in the order the record returns them. Row i shows entry i, while the
    // number printed comes from the entry's own currentPlace and not from the row index.
    const std::vector<BoardEntry> entries = record->GetFullBoard();
    // Read before anything is shown, since OnTransitionOut overwrites it. A negative value counts
    // as no saved place and keeps both arrows hidden.
    const int saved = record->UserSavedPlace();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        LeaderboardRow& row = rows[i];
        if (i >= entries.size()) {
            if (eng::SceneObject* root = row.root.Get()) {
                root->SetActive(false);
            }
            continue;
        }
        const BoardEntry& entry = entries[i];
        if (eng::SceneObject* root = row.root.Get()) {
            root->SetActive(true);
        }
        if (eng::Image* back = row.background.Get()) {
            back->color = entry.isPlayer ? kPlayerRow : kRowBack;
        }
        if (eng::Text* t = row.placeText.Get()) {
            t->text = std::to_string(entry.currentPlace);
        }
        if (eng::Text* t = row.nameText.Get()) {
            t->text = entry.name;
        }
        if (eng::Text* t = row.scoreText.Get()) {
            t->text = std::to_string(entry.currentScore);
        }
        if (eng::SceneObject* up = row.up.Get()) {
            // A smaller number is a better place. With a saved place of 5 and a current place of 3
            // the up arrow shows; with 3 saved and 5 now the down arrow shows; with equal places
            // neither does. Only the player's own row can carry an arrow.
            up->SetActive(saved >= 0 && entry.isPlayer && entry.currentPlace < saved);
        }
        if (eng::SceneObject* down = row.down.Get()) {
            down->SetActive(saved >= 0 && entry.isPlayer && entry.currentPlace > saved);
        }
        if (entry.isPlayer) {
            // Remembered for OnTransitionOut, which saves the place the player actually saw and
            // not one that changed while the board was open.
            m_playerPlace = entry.currentPlace;
        }
    }
    // Puts the remaining time in place now, so the timer is not blank until the first regular
    // Update.
    Update();
    if (auto* input = Core::Modules::InputModule()) {
        input->PauseInput();
    }
}

void LeaderboardLayout::Update()
{
    if (const LeaderboardData* record = BoardRecord(); record != nullptr && timer.Get() != nullptr) {
        timer->text = LeaderboardTimeLeft(*record);
    }
}

void LeaderboardLayout::OnTransitionOut(std::function<void(bool)> request)
{
    BaseLayout::OnTransitionOut(std::move(request));
    if (auto* input = Core::Modules::InputModule()) {
        input->StartInput();
    }
    if (LeaderboardData* record = BoardRecord()) {
        // Saved only when the board leaves, after the arrows have been shown. The next opening
        // then compares with this place and shows no arrow unless it has moved.
        record->SetUserSavedPlace(m_playerPlace);
    }
}

void LeaderboardLayout::Close()
{
    Click();
    const LeaderboardData* record = BoardRecord();
    // While the competition runs, or once the present is given, the board simply closes. If
    // results are waiting it stays open underneath and the results window opens over it;
    // LeaderboardFinishLayout::ApplyPrizes later closes both.
    if (record == nullptr || record->IsCompetitonActive() || record->IsPresentGiven()) {
        LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    } else {
        LayoutEvents::SendSetLayoutActiveEvent(LeaderboardFinishLayout::kLayoutName, true);
    }
}

// --- results ----------------------------------------------------------------------

LeaderboardFinishLayout& LeaderboardFinishLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<LeaderboardFinishLayout>();
    layout.backgroundButton = &root.AddComponent<eng::Button>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    ScreenBuilder::Label(panel, "Title", "leaderboard_finish_header", Look::kTitleSize, true);
    eng::SceneObject& winner = ScreenBuilder::Column(panel, "Winner", 24.0f);
    // The three medals share this one space. ShowWinner leaves just the medal of the player's
    // place active, so the column needs room for a single 180-unit medal.
    eng::SceneObject& medals = ScreenBuilder::Column(winner, "Medals", 0.0f);
    ScreenBuilder::SetPreferredSize(medals, {200.0f, 200.0f});
    for (int i = 0; i < 3; ++i) {
        eng::Image& medal =
            ScreenBuilder::Block(medals, "Medal" + std::to_string(i + 1), {180.0f, 180.0f}, kMedals[i]);
        medal.sprite = ScreenBuilder::CircleSprite();
        medal.type = eng::Image::Type::Simple;
        eng::Text& number = ScreenBuilder::Text(medal.gameObject(), "Place", std::to_string(i + 1),
                                                Look::kTitleSize + 20, true);
        eng::RectTransform::Ensure(number.gameObject()).StretchToParent();
        number.color = eng::Color::White();
        layout.medalGroups[static_cast<std::size_t>(i)] = &medal.gameObject();
    }
    eng::SceneObject& prizes = ScreenBuilder::Row(winner, "Prizes", 24.0f, 170.0f);
    for (int i = 0; i < kPrizeCells; ++i) {
        // Each cell holds every possible picture plus the amount text, and ShowWinner switches on
        // those that fit the reward. It finds them by the child names given here, so a name
        // changed in one place must change in the other.
        eng::SceneObject& cell = ScreenBuilder::Column(prizes, "Prize" + std::to_string(i), 4.0f);
        ScreenBuilder::SetPreferredSize(cell, {200.0f, 170.0f});
        ScreenBuilder::Coin(cell, "Soft", 96.0f);
        eng::Image& hard = ScreenBuilder::Block(cell, "Hard", {80.0f, 80.0f}, kGem);
        // A quarter-right-angle turn of 45 degrees stands the square on its corner, which makes it
        // look like a gem.
        hard.transform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, 45.0f))));
        ScreenBuilder::Block(cell, "BoosterPlant", {90.0f, 90.0f}, Look::kGreen);
        ScreenBuilder::Block(cell, "Other", {90.0f, 90.0f}, Look::kBlue);
        ScreenBuilder::Text(cell, "RewardValueText", "", Look::kBodySize, true);
        layout.prizes[static_cast<std::size_t>(i)] = &cell;
    }
    layout.getButton = &ScreenBuilder::Button(winner, "GetButton", "events_button_claim");
    layout.winner = &winner;
    eng::SceneObject& loser = ScreenBuilder::Column(panel, "Loser", 24.0f);
    layout.placeText =
        &ScreenBuilder::Label(loser, "PlaceText", "leaderboard_your_place", Look::kTitleSize, true);
    layout.okButton = &ScreenBuilder::Button(loser, "OkButton", "quest_description_ok");
    layout.loser = &loser;
    return layout;
}

void LeaderboardFinishLayout::LayoutInit()
{
    eng::Handle<LeaderboardFinishLayout> self = this;
    // Every way out of this window, including the background and the back key, goes through
    // ApplyPrizes, so the player cannot leave it with the prizes unclaimed.
    const auto apply = [self] {
        if (LeaderboardFinishLayout* layout = self.Get()) {
            layout->ApplyPrizes();
        }
    };
    Bind(m_clicks, getButton, apply);
    Bind(m_clicks, okButton, apply);
    Bind(m_clicks, backgroundButton, apply);
    Core::Menu::OnBackKey(*this, apply);
    BaseLayout::LayoutInit();
}

void LeaderboardFinishLayout::ControllerDestroy()
{
    m_clicks.clear();
    BaseLayout::ControllerDestroy();
}

void LeaderboardFinishLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    // Cleared first, because only ShowWinner fills the list. A loser's window therefore has
    // nothing to pay, even if the same object showed a winner before.
    m_prizesToGet.clear();
    LeaderboardData* record = BoardRecord();
    // Without a record the player is treated as being in last place. Places 1 to 3 open the winner
    // group and everything else the loser group.
    const int place =
        record != nullptr ? record->GetPlayerEntry().currentPlace : LeaderboardData::PlayersCount;
    if (place >= 1 && place <= 3) {
        ShowWinner(place);
    } else {
        ShowLoser(place);
    }
}

void LeaderboardFinishLayout::ShowWinner(int place)
{
    if (eng::SceneObject* w = winner.Get()) {
        w->SetActive(true);
    }
    if (eng::SceneObject* l = loser.Get()) {
        l->SetActive(false);
    }
    const LeaderboardData* record = BoardRecord();
    // The verified list is kept in a member, not recomputed on payment, because verifying may
    // settle random rewards. Verifying again in ApplyPrizes could pay something other than what
    // was shown.
    m_prizesToGet = record != nullptr ? Offers::OfferUtility::VerifyRewards(record->PrizesForPlace(place))
                                      : std::vector<Offers::RewardData>{};
    for (int i = 0; i < 3; ++i) {
        if (eng::SceneObject* medal = medalGroups[static_cast<std::size_t>(i)].Get()) {
            medal->SetActive(i + 1 == place);
        }
    }
    for (std::size_t i = 0; i < prizes.size(); ++i) {
        eng::SceneObject* cell = prizes[i].Get();
        if (cell == nullptr) {
            continue;
        }
        // Cells beyond the number of rewards are switched off. With two rewards, cells 0 and 1
        // show and the rest are hidden.
        cell->SetActive(i < m_prizesToGet.size());
        if (i >= m_prizesToGet.size()) {
            continue;
        }
        const Offers::RewardData& reward = m_prizesToGet[i];
        const auto show = [cell](const char* name, bool shown) {
            if (eng::Transform* child = cell->transform().Find(name)) {
                child->gameObject().SetActive(shown);
            }
        };
        const bool soft = reward.Key == Offers::OfferRewardType::Coins;
        const bool hard = reward.Key == Offers::OfferRewardType::Hard;
        const bool booster = reward.Key == Offers::OfferRewardType::BoosterPlants;
        show("Soft", soft);
        show("Hard", hard);
        show("BoosterPlant", booster);
        // A reward that is none of the three known kinds gets the general picture and no amount,
        // which matches PrizeText returning an empty string for it.
        show("Other", !soft && !hard && !booster);
        show("RewardValueText", soft || hard || booster);
        if (eng::Transform* value = cell->transform().Find("RewardValueText")) {
            if (auto* text = value->gameObject().GetComponent<eng::Text>()) {
                text->text = PrizeText(reward);
            }
        }
    }
}

void LeaderboardFinishLayout::ShowLoser(int place)
{
    if (eng::SceneObject* w = winner.Get()) {
        w->SetActive(false);
    }
    if (eng::SceneObject* l = loser.Get()) {
        l->SetActive(true);
    }
    if (eng::Text* text = placeText.Get()) {
        // Only the value inside the localized sentence is set, so the wording around the place
        // still comes from the current language.
        if (auto* localized = text->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
            localized->SetVal1(std::to_string(place));
        }
    }
}

void LeaderboardFinishLayout::ApplyPrizes()
{
    LeaderboardData* record = BoardRecord();
    if (record == nullptr) {
        return;
    }
    // The prizes shown are the ones paid (random skins already drawn), once.
    const std::vector<Offers::RewardData> shown = m_prizesToGet;
    // The record calls back with its own prize list, which is ignored in favour of the shown one;
    // only the source and the income type are taken from it. With an empty list, as for a loser,
    // or with no pay function set, nothing is paid.
    record->ApplyPrizes([record, &shown](const std::vector<Offers::RewardData>&, std::string_view source,
                                         Analytics::SoftIncomeType income) {
        if (!shown.empty() && record->pay) {
            record->pay(shown, source, income);
        }
    });
    Click();
    LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    // The board was left open under this window by LeaderboardLayout::Close, so it has to be
    // closed here as well.
    LayoutEvents::SendSetLayoutActiveEvent(LeaderboardLayout::kLayoutName, false);
    SendState("leaderboard_over", record->UserScore(), record->GetPlayerEntry().currentPlace,
              record->CompetitionIndex());
}

// --- cup --------------------------------------------------------------------------

LeaderboardCup& LeaderboardCup::Ensure(eng::SceneObject& container)
{
    // One cup per container is reused. ShowCup resets the texts, the scale and the time on each
    // run, so the old object needs no rebuilding.
    if (eng::Transform* existing = container.transform().Find(kName)) {
        if (auto* cup = existing->gameObject().GetComponent<LeaderboardCup>()) {
            return *cup;
        }
    }
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kName));
    auto& cup = root.AddComponent<LeaderboardCup>();
    eng::SceneObject& group = ScreenBuilder::Column(root, "CupGroup", 16.0f);
    auto& rect = eng::RectTransform::Ensure(group);
    rect.sizeDelta = {420.0f, 460.0f};
    eng::Image& body = ScreenBuilder::Block(group, "Cup", {300.0f, 300.0f}, Look::kGold);
    eng::Text& mark = ScreenBuilder::Text(body.gameObject(), "Mark", "\u265B", Look::kTitleSize + 80, true);
    eng::RectTransform::Ensure(mark.gameObject()).StretchToParent();
    mark.color = eng::Color::White();
    eng::Text& place = ScreenBuilder::Text(group, "PlaceText", "", Look::kTitleSize + 16, true);
    place.color = eng::Color::White();
    place.outlineColor = Look::kText;
    place.outlineWidth = 4.0f;
    cup.placeText = &place;
    cup.cupGroup = &group;
    return cup;
}

// Returns a reference, so the fallback has to be a static string; a temporary would be gone before
// the caller could read it. While the cup runs, the reference follows the text as the number
// changes.
const std::string& LeaderboardCup::shownPlace() const
{
    static const std::string none;
    const eng::Text* text = placeText.Get();
    return text != nullptr ? text->text : none;
}

void LeaderboardCup::ShowCup(std::function<void()> done)
{
    LeaderboardData* record = BoardRecord();
    if (record == nullptr || !record->Config().isEnabled || !record->IsCompetitonActive()) {
        // The caller waits for done, so it is called at once when there is nothing to animate.
        // Otherwise the flow after the level would stop here.
        if (done) {
            done();
        }
        return;
    }
    m_done = std::move(done);
    // A place never seen counts down from the last place.
    const int saved = record->UserSavedPlace();
    // Saved places below 1 are taken as never seen. A saved place of 12 makes the count start at
    // 12.
    m_from = saved >= 1 ? saved : LeaderboardData::PlayersCount;
    // Start and target are equal until Update reads the real place. If the record is missing at
    // that moment, the number simply stays where it began.
    m_to = m_from;
    if (eng::Text* text = placeText.Get()) {
        text->text = m_from > 10000 ? std::string("10000+") : std::to_string(m_from);
    }
    if (eng::SceneObject* group = cupGroup.Get()) {
        // Scaled to nothing before the object becomes active, so no frame shows the cup at full
        // size before it starts to grow.
        group->transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    }
    gameObject().SetActive(true);
    transform().SetAsLastSibling();
    // Zero or more means the animation is running. Update treats a negative time as idle and sets
    // it to -1 at the end.
    m_time = 0.0f;
}

void LeaderboardCup::Update()
{
    if (m_time < 0.0f) {
        return;
    }
    const float before = m_time;
    m_time += eng::Time::deltaTime;
    // Grow 0.4 s, the stars' 0.6 s, the count, a hold of 0.5 s, shrink 0.3 s.
    constexpr float kGrow = 0.4f;
    // These moments are offsets from the start of the animation. The count runs from 1.0 s for
    // kCountSeconds, then the result holds for 0.5 s and the shrinking takes 0.3 s. A longer count
    // moves the later steps along by itself.
    constexpr float kCountStart = 1.0f;
    constexpr float kShrinkStart = kCountStart + kCountSeconds + 0.5f;
    constexpr float kEnd = kShrinkStart + 0.3f;
    // True in exactly one frame of a run, the one that crosses 1.0 s, even when a long frame jumps
    // far past it. The place is read this late so that a score counted in the meantime is still
    // included.
    if (before < kCountStart && m_time >= kCountStart) {
        if (LeaderboardData* record = BoardRecord()) {
            m_to = record->GetPlayerEntry().currentPlace;
        }
    }
    // Grows evenly and stays at 1: at 0.2 s the scale is 0.5, from 0.4 s on it is 1. During the
    // shrinking it falls the same way, so 0.15 s after kShrinkStart it is 0.5 again.
    float scale = std::min(1.0f, m_time / kGrow);
    if (m_time >= kShrinkStart) {
        scale = std::max(0.0f, 1.0f - (m_time - kShrinkStart) / 0.3f);
    }
    if (eng::SceneObject* group = cupGroup.Get()) {
        group->transform().SetLocalScale({scale, scale, 1.0f});
    }
    if (m_time >= kCountStart) {
        const float t = std::clamp((m_time - kCountStart) / kCountSeconds, 0.0f, 1.0f);
        // Moves evenly between the two places and rounds to the nearest whole one. From 50 to 40,
        // halfway through the count, it gives 50 + (-10 * 0.5) = 45. The clamp on t keeps the
        // final place on show during the hold and the shrinking.
        const int shown =
            static_cast<int>(std::lround(static_cast<float>(m_from) + static_cast<float>(m_to - m_from) * t));
        if (eng::Text* text = placeText.Get()) {
            // The same limit as in ShowCup: 10000 is still printed in full, 10001 becomes
            // "10000+".
            text->text = shown > 10000 ? std::string("10000+") : std::to_string(shown);
        }
    }
    if (m_time >= kEnd) {
        m_time = -1.0f;
        gameObject().SetActive(false);
        if (LeaderboardData* record = BoardRecord()) {
            // The place just shown becomes the saved one, so the next cup starts counting from
            // here.
            record->SetUserSavedPlace(m_to);
        }
        // The callback is moved out and the member emptied before the call. If done starts the cup
        // again, the new callback stored by ShowCup is then not wiped afterwards.
        if (auto done = std::move(m_done)) {
            m_done = nullptr;
            done();
        }
    }
}

// --- name -------------------------------------------------------------------------

ChangeNameLayout& ChangeNameLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<ChangeNameLayout>();
    layout.backgroundButton = &root.AddComponent<eng::Button>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    ScreenBuilder::Label(panel, "Title", "settings_button_change_name", Look::kTitleSize, true);
    layout.nameText = &ScreenBuilder::Text(panel, "NameText", "", Look::kButtonTextSize, true);
    eng::Image& box = ScreenBuilder::Block(panel, "InputField", {640.0f, 120.0f}, kRowBack);
    box.raycastTarget = true;
    eng::Text& typed = ScreenBuilder::Text(box.gameObject(), "Text", "", Look::kButtonTextSize, false);
    eng::RectTransform::Ensure(typed.gameObject()).StretchToParent(16.0f);
    auto& field = box.gameObject().AddComponent<eng::InputField>();
    field.textComponent = &typed;
    // Stops the typing at the record's own limit, so the player does not see characters that would
    // later be cut off.
    field.characterLimit = static_cast<int>(LeaderboardData::kMaxNameLength);
    layout.inputField = &field;
    layout.applyButton = &ScreenBuilder::Button(panel, "ApplyButton", "quest_description_ok");
    return layout;
}

void ChangeNameLayout::LayoutInit()
{
    eng::Handle<ChangeNameLayout> self = this;
    // The background and the back key only close the window and drop what was typed. The OK button
    // is the one control that goes through Apply.
    Bind(m_clicks, backgroundButton, [self] {
        if (ChangeNameLayout* layout = self.Get()) {
            layout->Close();
        }
    });
    Bind(m_clicks, applyButton, [self] {
        if (ChangeNameLayout* layout = self.Get()) {
            layout->Apply();
        }
    });
    Core::Menu::OnBackKey(*this, [self] {
        if (ChangeNameLayout* layout = self.Get()) {
            layout->Close();
        }
    });
    BaseLayout::LayoutInit();
}

void ChangeNameLayout::ControllerDestroy()
{
    m_clicks.clear();
    BaseLayout::ControllerDestroy();
}

void ChangeNameLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    if (const LeaderboardData* record = BoardRecord(); record != nullptr && nameText.Get() != nullptr) {
        nameText->text = record->UserName();
    }
    if (auto* input = Core::Modules::InputModule()) {
        input->PauseInput();
    }
}

void ChangeNameLayout::OnTransitionOut(std::function<void(bool)> request)
{
    BaseLayout::OnTransitionOut(std::move(request));
    if (auto* input = Core::Modules::InputModule()) {
        input->StartInput();
    }
}

// Tries to store the typed name and closes the window whether or not it was accepted. A refused
// name leaves the old one in place and sends neither the signal nor the analytics event.
void ChangeNameLayout::Apply()
{
    LeaderboardData* record = BoardRecord();
    const std::string typed = inputField.Get() != nullptr ? inputField->text() : std::string();
    const bool blank = typed.find_first_not_of(" \t\r\n") == std::string::npos;
    // The record also drops control characters, trims and caps the length.
    if (record != nullptr && !blank && typed.front() != ' ' && record->SetUserName(typed)) {
        if (eng::Text* text = nameText.Get()) {
            text->text = record->UserName();
        }
        // Listeners get the name as the record stored it, which can differ from what was typed.
        OnNameChange.Send(record->UserName());
        try {
            Services::Analytics::AnalyticsPlatform::Current().Analytics().TrackEvent(
                Analytics::NameChangedEvent(record->UserName()));
        } catch (const std::exception&) {
            eng::LogWarning("events", "The name change is not reported: analytics is not ready");
        }
    }
    Close();
}

void ChangeNameLayout::Close()
{
    Click();
    LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
}

// --- wiring -----------------------------------------------------------------------

bool LeaderboardWidgetShownOnHud()
{
    eng::SceneObject* container = eng::World::Main().Find(Core::Menu::LayoutNames::MAIN_MENU_CONTAINER);
    eng::Transform* button =
        container != nullptr
            ? container->transform().Find(std::string(Core::Menu::LayoutNames::GAME_ACTIVE_HUD_LAYOUT) +
                                          "/WidgetStrip/LeaderboardWidget")
            : nullptr;
    return button != nullptr && LeaderboardWidget::Attach(button->gameObject()).Init();
}

// Tells the game how to build each window by its layout name. The maker only runs Create; the
// filling follows later through the layout's own calls.
void RegisterLeaderboardScreens()
{
    auto& screens = MainMenu::GameplayScreenMakers::Current();
    screens.Set(std::string(LeaderboardIntroLayout::kLayoutName),
                [](eng::SceneObject& container) { LeaderboardIntroLayout::Create(container); });
    screens.Set(std::string(LeaderboardLayout::kLayoutName),
                [](eng::SceneObject& container) { LeaderboardLayout::Create(container); });
    screens.Set(std::string(LeaderboardFinishLayout::kLayoutName),
                [](eng::SceneObject& container) { LeaderboardFinishLayout::Create(container); });
    screens.Set(std::string(ChangeNameLayout::kLayoutName),
                [](eng::SceneObject& container) { ChangeNameLayout::Create(container); });
    // The name window is registered a second time for the greenhouse, whose makers take two
    // containers. Only the first, for windows, is used.
    Merge::GreenhouseScreenMakers::Maker name;
    name.layoutName = std::string(ChangeNameLayout::kLayoutName);
    name.build = [](eng::SceneObject& windows, eng::SceneObject&) { ChangeNameLayout::Create(windows); };
    Merge::GreenhouseScreenMakers::Current().Set(std::move(name));
    MainMenu::LevelFlowHooks::Current().showLeaderboardCup = [](std::function<void()> done) {
        eng::SceneObject* container = eng::World::Main().Find(Core::Menu::LayoutNames::MAIN_MENU_CONTAINER);
        // With no container there is nowhere to build the cup, so done is called straight away and
        // the level flow can go on.
        if (container == nullptr) {
            if (done) {
                done();
            }
            return;
        }
        LeaderboardCup::Ensure(*container).ShowCup(std::move(done));
    };
}

}  // namespace Game::Data
