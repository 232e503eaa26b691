/*
 * Turns the events a test triggers into plain text lines, so a whole sequence can be compared as
 * strings. Code under test gets the recorder through the callback from Source(). Each tracked
 * event then reaches Track, which finds its concrete type by a chain of casts and appends one line
 * to the shared list. Lines stay in tracking order and are not removed here.
 */
#pragma once

#include "game/analytics/DecorAcquiredEvent.h"
#include "game/analytics/DecorAllAcquiredEvent.h"
#include "game/analytics/DecorChangedEvent.h"
#include "game/analytics/DecorEachAcquiredEvent.h"
#include "game/analytics/IAnalyticsService.h"
#include "game/analytics/PlantStateEvent.h"
#include "game/analytics/PuzzlePictureFinishedEvent.h"
#include "game/analytics/PuzzlePieceGotEvent.h"
#include "game/analytics/RiddlePageCompleteEvent.h"
#include "game/analytics/RoomStateEvent.h"

#include "game/rooms/RoomsAnalytics.h"

#include <string>
#include <vector>

namespace roomstest {

// Keeps every tracked event as one line "name values".
class RecordingAnalytics final : public Services::Analytics::IAnalyticsService {
public:
    // Handlers are dropped, since events end in the list and are not passed on.
    void RegisterEventHandler(std::shared_ptr<Services::Analytics::IAnalyticsEventHandler>) override {}

    // The callback captures this pointer without owning it, so the recorder must outlive whatever
    // holds the source.
    Game::Rooms::AnalyticsSource Source()
    {
        return [this]() -> Services::Analytics::IAnalyticsService* { return this; };
    }

    std::vector<std::string> lines;

protected:
    void Track(Services::Analytics::AnalyticsEventCall call) override
    {
        using namespace Game::Analytics;
        // Borrowed from the call, so the pointer is good only within this method; the lines copy
        // what they need.
        const auto* e = call.event.get();
        if (const auto* r = dynamic_cast<const RoomStateEvent*>(e)) {
            lines.push_back(r->EventName + " " + r->RoomId);
        } else if (const auto* p = dynamic_cast<const PlantStateEvent*>(e)) {
            lines.push_back(p->EventName + " " + p->RoomId + " " + p->FlowerType + " " +
                            std::to_string(p->Stage));
        } else if (const auto* d = dynamic_cast<const DecorAcquiredEvent*>(e)) {
            lines.push_back("decor_acquired " + d->RoomId + " " + d->DecorId + " " +
                            std::to_string(d->DecorVariant) + " " + d->Currency + " " +
                            std::to_string(d->Price));
        } else if (const auto* a = dynamic_cast<const DecorAllAcquiredEvent*>(e)) {
            lines.push_back("decor_all_acquired " + a->RoomId);
        } else if (const auto* each = dynamic_cast<const DecorEachAcquiredEvent*>(e)) {
            lines.push_back("decor_each_acquired " + each->RoomId);
        } else if (const auto* c = dynamic_cast<const DecorChangedEvent*>(e)) {
            // The old variant comes before the new one: a paid change from 1 to 2 ends in "1 2
            // paid".
            lines.push_back("decor_changed " + c->RoomId + " " + c->DecorId + " " +
                            std::to_string(c->OldDecorVariant) + " " + std::to_string(c->DecorVariant) +
                            (c->IsFree ? " free" : " paid"));
        } else if (const auto* g = dynamic_cast<const PuzzlePieceGotEvent*>(e)) {
            lines.push_back("puzzle_coll_piece_got " + std::to_string(g->PictureId));
        } else if (const auto* f = dynamic_cast<const PuzzlePictureFinishedEvent*>(e)) {
            lines.push_back("puzzle_coll_picture_finished " + std::to_string(f->PictureId) + " " +
                            std::to_string(f->PictureCount));
        } else if (const auto* page = dynamic_cast<const RiddlePageCompleteEvent*>(e)) {
            lines.push_back("riddle_page_complete " + std::to_string(page->Page));
        } else {
            // An unlisted event still adds a line, so unexpected tracking shows up in a
            // comparison. A null event ends here too, because every cast of null gives null.
            lines.push_back("other");
        }
    }
};

}  // namespace roomstest
