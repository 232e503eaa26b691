#include "Chunks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace levelsolve {

namespace {

using pbtest::Replay;
using pbtest::ReplayInput;
using pbtest::ReplayResult;
using pbtest::ReplayTarget;

// The chunks that frame a chunk played on its own: a start chunk whose balls
// wait on a glass pane (won by acting on everything) and the plain funnel.
constexpr const char* kReferenceStart = "Chunk_Top_3";
constexpr const char* kReferenceEnd = "Chunk_End_1";
// Game time after the last input before a play without an outcome ends: a
// level whose gates and bumpers multiply the balls may take 15 s to fill the pot.
constexpr double kSettleSeconds = 20.0;
// The search leaves out up to this many targets, trying at most this many inputs a level.
constexpr std::size_t kMaxLeftOut = 3;
constexpr std::size_t kMaxCandidates = 64;
constexpr double kActAt = 1.0;
constexpr double kPullAfterPresses = 0.5;
// In the search's second order, targets come one after another this far apart.
constexpr double kInOrderGap = 1.0;
// In its third, one target waits this long after the pins, until the balls
// have come to rest on what it moves.
constexpr double kHeldBackAfterPins = 4.5;

// How the search's inputs follow one another.
enum class Order {
    AllAtOnce,  // the mechanisms, then every pin at once
    InOrder,    // one after another from the top down
    HeldBack,   // all at once but one, acted on once the balls lie still
};

struct Subject {
    std::string what;   // how the report names it
    std::string level;  // "Chunks:..."
    bool composed = false;
    ReplayResult probe;
    std::optional<ReplayTarget> startPin;           // behind the tap-to-start cover
    std::vector<ReplayTarget> targets;              // pins and presses (drags are left alone)
    std::vector<std::vector<std::size_t>> leftOut;  // the search's candidates, in order
    // The third pass: a choice of leftOut and the target of it held back.
    std::vector<std::pair<std::size_t, std::size_t>> heldBack;
    std::size_t next = 0;  // over leftOut twice (all at once, then in order), then over heldBack
    std::optional<Replay> win;
    std::optional<ReplayResult> greedy;
    std::vector<std::string> faults;
};

std::string Join(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

ReplayInput Gesture(double at, ReplayInput::Kind kind, const std::string& target)
{
    ReplayInput input;
    input.at = std::round(at * 60.0) / 60.0;
    input.kind = kind;
    input.target = target;
    return input;
}

// The start behind the cover (the start pin, else a tap on the cover) at 2 s;
// the time the other inputs come at.
double Start(const Subject& s, Replay& replay)
{
    if (!s.probe.tapToStart) {
        return kActAt;
    }
    replay.inputs.push_back(s.startPin ? Gesture(2.0, ReplayInput::Kind::Pull, s.startPin->path)
                                       : Gesture(2.0, ReplayInput::Kind::TapUi, "TapStartOverlay"));
    return 2.0;
}

// Every target but the left-out ones: mechanisms pressed as often as they
// take, 0.2 s apart, and half a second later every pin pulled at once (as a
// player sets the way before letting the balls go). In order, the targets
// come instead one after another from the top down, a second apart (as a
// player follows the balls: a plank below is tapped once they lie on it).
// Held back, the targets come all at once but the held one, which comes
// kHeldBackAfterPins after the pins (as a player waits for the balls to land
// on a shelf before tipping it, with the way below already set).
Replay ActOnAllBut(const Subject& s, const std::vector<std::size_t>& leftOut, bool pinsOnly,
                   Order order = Order::AllAtOnce, std::size_t held = 0)
{
    Replay replay;
    replay.level = s.level;
    const double at = Start(s, replay);
    if (order == Order::InOrder) {
        double when = s.probe.tapToStart ? at + kInOrderGap : at;
        for (std::size_t i = 0; i < s.targets.size(); ++i) {
            const ReplayTarget& t = s.targets[i];
            if (std::find(leftOut.begin(), leftOut.end(), i) != leftOut.end()) {
                continue;
            }
            if (t.kind == "press") {
                for (int k = 0; k < t.presses; ++k) {
                    replay.inputs.push_back(Gesture(when + 0.2 * k, ReplayInput::Kind::Press, t.path));
                }
                when += 0.2 * std::max(0, t.presses - 1);
            } else {
                replay.inputs.push_back(Gesture(when, ReplayInput::Kind::Pull, t.path));
            }
            when += kInOrderGap;
        }
        return replay;
    }
    for (std::size_t i = 0; i < s.targets.size(); ++i) {
        const ReplayTarget& t = s.targets[i];
        if (std::find(leftOut.begin(), leftOut.end(), i) != leftOut.end()) {
            continue;
        }
        const bool late = order == Order::HeldBack && i == held;
        const double pins = pinsOnly ? at : at + kPullAfterPresses;
        if (t.kind == "press") {
            if (pinsOnly) {
                continue;
            }
            const double from = late ? pins + kHeldBackAfterPins : at;
            for (int k = 0; k < t.presses; ++k) {
                replay.inputs.push_back(Gesture(from + 0.2 * k, ReplayInput::Kind::Press, t.path));
            }
        } else {
            replay.inputs.push_back(
                Gesture(late ? pins + kHeldBackAfterPins : pins, ReplayInput::Kind::Pull, t.path));
        }
    }
    std::stable_sort(replay.inputs.begin(), replay.inputs.end(),
                     [](const ReplayInput& a, const ReplayInput& b) { return a.at < b.at; });
    return replay;
}

// Every choice of up to kMaxLeftOut targets to leave out, fewest first.
void Choices(std::size_t n, std::size_t k, std::size_t from, std::vector<std::size_t>& chosen,
             std::vector<std::vector<std::size_t>>& out)
{
    if (chosen.size() == k) {
        out.push_back(chosen);
        return;
    }
    for (std::size_t i = from; i < n; ++i) {
        chosen.push_back(i);
        Choices(n, k, i + 1, chosen, out);
        chosen.pop_back();
    }
}

bool Won(const ReplayResult& r, const Replay& replay)
{
    return r.Meets(replay) && r.outcome == "complete";
}

std::string Inputs(const Replay& replay)
{
    std::vector<std::string> parts;
    for (const ReplayInput& input : replay.inputs) {
        char at[32];
        std::snprintf(at, sizeof at, " at %.2f s", input.at);
        const char* verb = input.kind == ReplayInput::Kind::Pull    ? "pull "
                           : input.kind == ReplayInput::Kind::Press ? "press "
                                                                    : "tap ";
        parts.push_back(verb + input.target + at);
    }
    return parts.empty() ? std::string("no input") : Join(parts, ", ");
}

std::string Outcome(const ReplayResult& r)
{
    std::string text = r.outcome;
    if (r.outcome == "complete") {
        text += " (" + std::to_string(r.stars) + " star(s))";
    }
    for (const std::string& p : r.problems) {
        text += "; " + p;
    }
    for (const std::string& p : r.pickMismatches) {
        text += "; " + p;
    }
    return text;
}

}  // namespace

int CheckChunks(const ChunkCheckOptions& options, const PlayBatch& play)
{
    const pbtest::ChunkLists lists = pbtest::BuiltInChunks();
    std::vector<Subject> subjects;
    auto has = [](const std::vector<std::string>& list, const char* name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    if (options.alone && (!has(lists.start, kReferenceStart) || !has(lists.end, kReferenceEnd))) {
        std::printf("FAIL the reference chunks %s and %s are not both in the chunk lists\n", kReferenceStart,
                    kReferenceEnd);
        return 1;
    }
    auto alone = [&](const std::string& chunk, std::vector<std::string> composition) {
        if (!options.alone || (!options.only.empty() && std::find(options.only.begin(), options.only.end(),
                                                                  chunk) == options.only.end())) {
            return;
        }
        Subject s;
        s.what = chunk + " alone";
        s.level = "Chunks:" + Join(composition, ":");
        subjects.push_back(std::move(s));
    };
    for (const std::string& c : lists.start) {
        alone(c, {c, kReferenceEnd});
    }
    for (const std::string& c : lists.middle) {
        alone(c, {kReferenceStart, c, kReferenceEnd});
    }
    for (const std::string& c : lists.end) {
        alone(c, {kReferenceStart, c});
    }
    const int first = static_cast<int>(pbtest::ListedLevels().size());
    for (int number = first; number < first + options.seeds; ++number) {
        Subject s;
        s.what = "level " + std::to_string(number + 1) + " (generated)";
        s.level = pbtest::GeneratedLevelName(number);
        s.composed = true;
        subjects.push_back(std::move(s));
    }

    // What each level holds to act on.
    std::vector<Replay> probes;
    for (const Subject& s : subjects) {
        Replay probe;
        probe.level = s.level;
        probes.push_back(probe);
    }
    const std::vector<ReplayResult> probed = play(probes, 1.0, true);
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        Subject& s = subjects[i];
        s.probe = probed[i];
        if (!s.probe.levelBuilt) {
            s.faults.push_back("not set up: " + Outcome(s.probe));
            continue;
        }
        for (const ReplayTarget& t : s.probe.targets) {
            if (t.kind == "startPin" && s.probe.tapToStart) {
                s.startPin = t;
            } else if (t.kind != "drag") {
                s.targets.push_back(t);
            }
        }
        for (std::size_t k = 0; k <= std::min(kMaxLeftOut, s.targets.size()); ++k) {
            std::vector<std::size_t> chosen;
            Choices(s.targets.size(), k, 0, chosen, s.leftOut);
        }
        if (s.leftOut.size() > kMaxCandidates) {
            s.leftOut.resize(kMaxCandidates);
        }
        for (std::size_t c = 0; c < s.leftOut.size() && s.heldBack.size() < kMaxCandidates; ++c) {
            for (std::size_t t = 0; t < s.targets.size() && s.heldBack.size() < kMaxCandidates; ++t) {
                if (std::find(s.leftOut[c].begin(), s.leftOut[c].end(), t) == s.leftOut[c].end()) {
                    s.heldBack.emplace_back(c, t);
                }
            }
        }
    }

    // The greedy play of each composed level: every pin at once.
    std::vector<Replay> greedy;
    std::vector<std::size_t> greedyOf;
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        if (subjects[i].composed && subjects[i].probe.levelBuilt) {
            greedy.push_back(ActOnAllBut(subjects[i], {}, true));
            greedyOf.push_back(i);
        }
    }
    const std::vector<ReplayResult> greedyResults = play(greedy, kSettleSeconds, false);
    for (std::size_t g = 0; g < greedyOf.size(); ++g) {
        Subject& s = subjects[greedyOf[g]];
        s.greedy = greedyResults[g];
        if (Won(greedyResults[g], greedy[g])) {
            s.faults.push_back("won by the greedy play (" + Inputs(greedy[g]) + ")");
        }
        if (options.verbose) {
            std::printf("     %s greedy: %s -> %s\n", s.level.c_str(), Inputs(greedy[g]).c_str(),
                        Outcome(greedyResults[g]).c_str());
        }
    }

    // The search, one candidate of every unsolved level a round.
    for (;;) {
        std::vector<Replay> round;
        std::vector<std::size_t> roundOf;
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            Subject& s = subjects[i];
            const std::size_t n = s.leftOut.size();
            if (s.probe.levelBuilt && !s.win && s.next < 2 * n + s.heldBack.size()) {
                if (s.next < 2 * n) {
                    round.push_back(ActOnAllBut(s, s.leftOut[s.next % n], false,
                                                s.next < n ? Order::AllAtOnce : Order::InOrder));
                } else {
                    const auto [choice, held] = s.heldBack[s.next - 2 * n];
                    round.push_back(ActOnAllBut(s, s.leftOut[choice], false, Order::HeldBack, held));
                }
                ++s.next;
                roundOf.push_back(i);
            }
        }
        if (round.empty()) {
            break;
        }
        const std::vector<ReplayResult> results = play(round, kSettleSeconds, false);
        for (std::size_t r = 0; r < round.size(); ++r) {
            Subject& s = subjects[roundOf[r]];
            if (options.verbose) {
                std::printf("     %s: %s -> %s\n", s.level.c_str(), Inputs(round[r]).c_str(),
                            Outcome(results[r]).c_str());
            }
            if (Won(results[r], round[r])) {
                s.win = round[r];
            }
        }
    }

    int failures = 0;
    for (Subject& s : subjects) {
        if (s.probe.levelBuilt && !s.win) {
            s.faults.push_back("no input of " + std::to_string(2 * s.leftOut.size() + s.heldBack.size()) +
                               " tried wins it");
        }
        const bool ok = s.faults.empty();
        failures += ok ? 0 : 1;
        std::vector<std::string> parts;
        if (s.win) {
            parts.push_back("won by " + Inputs(*s.win));
        }
        if (s.greedy) {
            parts.push_back("greedy play: " + s.greedy->outcome);
        }
        parts.insert(parts.end(), s.faults.begin(), s.faults.end());
        std::printf("%s %s, %s: %s\n", ok ? "ok  " : "FAIL", s.what.c_str(), s.level.c_str(),
                    Join(parts, "; ").c_str());
    }
    std::printf("levelsolve: %zu chunk(s) and level(s) checked, %d failure(s)\n", subjects.size(), failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace levelsolve
