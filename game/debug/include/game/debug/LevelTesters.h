#pragma once

#include "eng/scene/Component.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Prefab;
}

namespace Game::Debug {

// What the two level checks found, read by whoever started them (the
// headless modes of the program). One check at a time; main thread only.
struct LevelCheckReport {
    bool finished = false;
    int loaded = 0;
    int failures = 0;

    static LevelCheckReport& Current();
};

// The asset check. At its start (once per object) it keeps its object across
// scene loads and, 10 s later, loads one after another: every name of the
// level list that is not a chunked level, every start, middle and end chunk,
// "CompleteChunk", every bonus level and the decor "LevelDecor". Each is
// built the way the map builder builds it (instantiated with its look
// resolved, then destroyed again) and logged as "Level load succesfully: "
// or, as an exception, "Can't load level!!!!!!! " followed by the name; the
// check goes on after a failure.
class LevelsTester : public eng::Component {
public:
    ENG_COMPONENT(LevelsTester)
    static constexpr float kStartDelaySeconds = 10.0f;
    static constexpr const char* kDecorName = "LevelDecor";
    static constexpr const char* kCompleteChunkName = "CompleteChunk";

    bool initialized = false;

    void Start() override;
    void Update() override;

private:
    void LoadNext();

    bool m_running = false;
    double m_startAt = 0.0;
    std::vector<std::string> m_names;
    std::size_t m_next = 0;
    // The load in flight: empty until its callback ran (it may run after this component is gone).
    std::shared_ptr<std::optional<std::shared_ptr<const eng::Prefab>>> m_pending;
};

// The generated-level check. At its start it keeps its object across scene
// loads and, after 10 s of game time, generates the chunked level of each
// seed from 1 to 1000 from the level list, loads it with the chunk-level
// loader, stacks its chunks the way the map builder does and logs "Level
// loaded: " followed by the level's name, or "Level was not loaded". A level
// that came back as a replacement, or whose chunks' drawn bounds overlap once
// stacked, is logged as an error and counted as a failure.
class ChunksLoaderTest : public eng::Component {
public:
    ENG_COMPONENT(ChunksLoaderTest)
    static constexpr float kStartDelaySeconds = 10.0f;
    static constexpr int kLastSeed = 1000;

    int _loadedLevelsCounter = 0;

    void Start() override;
    void Update() override;
    ~ChunksLoaderTest() override;

private:
    struct Pending;
    void LoadNext();

    bool m_running = false;
    double m_startAt = 0.0;
    std::shared_ptr<Pending> m_pending;
};

}  // namespace Game::Debug
