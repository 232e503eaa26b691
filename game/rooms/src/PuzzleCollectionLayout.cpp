/*
 * Shows one picture of the puzzle collection at a time as a square grid, with owned pieces
 * coloured and the rest grey under a question mark. Create builds the largest grid once, and
 * SetPage fits it to a picture by hiding and resizing cells. The record's puzzlePictureIdReceived
 * picks the mode: at zero or above the screen reveals a piece just won, below zero the player
 * browses pages. A reveal runs from OnTransitionIn through SetPage and AnimateNewPiece to
 * CompleteCheck, which either plays the completion or offers an extra piece. Close sets the id
 * back to -1, so the next opening starts in browsing mode.
 */
#include "game/rooms/PuzzleCollectionLayout.h"

#include "game/rooms/PuzzleCollectionData.h"

#include "game/core/DataModule.h"
#include "game/core/InputModule.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LocalizedText.h"
#include "game/core/Modules.h"
#include "game/core/RewardedVideoButton.h"
#include "game/core/SoundModule.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Time.h"
#include "eng/routine/NextFrame.h"
#include "eng/routine/Routine.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace Game::Rooms {

using MainMenu::ButtonStyle;
using MainMenu::ScreenBuilder;
namespace Look = MainMenu::Look;
using Events::LayoutEvents::LayoutEvents;

namespace {

// The side of the picture frame, in reference units.
constexpr float kPictureSide = 640.0f;
// SetPage takes the gaps out of kPictureSide before dividing, so changing this value also changes
// the cell size.
constexpr float kCellGap = 8.0f;
// Also painted on a newly won piece until AnimateNewPiece gives it its colour.
const eng::Color kMissing{0.87f, 0.89f, 0.91f, 1.0f};

// Two colours per picture, from the look's scheme gradients; the cells run
// from the first to the second along the diagonal.
struct Palette {
    eng::Color from;
    eng::Color to;
};
constexpr Palette kPalettes[] = {
    {{0.875f, 0.953f, 0.894f, 1.0f}, {0.373f, 0.686f, 0.306f, 1.0f}},  // mint to leaf green
    {{0.988f, 0.902f, 0.831f, 1.0f}, {0.784f, 0.412f, 0.243f, 1.0f}},  // peach to terracotta
    {{0.929f, 0.902f, 0.984f, 1.0f}, {0.608f, 0.365f, 0.898f, 1.0f}},  // lavender to purple
    {{0.878f, 0.961f, 0.953f, 1.0f}, {0.235f, 0.553f, 0.878f, 1.0f}},  // aqua to blue
    {{0.992f, 0.894f, 0.910f, 1.0f}, {0.910f, 0.282f, 0.231f, 1.0f}},  // rose to red
    {{1.000f, 0.957f, 0.839f, 1.0f}, {0.969f, 0.549f, 0.165f, 1.0f}},  // cream to orange
};

// Blends linearly and does not clamp t, so callers keep it within 0 to 1. The result is opaque
// whatever the alphas of a and b.
eng::Color Mix(const eng::Color& a, const eng::Color& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

// A cell's place on the diagonal sets its shade. With side 3, piece 5 lies in row 1, column 2, so
// t is 3 / 4 = 0.75; piece 0 gets t = 0 and piece 8 gets t = 1. A single-cell picture would divide
// by zero, so it takes the middle shade instead.
eng::Color PieceColor(int picture, int piece, int side)
{
    // Pictures beyond the sixth reuse the palettes: picture 7 takes entry 1. A negative picture
    // falls back to entry 0, since the cast would otherwise turn it into a huge index.
    const Palette& palette = kPalettes[static_cast<std::size_t>(std::max(picture, 0)) % std::size(kPalettes)];
    const int row = piece / side;
    const int column = piece % side;
    const float t = side > 1 ? static_cast<float>(row + column) / static_cast<float>(2 * (side - 1)) : 0.5f;
    return Mix(palette.from, palette.to, t);
}

// Gives the side of the smallest square that holds the pieces: 9 pieces need 3, 10 need 4, as far
// as kMaxSide allows. Sizes of zero or less give 1, so callers can divide by the result.
int SideOf(int size)
{
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(std::max(size, 1)))));
    return std::clamp(side, 1, PuzzleCollectionLayout::kMaxSide);
}

// Easing that starts at 0, overshoots to about 1.1 near t = 0.58 and settles at 1. The overshoot
// gives the revealed piece its small bounce.
float OutBack(float t)
{
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

// Subscribes a member function through a handle instead of a raw pointer, so a click that arrives
// after the owner is gone does nothing. Returns 0 when there is no button, the value Unclick reads
// as nothing to remove.
template <class T>
std::uint64_t OnClick(const eng::Handle<eng::Button>& button, T* owner, void (T::*handler)())
{
    eng::Button* b = button.Get();
    if (b == nullptr) {
        return 0;
    }
    eng::Handle<T> self = owner;
    return b->onClick().Subscribe([self, handler] {
        if (T* o = self.Get()) {
            (o->*handler)();
        }
    });
}

// Zeroing the id makes a second call harmless.
void Unclick(const eng::Handle<eng::Button>& button, std::uint64_t& id)
{
    if (eng::Button* b = button.Get(); b != nullptr && id != 0) {
        b->onClick().Unsubscribe(id);
    }
    id = 0;
}

void Click()
{
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayClick();
    }
}

void SetShown(const eng::Handle<eng::Button>& button, bool shown)
{
    if (eng::Button* b = button.Get()) {
        b->gameObject().SetActive(shown);
    }
}

void SetTextAlpha(const eng::Handle<eng::Text>& text, float alpha)
{
    if (eng::Text* t = text.Get()) {
        t->color.a = alpha;
    }
}

}  // namespace

// Builds the widgets in their order on the panel and hands the layout handles to them. The texts
// and colours set here are placeholders until SetPage paints a real page.
PuzzleCollectionLayout& PuzzleCollectionLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<PuzzleCollectionLayout>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    ScreenBuilder::Label(panel, "Header", "puzzle_coll_title", Look::kTitleSize, true);
    layout.pageText = &ScreenBuilder::Text(panel, "PageText", "1/1", Look::kBodySize, true);
    eng::SceneObject& grid = ScreenBuilder::Column(panel, "Picture", kCellGap);
    layout.grid = &grid;
    for (int r = 0; r < kMaxSide; ++r) {
        eng::SceneObject& row = ScreenBuilder::Row(grid, "Row" + std::to_string(r), kCellGap);
        layout.rows[static_cast<std::size_t>(r)] = &row;
        for (int c = 0; c < kMaxSide; ++c) {
            // Counts by position in the full grid, with kMaxSide cells to a row. It equals the
            // picture's own piece number just when the picture is kMaxSide wide; Cell translates
            // in the other cases.
            const int piece = r * kMaxSide + c;
            eng::Image& cell =
                ScreenBuilder::Block(row, "Piece" + std::to_string(piece), {100.0f, 100.0f}, kMissing);
            // SetPage and AnimateNewPiece find this child by the name "Missing", so a new name has
            // to be changed there too.
            eng::Text& mark = ScreenBuilder::Text(cell.gameObject(), "Missing", "?", Look::kTitleSize, true);
            eng::RectTransform::Ensure(mark.gameObject()).StretchToParent();
            mark.color = eng::Color{1.0f, 1.0f, 1.0f, 1.0f};
            layout.cells[static_cast<std::size_t>(piece)] = &cell;
        }
    }
    // SetPage swaps this key for the picture's fact through the LocalizedText component on the
    // same object.
    eng::Text& fact = ScreenBuilder::Label(panel, "FactText", "puzzle_coll_fact_locked", Look::kBodySize);
    // Two lines of the picture's width: a fact wraps rather than runs out of the panel.
    ScreenBuilder::SetPreferredSize(fact.gameObject(), {kPictureSide + 80.0f, 110.0f});
    fact.alignment = eng::TextAnchor::MiddleCenter;
    layout.factText = &fact;
    // The three buttons in this column are alternatives that ShowOffer switches: extra piece with
    // a refusal, or a plain continue.
    eng::SceneObject& offer = ScreenBuilder::Column(panel, "Offer", 16.0f);
    layout.getExtraButton = &ScreenBuilder::RewardedButton(offer, "GetExtraButton", "puzzle_coll_get_extra");
    layout.noThanksButton = &ScreenBuilder::Button(offer, "NoThanksButton", "levelshop_button_skip",
                                                   ButtonStyle::Quiet, 640.0f, 110.0f);
    layout.continueButton = &ScreenBuilder::Button(offer, "ContinueButton", "levelshop_button_close");
    eng::SceneObject& pages = ScreenBuilder::Row(panel, "Pages", 48.0f);
    layout.previousPageButton =
        &ScreenBuilder::IconButton(pages, "PreviousPageButton", "\u2039", ButtonStyle::Second);
    layout.closeButton = &ScreenBuilder::IconButton(pages, "CloseButton", "\u2715", ButtonStyle::Quiet);
    layout.nextPageButton =
        &ScreenBuilder::IconButton(pages, "NextPageButton", "\u203A", ButtonStyle::Second);
    return layout;
}

// Null when the data module is not there, so callers check the result before using it.
Data::PuzzleCollectionData* PuzzleCollectionLayout::Record() const
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr
               ? data->GetAs<Data::PuzzleCollectionData>(Data::DataModule::Record::PuzzleCollectionData)
               : nullptr;
}

// Translates a picture's piece number into a place in the full grid. For a 9-piece picture, piece
// 5 is row 1, column 2; if kMaxSide were 5, that would be cell 1 * 5 + 2 = 7. Returns null for a
// negative piece, for an index past the grid, or while no picture size is set.
eng::Image* PuzzleCollectionLayout::Cell(int piece) const
{
    if (piece < 0 || m_pictureSize <= 0) {
        return nullptr;
    }
    const int side = SideOf(m_pictureSize);
    const int index = (piece / side) * kMaxSide + piece % side;
    return index < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(index)].Get() : nullptr;
}

// Close, no-thanks and continue share one handler, because each of them ends the visit in the same
// way.
void PuzzleCollectionLayout::LayoutInit()
{
    m_closeClick = OnClick(closeButton, this, &PuzzleCollectionLayout::Close);
    m_nextClick = OnClick(nextPageButton, this, &PuzzleCollectionLayout::NextPageClick);
    m_previousClick = OnClick(previousPageButton, this, &PuzzleCollectionLayout::PreviousPageClick);
    m_noThanksClick = OnClick(noThanksButton, this, &PuzzleCollectionLayout::Close);
    m_continueClick = OnClick(continueButton, this, &PuzzleCollectionLayout::Close);
    eng::Handle<PuzzleCollectionLayout> self = this;
    if (MainMenu::RewardedVideoButton* extra = getExtraButton.Get()) {
        // The rewarded button takes a listener instead of a click subscription, so there is no id
        // to keep and ControllerDestroy has nothing to undo for it. The handle covers a call that
        // comes after the layout is gone.
        extra->SetRewardedListener(std::string(kExtraPieceRewarded), [self] {
            if (PuzzleCollectionLayout* layout = self.Get()) {
                layout->GetExtraPiece();
            }
        });
    }
    BaseLayout::LayoutInit();
}

// Undoes the five subscriptions made in LayoutInit; a button added there needs its line here as
// well.
void PuzzleCollectionLayout::ControllerDestroy()
{
    Unclick(closeButton, m_closeClick);
    Unclick(nextPageButton, m_nextClick);
    Unclick(previousPageButton, m_previousClick);
    Unclick(noThanksButton, m_noThanksClick);
    Unclick(continueButton, m_continueClick);
    BaseLayout::ControllerDestroy();
}

// Chooses the page, paints it, and only then starts an animation, since the animations work on
// cells that SetPage has already sized. Without a record the page number stays as it was.
void PuzzleCollectionLayout::OnTransitionIn()
{
    m_busy = true;
    const Data::PuzzleCollectionData* record = Record();
    const int received = record != nullptr ? record->puzzlePictureIdReceived : -1;
    // A piece just won shows its own picture, even when an earlier finished
    // picture has not played its completion yet.
    if (received >= 0) {
        m_currentPage = received;
    } else if (record != nullptr) {
        // A finished picture whose completion is still waiting goes before the page the player
        // last opened.
        m_currentPage =
            record->NewFinishedPuzzle() >= 0 ? record->NewFinishedPuzzle() : record->GetLastPictureOpenned();
    }
    // Paired with StartInput in OnTransitionOut.
    if (auto* input = Core::Modules::InputModule()) {
        input->PauseInput();
    }
    ShowOffer(false, false);
    // Passing true paints the won piece as still missing, which leaves AnimateNewPiece something
    // to reveal.
    SetPage(m_currentPage, received >= 0);
    UpdateState();
    BaseLayout::OnTransitionIn();
    // Cleared before the animations start, because CompleteCheck sets the flag again for the
    // length of its routine. Clearing it afterwards would let the player turn pages in the middle
    // of a completion.
    m_busy = false;
    if (received >= 0) {
        AnimateNewPiece();
    } else if (record != nullptr && record->NewFinishedPuzzle() == m_currentPage) {
        // A completion that was never shown (the game ended while it played).
        CompleteCheck();
    }
}

// The animation stops before the base class runs the transition. If that happens during the swell,
// the finished-picture mark has not been cleared yet, so a later opening can still play the
// completion.
void PuzzleCollectionLayout::OnTransitionOut(std::function<void(bool)> request)
{
    StopRoutine(m_animation);
    BaseLayout::OnTransitionOut(std::move(request));
    if (auto* input = Core::Modules::InputModule()) {
        input->StartInput();
    }
}

// The arrows belong to browsing and stay hidden while a won piece is on show. With 6 pictures,
// page 0 has just the next arrow and page 5 just the previous one.
void PuzzleCollectionLayout::UpdateState()
{
    const Data::PuzzleCollectionData* record = Record();
    const bool browsing = record == nullptr || record->puzzlePictureIdReceived < 0;
    const int count = record != nullptr ? record->PuzzleCount() : 0;
    SetShown(nextPageButton, browsing && m_currentPage < count - 1);
    SetShown(previousPageButton, browsing && m_currentPage > 0);
}

// Repaints the whole grid for one picture. With isNewPiece set, the latest piece is drawn as
// missing and the fact stays locked, ready for the reveal. It does not touch m_currentPage or the
// arrows, which callers handle themselves.
void PuzzleCollectionLayout::SetPage(int page, bool isNewPiece)
{
    const Data::PuzzleCollectionData* record = Record();
    if (record == nullptr) {
        return;
    }
    // Cell and the completion swell read this size later, so they match whichever page was painted
    // last.
    m_pictureSize = record->GetSize(page);
    const int side = SideOf(m_pictureSize);
    // Cells and gaps together fill the frame: with side 3, (640 - 16) / 3 = 208 units per cell.
    const float cellSide =
        (kPictureSide - kCellGap * static_cast<float>(side - 1)) / static_cast<float>(side);
    // No piece has the number -1, so without a new piece nothing is held back below.
    const int newest = isNewPiece ? record->GetLastPieceOpenned(page) : -1;
    for (int r = 0; r < kMaxSide; ++r) {
        if (eng::SceneObject* row = rows[static_cast<std::size_t>(r)].Get()) {
            // A row shows when its first piece exists. Five pieces give side 3, so rows 0 and 1
            // start at pieces 0 and 3 and show, while row 2 would start at piece 6 and is hidden.
            row->SetActive(r * side < m_pictureSize && r < side);
        }
        for (int c = 0; c < kMaxSide; ++c) {
            eng::Image* cell = cells[static_cast<std::size_t>(r * kMaxSide + c)].Get();
            if (cell == nullptr) {
                continue;
            }
            // Pieces are numbered by the picture's own side, while the cell array steps by
            // kMaxSide.
            const int piece = r * side + c;
            const bool inPicture = c < side && r < side && piece < m_pictureSize;
            cell->gameObject().SetActive(inPicture);
            if (!inPicture) {
                continue;
            }
            ScreenBuilder::SetPreferredSize(cell->gameObject(), {cellSide, cellSide});
            // An animation stopped halfway leaves cells scaled, so the scale is reset on each
            // repaint.
            cell->transform().SetLocalScale(glm::vec3(1.0f));
            const bool owned = record->HasPuzzlePiece(page, piece) && piece != newest;
            cell->color = owned ? PieceColor(page, piece, side) : kMissing;
            if (eng::Transform* mark = cell->transform().Find("Missing")) {
                mark->gameObject().SetActive(!owned);
            }
        }
    }
    if (eng::Text* text = pageText.Get()) {
        // The minimum of 1 keeps an empty collection from reading "1/0".
        text->text = std::to_string(page + 1) + "/" + std::to_string(std::max(record->PuzzleCount(), 1));
    }
    // A finished picture keeps its fact locked until its completion has played. CompleteCheck
    // clears the mark and repaints, and that repaint unlocks the fact.
    const bool complete =
        record->IsPictureFinished(page) && !isNewPiece && record->NewFinishedPuzzle() != page;
    if (eng::Text* fact = factText.Get()) {
        if (auto* label = fact->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
            // The keys run from puzzle_fact_0 to puzzle_fact_5 and then repeat, so page 7 shows
            // puzzle_fact_1.
            label->SetKey(complete ? "puzzle_fact_" + std::to_string(page % 6) : "puzzle_coll_fact_locked");
        }
        // A fade that was cut short may have left the text transparent.
        fact->color.a = 1.0f;
    }
}

// Reveals the latest piece, then hands over to CompleteCheck. The received picture must already be
// painted by SetPage with isNewPiece true, because the cell and its colour are worked out from
// m_pictureSize. The close button stays hidden until CompleteCheck or its routine brings it back.
void PuzzleCollectionLayout::AnimateNewPiece()
{
    SetShown(closeButton, false);
    ShowOffer(false, false);
    Data::PuzzleCollectionData* record = Record();
    if (record == nullptr) {
        return;
    }
    const int picture = record->puzzlePictureIdReceived;
    eng::Handle<eng::Image> cell = Cell(record->GetLastPieceOpenned(picture));
    const eng::Color color = PieceColor(picture, record->GetLastPieceOpenned(picture), SideOf(m_pictureSize));
    eng::Handle<PuzzleCollectionLayout> self = this;
    // The lambda captures nothing and gets its values as parameters, which are copied into the
    // coroutine. Captures would live in the temporary lambda and be gone by the time the routine
    // resumes.
    m_animation = StartRoutine([](eng::Handle<PuzzleCollectionLayout> layout, eng::Handle<eng::Image> piece,
                                  eng::Color pieceColor) -> eng::Routine {
        co_await eng::WaitSeconds(0.5f);
        if (eng::Image* image = piece.Get()) {
            image->color = pieceColor;
            if (eng::Transform* mark = image->transform().Find("Missing")) {
                mark->gameObject().SetActive(false);
            }
            constexpr float kAppear = 0.4f;
            for (float t = 0.0f; t < kAppear; t += eng::Time::deltaTime) {
                // The first frame draws the piece at scale 0, so it grows from nothing. The lower
                // bound stops rounding from giving a slightly negative scale, which would mirror
                // the image.
                image->transform().SetLocalScale(glm::vec3(std::max(OutBack(t / kAppear), 0.0f)));
                co_await eng::NextFrame();
            }
            // The loop ends before its last step lands on 1, so the exact size is set here.
            image->transform().SetLocalScale(glm::vec3(1.0f));
        }
        // Runs even when the cell was missing, because CompleteCheck is what brings the close
        // button back.
        if (PuzzleCollectionLayout* l = layout.Get()) {
            l->CompleteCheck();
        }
    }(self, cell, color));
}

// Decides what follows a reveal. A finished picture plays its completion; otherwise the close
// button returns, along with the extra-piece offer if a piece was received. The received picture
// takes priority over the current page.
void PuzzleCollectionLayout::CompleteCheck()
{
    Data::PuzzleCollectionData* record = Record();
    const int picture = record != nullptr && record->puzzlePictureIdReceived >= 0
                            ? record->puzzlePictureIdReceived
                            : m_currentPage;
    if (record != nullptr && record->IsPictureFinished(picture)) {
        // The completion: the pieces swell together, then the fact appears.
        eng::Handle<PuzzleCollectionLayout> self = this;
        m_busy = true;
        // Replaces the handle of the reveal routine that may have called this, so OnTransitionOut
        // stops the completion instead.
        m_animation = StartRoutine([](eng::Handle<PuzzleCollectionLayout> layout, int id) -> eng::Routine {
            constexpr float kSwell = 0.6f;
            for (float t = 0.0f; t < kSwell; t += eng::Time::deltaTime) {
                PuzzleCollectionLayout* l = layout.Get();
                if (l == nullptr) {
                    co_return;
                }
                // Half a sine wave: the scale rises from 1 to 1.08 at 0.3 seconds and returns to 1
                // at 0.6.
                const float scale = 1.0f + 0.08f * std::sin(3.14159265f * t / kSwell);
                for (int piece = 0; piece < l->m_pictureSize; ++piece) {
                    if (eng::Image* cell = l->Cell(piece)) {
                        cell->transform().SetLocalScale(glm::vec3(scale));
                    }
                }
                co_await eng::NextFrame();
            }
            // The layout may have gone during a wait, so its handle is resolved again after each
            // suspension before it is used.
            PuzzleCollectionLayout* l = layout.Get();
            if (l == nullptr) {
                co_return;
            }
            // The mark has to go before SetPage runs, since SetPage keeps the fact locked while
            // the mark names this picture.
            if (Data::PuzzleCollectionData* r = l->Record()) {
                r->SetNewFinishedPuzzle(-1);
            }
            l->SetPage(id, false);
            // SetPage has just made the text opaque, so it is hidden again before the next frame
            // and then faded in.
            SetTextAlpha(l->factText, 0.0f);
            constexpr float kFact = 0.5f;
            for (float t = 0.0f; t < kFact; t += eng::Time::deltaTime) {
                SetTextAlpha(l->factText, t / kFact);
                co_await eng::NextFrame();
                if ((l = layout.Get()) == nullptr) {
                    co_return;
                }
            }
            SetTextAlpha(l->factText, 1.0f);
            l->m_busy = false;
            SetShown(l->closeButton, true);
            // After a won piece the player gets Continue and no further offer, since the picture
            // is full. A completion replayed while browsing leaves just the close button.
            if (Data::PuzzleCollectionData* r = l->Record();
                r != nullptr && r->puzzlePictureIdReceived >= 0) {
                SetShown(l->continueButton, true);
            }
        }(self, picture));
        return;
    }
    SetShown(closeButton, true);
    if (record != nullptr && record->puzzlePictureIdReceived >= 0) {
        ShowOffer(true, isExtraPieceUsed);
    }
}

// Three outcomes: nothing when shown is false, the extra piece with a refusal when it is still
// available, and Continue alone once it is used.
void PuzzleCollectionLayout::ShowOffer(bool shown, bool extraUsed)
{
    if (MainMenu::RewardedVideoButton* extra = getExtraButton.Get()) {
        extra->gameObject().SetActive(shown && !extraUsed);
    }
    SetShown(noThanksButton, shown && !extraUsed);
    SetShown(continueButton, shown && extraUsed);
}

// Shows the rewarded video and gives the piece from its callback, so no piece is given before that
// callback arrives.
void PuzzleCollectionLayout::GetExtraPiece()
{
    Click();
    eng::Handle<PuzzleCollectionLayout> self = this;
    if (MainMenu::RewardedVideoButton* extra = getExtraButton.Get()) {
        extra->ShowRewarded([self] {
            PuzzleCollectionLayout* layout = self.Get();
            Data::PuzzleCollectionData* record = layout != nullptr ? layout->Record() : nullptr;
            // Checked when the reward arrives, as the layout may have closed or used its extra
            // piece in the meantime. A missing layout also leaves record null, so the first test
            // protects the second.
            if (record == nullptr || layout->isExtraPieceUsed || record->puzzlePictureIdReceived < 0) {
                return;
            }
            // Set before the piece is given, so a repeated callback stops at the check above.
            // CompleteCheck later passes it to ShowOffer, which then shows Continue.
            layout->isExtraPieceUsed = true;
            record->GiveNewPuzzlePiece(record->puzzlePictureIdReceived);
            // The repaint comes first because it holds the new piece back for the animation and
            // updates the picture size.
            layout->SetPage(record->puzzlePictureIdReceived, true);
            layout->AnimateNewPiece();
        });
    }
}

// Clearing the received id ends the reveal mode, which would otherwise open again with the same
// piece.
void PuzzleCollectionLayout::Close()
{
    if (Data::PuzzleCollectionData* record = Record()) {
        record->puzzlePictureIdReceived = -1;
    }
    Click();
    LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
}

// Repeats the conditions behind the arrow and adds m_busy, so a tap during a completion is
// dropped. With 6 pictures, page 5 is the last, as 5 >= 6 - 1.
void PuzzleCollectionLayout::NextPageClick()
{
    const Data::PuzzleCollectionData* record = Record();
    if (m_busy || record == nullptr || record->puzzlePictureIdReceived >= 0 ||
        m_currentPage >= record->PuzzleCount() - 1) {
        return;
    }
    Click();
    SetPage(++m_currentPage, false);
    UpdateState();
}

// Mirrors NextPageClick with page 0 as its limit.
void PuzzleCollectionLayout::PreviousPageClick()
{
    const Data::PuzzleCollectionData* record = Record();
    if (m_busy || record == nullptr || record->puzzlePictureIdReceived >= 0 || m_currentPage <= 0) {
        return;
    }
    Click();
    SetPage(--m_currentPage, false);
    UpdateState();
}

}  // namespace Game::Rooms
