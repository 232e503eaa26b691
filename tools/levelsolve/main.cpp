// levelsolve: plays levels of the built-in list and bonus levels headless on
// the whole game, and searches for a winning input.
//   levelsolve LEVEL [--out DIR] [--jobs N] [--max-actions K]
//       searches pin pulls and mechanism presses, their orders and timings,
//       and writes DIR/LEVEL.json (default: the repository's tests/replays)
//       with the first input that wins the level with at least one star
//   levelsolve --play FILE          plays one replay; 0 when its expectation holds
//   levelsolve --no-input LEVEL     10 s of game time without input; 0 when the level did not complete
//   levelsolve --check DIR [--jobs N]
//       every listed and riddle level has DIR/<level>.json and does not
//       complete without input; every bonus level has DIR/<level>.json
//   levelsolve --list               the built-in level list, the bonus and riddle levels
//   levelsolve --measure [--random N] [--quick] [--verbose] [--jobs N] [--level NAME]...
//                        [--table FILE] [--plot FILE] [--rules SHORTFALLS] [--replays DIR]
//       the difficulty measure of every listed and bonus level (greedy plays,
//       N seeded random plays, timing scans of the recorded wins, pauses);
//       writes a Markdown table and an SVG plot; with --rules, checks the
//       rules against the file of known shortfalls (0 when they hold);
//       --replays DIR reads a level's recorded win from DIR where it holds one
//   levelsolve --chunks [--seeds N] [--chunk NAME]... [--composed-only] [--jobs N] [--verbose]
//       plays every chunk of the chunk lists on its own and the levels the game
//       composes at the first N numbers past the list (default 50): each must
//       be won by some input, and no composed level by every pin at once
// Every play boots the game in a process of its own (the game boots once per
// process); the search and the check start this program again for each play.
// Exit codes: 0 success, 1 failure, 2 wrong usage.

#include "Chunks.h"
#include "Difficulty.h"
#include "LevelReplay.h"
#include "TempDir.h"

#include "eng/core/Log.h"

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Runs in two roles, chosen by the first argument. As the parent it turns the command line into
// Replay values and hands them to PlayAll, which writes a replay to a file, spawns this same
// program with --play-child and reads the result back as JSON. As the child it loads that file,
// plays it through PlayHere and writes the result file. Solve, Check, --play, --no-input and the
// callbacks given to Measure and CheckChunks share this path, so the arguments and JSON keys on
// both sides must stay in step.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using pbtest::Replay;
using pbtest::ReplayInput;
using pbtest::ReplayResult;

// Settle time for the plays that have no inputs, shared by Check and --no-input so that both judge
// a level over the same span.
constexpr double kNoInputSeconds = 10.0;

// Gives the path that StartChild spawns and that error texts name. posix_spawn does not search
// PATH, so the full path from /proc is what lets the child start from whatever directory the
// program was called in.
std::string Self()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("levelsolve") : exe.string();
}

// The child's half of the result format; ResultFromJson is the other half. A field added to
// ReplayResult reaches the parent only when both functions carry it. The digest is flattened into
// two top-level keys, ballsInPot and outcomeFrame.
json ResultJson(const ReplayResult& r)
{
    json targets = json::array();
    for (const auto& t : r.targets) {
        targets.push_back({{"path", t.path}, {"kind", t.kind}, {"presses", t.presses}});
    }
    return {{"levelBuilt", r.levelBuilt},
            {"builtLevel", r.builtLevel},
            {"outcome", r.outcome},
            {"stars", r.stars},
            {"seconds", r.seconds},
            {"tapToStart", r.tapToStart},
            {"problems", r.problems},
            {"pickMismatches", r.pickMismatches},
            {"targets", targets},
            {"ballsInPot", r.digest.ballsInPot},
            {"outcomeFrame", r.digest.outcomeFrame}};
}

// Rebuilds the child's result in the parent. A missing key takes the default given here, so a
// result without an outcome reads as "none" and one without an outcome frame as -1.
ReplayResult ResultFromJson(const json& j)
{
    ReplayResult r;
    r.levelBuilt = j.value("levelBuilt", false);
    r.builtLevel = j.value("builtLevel", "");
    r.outcome = j.value("outcome", "none");
    r.stars = j.value("stars", 0);
    r.seconds = j.value("seconds", 0.0);
    r.tapToStart = j.value("tapToStart", false);
    r.digest.ballsInPot = j.value("ballsInPot", 0);
    r.digest.outcomeFrame = j.value("outcomeFrame", -1);
    r.problems = j.value("problems", std::vector<std::string>{});
    r.pickMismatches = j.value("pickMismatches", std::vector<std::string>{});
    for (const json& t : j.value("targets", json::array())) {
        r.targets.push_back({t.value("path", ""), t.value("kind", ""), t.value("presses", 1)});
    }
    return r;
}

// Builds the one-line text for reports, for example "complete, 2 star(s) after 12.30 s; some
// problem". Stars appear only for a completed level; problems and pick mismatches follow in that
// order.
std::string Describe(const ReplayResult& r)
{
    std::string text = r.outcome;
    if (r.outcome == "complete") {
        text += ", " + std::to_string(r.stars) + " star(s)";
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, " after %.2f s", r.seconds);
    text += seconds;
    for (const std::string& p : r.problems) {
        text += "; " + p;
    }
    for (const std::string& p : r.pickMismatches) {
        text += "; " + p;
    }
    return text;
}

// Plays in this process and writes the result as JSON to resultFile (when given).
int PlayHere(const Replay& replay, double settleSeconds, bool probe, const std::string& resultFile, bool log)
{
    // The play gets a data folder of its own, so plays running side by side do not write into the
    // same one. It is declared before the play starts and lives until the function returns.
    pbtest::TempDir dir;
    pbtest::PlayOptions options;
    options.dataFolder = dir.Path();
    options.settleSeconds = settleSeconds;
    options.probe = probe;
    options.log = log;
    const ReplayResult result = PlayReplay(replay, options);
    // The result is written whether or not the play met its expectation, since the parent needs
    // the details of a lost play too. The unnamed stream closes at the end of its statement, so
    // the file is complete before the process exits.
    if (!resultFile.empty()) {
        std::ofstream(resultFile) << ResultJson(result).dump() << "\n";
    }
    return result.Meets(replay) ? 0 : 1;
}

// One play in a child process of this program.
struct Child {
    // -1 means the process was never started; FinishChild then returns no result instead of
    // waiting.
    pid_t pid = -1;
    fs::path replayFile;
    fs::path resultFile;
    int status = 0;
    bool reaped = false;  // waited for already; `status` holds its exit status
};

// Writes the replay to a file and starts its play without waiting for it. The index goes into both
// file names, which keeps plays that share the folder apart.
Child StartChild(const fs::path& folder, int index, const Replay& replay, double settleSeconds, bool probe)
{
    Child child;
    child.replayFile = folder / ("candidate_" + std::to_string(index) + ".json");
    child.resultFile = folder / ("result_" + std::to_string(index) + ".json");
    // The temporary stream closes at the end of this statement, so the child finds the whole
    // replay on disk. A named stream still open at the spawn could leave part of it in the buffer.
    std::ofstream(child.replayFile) << replay.ToJson();
    // After the program path come exactly five arguments, the count and order main tests for
    // --play-child. The "-" holds the last place when not probing, so the count stays five. The
    // settle time travels as text, 30.0 as "30.000000", and is read back with atof.
    std::vector<std::string> args = {Self(),
                                     "--play-child",
                                     child.replayFile.string(),
                                     child.resultFile.string(),
                                     std::to_string(settleSeconds),
                                     probe ? "probe" : "-"};
    // These pointers refer into the strings of args, which must not be changed or go out of scope
    // before the spawn. The closing null pointer marks the end of the list, as the call requires.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // posix_spawn reports failure through its return value and may leave the pid unspecified, so
    // the pid is set back to -1 as the mark for "not started".
    if (posix_spawn(&child.pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        child.pid = -1;
    }
    return child;
}

// Tells two failures apart: nullopt when the child never started, and a result carrying a problem
// text when it ran but left no readable JSON. The exit status does not decide the verdict; it only
// appears in that text.
std::optional<ReplayResult> FinishChild(const Child& child)
{
    if (child.pid < 0) {
        return std::nullopt;
    }
    int status = child.status;
    // A child can be waited for once. PlayAll has already collected the ones it passes in and
    // marks them reaped, so a second wait on the pid is skipped.
    if (!child.reaped) {
        waitpid(child.pid, &status, 0);
    }
    std::ifstream in(child.resultFile);
    std::stringstream text;
    text << in.rdbuf();
    // Parsing without exceptions turns a missing, empty or half-written file into a discarded
    // value, so one crashed play becomes a reported problem and the rest of the batch goes on.
    const json j = json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) {
        ReplayResult crashed;
        crashed.problems.push_back("the play ended without a result (exit status " + std::to_string(status) +
                                   ")");
        return crashed;
    }
    return ResultFromJson(j);
}

// Plays the replays, `jobs` at a time (a new play starts as soon as one
// ends), and returns their results in order.
std::vector<ReplayResult> PlayAll(const std::vector<Replay>& replays, int jobs, double settleSeconds,
                                  bool probe)
{
    // Holds the replay and result files of the whole batch, so it has to outlive every child
    // started below.
    pbtest::TempDir folder;
    std::vector<ReplayResult> results(replays.size());
    // Keyed by pid, because that is all waitpid tells about which play ended. The stored index
    // leads back to the play's place in results.
    std::map<pid_t, std::pair<std::size_t, Child>> running;
    std::size_t next = 0;
    // Stores a result in the slot of its replay, so the output order matches the input whatever
    // order the plays end in. The files are removed as soon as they are read, and the error code
    // overload keeps a failed removal from throwing.
    auto finish = [&](std::size_t index, const Child& child) {
        auto result = FinishChild(child);
        if (!result) {
            result = ReplayResult{};
            result->problems.emplace_back("could not start " + Self());
        }
        results[index] = *result;
        std::error_code ec;
        fs::remove(child.replayFile, ec);
        fs::remove(child.resultFile, ec);
    };
    // Runs until all replays are started and none is still running. With five replays and two
    // jobs, plays 0 and 1 start together; when 1 ends first, play 2 takes its place while 0 goes
    // on.
    while (next < replays.size() || !running.empty()) {
        // The lower bound of 1 matters: with a limit of 0 no play could start and the outer loop
        // would never end.
        while (next < replays.size() && running.size() < static_cast<std::size_t>(std::max(1, jobs))) {
            Child child =
                StartChild(folder.Path(), static_cast<int>(next), replays[next], settleSeconds, probe);
            // A play that could not start gets its result at once and takes no job slot, so the
            // loop moves straight on to the next replay.
            if (child.pid < 0) {
                finish(next, child);
            } else {
                running.emplace(child.pid, std::make_pair(next, child));
            }
            ++next;
        }
        // Nothing runs here only when the last starts all failed. By then next has reached the
        // end, so continue ends the outer loop instead of waiting for a child that does not exist.
        if (running.empty()) {
            continue;
        }
        int status = 0;
        // Waits for whichever child ends first. This collects any child of the process, so PlayAll
        // must not run alongside other code here that waits for children of its own.
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0 && errno != EINTR) {
            // No child left to wait for: take whatever results were written.
            for (auto& [pid, entry] : running) {
                entry.second.reaped = true;
                entry.second.status = -1;
                finish(entry.first, entry.second);
            }
            running.clear();
            continue;
        }
        const auto it = running.find(done);
        // Reached with done at -1 when a signal interrupted the wait, and for a pid that is not
        // one of these plays. Either way the loop simply waits again.
        if (it == running.end()) {
            continue;
        }
        // Copied out before the erase, which destroys the map entry that the iterator points to.
        Child child = it->second.second;
        child.status = status;
        child.reaped = true;
        const std::size_t index = it->second.first;
        running.erase(it);
        finish(index, child);
    }
    return results;
}

// One move of the search: the gestures of acting once on a target, at
// times relative to the move's start.
using Move = std::vector<ReplayInput>;

// The ways the search tries a target: a pin is pulled, a mechanism pressed
// (a glass block as often as it takes, 0.2 s apart), a slider's handle
// dragged 2.5 units up, down, left or right.
std::vector<Move> MovesOf(const pbtest::ReplayTarget& target)
{
    // Makes one input on this target. The time counts from the start of the move; Solve adds the
    // move's place in the replay later.
    auto gesture = [&](double at, ReplayInput::Kind kind) {
        ReplayInput input;
        input.at = at;
        input.kind = kind;
        input.target = target.path;
        return input;
    };
    // Four separate moves, one for each direction. Orders treats them as alternatives, so a
    // candidate drags a given handle in at most one of them.
    if (target.kind == "drag") {
        std::vector<Move> moves;
        for (const glm::vec2 by :
             {glm::vec2(0, 2.5f), glm::vec2(0, -2.5f), glm::vec2(2.5f, 0), glm::vec2(-2.5f, 0)}) {
            ReplayInput drag = gesture(0.0, ReplayInput::Kind::Drag);
            drag.by = by;
            drag.frames = 20;
            moves.push_back({drag});
        }
        return moves;
    }
    // All the presses form a single move, so no other target is acted on between them. A target
    // with three presses gives inputs at 0.0, 0.2 and 0.4 s.
    if (target.kind == "press") {
        Move presses;
        for (int i = 0; i < target.presses; ++i) {
            presses.push_back(gesture(0.2 * i, ReplayInput::Kind::Press));
        }
        return {presses};
    }
    // Any other kind is pulled, the start pin included. Solve depends on this when it takes the
    // first input of the first move for the start pin.
    return {{gesture(0.0, ReplayInput::Kind::Pull)}};
}

// Every ordered choice of up to maxActions moves on distinct targets, shortest first.
void Orders(const std::vector<std::vector<Move>>& movesOfTargets, std::size_t maxActions,
            std::vector<std::vector<const Move*>>& out)
{
    // The target indexes run beside the moves, one for each, because several moves can belong to
    // one target and a move alone does not show which target it came from.
    struct Partial {
        std::vector<std::size_t> targets;
        std::vector<const Move*> moves;
    };
    // The search starts from the empty order, which is also put out as a candidate: a level may be
    // won by no action, or by nothing more than the start pin or the tap.
    std::vector<Partial> layer{{}};
    out.push_back({});
    // Each round extends every order of the previous length by one move on a target it lacks.
    // Three pins with one move each and a limit of 2 give 1 + 3 + 6 = 10 orders.
    for (std::size_t k = 1; k <= maxActions && k <= movesOfTargets.size(); ++k) {
        std::vector<Partial> nextLayer;
        for (const Partial& order : layer) {
            for (std::size_t t = 0; t < movesOfTargets.size(); ++t) {
                if (std::find(order.targets.begin(), order.targets.end(), t) != order.targets.end()) {
                    continue;
                }
                for (const Move& move : movesOfTargets[t]) {
                    Partial longer = order;
                    longer.targets.push_back(t);
                    // Points into movesOfTargets, so the caller must keep that vector alive and
                    // unchanged for as long as it uses the orders.
                    longer.moves.push_back(&move);
                    out.push_back(longer.moves);
                    nextLayer.push_back(std::move(longer));
                }
            }
        }
        layer = std::move(nextLayer);
    }
}

// Searches in three steps: a probe play lists the level's targets, the orders of moves are laid
// out in time as candidates, and the candidates are played in batches until one meets its
// expectation.
int Solve(const std::string& level, const fs::path& outDir, int jobs, std::size_t maxActions)
{
    Replay probe;
    probe.level = level;
    // A play without inputs and with probing on. Its result supplies the targets and tells whether
    // the cover is there; the search has no other source for either.
    const ReplayResult probed = PlayAll({probe}, 1, 3.0, true).front();
    if (!probed.levelBuilt) {
        std::printf("levelsolve: %s: %s\n", level.c_str(), Describe(probed).c_str());
        return 1;
    }
    std::vector<pbtest::ReplayTarget> pins;
    std::optional<pbtest::ReplayTarget> startPin;
    for (const auto& t : probed.targets) {
        // Without the cover the start pin is a pin like the others.
        if (t.kind == "startPin" && probed.tapToStart) {
            startPin = t;
        } else {
            pins.push_back(t);
        }
    }
    std::printf("levelsolve: %s: %zu pin(s) and mechanism(s)%s%s\n", level.c_str(), pins.size(),
                probed.tapToStart ? ", behind the tap-to-start cover" : "", startPin ? ", a start pin" : "");
    for (const auto& t : probed.targets) {
        std::printf("  %s (%s%s)\n", t.path.c_str(), t.kind.c_str(),
                    t.presses > 1 ? (", " + std::to_string(t.presses) + " presses").c_str() : "");
    }

    std::vector<std::vector<Move>> movesOfTargets;
    for (const auto& t : pins) {
        movesOfTargets.push_back(MovesOf(t));
    }
    std::vector<std::vector<const Move*>> orders;
    Orders(movesOfTargets, maxActions, orders);
    constexpr double kFirstAction = 2.0;
    // Caps the candidates over all gaps together, so earlier gaps and shorter orders come first.
    // Eight pins with one move each and up to four actions give 1 + 8 + 56 + 336 + 1680 = 2081
    // orders, so the second gap is cut short and the last two are not tried.
    constexpr std::size_t kMaxCandidates = 4000;
    // Seconds between one move's last input and the next move, in the order they are tried.
    const double gaps[] = {1.0, 2.5, 0.3, 5.0};
    std::vector<Replay> candidates;
    for (const double gap : gaps) {
        for (const auto& order : orders) {
            Replay candidate;
            candidate.level = level;
            double at = kFirstAction;
            // Behind the cover the first input has to start the level, by the start pin if there
            // is one and otherwise by a tap on the overlay. The moves under test then begin one
            // gap later.
            if (startPin) {
                candidate.inputs.push_back(MovesOf(*startPin).front().front());
                candidate.inputs.back().at = at;
                at += gap;
            } else if (probed.tapToStart) {
                ReplayInput tap;
                tap.at = at;
                tap.kind = ReplayInput::Kind::TapUi;
                tap.target = "TapStartOverlay";
                candidate.inputs.push_back(tap);
                at += gap;
            }
            // Shifts each move to its place in the replay and starts the next one a gap after its
            // last input. With a gap of 1.0 and no cover, a pull followed by three presses gives
            // 2.0, then 3.0, 3.2 and 3.4, and a further move would start at 4.4.
            for (const Move* move : order) {
                for (ReplayInput input : *move) {
                    input.at += at;
                    candidate.inputs.push_back(input);
                }
                at = candidate.inputs.back().at + gap;
            }
            // A candidate without inputs is the same for every gap, so it is kept for the first
            // one only.
            if ((!candidate.inputs.empty() || gap == gaps[0]) && candidates.size() < kMaxCandidates) {
                candidates.push_back(std::move(candidate));
            }
        }
    }
    std::printf("levelsolve: %zu candidate(s), %d at a time\n", candidates.size(), jobs);
    // A batch is played to its end before its results are read, so the winner is the earliest in
    // candidate order and not the quickest to finish. The step is jobs, which must be at least 1
    // for the loop to advance; main's range check sees to that.
    for (std::size_t from = 0; from < candidates.size(); from += static_cast<std::size_t>(jobs)) {
        const std::size_t to = std::min(candidates.size(), from + static_cast<std::size_t>(jobs));
        const std::vector<Replay> batch(candidates.begin() + static_cast<long>(from),
                                        candidates.begin() + static_cast<long>(to));
        const std::vector<ReplayResult> results = PlayAll(batch, jobs, 30.0, false);
        for (std::size_t i = 0; i < results.size(); ++i) {
            std::printf("  candidate %zu (%zu input(s)): %s\n", from + i, batch[i].inputs.size(),
                        Describe(results[i]).c_str());
            if (results[i].Meets(batch[i])) {
                // The output folder may not exist yet. A replay already stored under the level's
                // name is overwritten.
                fs::create_directories(outDir);
                const fs::path file = outDir / (level + ".json");
                std::ofstream(file) << batch[i].ToJson();
                std::printf("levelsolve: %s won with %d star(s); wrote %s\n", level.c_str(), results[i].stars,
                            file.c_str());
                return 0;
            }
        }
    }
    std::printf("levelsolve: %s: no candidate won; write the replay by hand (docs/replays.md)\n",
                level.c_str());
    return 1;
}

// Checks that replay files exist but does not play them; the plays here are the ones without
// input. A level can count as two failures, one for a missing file and one for its play.
int Check(const fs::path& dir, int jobs)
{
    const std::vector<std::string> levels = pbtest::ListedLevels();
    int failures = 0;
    std::vector<Replay> plays;
    for (const std::string& level : levels) {
        if (!fs::exists(dir / (level + ".json"))) {
            std::printf("FAIL %s: no replay %s\n", level.c_str(), (dir / (level + ".json")).c_str());
            ++failures;
        }
        Replay none;
        none.level = level;
        none.expectOutcome = "none";
        plays.push_back(none);
    }
    // Bonus levels need a replay file but get no play without input, so one that completes by
    // itself is not reported here.
    for (const std::string& level : pbtest::BonusLevels()) {
        if (!fs::exists(dir / (level + ".json"))) {
            std::printf("FAIL %s (bonus level): no replay %s\n", level.c_str(),
                        (dir / (level + ".json")).c_str());
            ++failures;
        }
    }
    // Riddle levels are met like listed ones: each has a replay and waits for the player.
    const std::vector<std::string> riddles = pbtest::RiddleLevels();
    for (const std::string& level : riddles) {
        if (!fs::exists(dir / (level + ".json"))) {
            std::printf("FAIL %s (riddle level): no replay %s\n", level.c_str(),
                        (dir / (level + ".json")).c_str());
            ++failures;
        }
        Replay none;
        none.level = level;
        none.expectOutcome = "none";
        plays.push_back(none);
    }
    const std::vector<ReplayResult> results = PlayAll(plays, jobs, kNoInputSeconds, false);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const ReplayResult& r = results[i];
        // levelBuilt is part of the test because a level that failed to load does not complete
        // either and would otherwise pass. An outcome other than "complete" is accepted, a lost
        // level included.
        const bool ok = r.levelBuilt && r.outcome != "complete" && r.problems.empty();
        std::printf("%s %s without input: %s\n", ok ? "ok  " : "FAIL", plays[i].level.c_str(),
                    Describe(r).c_str());
        failures += ok ? 0 : 1;
    }
    std::printf("levelsolve: %zu listed, %zu bonus and %zu riddle level(s), %d failure(s)\n", levels.size(),
                pbtest::BonusLevels().size(), riddles.size(), failures);
    return failures == 0 ? 0 : 1;
}

// Writes the play's digest into the replay file's expect.digest, keeping the
// rest of the file as it is (key order, numbers).
bool StoreDigest(const std::string& file, const pbtest::ReplayDigest& digest)
{
    std::ifstream in(file);
    if (!in) {
        return false;
    }
    // The ordered type keeps the keys as they stand in the file; plain json would write them back
    // sorted by name.
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(in, nullptr, false);
    in.close();
    // Returns before the file is opened for writing, so a file that does not parse as an object is
    // left untouched.
    if (document.is_discarded() || !document.is_object()) {
        return false;
    }
    // Indexing adds a null entry when the key is missing, and the next test turns that, or any
    // other non-object, into an empty object. Other keys already under expect are kept.
    nlohmann::ordered_json& expect = document["expect"];
    if (!expect.is_object()) {
        expect = nlohmann::ordered_json::object();
    }
    expect["digest"] = {{"ballsInPot", digest.ballsInPot}, {"outcomeFrame", digest.outcomeFrame}};
    std::ofstream out(file, std::ios::trunc);
    out << document.dump(1) << "\n";
    return static_cast<bool>(out);
}

// Returns the exit code for wrong usage, so a caller can print the text and leave with one return
// statement.
int Usage()
{
    std::fprintf(stderr,
                 "usage: levelsolve LEVEL [--out DIR] [--jobs N] [--max-actions K]\n"
                 "       levelsolve --play FILE [--log | --store-digest]\n"
                 "       levelsolve --no-input LEVEL\n"
                 "       levelsolve --check DIR [--jobs N]\n"
                 "       levelsolve --list\n"
                 "       levelsolve --measure [--random N] [--quick] [--verbose] [--jobs N] [--level "
                 "NAME]... [--table FILE]\n"
                 "                            [--plot FILE] [--rules SHORTFALLS] [--replays DIR]\n"
                 "       levelsolve --chunks [--seeds N] [--chunk NAME]... [--composed-only] [--jobs N] "
                 "[--verbose]\n");
    return 2;
}

// Accepts digits only, so signs, spaces and trailing letters are refused. At most six digits means
// stoi cannot overflow. With the range 1 to 64, "08" gives 8, while "65" and "-1" give nullopt.
std::optional<int> Number(const std::string& text, int low, int high)
{
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int value = std::stoi(text);
    return value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    // The game's log goes to each play's own data folder; --play FILE --log shows it.
    eng::Log::SetStderrEnabled(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return Usage();
    }
    const std::string& mode = args[0];
    // The entry StartChild uses. When the replay does not load, the child ends without a result
    // file, and the parent reports that as a play that ended without a result.
    if (mode == "--play-child" && args.size() == 5) {
        std::string error;
        const auto replay = Replay::Load(args[1], error);
        if (!replay) {
            std::fprintf(stderr, "levelsolve: %s\n", error.c_str());
            return 2;
        }
        return PlayHere(*replay, std::atof(args[3].c_str()), args[4] == "probe", args[2], false);
    }
    if (mode == "--list" && args.size() == 1) {
        for (const std::string& level : pbtest::ListedLevels()) {
            std::printf("%s\n", level.c_str());
        }
        for (const std::string& level : pbtest::BonusLevels()) {
            std::printf("%s (bonus)\n", level.c_str());
        }
        for (const std::string& level : pbtest::RiddleLevels()) {
            std::printf("%s (riddle)\n", level.c_str());
        }
        return 0;
    }
    if (mode == "--play" &&
        (args.size() == 2 || (args.size() == 3 && (args[2] == "--log" || args[2] == "--store-digest")))) {
        std::string error;
        const auto replay = Replay::Load(args[1], error);
        if (!replay) {
            std::printf("levelsolve: %s\n", error.c_str());
            return 1;
        }
        // Even a single replay is played in a child. This process has then not booted the game
        // yet, which leaves it free to do so for --log below.
        const ReplayResult result = PlayAll({*replay}, 1, 30.0, false).front();
        const bool store = args.size() == 3 && args[2] == "--store-digest";
        // When storing, a difference from the old digest is expected and must not count as a
        // failure.
        const bool digestOk = store || result.MatchesDigest(*replay);
        const bool ok = result.Meets(*replay) && digestOk;
        std::printf("%s %s: %s (expected %s", ok ? "ok  " : "FAIL", args[1].c_str(), Describe(result).c_str(),
                    replay->expectOutcome.c_str());
        if (replay->expectOutcome == "complete") {
            std::printf(" with at least %d star(s)", replay->expectMinStars);
        }
        std::printf(")\n");
        std::printf("     digest: %d ball(s) in the pot, outcome at frame %d", result.digest.ballsInPot,
                    result.digest.outcomeFrame);
        // The stored digest is read here without a test of its own, so this relies on
        // MatchesDigest holding for a replay that has none.
        if (!digestOk) {
            std::printf(" (stored: %d ball(s), frame %d; after an intended change: --store-digest)",
                        replay->expectDigest->ballsInPot, replay->expectDigest->outcomeFrame);
        } else if (!replay->expectDigest && !store) {
            std::printf(" (none stored)");
        }
        std::printf("\n");
        if (store) {
            // A digest is stored only from a play that meets the expectation, so a lost run cannot
            // become the reference for later ones.
            if (!result.Meets(*replay)) {
                std::printf(
                    "levelsolve: the play does not meet the replay's expectation; no digest stored\n");
                return 1;
            }
            if (!StoreDigest(args[1], result.digest)) {
                std::printf("levelsolve: cannot write the digest into %s\n", args[1].c_str());
                return 1;
            }
            return 0;
        }
        // With three arguments and storing dealt with, this can only be --log. The exit code then
        // comes from this second play, which looks at the expectation and not at the digest.
        if (args.size() == 3) {
            // Once more in this process, with the game's log on stderr.
            return PlayHere(*replay, 30.0, false, "", true);
        }
        return ok ? 0 : 1;
    }
    if (mode == "--no-input" && args.size() == 2) {
        Replay none;
        none.level = args[1];
        const ReplayResult result = PlayAll({none}, 1, kNoInputSeconds, false).front();
        // The same test as in Check, so one level can be tried alone with the same verdict.
        const bool ok = result.levelBuilt && result.outcome != "complete" && result.problems.empty();
        std::printf("%s %s without input: %s\n", ok ? "ok  " : "FAIL", args[1].c_str(),
                    Describe(result).c_str());
        return ok ? 0 : 1;
    }
    if (mode == "--measure") {
        levelsolve::MeasureOptions measure;
        measure.replays = fs::path(PINBLOOM_SOURCE_DIR) / "tests" / "replays";
        measure.sources = fs::path(PINBLOOM_SOURCE_DIR) / "tools" / "levelgen" / "levels";
        int measureJobs = 4;
        for (std::size_t i = 1; i < args.size(); ++i) {
            // An option that needs a value but stands last matches none of the branches that ask
            // for one and ends in the usage text. The branches step i themselves to skip the value
            // they read.
            const bool hasValue = i + 1 < args.size();
            if (args[i] == "--quick") {
                measure.quick = true;
            } else if (args[i] == "--verbose") {
                measure.verbose = true;
            } else if (args[i] == "--random" && hasValue) {
                const auto n = Number(args[++i], 0, 1000);
                if (!n) {
                    return Usage();
                }
                measure.randomPlays = *n;
            } else if (args[i] == "--jobs" && hasValue) {
                const auto n = Number(args[++i], 1, 64);
                if (!n) {
                    return Usage();
                }
                measureJobs = *n;
            } else if (args[i] == "--level" && hasValue) {
                measure.only.push_back(args[++i]);
            } else if (args[i] == "--table" && hasValue) {
                measure.table = args[++i];
            } else if (args[i] == "--plot" && hasValue) {
                measure.plot = args[++i];
            } else if (args[i] == "--rules" && hasValue) {
                measure.shortfalls = args[++i];
            } else if (args[i] == "--replays" && hasValue) {
                measure.replayOverrides = args[++i];
            } else {
                return Usage();
            }
        }
        // The callback is the measure's way to play replays: it fixes the number of jobs and
        // leaves the settle time and probing to the caller.
        return levelsolve::Measure(
            measure, [measureJobs](const std::vector<Replay>& replays, double settle, bool probe) {
                return PlayAll(replays, measureJobs, settle, probe);
            });
    }
    if (mode == "--chunks") {
        levelsolve::ChunkCheckOptions check;
        int chunkJobs = 4;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const bool hasValue = i + 1 < args.size();
            if (args[i] == "--verbose") {
                check.verbose = true;
            } else if (args[i] == "--composed-only") {
                // Leaves out the plays of single chunks, so only the composed levels are checked.
                check.alone = false;
            } else if (args[i] == "--seeds" && hasValue) {
                const auto n = Number(args[++i], 0, 1000);
                if (!n) {
                    return Usage();
                }
                check.seeds = *n;
            } else if (args[i] == "--jobs" && hasValue) {
                const auto n = Number(args[++i], 1, 64);
                if (!n) {
                    return Usage();
                }
                chunkJobs = *n;
            } else if (args[i] == "--chunk" && hasValue) {
                check.only.push_back(args[++i]);
            } else {
                return Usage();
            }
        }
        return levelsolve::CheckChunks(
            check, [chunkJobs](const std::vector<Replay>& replays, double settle, bool probe) {
                return PlayAll(replays, chunkJobs, settle, probe);
            });
    }
    int jobs = 4;
    fs::path out = fs::path(PINBLOOM_SOURCE_DIR) / "tests" / "replays";
    std::size_t maxActions = 4;
    std::string subject;
    // What remains is --check or a level name. --check has its folder in args[1], so its options
    // start one place later.
    for (std::size_t i = mode == "--check" ? 2 : 1; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--jobs" && hasValue) {
            const auto n = Number(args[++i], 1, 64);
            if (!n) {
                return Usage();
            }
            jobs = *n;
        } else if (args[i] == "--out" && hasValue) {
            out = args[++i];
        } else if (args[i] == "--max-actions" && hasValue) {
            // The number of orders grows steeply with this limit: eight single-move pins have 1680
            // orders of four actions but 20160 of six. A limit of 0 leaves just the empty order.
            const auto n = Number(args[++i], 0, 6);
            if (!n) {
                return Usage();
            }
            maxActions = static_cast<std::size_t>(*n);
        } else {
            return Usage();
        }
    }
    if (mode == "--check") {
        // The size test catches --check without a folder, for which the loop above had nothing to
        // look at.
        return args.size() >= 2 ? Check(args[1], jobs) : Usage();
    }
    // Stops an unknown mode, or a known one with the wrong number of arguments such as a bare
    // --play, from being taken for a level name.
    if (mode.starts_with("--")) {
        return Usage();
    }
    return Solve(mode, out, jobs, maxActions);
}
