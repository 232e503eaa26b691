#pragma once

#include "eng/anim/AnimationClip.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int hash = 0;  // Animator::StringToHash(name)
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// If / IfNot test a bool or a set trigger; the others compare a float or int
// parameter with the threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be null: a state that animates nothing
    float speed = 1.0f;                         // multiplies the animator's speed; 0 or more
};

// A move from one state (or from any state, with an empty "from") to another
// when every condition holds and, with an exit time, once the source state's
// normalised time (1 = the clip's end) reaches exitTime; for a looping clip
// the exit time is met again in every loop. Duration is seconds of cross-fade
// (0: instant). A transition needs conditions or an exit time. Triggers its
// conditions test are consumed when it is taken.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
    // Only for transitions from any state: also taken when already in "to".
    bool canTransitionToSelf = false;
};

// The shared, immutable-once-used description of a state machine:
// parameters, states (the first added is the default unless set), and
// transitions. Build it fully (parameters, then states, then transitions)
// before giving it to animators; several animators may share one.
//
// JSON form:
//   {
//     "parameters": [{"name": "grow", "type": "trigger"},
//                    {"name": "level", "type": "int", "default": 2}],
//     "clips": {"Idle": {<clip, see AnimationClip>}, "Grow": {...}},
//     "states": [{"name": "Idle", "clip": "Idle", "speed": 1}, {"name": "Grow", "clip": "Grow"}],
//     "defaultState": "Idle",
//     "transitions": [{"from": "Idle", "to": "Grow", "duration": 0.1, "exitTime": 0.5,
//                      "conditions": [{"parameter": "grow", "mode": "if"}]},
//                     {"from": "*", "to": "Idle", "conditions": [
//                        {"parameter": "level", "mode": "less", "threshold": 1}]}]
//   }
// Types are "float", "int", "bool", "trigger"; modes "if", "ifnot",
// "greater", "less", "equals", "notequal"; "from" "*" or absent means any
// state; "exitTime" present means hasExitTime. A state's clip is looked up
// in "clips" first, then through the resolver given to FromJson.
class AnimatorController {
public:
    struct ResolvedCondition {
        int parameter;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct ResolvedTransition {
        int from;  // -1: any state
        int to;
        std::vector<ResolvedCondition> conditions;
        bool hasExitTime;
        float exitTime;
        float duration;
        bool canTransitionToSelf;
    };

    // Each returns the new index, or -1 (logged) for an empty or duplicate name.
    int AddParameter(AnimatorParameter parameter);
    int AddFloat(std::string name, float defaultValue = 0.0f);
    int AddInt(std::string name, int defaultValue = 0);
    int AddBool(std::string name, bool defaultValue = false);
    int AddTrigger(std::string name);
    int AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
    // False (logged, nothing added) for unknown states or parameters, a
    // condition that does not fit its parameter's type, or no condition and
    // no exit time.
    bool AddTransition(const AnimatorTransition& transition);
    bool SetDefaultState(std::string_view name);

    const std::vector<AnimatorParameter>& parameters() const { return m_parameters; }
    const std::vector<AnimatorState>& states() const { return m_states; }
    const std::vector<ResolvedTransition>& transitions() const { return m_transitions; }
    int defaultState() const { return m_defaultState; }  // -1 without states
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    int FindParameter(int hash) const;

    using ClipResolver = std::function<std::shared_ptr<const AnimationClip>(std::string_view name)>;
    // Null (logged) when the text is not a JSON object; bad entries are
    // skipped with a log line.
    static std::shared_ptr<AnimatorController> FromJson(std::string_view text, std::string_view origin,
                                                        const ClipResolver& resolver = {});

private:
    std::vector<AnimatorParameter> m_parameters;
    std::vector<AnimatorState> m_states;
    std::vector<ResolvedTransition> m_transitions;
    int m_defaultState = -1;
};

}  // namespace eng
