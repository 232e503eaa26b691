/*
 * Follows a puzzle piece from the ball that collects it in a level to the book that shows it. The
 * fixture sets up a data module and the book's layout, and the tests change the record, open the
 * book and run frames so that animations move on before the widgets are checked. The record's
 * puzzlePictureIdReceived links the two sides: it holds the picture that got the level's piece, or
 * -1 when there is none to present.
 */
#include "game/rooms/PuzzleCollectionData.h"
#include "game/rooms/PuzzleCollectionLayout.h"
#include "game/rooms/PuzzlePieceLevelObject.h"
#include "game/rooms/RoomsArea.h"

#include "game/core/DataModule.h"
#include "game/core/GameAreas.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/RewardedAdsGate.h"
#include "game/core/RewardedVideoButton.h"
#include "game/mechanisms/LayersController.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>

using Game::Data::DataModule;
using Game::Data::PuzzleCollectionData;
using Game::Rooms::PuzzleCollectionLayout;
using Game::Rooms::PuzzlePieceLevelObject;

namespace {

// The puzzle book over a real data module: pictures of 4, 4 and 9 pieces.
class PuzzleBookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        // A store in memory gives each test an empty save and keeps the player's settings
        // untouched.
        eng::SettingsStore::Main().OpenInMemory();
        auto config = std::make_shared<Game::Config::LumenoConfig>();
        // The sizes are left out on purpose, so the built-in list of 4, 4 and 9 pieces applies.
        config->puzzleCollection.value = nlohmann::json::parse(R"({"enabled":true,"puzzleCount":3})");
        Game::Config::LumenoConfig::SetCurrent(config);
        Game::Rooms::RoomsArea::Register(Core::Startup::GameAreas::Current());
        data.ModuleInit();
        Core::Modules::SetDataModule(&data);
        // The record belongs to the data module, so it is fetched after ModuleInit and kept as a
        // plain pointer.
        record = data.GetAs<PuzzleCollectionData>(DataModule::Record::PuzzleCollectionData);
        eng::SceneObject& container = eng::CreateUiObject(eng::World::Main(), "MainMenu");
        container.AddComponent<eng::Canvas>();
        book = &PuzzleCollectionLayout::Create(container);
        book->LayoutInit();
    }
    // The world goes first, while the data module is still set. The global module pointer must be
    // cleared here because the fixture's data member is destroyed right after.
    void TearDown() override
    {
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        Core::Modules::SetDataModule(nullptr);
        Core::Startup::GameAreas::ResetDefault();
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        eng::SettingsStore::Main().OpenInMemory();
        eng::Log::SetStderrEnabled(true);
    }
    void Open()
    {
        book->SetActiveStateSync(nullptr, true);
        // Three frames make 0.1 seconds: the book is open by then, but a new piece's animation is
        // not over yet.
        engine.RunFrames(3, 1.0 / 30.0);
    }
    // A level's piece touched by an object on the layer.
    int Touch(eng::SceneObject& piece, int layer)
    {
        eng::SceneObject& ball = eng::World::Main().CreateObject("Ball");
        ball.SetLayer(layer);
        // The handler is called directly, so no physics step is needed. The return value is -1 as
        // long as no piece has been received.
        piece.GetComponent<PuzzlePieceLevelObject>()->OnEnter2D(ball);
        return record->puzzlePictureIdReceived;
    }
    static bool Shown(const eng::Handle<eng::Button>& button)
    {
        // The whole parent chain counts, so a button under a hidden panel is not shown. An empty
        // handle counts as not shown too.
        return button && button->gameObject().activeInHierarchy();
    }
    // A cell looks owned when its "Missing" mark is switched off. An absent cell or mark gives
    // false, so a broken layout cannot pass as an owned piece.
    bool CellOwnedLook(int piece) const
    {
        const eng::Image* cell = book->Cell(piece);
        const eng::Transform* mark = cell != nullptr ? cell->transform().Find("Missing") : nullptr;
        return cell != nullptr && mark != nullptr && !mark->gameObject().activeSelf();
    }

    eng::Engine engine;
    DataModule data;
    PuzzleCollectionData* record = nullptr;
    // Owned by the world, so the pointer is dead once TearDown has cleared it.
    PuzzleCollectionLayout* book = nullptr;
};

}  // namespace

TEST_F(PuzzleBookTest, OnlyTheFirstActiveBallCollectsTheLevelsPiece)
{
    ASSERT_NE(record, nullptr);
    eng::SceneObject& piece = eng::World::Main().CreateObject("PuzzlePiece");
    piece.AddComponent<PuzzlePieceLevelObject>();
    EXPECT_EQ(Touch(piece, Game::Mechanisms::LayersController::NonActiveBallLayer), -1);
    // A fresh player already has 3 of the 4 pieces of picture 0, so a single piece finishes it.
    EXPECT_EQ(record->GetPuzzlePiecesCount(0), 3);
    EXPECT_EQ(Touch(piece, Game::Mechanisms::LayersController::ActiveBallLayer), 0);
    // Still 0 because the id of the first touch stays in the record. A second piece would have
    // gone to picture 1, as picture 0 is full, which is why picture 1 is checked for 0 below.
    EXPECT_EQ(Touch(piece, Game::Mechanisms::LayersController::ActiveBallLayer), 0);
    EXPECT_EQ(record->GetPuzzlePiecesCount(0), 4);
    EXPECT_EQ(record->GetPuzzlePiecesCount(1), 0) << "a second ball gave a second piece";
    engine.RunFrames(30, 1.0 / 30.0);
    EXPECT_FALSE(piece.activeSelf()) << "the collected piece shrinks away";
}

TEST_F(PuzzleBookTest, ANewPieceOfAnUnfinishedPicturePopsInThenTheExtraPieceIsOffered)
{
    // Picture 0 finished earlier; this level's piece goes to picture 1.
    record->GiveNewPuzzlePiece(0);
    record->GiveNewPuzzlePiece(1);
    // Picture 1 now has 2 of its 4 pieces, so it stays unfinished even after the extra piece.
    record->GiveNewPuzzlePiece(1);
    // Set by hand, because here the piece does not come from a touched level object.
    record->puzzlePictureIdReceived = 1;
    const int newest = record->GetLastPieceOpenned(1);
    Open();
    // The book shows the picture that got the piece, not the unplayed finished one.
    EXPECT_EQ(book->currentPage(), 1);
    EXPECT_EQ(book->pageText->text, "2/3");
    // Paging and closing are held back while the new piece is being presented.
    EXPECT_FALSE(Shown(book->nextPageButton));
    EXPECT_FALSE(Shown(book->previousPageButton));
    EXPECT_FALSE(CellOwnedLook(newest)) << "the new piece waits for its animation";
    EXPECT_FALSE(Shown(book->closeButton));
    EXPECT_FALSE(book->getExtraButton->gameObject().activeInHierarchy());

    // 40 frames are about 1.3 seconds, enough for the piece to pop in and the buttons to follow.
    engine.RunFrames(40, 1.0 / 30.0);
    EXPECT_TRUE(CellOwnedLook(newest));
    EXPECT_TRUE(Shown(book->closeButton));
    EXPECT_TRUE(book->getExtraButton->gameObject().activeInHierarchy());
    EXPECT_TRUE(Shown(book->noThanksButton));

    // The advertisement pays one more piece, once.
    Core::Ads::RewardedAdsGate::SetDisableAdsSwitch([] { return true; });
    // With advertisements switched off the reward comes without a video. Two calls must still give
    // one piece, so the count goes from 2 to 3 and not to 4.
    book->GetExtraPiece();
    book->GetExtraPiece();
    // The switch is shared by the whole process and would otherwise leak into other tests.
    Core::Ads::RewardedAdsGate::SetDisableAdsSwitch({});
    engine.RunFrames(40, 1.0 / 30.0);
    EXPECT_EQ(record->GetPuzzlePiecesCount(1), 3);
    EXPECT_TRUE(Shown(book->continueButton));
    EXPECT_FALSE(Shown(book->noThanksButton));

    book->continueButton->Click();
    // Continuing uses up the received piece, so it is not presented again.
    EXPECT_EQ(record->puzzlePictureIdReceived, -1);
}

TEST_F(PuzzleBookTest, AFinishingPiecePlaysTheCompletionAndBrowsingPagesWithinTheBook)
{
    // The form without an id picks the picture itself. Picture 0 goes from 3 to 4 pieces and
    // becomes the newly finished one.
    record->puzzlePictureIdReceived = record->GiveNewPuzzlePiece();
    ASSERT_EQ(record->puzzlePictureIdReceived, 0);
    ASSERT_EQ(record->NewFinishedPuzzle(), 0);
    Open();
    engine.RunFrames(60, 1.0 / 30.0);
    EXPECT_FALSE(book->getExtraButton->gameObject().activeInHierarchy())
        << "no extra piece for a finished picture";
    // Playing the completion clears the mark, so it is not played again at the next opening.
    EXPECT_EQ(record->NewFinishedPuzzle(), -1);
    EXPECT_TRUE(Shown(book->closeButton));
    for (int piece = 0; piece < 4; ++piece) {
        EXPECT_TRUE(CellOwnedLook(piece)) << piece;
    }
    book->Close();

    // Browsing opens on the last picture with a piece and pages within 0 .. 2.
    record->GiveNewPuzzlePiece(1);
    book->SetActiveStateSync(nullptr, false);
    // One second lets the book finish hiding before it is opened again.
    engine.RunFrames(30, 1.0 / 30.0);
    Open();
    EXPECT_EQ(book->currentPage(), 1);
    EXPECT_TRUE(Shown(book->previousPageButton));
    EXPECT_TRUE(Shown(book->nextPageButton));
    book->NextPageClick();
    EXPECT_EQ(book->currentPage(), 2);
    EXPECT_FALSE(Shown(book->nextPageButton));
    // A click on the last page must leave the page at 2; pages count from 0, so the text reads
    // "3/3".
    book->NextPageClick();
    EXPECT_EQ(book->currentPage(), 2);
    EXPECT_EQ(book->pageText->text, "3/3");
    EXPECT_FALSE(book->Cell(8) == nullptr) << "picture 2 is a 9-piece grid";
    book->PreviousPageClick();
    book->PreviousPageClick();
    // Three clicks from page 2 go to 1, 0 and again 0, which checks the lower bound.
    book->PreviousPageClick();
    EXPECT_EQ(book->currentPage(), 0);
    EXPECT_FALSE(Shown(book->previousPageButton));
}
