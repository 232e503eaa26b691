#pragma once

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/routine/RoutineHandle.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::MainMenu {
class RewardedVideoButton;
}

namespace Game::Data {
class PuzzleCollectionData;
}

namespace Game::Rooms {

// The puzzle book "PuzzleCollectionLayout": one picture per page, its owned
// pieces in their grid places and, once finished, its fact. Opened from a
// level that gave a piece (the record's puzzlePictureIdReceived), it shows
// that picture only: the new piece pops into its place, a finished picture
// plays its completion, an unfinished one offers one extra piece for a
// rewarded advertisement. Opened for browsing it pages through the pictures.
// Pictures are drawn from shapes, one palette per picture. Main thread only.
class PuzzleCollectionLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(PuzzleCollectionLayout)
    static constexpr std::string_view kLayoutName = "PuzzleCollectionLayout";
    static constexpr std::string_view kExtraPieceRewarded = "ad_rewarded_get_extra_puzzle_piece";
    // Cells of the largest grid (5 x 5).
    static constexpr int kMaxSide = 5;

    PuzzleCollectionLayout() : BaseLayout("Game.Rooms.PuzzleCollectionLayout") {}
    static PuzzleCollectionLayout& Create(eng::SceneObject& container);

    void LayoutInit() override;
    void OnTransitionIn() override;
    void OnTransitionOut(std::function<void(bool)> request) override;
    void ControllerDestroy() override;

    void Close();
    void NextPageClick();
    void PreviousPageClick();
    void GetExtraPiece();
    // Page buttons: shown only while browsing, within the book.
    void UpdateState();

    int currentPage() const { return m_currentPage; }
    bool isBusy() const { return m_busy; }
    // The grid cell of a piece (its holder): shown when the piece is owned.
    eng::Image* Cell(int piece) const;

    eng::Handle<eng::Button> closeButton;
    eng::Handle<eng::Button> nextPageButton;
    eng::Handle<eng::Button> previousPageButton;
    eng::Handle<eng::Button> noThanksButton;
    eng::Handle<eng::Button> continueButton;
    eng::Handle<MainMenu::RewardedVideoButton> getExtraButton;
    eng::Handle<eng::Text> pageText;
    eng::Handle<eng::Text> factText;
    eng::Handle<eng::SceneObject> grid;
    std::array<eng::Handle<eng::SceneObject>, kMaxSide> rows;
    std::array<eng::Handle<eng::Image>, kMaxSide * kMaxSide> cells;
    bool isExtraPieceUsed = false;

private:
    Data::PuzzleCollectionData* Record() const;
    // Shows a picture: owned pieces in their places, the newest one held
    // back when it is about to pop in; the fact when finished.
    void SetPage(int page, bool isNewPiece);
    void AnimateNewPiece();
    void CompleteCheck();
    // The extra-piece offer (or, once taken, the continue button); hidden when not shown.
    void ShowOffer(bool shown, bool extraUsed);

    int m_currentPage = 0;
    int m_pictureSize = 0;
    bool m_busy = false;
    eng::RoutineHandle m_animation;
    std::uint64_t m_closeClick = 0;
    std::uint64_t m_nextClick = 0;
    std::uint64_t m_previousClick = 0;
    std::uint64_t m_noThanksClick = 0;
    std::uint64_t m_continueClick = 0;
};

}  // namespace Game::Rooms
