/*
 * Builds the parameters, states and transitions that an Animator plays, checking each entry and
 * turning names into list indices. States and parameters have to be added before the transitions
 * that name them, because AddTransition resolves names at once and refuses unknown ones. A refused
 * entry is logged and leaves the lists unchanged. FromJson feeds the same Add methods in the
 * required order, so data from text passes the same checks; a bad entry is skipped, while text
 * that is not a JSON object gives null.
 */
#include "eng/anim/AnimatorController.h"

#include "ClipJson.h"
#include "eng/anim/Animator.h"
#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

namespace eng {
namespace {

constexpr const char* kChannel = "anim";

const char* TypeName(AnimatorParameterType type)
{
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Animator::ConditionsHold picks the value field by mode without looking further, so a mismatch
// would test a field that the parameter's setter does not write. Floats get no equality test, ints
// take any comparison, and a trigger can only be tested for being set.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type)
{
    const bool logical = mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot;
    switch (type) {
        case AnimatorParameterType::Bool:
            return logical;
        case AnimatorParameterType::Trigger:
            return mode == AnimatorConditionMode::If;
        case AnimatorParameterType::Float:
            return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less;
        case AnimatorParameterType::Int:
            return !logical;
    }
    return false;
}

}  // namespace

int AnimatorController::AddParameter(AnimatorParameter parameter)
{
    if (parameter.name.empty() || FindParameter(parameter.name) >= 0) {
        LogWarning(kChannel, Str("animator controller: parameter \"", parameter.name,
                                 "\" refused (empty or already defined)"));
        return -1;
    }
    // Computed here so that it always matches what Animator::StringToHash gives for the same name;
    // it has to happen before the move below.
    parameter.hash = Animator::StringToHash(parameter.name);
    m_parameters.push_back(std::move(parameter));
    return static_cast<int>(m_parameters.size()) - 1;
}

// This and the next three fill only the fields of their type and return AddParameter's result: the
// new index, or -1 if refused.
int AnimatorController::AddFloat(std::string name, float defaultValue)
{
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Float;
    p.defaultFloat = defaultValue;
    return AddParameter(std::move(p));
}

int AnimatorController::AddInt(std::string name, int defaultValue)
{
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Int;
    p.defaultInt = defaultValue;
    return AddParameter(std::move(p));
}

int AnimatorController::AddBool(std::string name, bool defaultValue)
{
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Bool;
    p.defaultBool = defaultValue;
    return AddParameter(std::move(p));
}

int AnimatorController::AddTrigger(std::string name)
{
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Trigger;
    return AddParameter(std::move(p));
}

int AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed)
{
    if (name.empty() || FindState(name) >= 0) {
        LogWarning(kChannel,
                   Str("animator controller: state \"", name, "\" refused (empty or already defined)"));
        return -1;
    }
    // Speed 0 is accepted and holds the state at its start time, with no events sent. Negative or
    // non-finite speeds become 1 and the state is still added.
    if (!std::isfinite(speed) || speed < 0.0f) {
        LogWarning(kChannel,
                   Str("animator controller: state \"", name, "\" speed ", speed, " replaced by 1"));
        speed = 1.0f;
    }
    m_states.push_back(AnimatorState{std::move(name), std::move(clip), speed});
    // The first state is the default until SetDefaultState names another.
    if (m_defaultState < 0) {
        m_defaultState = 0;
    }
    return static_cast<int>(m_states.size()) - 1;
}

// Everything is checked on a local copy that is appended at the end, so a refusal leaves no
// half-built transition. The order of adding matters, since Animator takes the first one that
// passes.
bool AnimatorController::AddTransition(const AnimatorTransition& transition)
{
    const std::string what =
        Str("animator controller: transition ", transition.from.empty() ? "(any state)" : transition.from,
            " -> ", transition.to);
    ResolvedTransition r{};
    r.from = transition.from.empty() ? -1 : FindState(transition.from);
    r.to = FindState(transition.to);
    // -1 stands both for any state and for a failed lookup; the name tells them apart, as only an
    // empty one means any state.
    if ((r.from < 0 && !transition.from.empty()) || r.to < 0) {
        LogWarning(kChannel, Str(what, " refused: unknown state"));
        return false;
    }
    // An empty condition list counts as holding, so without an exit time the transition would fire
    // at the first chance.
    if (transition.conditions.empty() && !transition.hasExitTime) {
        LogWarning(kChannel, Str(what, " refused: it needs conditions or an exit time"));
        return false;
    }
    for (const AnimatorCondition& c : transition.conditions) {
        const int p = FindParameter(c.parameter);
        if (p < 0) {
            LogWarning(kChannel, Str(what, " refused: unknown parameter \"", c.parameter, "\""));
            return false;
        }
        if (!ModeFits(c.mode, m_parameters[static_cast<std::size_t>(p)].type)) {
            LogWarning(kChannel, Str(what, " refused: the condition on \"", c.parameter, "\" does not fit a ",
                                     TypeName(m_parameters[static_cast<std::size_t>(p)].type), " parameter"));
            return false;
        }
        r.conditions.push_back(ResolvedCondition{p, c.mode, c.threshold});
    }
    r.hasExitTime = transition.hasExitTime;
    // Exit time is in clip lengths, so the fallback 1 means after one full play, and -0.5 becomes
    // 0. A duration of 0 makes Animator cut directly instead of fading.
    r.exitTime = std::isfinite(transition.exitTime) ? std::max(0.0f, transition.exitTime) : 1.0f;
    r.duration = std::isfinite(transition.duration) ? std::max(0.0f, transition.duration) : 0.0f;
    r.canTransitionToSelf = transition.canTransitionToSelf;
    m_transitions.push_back(std::move(r));
    return true;
}

// An unknown name keeps the earlier default. Animators read the default when they get the
// controller or are copied, so a later change does not move one already playing.
bool AnimatorController::SetDefaultState(std::string_view name)
{
    const int s = FindState(name);
    if (s < 0) {
        LogWarning(kChannel, Str("animator controller: default state \"", name, "\" is not a state"));
        return false;
    }
    m_defaultState = s;
    return true;
}

int AnimatorController::FindState(std::string_view name) const
{
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        if (m_states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const
{
    for (std::size_t i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::FindParameter(int hash) const
{
    for (std::size_t i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i].hash == hash) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text,
                                                                 std::string_view origin,
                                                                 const ClipResolver& resolver)
{
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next test catches.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        LogError(kChannel, Str(origin, ": an animator controller must be a JSON object; refused"));
        return nullptr;
    }
    auto controller = std::make_shared<AnimatorController>();
    // A missing key and a value of another type both give an empty string, which the code below
    // treats as not given.
    const auto str = [](const nlohmann::json& o, const char* key) {
        const auto it = o.find(key);
        return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const auto num = [](const nlohmann::json& o, const char* key, float fallback) {
        const auto it = o.find(key);
        return it != o.end() && it->is_number() ? it->get<float>() : fallback;
    };

    if (auto params = root.find("parameters"); params != root.end() && params->is_array()) {
        for (const auto& p : *params) {
            const std::string name = p.is_object() ? str(p, "name") : std::string();
            const std::string type = p.is_object() ? str(p, "type") : std::string();
            const auto def = p.is_object() ? p.find("default") : p.end();
            if (type == "float") {
                controller->AddFloat(name, num(p, "default", 0.0f));
            } else if (type == "int") {
                // The default is read as a float and cut toward zero, so 2.7 becomes 2.
                controller->AddInt(name, static_cast<int>(num(p, "default", 0.0f)));
            } else if (type == "bool") {
                // Only a JSON true counts; the number 1 gives false.
                controller->AddBool(name, def != p.end() && def->is_boolean() && def->get<bool>());
            } else if (type == "trigger") {
                controller->AddTrigger(name);
            } else {
                // Reached for an unknown or missing type. A known type with an empty name goes to
                // AddParameter instead, which refuses it.
                LogWarning(kChannel, Str(origin, ": parameter ", p.dump(),
                                         " needs a name and a type "
                                         "(float, int, bool, trigger); skipped"));
            }
        }
    }

    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
    if (auto inline_ = root.find("clips"); inline_ != root.end() && inline_->is_object()) {
        for (const auto& [name, value] : inline_->items()) {
            // Clips that fail to parse stay out of the map, so a state naming one falls through to
            // the resolver. States that name the same inline clip share one object.
            if (auto clip = ClipFromJson(value, origin, name)) {
                clips[name] = std::make_shared<const AnimationClip>(std::move(*clip));
            }
        }
    }

    if (auto states = root.find("states"); states != root.end() && states->is_array()) {
        for (const auto& s : *states) {
            const std::string name = s.is_object() ? str(s, "name") : std::string();
            if (name.empty()) {
                LogWarning(kChannel, Str(origin, ": state ", s.dump(), " has no name; skipped"));
                continue;
            }
            std::shared_ptr<const AnimationClip> clip;
            if (const std::string clipName = str(s, "clip"); !clipName.empty()) {
                // Inline clips win over the resolver, which is asked only for names not found here
                // and may be unset.
                if (auto it = clips.find(clipName); it != clips.end()) {
                    clip = it->second;
                } else if (resolver) {
                    clip = resolver(clipName);
                }
                if (!clip) {
                    LogWarning(kChannel, Str(origin, ": state ", name, ": clip \"", clipName,
                                             "\" not found; the state animates nothing"));
                }
            }
            // Added even when its clip was not found, so that transitions and the default state
            // can still refer to it.
            controller->AddState(name, std::move(clip), num(s, "speed", 1.0f));
        }
    }
    // Has to follow the states, since the name is looked up at once.
    if (const std::string def = str(root, "defaultState"); !def.empty()) {
        controller->SetDefaultState(def);
    }

    static const std::map<std::string, AnimatorConditionMode, std::less<>> kModes{
        {"if", AnimatorConditionMode::If},           {"ifnot", AnimatorConditionMode::IfNot},
        {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
        {"equals", AnimatorConditionMode::Equals},   {"notequal", AnimatorConditionMode::NotEqual},
    };
    if (auto transitions = root.find("transitions"); transitions != root.end() && transitions->is_array()) {
        for (const auto& t : *transitions) {
            if (!t.is_object()) {
                LogWarning(kChannel, Str(origin, ": transition ", t.dump(), " is not an object; skipped"));
                continue;
            }
            AnimatorTransition tr;
            tr.from = str(t, "from");
            // "*", an empty string and a missing key all mean any state.
            if (tr.from == "*") {
                tr.from.clear();
            }
            tr.to = str(t, "to");
            tr.duration = num(t, "duration", 0.0f);
            // The key's presence alone switches the exit time on; a value that is not a number,
            // such as null, then counts as 1.
            tr.hasExitTime = t.contains("exitTime");
            tr.exitTime = num(t, "exitTime", 1.0f);
            if (auto it = t.find("canTransitionToSelf"); it != t.end() && it->is_boolean()) {
                tr.canTransitionToSelf = it->get<bool>();
            }
            bool ok = true;
            if (auto conds = t.find("conditions"); conds != t.end() && conds->is_array()) {
                for (const auto& c : *conds) {
                    const auto mode = c.is_object() ? kModes.find(str(c, "mode")) : kModes.end();
                    if (mode == kModes.end()) {
                        LogWarning(kChannel, Str(origin, ": condition ", c.dump(), " has no known mode"));
                        // One unreadable condition drops the whole transition: keeping the others
                        // would let it fire in cases the data rules out.
                        ok = false;
                        break;
                    }
                    tr.conditions.push_back(
                        AnimatorCondition{str(c, "parameter"), mode->second, num(c, "threshold", 0.0f)});
                }
            }
            // AddTransition is not called after a bad condition. When it refuses, it logs the
            // reason itself, and this line adds the origin and the entry.
            if (!ok || !controller->AddTransition(tr)) {
                LogWarning(kChannel, Str(origin, ": transition ", t.dump(), " skipped"));
            }
        }
    }
    return controller;
}

}  // namespace eng
