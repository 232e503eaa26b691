#pragma once

#include "eng/anim/AnimationEvent.h"
#include "eng/anim/AnimatorController.h"
#include "eng/core/Signal.h"
#include "eng/scene/Component.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class SceneObject;

enum class AnimatorUpdateMode {
    Normal,        // Time::deltaTime (stops while the time scale is 0)
    UnscaledTime,  // Time::unscaledDeltaTime (menus that animate during a pause)
};

// Plays an AnimatorController's states on this object and its descendants.
// Each Update advances the current state by the frame's time times speed,
// sends the events the playback passed, takes at most one transition and
// applies the sampled values; during a cross-fade float values are blended
// (a value animated by only one of the two states takes that state's value)
// and active flags follow the state being faded to. Main thread only.
// Copies keep the controller, speed, update mode and parameter values and
// start in the default state.
class Animator : public Component {
public:
    ENG_COMPONENT(Animator)
    static void Describe(TypeBuilder<Animator>& t);  // AnimTypes.cpp

    Animator() = default;
    Animator(const Animator& other);
    ~Animator() override = default;

    // The stable hash of a parameter or state name, for the by-hash calls.
    static int StringToHash(std::string_view name);

    // Sets (or clears, with null) the state machine; parameters take their
    // defaults and the default state starts from its beginning.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return m_controller; }
    // The catalogue key of the controller a data file named ("" when set by code).
    std::string controllerKey;

    // Parameters. Unknown names and wrong types are logged and ignored; the
    // getters then return 0 / false.
    void SetFloat(std::string_view name, float value) { SetFloat(FindParam(name), value, name); }
    void SetFloat(int hash, float value) { SetFloat(FindParam(hash), value, {}); }
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value) { SetInteger(FindParam(name), value, name); }
    void SetInteger(int hash, int value) { SetInteger(FindParam(hash), value, {}); }
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value) { SetBool(FindParam(name), value, name); }
    void SetBool(int hash, bool value) { SetBool(FindParam(hash), value, {}); }
    bool GetBool(std::string_view name) const;
    // A trigger stays set until a transition that tests it is taken.
    void SetTrigger(std::string_view name) { SetTriggerValue(FindParam(name), true, name); }
    void SetTrigger(int hash) { SetTriggerValue(FindParam(hash), true, {}); }
    void ResetTrigger(std::string_view name) { SetTriggerValue(FindParam(name), false, name); }
    void ResetTrigger(int hash) { SetTriggerValue(FindParam(hash), false, {}); }
    bool IsTriggerSet(std::string_view name) const;

    // Starts a state at a normalised time (0: from the start, 1: at its end),
    // cancelling any cross-fade, and applies its values at once. Events at or
    // before that time are not sent. False (logged) for an unknown state.
    bool Play(std::string_view stateName, float normalizedTime = 0.0f);
    // Fades from the current state into another over seconds of state time.
    bool CrossFade(std::string_view stateName, float durationSeconds);

    // The current state ("" without a controller). During a cross-fade it is
    // the state being faded out; nextStateName() is the one faded in.
    const std::string& currentStateName() const;
    const std::string& nextStateName() const;
    bool IsInState(std::string_view stateName) const { return currentStateName() == stateName; }
    bool isInTransition() const { return m_next.state >= 0; }
    // Seconds the current state has played (unwrapped) and that over its
    // clip's length (a state with no length reads 1).
    float stateTime() const { return m_current.time; }
    float normalizedTime() const;
    // True once a non-looping current state reached its end and no fade runs.
    bool IsCurrentStateFinished() const;

    float speed() const { return m_speed; }
    // 0 or more (negative values become 0); 0 holds the animation.
    void SetSpeed(float speed);
    AnimatorUpdateMode updateMode() const { return m_updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { m_updateMode = mode; }
    // Holds the playback where it stands (Update advances nothing) apart from
    // the component's own switch, so a caller that pauses an animator for a
    // moment never switches back on one that its owner switched off meanwhile.
    void StopPlayback() { m_playbackStopped = true; }
    void StartPlayback() { m_playbackStopped = false; }
    bool playbackStopped() const { return m_playbackStopped; }

    // Advances by seconds of animation time (before speed) as Update does;
    // for callers that drive an animator themselves.
    void Advance(float seconds);

    // Every event of the playing clips, as it is passed.
    Signal<const AnimationEvent&>& OnEvent() { return m_onEvent; }
    // A state's clip reached its end (once for a non-looping clip, at the end
    // of each loop for a looping one); the argument is the state's name.
    Signal<const std::string&>& OnClipEnd() { return m_onClipEnd; }

    void Update() override;

private:
    struct Playback {
        int state = -1;
        float time = 0.0f;            // seconds since the state started (unwrapped)
        bool startInclusive = false;  // events at the start time are still due
    };
    enum class ChannelKind { Position, Rotation, Scale, Active, Float, Color };
    struct Channel {
        int target = 0;
        ChannelKind kind = ChannelKind::Float;
        int axis = 0;
        std::string_view property;        // points into the shared clip's strings
        const CurveBinding* a = nullptr;  // from the current state
        const CurveBinding* b = nullptr;  // from the next state
        const ColorBinding* colorA = nullptr;
        const ColorBinding* colorB = nullptr;
    };
    struct Target {
        Handle<SceneObject> object;
        glm::vec3 baseEuler{0.0f};  // rotation axes that are not animated keep these
        std::size_t firstReceiver = 0;
        std::size_t receiverCount = 0;
    };

    int FindParam(std::string_view name) const;
    int FindParam(int hash) const;
    void SetFloat(int index, float value, std::string_view name);
    void SetInteger(int index, int value, std::string_view name);
    void SetBool(int index, bool value, std::string_view name);
    void SetTriggerValue(int index, bool value, std::string_view name);
    bool CheckParam(int index, AnimatorParameterType type, std::string_view name, const char* call) const;

    const AnimatorState* StateAt(int index) const;
    float LengthOf(int state) const;
    float NormalizedOf(int state, float time) const;
    void StartState(int state, float normalizedTime, bool clearFade);
    // Advances one playback, sending events and clip ends; false when a
    // listener changed what plays (the caller stops using the old playback).
    bool AdvancePlayback(Playback& playback, float seconds);
    bool SendEvent(const AnimationEvent& event, std::uint64_t serial);
    bool SendClipEnd(int state, std::uint64_t serial);
    bool TryTransitions(float previousNormalized);
    bool ConditionsHold(const AnimatorController::ResolvedTransition& t) const;
    bool ExitTimeReached(const AnimatorController::ResolvedTransition& t, float previousNormalized) const;
    void ResetParameters();
    void RebuildChannels();
    int TargetFor(std::string_view path);
    void AddChannel(int target, ChannelKind kind, int axis, std::string_view property,
                    const CurveBinding* curve, const ColorBinding* color, bool fromNext);
    void Apply();

    struct ParamValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<ParamValue> m_params;
    float m_speed = 1.0f;
    bool m_playbackStopped = false;
    AnimatorUpdateMode m_updateMode = AnimatorUpdateMode::Normal;

    // Runtime state: not copied (a copy rebuilds its own).
    Playback m_current;
    Playback m_next;
    float m_fadeElapsed = 0.0f;
    float m_fadeDuration = 0.0f;
    std::uint64_t m_playSerial = 0;  // bumped whenever what plays changes
    bool m_channelsDirty = true;
    std::vector<Channel> m_channels;
    std::vector<Target> m_targets;
    std::vector<Handle<Component>> m_receivers;
    Signal<const AnimationEvent&> m_onEvent;
    Signal<const std::string&> m_onClipEnd;
};

}  // namespace eng
