/*
 * Reads and writes recorded level plays as JSON, works out at which point of a player's progress a
 * level comes up, and plays the recording through a booted game with scripted touches. PlayReplay
 * ties this together: PlaceOf turns the level name into stored progress, the game boots on that
 * progress, WaitForLevelSetUp runs frames until a map stands, and PlayOnLevel hands over the
 * inputs and gathers the outcome. Times in a replay are seconds, but the play counts frames of
 * 1/60 s, so they are rounded to frames. The clock and the debug switches are process-wide, set
 * before the boot and put back after Stop.
 */
#include "LevelReplay.h"

#include "GameBootScenario.h"

#include "game/core/CoreScenes.h"
#include "game/core/DebugVariables.h"
#include "game/core/GameStateEvents.h"
#include "game/core/GameplayEvents.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/level/BackgroundLoaderModule.h"
#include "game/level/BonusLevels.h"
#include "game/level/CameraModule.h"
#include "game/level/ChunkedLevelDefinition.h"
#include "game/level/LevelCameraView.h"
#include "game/level/LevelsData.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"
#include "game/level/RandomMapGenerator.h"
#include "game/mechanisms/obstacles/GlassBlock.h"
#include "game/mechanisms/pins/PinObject.h"

#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/BeginDragHandler.h"
#include "eng/input/PointerClickHandler.h"
#include "eng/input/PointerDownHandler.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/ScriptedPointer.h"
#include "eng/input/TouchFeed.h"
#include "eng/physics/Collider3D.h"
#include "eng/render/Camera.h"
#include "eng/render/Renderer.h"
#include "eng/scene/Scene.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace pbtest {

namespace {

using Events::GameplayEvents::GameplayEvents;
using Game::Map::MapModule;
using json = nlohmann::ordered_json;

constexpr int kFramesPerSecond = 60;
// The longest the level flow may take to set a level up (game time).
constexpr int kSetUpFrames = 60 * kFramesPerSecond;
// How far past the list's end PlaceOf looks for a composed level.
constexpr int kComposedSearch = 1000;
// After a completion: the level-complete screen has read the stars by then.
constexpr int kAfterCompleteFrames = 3 * kFramesPerSecond;

// One table serves both directions: ReadInput looks for these keys and ToJson writes them. A
// further kind also needs its value read in ReadInput and a case in the switch of PlayOnLevel, or
// it is parsed and then ignored.
struct KindName {
    ReplayInput::Kind kind;
    const char* key;
};
constexpr KindName kKinds[] = {
    {ReplayInput::Kind::Pull, "pull"}, {ReplayInput::Kind::Press, "press"},
    {ReplayInput::Kind::Drag, "drag"}, {ReplayInput::Kind::TapUi, "tapUi"},
    {ReplayInput::Kind::Tap, "tap"},
};

bool ReadVec2(const json& value, glm::vec2& out)
{
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        return false;
    }
    out = glm::vec2(value[0].get<float>(), value[1].get<float>());
    // Checked after the narrowing to float, because a JSON number such as 1e300 is finite as a
    // double but has no finite float. On false, out may already have been overwritten, so callers
    // drop it.
    return std::isfinite(out.x) && std::isfinite(out.y);
}

std::optional<ReplayInput> ReadInput(const json& entry, std::size_t index, std::string& error)
{
    // The index serves the messages alone, giving for example "inputs[2].at must be a number of
    // seconds from 0 to 600". It is the position in the file, before Parse sorts the inputs by
    // time.
    const std::string where = "inputs[" + std::to_string(index) + "]";
    if (!entry.is_object()) {
        error = where + " is not an object";
        return std::nullopt;
    }
    ReplayInput input;
    const auto at = entry.find("at");
    // The order of the tests matters: is_number comes before get, which throws on a value of
    // another type.
    if (at == entry.end() || !at->is_number() || !std::isfinite(at->get<double>()) ||
        at->get<double>() < 0.0 || at->get<double>() > 600.0) {
        error = where + ".at must be a number of seconds from 0 to 600";
        return std::nullopt;
    }
    input.at = at->get<double>();
    // The loop does not stop at the first key it finds. An entry with both "pull" and "tap" ends
    // with a count of 2 and one with neither with 0, and both are refused below; otherwise the
    // later key in the table would silently win.
    int kinds = 0;
    for (const KindName& k : kKinds) {
        const auto it = entry.find(k.key);
        if (it == entry.end()) {
            continue;
        }
        ++kinds;
        input.kind = k.kind;
        if (k.kind == ReplayInput::Kind::Tap) {
            if (!ReadVec2(*it, input.point)) {
                error = where + ".tap must be a screen point [x, y]";
                return std::nullopt;
            }
        } else if (!it->is_string() || it->get<std::string>().empty()) {
            error = where + "." + k.key + " must name an object";
            return std::nullopt;
        } else {
            input.target = it->get<std::string>();
        }
    }
    if (kinds != 1) {
        error = where + " needs exactly one of pull, press, drag, tapUi, tap";
        return std::nullopt;
    }
    // The offset is required for a drag and the frame count is optional, keeping the default of
    // ReplayInput when absent. On the other kinds both keys are ignored rather than refused.
    if (input.kind == ReplayInput::Kind::Drag) {
        const auto by = entry.find("by");
        if (by == entry.end() || !ReadVec2(*by, input.by)) {
            error = where + ".by must be a world offset [x, y]";
            return std::nullopt;
        }
        if (const auto frames = entry.find("frames"); frames != entry.end()) {
            if (!frames->is_number_integer() || frames->get<int>() < 1 || frames->get<int>() > 600) {
                error = where + ".frames must be a whole number from 1 to 600";
                return std::nullopt;
            }
            input.frames = frames->get<int>();
        }
    }
    return input;
}

// The screen point of an object a player would touch: its touch collider's
// centre when it has one (a pin's own, else one on it or below it), else its
// position.
glm::vec3 TouchPoint(const eng::SceneObject& object)
{
    const eng::Collider3D* collider = nullptr;
    if (const auto* pin = object.GetComponent<Game::Mechanisms::PinObject>()) {
        collider = pin->touchCollider.Get();
    }
    if (collider == nullptr) {
        collider = object.GetComponentInChildren<eng::Collider3D>();
    }
    if (collider == nullptr) {
        return object.transform().position();
    }
    // The collider's centre is given in its own local space, so it has to go through the
    // collider's transform, which may belong to a child and not to the object asked about.
    return collider->transform().TransformPoint(collider->center());
}

// What a player sees of a target and reaches for: for a pull, the pin's
// ring; else the object itself when something of it is drawn; else (a handle
// that is only a touch collider) the drawn object beside it nearest its touch
// point, such as a slider's knob.
eng::SceneObject* ShownPart(eng::SceneObject& target, bool pull)
{
    if (pull) {
        if (eng::Transform* ring = target.transform().Find("Ring")) {
            return &ring->gameObject();
        }
    }
    std::vector<eng::Renderer*> own;
    target.GetComponentsInChildren(own);
    eng::Transform* parent = target.transform().parent();
    if (!own.empty() || parent == nullptr) {
        return &target;
    }
    const glm::vec3 touch = TouchPoint(target);
    eng::SceneObject* nearest = &target;
    // Starting from the largest float lets the first drawn sibling win whatever its distance. With
    // no drawn sibling the target itself is returned, so the result is never null.
    float best = std::numeric_limits<float>::max();
    for (eng::Transform* sibling : parent->children()) {
        if (sibling == &target.transform() ||
            sibling->gameObject().GetComponent<eng::Renderer>() == nullptr) {
            continue;
        }
        const glm::vec3 d = sibling->position() - touch;
        // Depth is left out, since what counts is how near the two look in the level's plane. The
        // square root is not needed to compare: offsets of (3, 4) and (1, 2) give 25 and 5, and
        // the second is nearer either way.
        const float distance = d.x * d.x + d.y * d.y;
        if (distance < best) {
            best = distance;
            nearest = &sibling->gameObject();
        }
    }
    return nearest;
}

// A path from the root, as ListTargets writes it, is tried first, so it wins over an object
// elsewhere that merely has that name. The fallback compares the whole text with single object
// names and starts at the root itself; with several objects of one name the first in hierarchy
// order is taken. Null when nothing matches.
eng::SceneObject* FindTarget(eng::SceneObject& root, const std::string& path)
{
    if (eng::Transform* found = root.transform().Find(path)) {
        return &found->gameObject();
    }
    // Else the first object of that name, depth first.
    std::vector<eng::Transform*> stack{&root.transform()};
    while (!stack.empty()) {
        eng::Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject().name() == path) {
            return &t->gameObject();
        }
        const auto& children = t->children();
        // Pushed last to first, because the stack hands back the latest entry first. With children
        // A and B the stack gets B, then A, so A and everything below it is visited before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(*it);
        }
    }
    return nullptr;
}

// Every pin with a drawn ring that takes touches: the pixel the level camera draws the
// ring's centre at (the renderer's projection, not the pointer's view) must
// pick the pin's own touch collider, as a player's tap on the ring would.
std::vector<std::string> PickMismatches(eng::SceneObject& root, const eng::Camera& drawing)
{
    std::vector<std::string> mismatches;
    std::vector<Game::Mechanisms::PinObject*> pins;
    root.GetComponentsInChildren(pins);
    for (Game::Mechanisms::PinObject* pin : pins) {
        const eng::Collider3D* touch = pin->touchCollider.Get();
        eng::Transform* ring = pin->transform().Find("Ring");
        // A pin driven by a mechanism (a button's) has its touch switched off.
        if (touch == nullptr || ring == nullptr || !touch->isActiveAndEnabled()) {
            continue;
        }
        const glm::vec3 screen = drawing.WorldToScreenPoint(ring->position());
        const eng::SceneObject* hit = eng::PointerSystem::Main().PickWorld(glm::vec2(screen.x, screen.y));
        // Compared by object and not by collider: a hit on the object that carries the touch
        // collider is right, while the pin's own object is wrong when the touch collider sits on a
        // child.
        if (hit != &touch->gameObject()) {
            mismatches.push_back(pin->gameObject().name() + "'s ring drawn at (" + std::to_string(screen.x) +
                                 ", " + std::to_string(screen.y) + ") picks " +
                                 (hit != nullptr ? hit->name() : std::string("nothing")));
        }
    }
    return mismatches;
}

// The pins and pressable mechanisms of a level, by path from its root; the
// pin the level chose to start it is "startPin".
std::vector<ReplayTarget> ListTargets(eng::SceneObject& root, const eng::SceneObject* startPin)
{
    std::vector<ReplayTarget> targets;
    struct Entry {
        eng::Transform* t;
        std::string path;
    };
    std::vector<Entry> stack;
    // The walk starts with the root's children, so the paths leave out the root's name and can be
    // put into a replay as they are: FindTarget resolves them from the same root.
    for (auto it = root.transform().children().rbegin(); it != root.transform().children().rend(); ++it) {
        stack.push_back({*it, (*it)->gameObject().name()});
    }
    while (!stack.empty()) {
        Entry e = stack.back();
        stack.pop_back();
        eng::SceneObject& object = e.t->gameObject();
        // An inactive object is not listed, but its children are still pushed and judged by their
        // own state in the hierarchy.
        if (object.activeInHierarchy()) {
            // The order of the tests settles the label when an object carries several components:
            // a pin that also handles clicks is listed as a pin, and a glass block keeps its press
            // count instead of becoming a plain press target. The count is at least 1, so a
            // ClicksToBreak of 0 still asks for one press.
            if (const auto* pin = object.GetComponent<Game::Mechanisms::PinObject>()) {
                targets.push_back({e.path, &object == startPin || pin->isStartPin ? "startPin" : "pin"});
            } else if (const auto* glass = object.GetComponent<Game::Mechanisms::GlassBlock>()) {
                targets.push_back({e.path, "press", std::max(1, glass->ClicksToBreak)});
            } else if (object.GetComponent<eng::PointerClickHandler>() != nullptr ||
                       object.GetComponent<eng::PointerDownHandler>() != nullptr) {
                targets.push_back({e.path, "press"});
            } else if (object.GetComponent<eng::BeginDragHandler>() != nullptr) {
                targets.push_back({e.path, "drag"});
            }
        }
        const auto& children = e.t->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back({*it, e.path + "/" + (*it)->gameObject().name()});
        }
    }
    return targets;
}

}  // namespace

std::optional<Replay> Replay::Parse(const std::string& text, std::string& error)
{
    // With exceptions switched off by the last argument, broken text gives a discarded value,
    // which the next test turns into an error message.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    Replay replay;
    const auto level = document.find("level");
    if (level == document.end() || !level->is_string() || level->get<std::string>().empty()) {
        error = "level must name a level";
        return std::nullopt;
    }
    replay.level = level->get<std::string>();
    const auto inputs = document.find("inputs");
    if (inputs == document.end() || !inputs->is_array()) {
        error = "inputs must be an array";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < inputs->size(); ++i) {
        auto input = ReadInput((*inputs)[i], i, error);
        if (!input) {
            return std::nullopt;
        }
        replay.inputs.push_back(*input);
    }
    if (const auto expect = document.find("expect"); expect != document.end()) {
        if (!expect->is_object()) {
            error = "expect must be an object";
            return std::nullopt;
        }
        if (const auto outcome = expect->find("outcome"); outcome != expect->end()) {
            // A value that is not a string becomes an empty one, which is not among the allowed
            // words, so one test catches both the wrong type and the wrong word.
            const std::string value = outcome->is_string() ? outcome->get<std::string>() : std::string();
            if (value != "complete" && value != "failed" && value != "notEnough" && value != "none") {
                error = "expect.outcome must be complete, failed, notEnough or none";
                return std::nullopt;
            }
            replay.expectOutcome = value;
        }
        if (const auto stars = expect->find("minStars"); stars != expect->end()) {
            if (!stars->is_number_integer() || stars->get<int>() < 0 || stars->get<int>() > 3) {
                error = "expect.minStars must be 0 to 3";
                return std::nullopt;
            }
            replay.expectMinStars = stars->get<int>();
        }
        if (const auto digest = expect->find("digest"); digest != expect->end()) {
            // A digest that is not an object gives two end iterators, so the condition below
            // covers a wrong type and a missing key alike, and its tests stop before an end
            // iterator is read.
            const auto balls = digest->is_object() ? digest->find("ballsInPot") : digest->end();
            const auto frame = digest->is_object() ? digest->find("outcomeFrame") : digest->end();
            if (balls == digest->end() || !balls->is_number_integer() || balls->get<int>() < 0 ||
                frame == digest->end() || !frame->is_number_integer() || frame->get<int>() < -1) {
                error = "expect.digest must hold ballsInPot (0 or more) and outcomeFrame (-1 or more)";
                return std::nullopt;
            }
            replay.expectDigest = ReplayDigest{balls->get<int>(), frame->get<int>()};
        }
    }
    // PlayOnLevel walks the inputs with a single index and takes the last one's time as the end of
    // the input, so they must be in time order. The sort is stable: two inputs with the same time
    // are given in the order the file has them.
    std::stable_sort(replay.inputs.begin(), replay.inputs.end(),
                     [](const ReplayInput& a, const ReplayInput& b) { return a.at < b.at; });
    return replay;
}

std::optional<Replay> Replay::Load(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Parse names the fault and this adds the file in front, so the message tells which of several
    // replays is broken. An empty file is readable and fails here as "not a JSON object".
    auto replay = Parse(text.str(), error);
    if (!replay) {
        error = file.string() + ": " + error;
    }
    return replay;
}

std::string Replay::ToJson() const
{
    json inputsJson = json::array();
    for (const ReplayInput& input : inputs) {
        json entry;
        // Kept to the millisecond, so 1.23456 is written as 1.235. A frame lasts about 16.7 ms, so
        // this moves an input to another frame only when its time lies within half a millisecond
        // of a rounding border; here both values give frame 74.
        entry["at"] = std::round(input.at * 1000.0) / 1000.0;
        for (const KindName& k : kKinds) {
            if (k.kind != input.kind) {
                continue;
            }
            if (input.kind == ReplayInput::Kind::Tap) {
                // A braced list of two numbers becomes a JSON array, the form ReadVec2 expects.
                // The lists of pairs that begin with a string, used for "expect" below, become
                // objects instead.
                entry[k.key] = {input.point.x, input.point.y};
            } else {
                entry[k.key] = input.target;
            }
        }
        if (input.kind == ReplayInput::Kind::Drag) {
            entry["by"] = {input.by.x, input.by.y};
            entry["frames"] = input.frames;
        }
        inputsJson.push_back(entry);
    }
    json document;
    document["level"] = level;
    document["inputs"] = inputsJson;
    document["expect"] = {{"outcome", expectOutcome}, {"minStars", expectMinStars}};
    // The digest is written only when the replay has one, so a replay that was read without it
    // does not gain one by being saved.
    if (expectDigest) {
        document["expect"]["digest"] = {{"ballsInPot", expectDigest->ballsInPot},
                                        {"outcomeFrame", expectDigest->outcomeFrame}};
    }
    return document.dump(1) + "\n";
}

bool ReplayResult::Meets(const Replay& replay) const
{
    // An outcome that matches is not enough: a level whose rings cannot be picked where they are
    // drawn fails the replay too. The digest is not compared here, so a caller that cares about it
    // has to do that itself.
    if (!levelBuilt || outcome != replay.expectOutcome || !pickMismatches.empty()) {
        return false;
    }
    // Stars count for a completed level alone. A replay that expects "failed" is met with 0 stars,
    // even if its minStars says 2.
    return outcome != "complete" || stars >= replay.expectMinStars;
}

std::vector<std::string> ListedLevels()
{
    return Game::Data::LevelsDataBuilder::BuiltIn().levels;
}

ChunkLists BuiltInChunks()
{
    // This is the function's own copy, so moving the three lists out of it leaves the built-in
    // data as it was.
    Game::Data::LevelsData data = Game::Data::LevelsDataBuilder::BuiltIn();
    return {std::move(data.startChunks), std::move(data.midChunks), std::move(data.endChunks)};
}

std::string GeneratedLevelName(int levelNumber)
{
    // PlaceOf searches by calling this for one number after another, so its answer holds only as
    // long as the generator gives the same chunks for the same number each time, here and in the
    // game.
    return Game::LevelModule::LevelBuilding::RandomMapGenerator::GenerateMap(
               Game::Data::LevelsDataBuilder::BuiltIn(), levelNumber)
        .ConstructLevelName();
}

namespace {

// The packaged configuration, as the game reads it at its first start.
Game::Config::LumenoConfig PackagedConfig()
{
    // The file is read again on each call. PlaceOf therefore takes one configuration and uses it
    // for the riddle pages, the bonus rules and the bonus list.
    Game::Config::LumenoConfig config;
    std::ifstream in(std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config" / "game_config.json");
    std::stringstream text;
    text << in.rdbuf();
    config.OverlayFromConfigurationText(text.str());
    return config;
}

}  // namespace

std::vector<std::string> BonusLevels()
{
    return Game::Data::BonusLevelsDataBuilder::BuildBonusLevelsData(PackagedConfig());
}

namespace {

// The packaged riddle pages' level names, page by page (switched on or
// not: the pages are shipped either way); empty when the section is missing.
std::vector<std::vector<std::string>> RiddlePages(const Game::Config::LumenoConfig& config)
{
    std::vector<std::vector<std::string>> pages;
    const auto& section = config.riddleConfig;
    if (!section.HasValue() || !section.value->is_object()) {
        return pages;
    }
    const auto it = section.value->find("pages");
    if (it == section.value->end() || !it->is_array()) {
        return pages;
    }
    for (const nlohmann::json& page : *it) {
        std::vector<std::string> names;
        const auto levels = page.is_object() ? page.find("levels") : page.end();
        if (page.is_object() && levels != page.end() && levels->is_array()) {
            for (const nlohmann::json& name : *levels) {
                // A name that is not a string is kept as an empty one, since its position is the
                // slot number. For the levels "A", 5, "B" the result is "A", "", "B", and B stays
                // in slot 2.
                names.push_back(name.is_string() ? name.get<std::string>() : std::string());
            }
        }
        // A page without a usable level list is still added, empty, because PlaceOf hands the
        // position on as the page index; leaving it out would shift the pages after it by one.
        pages.push_back(std::move(names));
    }
    return pages;
}

}  // namespace

std::vector<std::string> RiddleLevels()
{
    std::vector<std::string> levels;
    for (const auto& page : RiddlePages(PackagedConfig())) {
        for (const std::string& name : page) {
            // Drops the empty placeholders RiddlePages keeps for position, and names that came up
            // on an earlier page, so the levels come out once each in order of first appearance.
            if (!name.empty() && std::find(levels.begin(), levels.end(), name) == levels.end()) {
                levels.push_back(name);
            }
        }
    }
    return levels;
}

std::optional<PlayerPlace> PlaceOf(const std::string& level)
{
    // The places are tried in a fixed order and the first match wins: the built-in list, composed
    // levels, riddle pages, bonus levels. A level that is both listed and on a riddle page is
    // therefore played as a listed one. The index in the list is the stored player level at which
    // it comes up.
    const std::vector<std::string> listed = ListedLevels();
    if (const auto at = std::find(listed.begin(), listed.end(), level); at != listed.end()) {
        return PlayerPlace{static_cast<int>(at - listed.begin()), false};
    }
    if (Game::LevelModule::Data::ChunkedLevelDefinition::TryCreateFromLevelName(level)) {
        // Composed levels begin where the list ends. With 120 listed levels, numbered 0 to 119,
        // the search covers the numbers 120 to 1119, and the first number that generates this name
        // is the player's level.
        const int first = static_cast<int>(listed.size());
        for (int number = first; number < first + kComposedSearch; ++number) {
            if (GeneratedLevelName(number) == level) {
                return PlayerPlace{number, false};
            }
        }
        // The name is a valid composition but no searched number gives it. PlayReplay then boots
        // on a configuration whose list has this level appended, where its index is the old length
        // of the list, 120 in the example above.
        PlayerPlace configured{first, false};
        configured.configured = true;
        return configured;
    }
    const Game::Config::LumenoConfig config = PackagedConfig();
    const std::vector<std::vector<std::string>> riddlePages = RiddlePages(config);
    for (std::size_t page = 0; page < riddlePages.size(); ++page) {
        const auto& names = riddlePages[page];
        if (const auto at = std::find(names.begin(), names.end(), level); at != names.end()) {
            PlayerPlace place;
            // A match means the riddle section has a value, so reading it here is sound. The
            // player is put at the level that unlocks the event, 0 when the key is missing or
            // negative.
            place.userLevel = std::max(0, config.riddleConfig.value->value("unlockLevel", 0));
            place.riddlePage = static_cast<int>(page);
            place.riddleSlot = static_cast<int>(at - names.begin());
            return place;
        }
    }
    const Game::Data::BonusLevelRules rules = Game::Data::BonusLevelRules::FromConfig(config);
    const std::vector<std::string> bonus = Game::Data::BonusLevelsDataBuilder::BuildBonusLevelsData(config);
    // With bonus levels switched off in the packaged configuration the game does not queue them,
    // so no player level leads to this one.
    if (config.bonusLevelsEnabled != 1) {
        return std::nullopt;
    }
    // The first player level at which the queue puts this bonus level first.
    for (int userLevel = 0; userLevel < 10000; ++userLevel) {
        if (!rules.NeedLoadBonusLevel(userLevel)) {
            continue;
        }
        const int index = rules.BonusIndexForUserLevel(userLevel, static_cast<int>(bonus.size()));
        // The sign is tested before the cast, because a negative index would turn into a huge
        // unsigned one and read far outside the list.
        if (index >= 0 && bonus[static_cast<std::size_t>(index)] == level) {
            return PlayerPlace{userLevel, true};
        }
    }
    return std::nullopt;
}

// Returns a map once it is loaded and has its root, or null when maxFrames run out first. Pass the
// map of the level just played as previous to wait for its successor, since the old one may stay
// loaded for some frames; a null handle accepts the first map that is ready. At least one frame
// runs before a map is looked for.
Game::Map::MapModule* WaitForLevelSetUp(GameBootScenario& game,
                                        const eng::Handle<Game::Map::MapModule>& previous, int maxFrames,
                                        bool playFromGreenhouse)
{
    bool playPressed = false;
    for (int frame = 0; frame < maxFrames; ++frame) {
        game.RunFrames(1);
        const eng::Scene* scene = eng::World::Main().activeScene();
        if (playFromGreenhouse && !playPressed && scene != nullptr &&
            scene->name() == Core::CoreScenes::GallerySceneName) {
            // What the greenhouse's play button does.
            playPressed = true;
            Events::GameStateEvents::GameStateEvents::SendEnterGameplayStateEvent();
        }
        MapModule* map = MapModule::Instance();
        if (map != nullptr && map != previous.Get() && map->IsMapLoaded() && map->LevelRoot() != nullptr) {
            return map;
        }
    }
    return nullptr;
}

ReplayResult PlayOnLevel(GameBootScenario& game, eng::ScriptedPointer& pointer, Game::Map::MapModule& map,
                         const Replay& replay, double settleSeconds, bool probe,
                         const std::function<void(int frame)>& onFrame, const ScreenLocator& locate,
                         const std::function<void(int frame)>& onInputsGiven)
{
    ReplayResult result;
    result.builtLevel = map.TryGetLoadedLevelName();
    // A level whose end leaves the gameplay scene (a riddle goes back to its
    // page) destroys the map module before the play ends: read it by handle.
    const eng::Handle<MapModule> liveMap(&map);
    // Refreshed on every pass while the map lives. When the end of a level destroys the map, the
    // last reading remains for the digest.
    int ballsInPot = 0;
    if (result.builtLevel == Game::LevelModule::Data::ChunkedLevelDefinition::Prefix) {
        // A composed level carries the prefix as its name and the chunks apart.
        const std::string chunks = map.TryGetLoadedLevelChunks();
        // Rebuilds the full name from the chunk list, which is joined by ", ". For "A, B" the
        // first pass takes "A" and moves on to position 3; the second finds no comma, takes the
        // rest, "B", and moves past the end. The result is the prefix followed by separator and A,
        // then separator and B, the form a replay names it by.
        std::size_t from = 0;
        while (from <= chunks.size()) {
            const std::size_t comma = std::min(chunks.find(", ", from), chunks.size());
            result.builtLevel += Game::LevelModule::Data::ChunkedLevelDefinition::Separator +
                                 chunks.substr(from, comma - from);
            from = comma + 2;
        }
    }
    result.levelBuilt = result.builtLevel == replay.level;
    // Another level would make every input meaningless, so the play stops here, before there are
    // subscriptions to take back.
    if (!result.levelBuilt) {
        result.problems.push_back("the game set up " + result.builtLevel + " instead");
        return result;
    }
    eng::SceneObject* root = map.LevelRoot();
    if (probe) {
        result.targets = ListTargets(*root, map.StartPin());
    }
    std::vector<std::string> outcomes;
    // The handlers write into a local vector by reference, so the three subscriptions must be gone
    // before the function returns. Nothing between here and the end returns early, and a new exit
    // would have to unsubscribe as well.
    const std::uint64_t subscriptions[] = {
        GameplayEvents::OnLevelComplete().Subscribe([&] { outcomes.emplace_back("complete"); }),
        GameplayEvents::OnLevelFailed().Subscribe([&] { outcomes.emplace_back("failed"); }),
        GameplayEvents::OnNotEnoughBalls().Subscribe([&] { outcomes.emplace_back("notEnough"); }),
    };
    // Seconds become whole frames by rounding: a last input at 2.51 s falls on frame 151, and 10 s
    // of settling put the end at frame 751. A replay without inputs just runs for the settling
    // time.
    const int lastInputFrame =
        replay.inputs.empty() ? 0 : static_cast<int>(std::lround(replay.inputs.back().at * kFramesPerSecond));
    const int endFrame = lastInputFrame + static_cast<int>(std::lround(settleSeconds * kFramesPerSecond));
    std::size_t next = 0;
    int completeAt = -1;
    int frame = 0;
    // A pass looks at the state left by the previous game frame, hands over the inputs that are
    // due, checks for an end and then runs one game frame. Whatever the game raises in the frame
    // run by pass 99 is therefore seen in pass 100.
    for (; frame <= endFrame; ++frame) {
        if (frame == kFramesPerSecond * 2) {
            result.tapToStart = map.IsActive();
        }
        if (frame == 1) {
            // The level camera has drawn the level once and set the pointer's view.
            const Core::MainCamera::CameraModule* cameraModule = map.Camera();
            const eng::Camera* drawing = cameraModule != nullptr ? cameraModule->camera() : nullptr;
            if (drawing == nullptr) {
                result.pickMismatches.emplace_back("the level has no camera");
            } else {
                result.pickMismatches = PickMismatches(*root, *drawing);
            }
        }
        // Runs before this frame's inputs, while onInputsGiven runs after them; both come before
        // the game frame that reacts to those inputs. In the pass that ends the play only this one
        // is called.
        if (onFrame) {
            onFrame(frame);
        }
        // A loop and not a single test, since several inputs may round to the same frame: 1.49 s
        // and 1.48 s both give frame 89. The rounding must be the one used for lastInputFrame, or
        // the last input could fall behind the end.
        while (next < replay.inputs.size() &&
               std::lround(replay.inputs[next].at * kFramesPerSecond) <= frame) {
            const ReplayInput& input = replay.inputs[next++];
            // Looked up for each input and not kept over the play, so a touch is projected with
            // the view in force at that moment.
            const eng::CameraView* camera = Game::Map::LevelCameraView::Current();
            switch (input.kind) {
                case ReplayInput::Kind::Tap:
                    pointer.Tap(input.point);
                    break;
                case ReplayInput::Kind::TapUi: {
                    eng::RectTransform* element = eng::UiInspector::Find(input.target);
                    // A missing target is noted and the play goes on with the next input. The
                    // break leaves the switch and not the loop over the inputs, here as in the
                    // cases below.
                    if (element == nullptr) {
                        result.problems.push_back("no screen element " + input.target + " at " +
                                                  std::to_string(input.at) + " s");
                        break;
                    }
                    const eng::UiElementState state = eng::UiInspector::Inspect(*element);
                    const eng::Rect rect = state.screenRect;
                    eng::LogInfo("replay", eng::Str("at ", input.at, " s: screen element ", input.target,
                                                    state.interactable ? " (takes presses)"
                                                                       : " (takes no presses yet)"));
                    // The tap goes to the middle of the element even when it takes no presses yet:
                    // the state is only logged, and the game decides what the touch does, as for a
                    // player.
                    pointer.Tap(glm::vec2(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f));
                    break;
                }
                case ReplayInput::Kind::Pull:
                case ReplayInput::Kind::Press:
                case ReplayInput::Kind::Drag: {
                    eng::SceneObject* target = FindTarget(*root, input.target);
                    if (target == nullptr || camera == nullptr) {
                        result.problems.push_back("no object " + input.target + " at " +
                                                  std::to_string(input.at) + " s");
                        break;
                    }
                    const glm::vec3 from = TouchPoint(*target);
                    if (locate) {
                        // Aim by the picture: the pin's ring, or the object itself.
                        eng::SceneObject* shown = ShownPart(*target, input.kind == ReplayInput::Kind::Pull);
                        const std::optional<glm::vec2> seen = locate(*shown);
                        if (!seen) {
                            result.problems.push_back(input.target + " is not to be seen at " +
                                                      std::to_string(input.at) + " s");
                            break;
                        }
                        eng::LogInfo("replay", eng::Str("at ", input.at, " s: ", input.target, " seen at (",
                                                        seen->x, ", ", seen->y, ")"));
                        if (input.kind == ReplayInput::Kind::Drag) {
                            // The offset of a drag is in world units but the start is a pixel in
                            // the picture, so the offset is projected as the difference of two
                            // points. If the touch point lands at (400, 300) and the shifted one
                            // at (460, 300), the drag goes 60 pixels to the right of where the
                            // object was seen.
                            const glm::vec3 a = camera->WorldToScreenPoint(from);
                            const glm::vec3 b = camera->WorldToScreenPoint(from + glm::vec3(input.by, 0.0f));
                            pointer.Drag(*seen, *seen + glm::vec2(b.x - a.x, b.y - a.y), input.frames);
                        } else {
                            pointer.Tap(*seen);
                        }
                        break;
                    }
                    const glm::vec3 screen = camera->WorldToScreenPoint(from);
                    // Picked for the log alone. The touch is sent whatever lies under it, so a pin
                    // covered by something else behaves as it would under a finger, and the log
                    // tells what was in the way.
                    const eng::SceneObject* hit =
                        eng::PointerSystem::Main().Pick(glm::vec2(screen.x, screen.y));
                    eng::LogInfo("replay", eng::Str("at ", input.at, " s: ", input.target, " at screen (",
                                                    screen.x, ", ", screen.y, ") under the pointer: ",
                                                    hit != nullptr ? hit->name() : std::string("nothing")));
                    if (input.kind == ReplayInput::Kind::Drag) {
                        pointer.DragWorld(*camera, from, from + glm::vec3(input.by, 0.0f), input.frames);
                    } else {
                        pointer.TapWorld(*camera, from);
                    }
                    break;
                }
            }
        }
        // The first event decides, and later ones do not change it. A failure or a lack of balls
        // ends the play at once, while a completion lets it run on for 180 frames so that the
        // stars are there to be read.
        if (!outcomes.empty() && outcomes.front() != "complete") {
            break;
        }
        if (!outcomes.empty() && completeAt < 0) {
            completeAt = frame;
        }
        if (completeAt >= 0 && frame - completeAt >= kAfterCompleteFrames) {
            break;
        }
        if (onInputsGiven) {
            onInputsGiven(frame);
        }
        if (MapModule* live = liveMap.Get()) {
            ballsInPot = live->LevelCompleteController().CompleteCounter();
        }
        game.RunFrames(1);
    }
    // The loop reads the counter before each game frame, so what the last frame added is picked up
    // here, provided the map is still alive.
    if (MapModule* live = liveMap.Get()) {
        ballsInPot = live->LevelCompleteController().CompleteCounter();
    }
    // For a completed level this is the time of the completion, without the frames run after it: a
    // completion seen at frame 600 gives 10 s and not 13. When the play runs out without an
    // outcome, frame is endFrame + 1, the number of frames that were run.
    result.seconds = static_cast<double>(completeAt >= 0 ? completeAt : frame) / kFramesPerSecond;
    if (!outcomes.empty()) {
        result.outcome = outcomes.front();
    }
    // The star count is a static of MapTools that is not tied to this play, so it is taken only
    // after a completion and is 0 otherwise.
    result.stars = result.outcome == "complete" ? Game::Map::MapTools::StarsAmount : 0;
    result.digest.ballsInPot = ballsInPot;
    // Without an outcome the frame keeps the default of ReplayDigest.
    if (!outcomes.empty()) {
        result.digest.outcomeFrame = completeAt >= 0 ? completeAt : frame;
    }
    // The indexes follow the order of the subscriptions array above; each id belongs to the event
    // it came from.
    GameplayEvents::OnLevelComplete().Unsubscribe(subscriptions[0]);
    GameplayEvents::OnLevelFailed().Unsubscribe(subscriptions[1]);
    GameplayEvents::OnNotEnoughBalls().Unsubscribe(subscriptions[2]);
    return result;
}

namespace {

// What the riddle page's play button does for a slot: the slot becomes the
// page's current level, the loader puts the slot's level at the head of the
// queue and the gameplay scene reloads on it. Returns the map once the
// riddle level is set up; null (with the problem noted) when it is not.
Game::Map::MapModule* StartRiddleLevel(GameBootScenario& game, int slot, ReplayResult& result)
{
    auto* loader = Core::Modules::BackgroundLoaderModule();
    if (loader == nullptr) {
        result.problems.emplace_back("the game has no level loader for the riddle level");
        return nullptr;
    }
    // Stored before the loader is asked, so the slot is already the current one when the reload
    // that follows reads it.
    eng::SettingsStore::Main().SetInt("RiddleLevelIndex", slot);
    // The callbacks just send the reload or set this flag; the waiting is done below, since
    // loading goes on while frames run. A failure ends the wait early instead of using up the 60
    // s.
    bool failed = false;
    loader->SetRiddleLevel(
        slot,
        [](const Game::LevelModule::Data::LoadedLevelInfo&) {
            Events::GameStateEvents::GameStateEvents::SendReloadStateEvent();
        },
        [&failed] { failed = true; });
    for (int frame = 0; frame < kSetUpFrames && !failed; ++frame) {
        game.RunFrames(1);
        MapModule* map = MapModule::Instance();
        // The level type is what tells the new map from the old one: an ordinary level was set up
        // before this call, and its map is loaded and has a root as well until the scene reloads.
        if (map != nullptr && map->IsMapLoaded() && map->LevelRoot() != nullptr &&
            map->CurrentLevelType() == Game::LevelModule::Data::LevelType::Riddle) {
            return map;
        }
    }
    result.problems.emplace_back(failed ? "the riddle level did not load"
                                        : "no riddle level was set up within 60 s");
    return nullptr;
}

// A copy of the packaged configuration whose level list is the built-in one
// followed by `level`; false when it cannot be written.
bool WriteConfigEndingIn(const std::filesystem::path& folder, const std::string& level)
{
    namespace fs = std::filesystem;
    const fs::path packaged = fs::path(PINBLOOM_ASSETS_DIR) / "config";
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Overwriting lets a data folder be used for a second play, where the copy from the first is
    // still in place.
    fs::copy(packaged, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        return false;
    }
    std::ifstream in(packaged / "game_config.json");
    // Read from the packaged file and not from the copy, so the result does not depend on what an
    // earlier play wrote into the folder. The ordered type keeps the keys in their original order.
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document["game_config"].is_object()) {
        return false;
    }
    // The level has to come last: its index is then the length of the built-in list, which is the
    // player level PlaceOf returns for it. The levels section of the configuration is replaced as
    // a whole.
    nlohmann::ordered_json levels = ListedLevels();
    levels.push_back(level);
    document["game_config"]["levels"] = {{"levels", levels}};
    std::ofstream out(folder / "game_config.json", std::ios::trunc);
    out << document.dump(1) << "\n";
    return static_cast<bool>(out);
}

}  // namespace

ReplayResult PlayReplay(const Replay& replay, const PlayOptions& options)
{
    ReplayResult result;
    eng::Log::SetStderrEnabled(options.log);
    eng::Time::Reset();
    const std::optional<PlayerPlace> place = PlaceOf(replay.level);
    if (!place) {
        result.problems.push_back(
            replay.level + " is neither in the built-in level list, the bonus list nor the riddle pages");
        return result;
    }
    const int userLevel = place->userLevel;
    const bool bonus = place->bonus;
    const PlayerPlace riddlePlace = *place;
    // An empty path makes GameBootScenario take the shipped configuration; only a level that had
    // to be added to the list gets a folder of its own, inside the data folder of the play.
    const std::filesystem::path configFolder =
        place->configured ? options.dataFolder / "packaged-config" : std::filesystem::path();
    if (place->configured && !WriteConfigEndingIn(configFolder, replay.level)) {
        result.problems.push_back("cannot write a configuration that lists " + replay.level);
        return result;
    }

    // A play is the same whenever it runs: the game sees one fixed wall-clock
    // instant (the daily and hourly parts of the boot read it).
    eng::ManualClock clock(eng::FromUnixSeconds(kReplayUnixSeconds));
    // The engine keeps a pointer to this local clock, so it has to be taken back before the
    // function returns, and after Stop, as the game may read the time until then.
    eng::Clock::SetCurrent(&clock);
    eng::ScriptedPointer pointer(eng::TouchFeed::Main());
    GameBootScenario::Options boot;
    boot.dataFolder = options.dataFolder;
    boot.window = options.screen != nullptr;
    boot.screen = options.screen;
    boot.packagedConfigFolder = configFolder;
    // Called at the start of each game frame, so the touches PlayOnLevel queues in a pass reach
    // the game in the frame run at the end of that pass. The pointer is declared before the game
    // and so outlives it.
    boot.beforeFrame = [&pointer] { pointer.Advance(); };
    boot.beforeBoot = [userLevel, bonus, riddlePlace] {
        // A player who has finished the levels before this one. For a listed
        // level the bonus level of this number counts as played, so the
        // queue starts with the level itself; for a bonus level it does not,
        // so the queue starts with it.
        eng::SettingsStore::Main().SetInt("UserLevel", userLevel);
        if (!bonus) {
            eng::SettingsStore::Main().SetInt("LastBonusLevel", userLevel);
        }
        if (riddlePlace.riddle()) {
            // On the riddle level's page.
            eng::SettingsStore::Main().SetInt("RiddlePageIndex", riddlePlace.riddlePage);
        }
    };
    Core::Debug::DebugVariables::IsDisableAds = true;
    Core::Debug::DebugVariables::IsDisableOffers = true;
    GameBootScenario game(boot);
    if (!game.Start()) {
        result.problems.emplace_back("the game did not start");
    } else if (MapModule* map = WaitForLevelSetUp(game, nullptr, kSetUpFrames, true)) {
        // A riddle level cannot be reached by booting alone. The game first sets up the player's
        // ordinary level, and then the riddle level takes its place.
        if (riddlePlace.riddle()) {
            map = StartRiddleLevel(game, riddlePlace.riddleSlot, result);
        }
        if (map != nullptr) {
            // Replaces the whole result, which loses nothing: StartRiddleLevel notes a problem
            // only when it returns null, and then this is not reached.
            result = PlayOnLevel(game, pointer, *map, replay, options.settleSeconds, options.probe,
                                 options.onFrame, {}, options.onInputsGiven);
        }
    } else {
        result.problems.emplace_back("no level was set up within 60 s");
    }
    // Every path after the clock was set comes through here, including a game that did not start,
    // so the global switches and the clock do not leak into the next play. The earlier returns lie
    // before anything that needs this.
    game.Stop();
    Core::Debug::DebugVariables::Reset();
    eng::Clock::SetCurrent(nullptr);
    return result;
}

}  // namespace pbtest
