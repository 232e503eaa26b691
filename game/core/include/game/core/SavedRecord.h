#pragma once

namespace Game::Data {

// A saved record owned by the data module for the life of the process. The
// feature that owns the record derives from this and keeps its own stored keys.
class SavedRecord {
public:
    SavedRecord() = default;
    virtual ~SavedRecord() = default;
    SavedRecord(const SavedRecord&) = delete;
    SavedRecord& operator=(const SavedRecord&) = delete;

    // The record's load step, run right after its construction for the records
    // the data module loads (the rest are only constructed). A record with two
    // steps (the plant record: load the list, then prepare it) runs both here.
    virtual void LoadData() {}
};

}  // namespace Game::Data
