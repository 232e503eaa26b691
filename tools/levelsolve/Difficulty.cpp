#include "Difficulty.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace levelsolve {

namespace {

namespace fs = std::filesystem;
using pbtest::Replay;
using pbtest::ReplayInput;
using pbtest::ReplayResult;
using pbtest::ReplayTarget;

constexpr int kFps = 60;
// Game time after the last input before a play that came to no outcome ends.
constexpr double kSettleSeconds = 15.0;
// The rules (levels from kFirstRuledLevel on).
constexpr int kFirstRuledLevel = 6;
constexpr int kMinToleranceFrames = 12;  // each recorded input may move by 0.2 s either way
constexpr int kMaxFlips = 4;             // outcome changes over the scan of the main input
constexpr double kMinAimSeconds = 0.5;   // between two inputs on different objects
constexpr double kMaxNeighbourJump = 0.40;
constexpr double kMinBonusRate = 0.5;
constexpr int kScanFrames = 30;  // the timing scan covers +-0.5 s

struct Range {
    int first;
    int last;
    double low;
    double high;
    const char* wording;
};
// The curve: the mean random-play win rate over each stretch of the list.
constexpr Range kRanges[] = {
    {6, 15, 0.55, 0.85, "about 70 %"},
    {16, 45, 0.0, 0.40, "at most 40 %"},
    {46, 98, 0.0, 0.20, "at most 20 %"},
};

// A small deterministic generator (splitmix64): the same plays on every machine.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(std::max(1, n))); }

private:
    std::uint64_t m_state;
};

std::uint64_t Hash(const std::string& text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : text) {
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

double Frame(double seconds)
{
    return std::round(seconds * kFps) / kFps;
}

enum class Kind { Recorded, Greedy, GreedyAll, Random, Shift, Sweep, Prefix };

struct PlayRef {
    std::size_t level;
    Kind kind;
    int input = 0;  // Shift, Prefix: the input; Sweep: the sample
    int shift = 0;  // Shift: frames
};

struct Level {
    std::string name;
    int number = 0;  // 1-based place in the built-in list; 0 for a bonus level
    bool bonus = false;
    std::optional<Replay> recorded;
    std::string replayError;
    std::string notes;  // the comment lines of its description, lower case
    ReplayResult probe;
    std::vector<ReplayTarget> pins, presses, drags;
    std::optional<ReplayTarget> startPin;  // behind the cover only

    // Results.
    bool recordedWin = false;
    int recordedStars = 0;
    bool greedyWin = false;
    bool greedyAllWin = false;
    int randomWins = 0;
    int randomPlays = 0;
    std::map<int, std::map<int, bool>> shifts;  // input -> shift (frames) -> win
    int mainInput = -1;
    std::vector<std::pair<double, bool>> sweep;  // pull time -> win
    std::vector<int> pausesLost;                 // inputs a pause before which loses
    std::vector<int> tooQuick;                   // inputs that follow another object too soon

    std::vector<std::string> faults;

    double Rate() const { return randomPlays > 0 ? static_cast<double>(randomWins) / randomPlays : 0.0; }
    bool Ruled() const { return !bonus && number >= kFirstRuledLevel; }
    bool Note(const char* word) const { return notes.find(word) != std::string::npos; }
};

bool Won(const ReplayResult& r)
{
    return r.levelBuilt && r.outcome == "complete" && r.stars >= 1;
}

bool OnObject(const ReplayInput& input)
{
    return input.kind == ReplayInput::Kind::Pull || input.kind == ReplayInput::Kind::Press ||
           input.kind == ReplayInput::Kind::Drag;
}

bool SameObject(const ReplayInput& a, const ReplayInput& b)
{
    if (a.kind == ReplayInput::Kind::Tap || b.kind == ReplayInput::Kind::Tap) {
        return a.kind == b.kind && a.point == b.point;
    }
    return a.target == b.target;
}

std::string Label(const ReplayInput& input)
{
    switch (input.kind) {
        case ReplayInput::Kind::Pull:
            return "pull " + input.target;
        case ReplayInput::Kind::Press:
            return "press " + input.target;
        case ReplayInput::Kind::Drag:
            return "drag " + input.target;
        case ReplayInput::Kind::TapUi:
            return "tap " + input.target;
        case ReplayInput::Kind::Tap:
            break;
    }
    return "tap at a screen point";
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Notes(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::string notes;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] == '#') {
            notes += Lower(line.substr(first + 1)) + "\n";
        }
    }
    return notes;
}

ReplayInput Gesture(double at, ReplayInput::Kind kind, const std::string& target)
{
    ReplayInput input;
    input.at = Frame(at);
    input.kind = kind;
    input.target = target;
    return input;
}

ReplayInput DragOf(double at, const std::string& target, int direction)
{
    static const glm::vec2 kDirections[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    ReplayInput drag = Gesture(at, ReplayInput::Kind::Drag, target);
    drag.by = kDirections[direction % 4] * 3.5f;
    drag.frames = 30;
    return drag;
}

// The recorded win's drag of a handle, if it drags it.
const ReplayInput* RecordedDrag(const Level& level, const std::string& path)
{
    if (!level.recorded) {
        return nullptr;
    }
    for (const ReplayInput& input : level.recorded->inputs) {
        if (input.kind == ReplayInput::Kind::Drag &&
            (input.target == path || path.ends_with("/" + input.target))) {
            return &input;
        }
    }
    return nullptr;
}

void Sort(Replay& replay)
{
    std::stable_sort(replay.inputs.begin(), replay.inputs.end(),
                     [](const ReplayInput& a, const ReplayInput& b) { return a.at < b.at; });
}

// The level's start behind the cover (the start pin, else a tap on the cover)
// at 2 s, and the time from which the other inputs come.
double Start(const Level& level, Replay& replay)
{
    if (!level.probe.tapToStart) {
        return 0.0;
    }
    if (level.startPin) {
        replay.inputs.push_back(Gesture(2.0, ReplayInput::Kind::Pull, level.startPin->path));
    } else {
        replay.inputs.push_back(Gesture(2.0, ReplayInput::Kind::TapUi, "TapStartOverlay"));
    }
    return 2.0;
}

Replay Greedy(const Level& level, bool all, int dragDirection)
{
    Replay replay;
    replay.level = level.name;
    const double start = Start(level, replay);
    // Every pin at once, one second in (behind the cover: with the start).
    const double at = level.probe.tapToStart ? start : 1.0;
    for (const ReplayTarget& pin : level.pins) {
        replay.inputs.push_back(Gesture(at, ReplayInput::Kind::Pull, pin.path));
    }
    if (all) {
        for (const ReplayTarget& press : level.presses) {
            for (int i = 0; i < press.presses; ++i) {
                replay.inputs.push_back(Gesture(at + 0.2 * i, ReplayInput::Kind::Press, press.path));
            }
        }
        for (const ReplayTarget& drag : level.drags) {
            replay.inputs.push_back(DragOf(at, drag.path, dragDirection));
        }
    }
    Sort(replay);
    return replay;
}

// Every pin pulled and every other mechanism used once, in a random order at
// random times: a mechanism pressed (a glass pane broken with its clicks
// 0.25 s apart), a handle dragged as the recorded win drags it (else 3.5
// units in a random direction). Over the `count` plays each target's time
// falls once into each of `count` equal stretches of the 8 s (in a random
// order of its own), so a few plays already spread the times over the whole
// window.
Replay RandomPlay(const Level& level, int index, int count)
{
    Rng rng(Hash(level.name) ^ (0xA24BAED4963EE407ull * static_cast<std::uint64_t>(index + 1)));
    Replay replay;
    replay.level = level.name;
    const double from = Start(level, replay) + 0.5;
    auto when = [&](const std::string& path) {
        Rng order(Hash(level.name + "/" + path));
        std::vector<int> strata(static_cast<std::size_t>(std::max(1, count)));
        for (std::size_t k = 0; k < strata.size(); ++k) {
            strata[k] = static_cast<int>(k);
        }
        for (std::size_t k = strata.size(); k > 1; --k) {
            std::swap(strata[k - 1], strata[static_cast<std::size_t>(order.Below(static_cast<int>(k)))]);
        }
        const int stratum = strata[static_cast<std::size_t>(index) % strata.size()];
        return from + 8.0 * (stratum + rng.Uniform()) / static_cast<double>(strata.size());
    };
    for (const ReplayTarget& pin : level.pins) {
        replay.inputs.push_back(Gesture(when(pin.path), ReplayInput::Kind::Pull, pin.path));
    }
    for (const ReplayTarget& press : level.presses) {
        const double at = when(press.path);
        for (int i = 0; i < press.presses; ++i) {
            replay.inputs.push_back(Gesture(at + 0.25 * i, ReplayInput::Kind::Press, press.path));
        }
    }
    for (const ReplayTarget& drag : level.drags) {
        const double at = when(drag.path);
        ReplayInput input = DragOf(at, drag.path, rng.Below(4));
        if (const ReplayInput* recorded = RecordedDrag(level, drag.path)) {
            input.by = recorded->by;
            input.frames = recorded->frames;
        }
        replay.inputs.push_back(input);
    }
    // A coin pot takes taps anywhere: the recorded taps at random times, and
    // the recorded screen buttons after them as long after the last tap.
    if (level.recorded) {
        double lastTap = -1.0;
        double lastRandomTap = from;
        for (const ReplayInput& input : level.recorded->inputs) {
            if (input.kind == ReplayInput::Kind::Tap) {
                ReplayInput tap = input;
                tap.at = Frame(from + 8.0 * rng.Uniform());
                lastTap = std::max(lastTap, input.at);
                lastRandomTap = std::max(lastRandomTap, tap.at);
                replay.inputs.push_back(tap);
            }
        }
        for (const ReplayInput& input : level.recorded->inputs) {
            if (lastTap >= 0.0 && input.kind == ReplayInput::Kind::TapUi && input.at > lastTap) {
                ReplayInput button = input;
                button.at = Frame(lastRandomTap + input.at - lastTap);
                replay.inputs.push_back(button);
            }
        }
    }
    Sort(replay);
    return replay;
}

std::vector<int> ShiftsOf(bool quick, bool mainInput)
{
    std::vector<int> shifts;
    for (int s = -kScanFrames; s <= kScanFrames; ++s) {
        const bool tolerance = s == -12 || s == -6 || s == 6 || s == 12;
        const bool scan = !quick || (mainInput && s % 10 == 0);
        if (s != 0 && (tolerance || scan)) {
            shifts.push_back(s);
        }
    }
    return shifts;
}

std::vector<double> SweepTimes(bool quick)
{
    if (quick) {
        return {0.5, 1.5, 3.0, 5.0, 8.0, 12.0};
    }
    std::vector<double> times;
    for (int i = 1; i <= 24; ++i) {
        times.push_back(0.5 * i);
    }
    return times;
}

// The input whose timing decides most: the last one on an object.
int MainInput(const Replay& replay)
{
    for (int i = static_cast<int>(replay.inputs.size()) - 1; i >= 0; --i) {
        if (OnObject(replay.inputs[static_cast<std::size_t>(i)])) {
            return i;
        }
    }
    return replay.inputs.empty() ? -1 : static_cast<int>(replay.inputs.size()) - 1;
}

// How far (frames) every input of the scan may move either way and still win.
int Tolerance(const std::map<int, bool>& scan)
{
    int tolerance = 0;
    for (int d = 1; d <= kScanFrames; ++d) {
        bool any = false;
        bool lost = false;
        for (const int s : {-d, d}) {
            if (const auto it = scan.find(s); it != scan.end()) {
                any = true;
                lost = lost || !it->second;
            }
        }
        if (lost) {
            break;
        }
        if (any) {
            tolerance = d;
        }
    }
    return tolerance;
}

int Flips(const std::map<int, bool>& scan, bool recordedWin)
{
    std::map<int, bool> all = scan;
    all[0] = recordedWin;
    int flips = 0;
    std::optional<bool> previous;
    for (const auto& [shift, win] : all) {
        if (previous && *previous != win) {
            ++flips;
        }
        previous = win;
    }
    return flips;
}

int MinTolerance(const Level& level)
{
    int least = kScanFrames;
    for (const auto& [input, scan] : level.shifts) {
        least = std::min(least, Tolerance(scan));
    }
    return level.shifts.empty() ? 0 : least;
}

std::string Seconds(double s)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
}

std::string Percent(double rate)
{
    return std::to_string(static_cast<int>(std::lround(rate * 100.0))) + " %";
}

void Judge(Level& level, const Level* previous)
{
    auto fault = [&](std::string text) { level.faults.push_back(std::move(text)); };
    if (!level.recorded) {
        fault("no recorded win: " + level.replayError);
    } else if (!level.recordedWin) {
        fault("the recorded input does not win");
    }
    // A pause the not-enough-balls rule punishes: for every level.
    for (const int k : level.pausesLost) {
        fault("a pause before input " + std::to_string(k + 1) + " (" +
              Label(level.recorded->inputs[static_cast<std::size_t>(k)]) + ") loses by not enough balls");
    }
    if (level.bonus) {
        if (level.Rate() < kMinBonusRate) {
            fault("a bonus level won by only " + Percent(level.Rate()) + " of random plays");
        }
        return;
    }
    if (!level.Ruled()) {
        return;
    }
    if (level.greedyWin) {
        fault("won by pulling every pin at once");
    } else if (level.greedyAllWin) {
        fault("won by acting on every mechanism at once");
    }
    if (!level.sweep.empty() &&
        std::all_of(level.sweep.begin(), level.sweep.end(), [](const auto& s) { return s.second; })) {
        fault("a single pin or mechanism that wins at every time tried");
    }
    if (level.recorded && level.recordedWin) {
        for (const auto& [input, scan] : level.shifts) {
            const int t = Tolerance(scan);
            if (t < kMinToleranceFrames) {
                fault("input " + std::to_string(input + 1) + " (" +
                      Label(level.recorded->inputs[static_cast<std::size_t>(input)]) +
                      ") wins only when moved by at most " + Seconds(t / static_cast<double>(kFps)) + " s");
            }
        }
        if (level.mainInput >= 0) {
            const int flips = Flips(level.shifts[level.mainInput], level.recordedWin);
            if (flips > kMaxFlips) {
                fault("the outcome flips " + std::to_string(flips) + " times over the scan of input " +
                      std::to_string(level.mainInput + 1));
            }
        }
        if (level.recordedStars < 3) {
            fault("the recorded win gives " + std::to_string(level.recordedStars) + " star(s), not 3");
        }
    }
    if (!level.Note("quick:")) {
        for (const int k : level.tooQuick) {
            fault("inputs " + std::to_string(k) + " and " + std::to_string(k + 1) +
                  " act on different objects less than 0.5 s apart");
        }
    }
    if (previous != nullptr && previous->Ruled()) {
        const double jump = level.Rate() - previous->Rate();
        const bool breather = level.Note("breather") && jump > 0.0;
        if (std::abs(jump) > kMaxNeighbourJump + 1e-9 && !breather) {
            fault("random plays win " + Percent(level.Rate()) + " against " + Percent(previous->Rate()) +
                  " on " + previous->name);
        }
    }
}

void WriteTable(const std::vector<Level>& levels, const MeasureOptions& options,
                const std::vector<std::string>& rangeLines)
{
    std::ofstream out(options.table);
    out << "# Level difficulty\n\n"
        << "Written by `levelsolve --measure` (docs/replays.md): " << options.randomPlays
        << " random plays a level"
        << (options.quick ? ", quick timing scans" : ", timing scans frame by frame")
        << ". Do not edit by hand. The curve: [difficulty.svg](difficulty.svg).\n\n"
        << "| # | Level | Pins / presses / drags | Greedy | Greedy-all | Random wins | Stars | Tolerance | "
           "Flips "
           "| Rules |\n"
        << "|---|---|---|---|---|---|---|---|---|---|\n";
    for (const Level& level : levels) {
        const int tolerance = MinTolerance(level);
        const int flips = level.mainInput >= 0 && level.shifts.count(level.mainInput) != 0
                              ? Flips(level.shifts.at(level.mainInput), level.recordedWin)
                              : 0;
        out << "| " << (level.bonus ? std::string("bonus") : std::to_string(level.number)) << " | "
            << level.name << " | " << level.pins.size() + (level.startPin ? 1 : 0) << " / "
            << level.presses.size() << " / " << level.drags.size() << " | "
            << (level.greedyWin ? "wins" : "-") << " | " << (level.greedyAllWin ? "wins" : "-") << " | "
            << Percent(level.Rate()) << " | "
            << (level.recordedWin ? std::to_string(level.recordedStars) : std::string("lost")) << " | ±"
            << Seconds(tolerance / static_cast<double>(kFps)) << " s | " << flips << " | ";
        if (level.faults.empty()) {
            out << (level.Ruled() || level.bonus ? "met" : "teaching level");
        } else {
            for (std::size_t i = 0; i < level.faults.size(); ++i) {
                out << (i > 0 ? "; " : "") << level.faults[i];
            }
        }
        out << " |\n";
    }
    out << "\n## The curve\n\n";
    for (const std::string& line : rangeLines) {
        out << "- " << line << "\n";
    }
}

void WritePlot(const std::vector<Level>& levels, const fs::path& file)
{
    std::vector<const Level*> listed;
    std::vector<const Level*> bonus;
    for (const Level& level : levels) {
        (level.bonus ? bonus : listed).push_back(&level);
    }
    const int count = static_cast<int>(listed.size() + bonus.size()) + 1;
    const double left = 50, top = 30, width = 860, height = 280;
    auto x = [&](int slot) { return left + width * (slot + 0.5) / std::max(1, count); };
    auto y = [&](double rate) { return top + height * (1.0 - rate); };
    std::ofstream out(file);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"940\" height=\"360\" "
           "font-family=\"sans-serif\" "
           "font-size=\"11\">\n"
        << "<rect width=\"940\" height=\"360\" fill=\"#ffffff\"/>\n"
        << "<text x=\"" << left
        << "\" y=\"18\" font-size=\"13\">Random-play win rate by level (red: won by a "
           "greedy play; right: bonus levels)</text>\n";
    for (int p = 0; p <= 100; p += 20) {
        out << "<line x1=\"" << left << "\" x2=\"" << left + width << "\" y1=\"" << y(p / 100.0) << "\" y2=\""
            << y(p / 100.0) << "\" stroke=\"#dddddd\"/>\n"
            << "<text x=\"" << left - 8 << "\" y=\"" << y(p / 100.0) + 4 << "\" text-anchor=\"end\">" << p
            << " %</text>\n";
    }
    // The bounds of the curve over their stretches.
    for (const Range& range : kRanges) {
        int from = -1, to = -1;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            if (listed[i]->number == range.first)
                from = static_cast<int>(i);
            if (listed[i]->number <= range.last)
                to = static_cast<int>(i);
        }
        if (from < 0 || to < from) {
            continue;
        }
        for (const double bound : {range.low, range.high}) {
            if (bound <= 0.0) {
                continue;
            }
            out << "<line x1=\"" << x(from) << "\" x2=\"" << x(to) << "\" y1=\"" << y(bound) << "\" y2=\""
                << y(bound) << "\" stroke=\"#3070c0\" stroke-dasharray=\"5,3\"/>\n";
        }
    }
    out << "<polyline fill=\"none\" stroke=\"#208040\" stroke-width=\"1.5\" points=\"";
    for (std::size_t i = 0; i < listed.size(); ++i) {
        out << x(static_cast<int>(i)) << "," << y(listed[i]->Rate()) << " ";
    }
    out << "\"/>\n";
    auto dot = [&](int slot, const Level& level) {
        const bool greedy = level.greedyWin || level.greedyAllWin;
        out << "<circle cx=\"" << x(slot) << "\" cy=\"" << y(level.Rate()) << "\" r=\"3\" fill=\""
            << (greedy ? "#d03030" : "#208040") << "\"><title>" << level.name << ": " << Percent(level.Rate())
            << "</title></circle>\n";
    };
    for (std::size_t i = 0; i < listed.size(); ++i) {
        dot(static_cast<int>(i), *listed[i]);
        if (listed[i]->number % 10 == 0 || listed[i]->number == 1) {
            out << "<text x=\"" << x(static_cast<int>(i)) << "\" y=\"" << top + height + 16
                << "\" text-anchor=\"middle\">" << listed[i]->number << "</text>\n";
        }
    }
    for (std::size_t i = 0; i < bonus.size(); ++i) {
        const int slot = static_cast<int>(listed.size() + 1 + i);
        dot(slot, *bonus[i]);
        out << "<text x=\"" << x(slot) << "\" y=\"" << top + height + 16 << "\" text-anchor=\"middle\">B"
            << i + 1 << "</text>\n";
    }
    out << "</svg>\n";
}

// The levels named in the file of shortfalls (one a line, # comments).
std::vector<std::string> ReadShortfalls(const fs::path& file, bool& ok)
{
    std::ifstream in(file);
    ok = static_cast<bool>(in);
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            continue;
        }
        const auto last = line.find_last_not_of(" \t\r");
        names.push_back(line.substr(first, last - first + 1));
    }
    return names;
}

}  // namespace

int Measure(const MeasureOptions& options, const PlayBatch& play)
{
    std::vector<Level> levels;
    const std::vector<std::string> listed = pbtest::ListedLevels();
    auto wanted = [&](const std::string& name) {
        return options.only.empty() ||
               std::find(options.only.begin(), options.only.end(), name) != options.only.end();
    };
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (wanted(listed[i])) {
            levels.push_back({});
            levels.back().name = listed[i];
            levels.back().number = static_cast<int>(i) + 1;
        }
    }
    for (const std::string& name : pbtest::BonusLevels()) {
        if (wanted(name)) {
            levels.push_back({});
            levels.back().name = name;
            levels.back().bonus = true;
        }
    }
    std::vector<Replay> probes;
    for (Level& level : levels) {
        const std::filesystem::path own = options.replayOverrides / (level.name + ".json");
        const bool overridden = !options.replayOverrides.empty() && std::filesystem::exists(own);
        level.recorded =
            Replay::Load(overridden ? own : options.replays / (level.name + ".json"), level.replayError);
        level.notes = Notes(options.sources / (level.name + ".lvl"));
        Replay probe;
        probe.level = level.name;
        probes.push_back(probe);
    }
    std::printf("levelsolve: measuring %zu level(s)\n", levels.size());
    std::fflush(stdout);
    const std::vector<ReplayResult> probed = play(probes, 3.0, true);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        Level& level = levels[i];
        level.probe = probed[i];
        for (const ReplayTarget& t : level.probe.targets) {
            if (t.kind == "startPin" && level.probe.tapToStart) {
                level.startPin = t;
            } else if (t.kind == "pin" || t.kind == "startPin") {
                level.pins.push_back(t);
            } else if (t.kind == "press") {
                level.presses.push_back(t);
            } else {
                level.drags.push_back(t);
            }
        }
    }

    std::vector<Replay> plays;
    std::vector<PlayRef> refs;
    auto add = [&](std::size_t level, Kind kind, Replay replay, int input = 0, int shift = 0) {
        plays.push_back(std::move(replay));
        refs.push_back({level, kind, input, shift});
    };
    for (std::size_t li = 0; li < levels.size(); ++li) {
        const Level& level = levels[li];
        if (!level.probe.levelBuilt) {
            continue;
        }
        add(li, Kind::Greedy, Greedy(level, false, 0));
        for (int d = 0; d < (level.drags.empty() ? 1 : 4); ++d) {
            add(li, Kind::GreedyAll, Greedy(level, true, d));
        }
        for (int r = 0; r < options.randomPlays; ++r) {
            add(li, Kind::Random, RandomPlay(level, r, options.randomPlays));
        }
        if (!level.recorded) {
            continue;
        }
        const Replay& recorded = *level.recorded;
        add(li, Kind::Recorded, recorded);
        const int mainInput = MainInput(recorded);
        for (int i = 0; i < static_cast<int>(recorded.inputs.size()); ++i) {
            for (const int s : ShiftsOf(options.quick, i == mainInput)) {
                Replay moved = recorded;
                moved.inputs[static_cast<std::size_t>(i)].at += static_cast<double>(s) / kFps;
                if (moved.inputs[static_cast<std::size_t>(i)].at < 0.0) {
                    continue;
                }
                Sort(moved);
                add(li, Kind::Shift, moved, i, s);
            }
            // A pause before this input: the inputs before it alone.
            if (i > 0 && !SameObject(recorded.inputs[static_cast<std::size_t>(i)],
                                     recorded.inputs[static_cast<std::size_t>(i - 1)])) {
                Replay prefix = recorded;
                prefix.inputs.resize(static_cast<std::size_t>(i));
                add(li, Kind::Prefix, prefix, i);
            }
        }
        // One pin (or one mechanism) and nothing else: does it win whenever it is pulled?
        const std::size_t targets = level.pins.size() + level.presses.size() + level.drags.size();
        const auto onObjects = std::count_if(recorded.inputs.begin(), recorded.inputs.end(), OnObject);
        if (targets == 1 && onObjects == 1 && !level.probe.tapToStart) {
            const auto at = std::find_if(recorded.inputs.begin(), recorded.inputs.end(), OnObject) -
                            recorded.inputs.begin();
            const std::vector<double> times = SweepTimes(options.quick);
            for (std::size_t t = 0; t < times.size(); ++t) {
                Replay swept = recorded;
                swept.inputs[static_cast<std::size_t>(at)].at = times[t];
                Sort(swept);
                add(li, Kind::Sweep, swept, static_cast<int>(t));
            }
        }
    }
    std::printf("levelsolve: %zu play(s)\n", plays.size());
    std::fflush(stdout);
    const std::vector<ReplayResult> results = play(plays, kSettleSeconds, false);
    for (std::size_t p = 0; p < plays.size(); ++p) {
        Level& level = levels[refs[p].level];
        const ReplayResult& r = results[p];
        const bool win = Won(r);
        if (options.verbose) {
            static const char* const kKindNames[] = {"recorded", "greedy", "greedy-all", "random",
                                                     "shift",    "sweep",  "prefix"};
            std::string inputs;
            for (const ReplayInput& input : plays[p].inputs) {
                inputs += " " + Seconds(input.at) + ":" + Label(input);
            }
            std::printf("  %s %s:%s -> %s, %d star(s)\n", level.name.c_str(),
                        kKindNames[static_cast<int>(refs[p].kind)], inputs.c_str(), r.outcome.c_str(),
                        r.stars);
        }
        switch (refs[p].kind) {
            case Kind::Recorded:
                level.recordedWin = win;
                level.recordedStars = r.stars;
                break;
            case Kind::Greedy:
                level.greedyWin = level.greedyWin || win;
                break;
            case Kind::GreedyAll:
                level.greedyAllWin = level.greedyAllWin || win;
                break;
            case Kind::Random:
                level.randomWins += win ? 1 : 0;
                ++level.randomPlays;
                break;
            case Kind::Shift:
                level.shifts[refs[p].input][refs[p].shift] = win;
                break;
            case Kind::Sweep:
                level.sweep.emplace_back(SweepTimes(options.quick)[static_cast<std::size_t>(refs[p].input)],
                                         win);
                break;
            case Kind::Prefix:
                if (r.outcome == "notEnough") {
                    level.pausesLost.push_back(refs[p].input);
                }
                break;
        }
    }
    for (std::size_t li = 0; li < levels.size(); ++li) {
        Level& level = levels[li];
        if (level.recorded) {
            level.mainInput = MainInput(*level.recorded);
            for (std::size_t k = 1; k < level.recorded->inputs.size(); ++k) {
                const ReplayInput& a = level.recorded->inputs[k - 1];
                const ReplayInput& b = level.recorded->inputs[k];
                if (!SameObject(a, b) && b.at - a.at < kMinAimSeconds - 1e-6) {
                    level.tooQuick.push_back(static_cast<int>(k));
                }
            }
        }
        if (!level.probe.levelBuilt) {
            level.faults.push_back("the level was not set up");
            continue;
        }
        const Level* previous = li > 0 && !levels[li - 1].bonus && levels[li - 1].number == level.number - 1
                                    ? &levels[li - 1]
                                    : nullptr;
        Judge(level, level.bonus ? nullptr : previous);
    }

    // The curve: the mean over each stretch of the levels that meet every
    // other rule; when it is missed, those of them on the wrong side of the
    // bound miss it too (so the judgement does not hang on the list).
    std::vector<std::string> rangeLines;
    for (const Range& range : kRanges) {
        std::vector<Level*> members;
        double sum = 0.0;
        double sumAll = 0.0;
        int all = 0;
        for (Level& level : levels) {
            if (level.bonus || level.number < range.first || level.number > range.last) {
                continue;
            }
            sumAll += level.Rate();
            ++all;
            if (level.faults.empty()) {
                members.push_back(&level);
                sum += level.Rate();
            }
        }
        char line[240];
        if (members.empty()) {
            std::snprintf(
                line, sizeof line,
                "levels %d-%d: mean random win rate %s over all %d level(s); none meets the other rules yet "
                "(wanted %s)",
                range.first, range.last, all > 0 ? Percent(sumAll / all).c_str() : "-", all, range.wording);
            rangeLines.emplace_back(line);
            continue;
        }
        const double mean = sum / static_cast<double>(members.size());
        const bool low = mean < range.low - 1e-9;
        const bool high = mean > range.high + 1e-9;
        std::snprintf(
            line, sizeof line,
            "levels %d-%d: mean random win rate %s over the %zu level(s) that meet the other rules, %s over "
            "all %d (wanted %s)%s",
            range.first, range.last, Percent(mean).c_str(), members.size(), Percent(sumAll / all).c_str(),
            all, range.wording, low || high ? ": missed" : "");
        rangeLines.emplace_back(line);
        for (Level* level : members) {
            if ((high && level->Rate() > range.high + 1e-9) || (low && level->Rate() < range.low - 1e-9)) {
                level->faults.push_back("random plays win " + Percent(level->Rate()) +
                                        ", and the mean of levels " + std::to_string(range.first) + "-" +
                                        std::to_string(range.last) + " is " + Percent(mean) + " (wanted " +
                                        range.wording + ")");
            }
        }
    }
    std::map<int, int> breathersInBlock;
    for (Level& level : levels) {
        if (level.Ruled() && level.Note("breather") && ++breathersInBlock[(level.number - 1) / 10] > 1) {
            level.faults.emplace_back("a second breather within its ten levels");
        }
    }

    // The shortfalls.
    bool listOk = true;
    const std::vector<std::string> shortfalls =
        options.shortfalls.empty() ? std::vector<std::string>{} : ReadShortfalls(options.shortfalls, listOk);
    const std::set<std::string> listedShort(shortfalls.begin(), shortfalls.end());
    int failures = 0;
    for (const Level& level : levels) {
        const bool isShort = listedShort.count(level.name) != 0;
        if (level.faults.empty()) {
            std::printf("%s %s: rules met (random %s)\n", isShort ? "FAIL" : "ok  ", level.name.c_str(),
                        Percent(level.Rate()).c_str());
            if (isShort && !options.shortfalls.empty()) {
                std::printf("     %s meets the rules now: take it off %s\n", level.name.c_str(),
                            options.shortfalls.c_str());
                ++failures;
            }
            continue;
        }
        const bool fail = !isShort && !options.shortfalls.empty();
        std::printf("%s %s:%s\n", fail ? "FAIL" : (isShort ? "SHORT" : "--  "), level.name.c_str(),
                    isShort ? " (a known shortfall)" : "");
        for (const std::string& f : level.faults) {
            std::printf("     %s\n", f.c_str());
        }
        failures += fail ? 1 : 0;
    }
    const std::vector<std::string> bonusLevels = pbtest::BonusLevels();
    for (const std::string& name : shortfalls) {
        const bool known =
            std::any_of(levels.begin(), levels.end(), [&](const Level& l) { return l.name == name; });
        const bool exists = std::find(listed.begin(), listed.end(), name) != listed.end() ||
                            std::find(bonusLevels.begin(), bonusLevels.end(), name) != bonusLevels.end();
        if (!exists) {
            std::printf("FAIL %s lists %s, which is no level\n", options.shortfalls.c_str(), name.c_str());
            ++failures;
        } else if (!known && options.only.empty()) {
            ++failures;
        }
    }
    if (!options.shortfalls.empty() && !listOk) {
        std::printf("FAIL cannot read %s\n", options.shortfalls.c_str());
        ++failures;
    }
    for (const std::string& line : rangeLines) {
        std::printf("%s\n", line.c_str());
    }
    if (!options.table.empty()) {
        WriteTable(levels, options, rangeLines);
        std::printf("levelsolve: wrote %s\n", options.table.c_str());
    }
    if (!options.plot.empty()) {
        WritePlot(levels, options.plot);
        std::printf("levelsolve: wrote %s\n", options.plot.c_str());
    }
    if (!options.shortfalls.empty()) {
        std::printf("levelsolve: %zu level(s) listed as known shortfalls, %d failure(s)\n", shortfalls.size(),
                    failures);
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace levelsolve
