/*
 * Plays an animator controller on a scene object. An update moves clip time forward, sends the
 * events it passes, continues a fade or looks for a transition, then writes the sampled curves to
 * the animated objects. m_current holds what plays and m_next what is fading in. m_playSerial goes
 * up whenever either is replaced, so a step can notice that a listener has interfered and stop.
 * m_channels lists the curves of both clips; changes mark it dirty, and it has to be rebuilt
 * before Apply reads it.
 */
#include "eng/anim/Animator.h"

#include "eng/anim/AnimatedPropertyTarget.h"
#include "eng/anim/AnimationEventReceiver.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {
namespace {

constexpr const char* kChannel = "anim";
constexpr int kMaxLoopsPerStep = 16;  // a huge step sends the events of its last loops only

const std::string kEmpty;

float Lerp(float a, float b, float w)
{
    return a + (b - a) * w;
}

float Eval(const CurveBinding& binding, float time)
{
    return EvaluateWrapped(binding.curve, time, binding.preWrap, binding.postWrap);
}

// A channel without keys counts as 1, so a binding with keys in one channel yields 1 in the other
// three.
glm::vec4 EvalColor(const ColorBinding& binding, float time)
{
    glm::vec4 c{1.0f};
    for (int i = 0; i < 4; ++i) {
        const AnimationCurve& curve = binding.channels[static_cast<std::size_t>(i)];
        c[i] = curve.empty() ? 1.0f : curve.Evaluate(time);
    }
    return c;
}

}  // namespace

// A copy takes the parameter values and speed but not the playback position: it starts again at
// the default state. StartState only marks the channels dirty, so the copy binds to its own
// objects at its first Play or Advance.
Animator::Animator(const Animator& other)
    : Component(other),
      controllerKey(other.controllerKey),
      m_controller(other.m_controller),
      m_params(other.m_params),
      m_speed(other.m_speed),
      m_updateMode(other.m_updateMode)
{
    if (m_controller && m_controller->defaultState() >= 0) {
        StartState(m_controller->defaultState(), 0.0f, true);
    }
}

// AnimatorController::AddParameter fills the parameter hashes through this same function, so
// lookups by hash match. The multiplication relies on unsigned wrap-around modulo 2^32.
int Animator::StringToHash(std::string_view name)
{
    std::uint32_t h = 2166136261u;  // 32-bit FNV-1a
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(static_cast<std::int32_t>(h));
}

// Channels are emptied at once because they hold raw pointers into clips that the old controller
// may have been the last to keep alive. The serial goes up even without a default state, so a step
// that is sending events stops.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    m_controller = std::move(controller);
    ResetParameters();
    m_current = {};
    m_next = {};
    ++m_playSerial;
    m_channelsDirty = true;
    m_channels.clear();
    m_targets.clear();
    m_receivers.clear();
    if (m_controller && m_controller->defaultState() >= 0) {
        StartState(m_controller->defaultState(), 0.0f, true);
    }
}

// Runs parallel to the controller's parameter list: one index means the same parameter in both,
// and transition conditions rely on that. With no controller the list is empty.
void Animator::ResetParameters()
{
    m_params.clear();
    if (!m_controller) {
        return;
    }
    for (const AnimatorParameter& p : m_controller->parameters()) {
        m_params.push_back(ParamValue{p.defaultFloat, p.defaultInt, p.defaultBool});
    }
}

// --- parameters -------------------------------------------------------------

int Animator::FindParam(std::string_view name) const
{
    return m_controller ? m_controller->FindParameter(name) : -1;
}

int Animator::FindParam(int hash) const
{
    return m_controller ? m_controller->FindParameter(hash) : -1;
}

// The range test comes first: a failed lookup arrives as -1, and an index inside m_params implies
// that m_controller is set. A wrong type is refused, not converted, so SetFloat on an int
// parameter changes nothing.
bool Animator::CheckParam(int index, AnimatorParameterType type, std::string_view name,
                          const char* call) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_params.size()) {
        LogWarning(kChannel, Str("animator: ", call, " of unknown parameter ",
                                 name.empty() ? std::string_view("(by hash)") : name));
        return false;
    }
    const AnimatorParameter& p = m_controller->parameters()[static_cast<std::size_t>(index)];
    if (p.type != type) {
        LogWarning(kChannel, Str("animator: ", call, " on parameter ", p.name, " of another type; ignored"));
        return false;
    }
    return true;
}

void Animator::SetFloat(int index, float value, std::string_view name)
{
    if (CheckParam(index, AnimatorParameterType::Float, name, "SetFloat")) {
        m_params[static_cast<std::size_t>(index)].f = value;
    }
}

void Animator::SetInteger(int index, int value, std::string_view name)
{
    if (CheckParam(index, AnimatorParameterType::Int, name, "SetInteger")) {
        m_params[static_cast<std::size_t>(index)].i = value;
    }
}

void Animator::SetBool(int index, bool value, std::string_view name)
{
    if (CheckParam(index, AnimatorParameterType::Bool, name, "SetBool")) {
        m_params[static_cast<std::size_t>(index)].b = value;
    }
}

// A trigger shares the b field with bools, but TryTransitions clears it when it takes a transition
// that tests it. Until then it stays set across updates.
void Animator::SetTriggerValue(int index, bool value, std::string_view name)
{
    if (CheckParam(index, AnimatorParameterType::Trigger, name, value ? "SetTrigger" : "ResetTrigger")) {
        m_params[static_cast<std::size_t>(index)].b = value;
    }
}

float Animator::GetFloat(std::string_view name) const
{
    const int i = FindParam(name);
    return CheckParam(i, AnimatorParameterType::Float, name, "GetFloat")
               ? m_params[static_cast<std::size_t>(i)].f
               : 0.0f;
}

int Animator::GetInteger(std::string_view name) const
{
    const int i = FindParam(name);
    return CheckParam(i, AnimatorParameterType::Int, name, "GetInteger")
               ? m_params[static_cast<std::size_t>(i)].i
               : 0;
}

bool Animator::GetBool(std::string_view name) const
{
    const int i = FindParam(name);
    return CheckParam(i, AnimatorParameterType::Bool, name, "GetBool") &&
           m_params[static_cast<std::size_t>(i)].b;
}

bool Animator::IsTriggerSet(std::string_view name) const
{
    const int i = FindParam(name);
    return CheckParam(i, AnimatorParameterType::Trigger, name, "IsTriggerSet") &&
           m_params[static_cast<std::size_t>(i)].b;
}

// --- states -----------------------------------------------------------------

const AnimatorState* Animator::StateAt(int index) const
{
    if (!m_controller || index < 0 || static_cast<std::size_t>(index) >= m_controller->states().size()) {
        return nullptr;
    }
    return &m_controller->states()[static_cast<std::size_t>(index)];
}

float Animator::LengthOf(int state) const
{
    const AnimatorState* s = StateAt(state);
    return s != nullptr && s->clip ? s->clip->length() : 0.0f;
}

// Time is not wrapped, so 3 s into a 2 s clip gives 1.5. With no length the result is 1: a state
// without a clip counts as played through, and exit times up to 1 are reached at once.
float Animator::NormalizedOf(int state, float time) const
{
    const float length = LengthOf(state);
    return length > 0.0f ? time / length : 1.0f;
}

const std::string& Animator::currentStateName() const
{
    const AnimatorState* s = StateAt(m_current.state);
    return s != nullptr ? s->name : kEmpty;
}

const std::string& Animator::nextStateName() const
{
    const AnimatorState* s = StateAt(m_next.state);
    return s != nullptr ? s->name : kEmpty;
}

float Animator::normalizedTime() const
{
    return m_current.state >= 0 ? NormalizedOf(m_current.state, m_current.time) : 0.0f;
}

bool Animator::IsCurrentStateFinished() const
{
    const AnimatorState* s = StateAt(m_current.state);
    if (s == nullptr || m_next.state >= 0) {
        return false;
    }
    const bool loops = s->clip && s->clip->loop() && s->clip->length() > 0.0f;
    return !loops && normalizedTime() >= 1.0f;
}

// Playback runs forward only; negative, infinite and NaN speeds become 0. Transitions that depend
// on conditions alone can still fire at speed 0.
void Animator::SetSpeed(float speed)
{
    m_speed = std::isfinite(speed) && speed > 0.0f ? speed : 0.0f;
}

// Touches no scene object; the caller rebuilds and applies, or leaves that to the next Advance.
// startInclusive lets the first step send an event at exactly time 0; a start further in skips
// events at its own start time.
void Animator::StartState(int state, float normalizedTime, bool clearFade)
{
    if (!std::isfinite(normalizedTime) || normalizedTime < 0.0f) {
        normalizedTime = 0.0f;
    }
    m_current.state = state;
    m_current.time = normalizedTime * LengthOf(state);
    m_current.startInclusive = normalizedTime == 0.0f;
    if (clearFade) {
        m_next = {};
        m_fadeElapsed = m_fadeDuration = 0.0f;
    }
    ++m_playSerial;
    m_channelsDirty = true;
}

// Cuts to the state, dropping a running fade, and writes the pose before returning. Events are
// left to the next step. An unknown name changes nothing.
bool Animator::Play(std::string_view stateName, float normalizedTime)
{
    const int s = m_controller ? m_controller->FindState(stateName) : -1;
    if (s < 0) {
        LogWarning(kChannel, Str("animator on ", gameObject().name(), ": Play of unknown state ", stateName));
        return false;
    }
    StartState(s, normalizedTime, true);
    RebuildChannels();
    Apply();
    return true;
}

// The current state keeps playing while the new one runs from 0. If a fade is already under way,
// its incoming state is dropped and m_current stays the source.
bool Animator::CrossFade(std::string_view stateName, float durationSeconds)
{
    const int s = m_controller ? m_controller->FindState(stateName) : -1;
    if (s < 0) {
        LogWarning(kChannel,
                   Str("animator on ", gameObject().name(), ": CrossFade to unknown state ", stateName));
        return false;
    }
    // The negated test also sends NaN to Play, as does an animator with no current state to fade
    // from.
    if (!(durationSeconds > 0.0f) || m_current.state < 0) {
        return Play(stateName, 0.0f);
    }
    m_next = Playback{s, 0.0f, true};
    m_fadeElapsed = 0.0f;
    m_fadeDuration = durationSeconds;
    ++m_playSerial;
    m_channelsDirty = true;
    return true;
}

// --- playback ---------------------------------------------------------------

bool Animator::SendEvent(const AnimationEvent& event, std::uint64_t serial)
{
    // Listeners come before the receivers on the object. False means that what plays has changed
    // or the animator is destroyed, and the caller must stop. After a mere change the remaining
    // receivers still get this event; after destruction they do not.
    m_onEvent.Send(event);
    // By index: a receiver may add components while it runs.
    const auto& components = gameObject().components();
    for (std::size_t i = 0; i < components.size() && !IsDestroyed(); ++i) {
        Component* c = components[i].get();
        if (c->IsDestroyed()) {
            continue;
        }
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(c)) {
            receiver->OnAnimationEvent(event);
        }
    }
    return serial == m_playSerial && !IsDestroyed();
}

bool Animator::SendClipEnd(int state, std::uint64_t serial)
{
    m_onClipEnd.Send(StateAt(state)->name);
    return serial == m_playSerial && !IsDestroyed();
}

// Sends what lies after the old time and up to the new one, so an event at 0.5 goes out in a step
// from 0 to 0.5 and not again in the step from 0.5 to 1. playback.state must be valid. After
// false, playback may already hold another state.
bool Animator::AdvancePlayback(Playback& playback, float seconds)
{
    const AnimatorState* state = StateAt(playback.state);
    const float step = seconds * state->speed;
    if (!(step > 0.0f)) {
        return true;
    }
    float from = playback.time;
    const float to = from + step;
    bool inclusive = playback.startInclusive;
    // Stored before events go out: if a listener calls Play, nothing written later in this method
    // overwrites the position it set.
    playback.time = to;
    playback.startInclusive = false;
    const AnimationClip* clip = state->clip.get();
    if (clip == nullptr) {
        return true;
    }
    const std::uint64_t serial = m_playSerial;
    const float length = clip->length();
    const auto& events = clip->events();

    if (!clip->loop() || !(length > 0.0f)) {
        for (const AnimationEvent& e : events) {
            if ((from < e.time || (inclusive && e.time == from)) && e.time <= to) {
                if (!SendEvent(e, serial)) {
                    return false;
                }
            }
        }
        // Time runs on past the end, but only the step that reaches it reports it. A zero-length
        // clip started at 0 has from equal to length and reports through the inclusive case.
        if ((from < length || (inclusive && from == length)) && to >= length) {
            return SendClipEnd(playback.state, serial);
        }
        return true;
    }

    // With length 1, a step from 0.9 to 2.2 covers loops 0 to 2. Seen from their own starts the
    // windows are 0.9 to 2.2, -0.1 to 1.2 and -1.1 to 0.2, so two clip ends are sent.
    auto firstLoop = static_cast<std::int64_t>(std::floor(from / length));
    const auto lastLoop = static_cast<std::int64_t>(std::floor(to / length));
    // The window now begins at a loop start, hence inclusive, or an event at 0 would be lost. With
    // length 1, a step from 0 to 100.5 visits loops 84 to 100 and sends 16 clip ends.
    if (lastLoop - firstLoop > kMaxLoopsPerStep) {
        firstLoop = lastLoop - kMaxLoopsPerStep;
        from = static_cast<float>(firstLoop) * length;
        inclusive = true;
    }
    for (std::int64_t loop = firstLoop; loop <= lastLoop; ++loop) {
        const float base = static_cast<float>(loop) * length;
        const float localFrom = from - base;
        const float localTo = to - base;
        // In later loops localFrom is negative, so an event at 0 passes the plain test; only the
        // first loop needs the inclusive one.
        const bool first = loop == firstLoop;
        for (const AnimationEvent& e : events) {
            if ((localFrom < e.time || (first && inclusive && e.time == localFrom)) && e.time <= localTo) {
                if (!SendEvent(e, serial)) {
                    return false;
                }
            }
        }
        if (localFrom < length && localTo >= length) {
            if (!SendClipEnd(playback.state, serial)) {
                return false;
            }
        }
    }
    return true;
}

// An empty list holds, which lets a transition with only an exit time pass. AddTransition has
// checked indices and modes, so the mode alone decides which field counts: b for If and IfNot, the
// number for the rest.
bool Animator::ConditionsHold(const AnimatorController::ResolvedTransition& t) const
{
    for (const auto& c : t.conditions) {
        const ParamValue& v = m_params[static_cast<std::size_t>(c.parameter)];
        const AnimatorParameterType type =
            m_controller->parameters()[static_cast<std::size_t>(c.parameter)].type;
        const float number = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                holds = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                holds = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                holds = number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                holds = number == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = number != c.threshold;
                break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorController::ResolvedTransition& t,
                               float previousNormalized) const
{
    const float now = normalizedTime();
    if (now < t.exitTime) {
        return false;
    }
    const AnimatorState* s = StateAt(m_current.state);
    const bool loops = s->clip && s->clip->loop() && s->clip->length() > 0.0f;
    // Without looping the exit time stays reached, so a condition that turns true later still lets
    // the transition go.
    if (!loops) {
        return true;
    }
    // The last exit point reached (exitTime + whole loops) must lie in this step.
    const float point = t.exitTime + std::floor(now - t.exitTime);
    // With exitTime 0.75, a step from 1.6 to 1.8 gives point 1.75, which lies inside. From 1.76 to
    // 1.9 the point is still 1.75 and already passed. The second test lets exit time 0 count in a
    // step that starts at 0.
    return previousNormalized < point || (previousNormalized == 0.0f && point == 0.0f);
}

// Takes at most one transition: first those from any state (-1), then those of the current state,
// each in the order they were added. Advance calls it only while no fade runs.
bool Animator::TryTransitions(float previousNormalized)
{
    const auto& transitions = m_controller->transitions();
    for (int pass = 0; pass < 2; ++pass) {
        const int from = pass == 0 ? -1 : m_current.state;
        for (const auto& t : transitions) {
            if (t.from != from) {
                continue;
            }
            // Otherwise an any-state transition whose conditions keep holding would restart its
            // own target at every step.
            if (from < 0 && t.to == m_current.state && !t.canTransitionToSelf) {
                continue;
            }
            if (t.hasExitTime && !ExitTimeReached(t, previousNormalized)) {
                continue;
            }
            if (!ConditionsHold(t)) {
                continue;
            }
            // Triggers are used up only after all tests pass, so one that a failed transition also
            // tested remains for later.
            for (const auto& c : t.conditions) {
                if (m_controller->parameters()[static_cast<std::size_t>(c.parameter)].type ==
                    AnimatorParameterType::Trigger) {
                    m_params[static_cast<std::size_t>(c.parameter)].b = false;
                }
            }
            if (t.duration > 0.0f) {
                m_next = Playback{t.to, 0.0f, true};
                m_fadeElapsed = 0.0f;
                m_fadeDuration = t.duration;
                ++m_playSerial;
                m_channelsDirty = true;
            } else {
                StartState(t.to, 0.0f, true);
            }
            return true;
        }
    }
    return false;
}

// The current state moves before the incoming one, so its events go out first. Transitions see the
// new time, and the pose is written last.
void Animator::Advance(float seconds)
{
    if (!m_controller || m_current.state < 0) {
        return;
    }
    // Fades count in this scaled step too: at speed 2 a 0.5 s fade ends after 0.25 s. Invalid or
    // negative time counts as 0.
    const float step = std::isfinite(seconds) && seconds > 0.0f ? seconds * m_speed : 0.0f;
    const float previousNormalized = normalizedTime();
    // A listener that changed what plays ends this step; its change shows now.
    const auto interrupted = [this] {
        // Play has already rebuilt and applied, so the channels are clean; after CrossFade or
        // SetController they are still dirty.
        if (!IsDestroyed() && m_channelsDirty) {
            RebuildChannels();
            Apply();
        }
    };
    if (!AdvancePlayback(m_current, step)) {
        interrupted();
        return;
    }
    if (m_next.state >= 0) {
        if (!AdvancePlayback(m_next, step)) {
            interrupted();
            return;
        }
        m_fadeElapsed += step;
        if (m_fadeElapsed >= m_fadeDuration) {
            // The incoming state keeps its time, so its clip goes on without a jump; its curves
            // now move from b to a.
            m_current = m_next;
            m_next = {};
            m_fadeElapsed = m_fadeDuration = 0.0f;
            ++m_playSerial;
            m_channelsDirty = true;
        }
    } else {
        TryTransitions(previousNormalized);
    }
    if (m_channelsDirty) {
        RebuildChannels();
    }
    Apply();
}

void Animator::Update()
{
    if (m_playbackStopped) {
        return;
    }
    Advance(m_updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

// --- sampling ---------------------------------------------------------------

int Animator::TargetFor(std::string_view path)
{
    // An empty path means the animator's own object. Paths that lead to the same object share one
    // entry, so Apply can gather its writes.
    SceneObject* object = &gameObject();
    if (!path.empty()) {
        Transform* t = transform().Find(path);
        if (t == nullptr) {
            LogWarning(kChannel, Str("animator on ", gameObject().name(), ": no object at path \"", path,
                                     "\"; its curves are skipped"));
            return -1;
        }
        object = &t->gameObject();
    }
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        if (m_targets[i].object.Get() == object) {
            return static_cast<int>(i);
        }
    }
    Target target;
    target.object = Handle<SceneObject>(object);
    // Read once per rebuild: Apply starts from these angles, so an axis without a curve keeps the
    // same value instead of one read back each frame.
    target.baseEuler = object->transform().localEulerAngles();
    target.firstReceiver = m_receivers.size();
    for (const auto& c : object->components()) {
        if (!c->IsDestroyed() && dynamic_cast<AnimatedPropertyTarget*>(c.get()) != nullptr) {
            m_receivers.emplace_back(c.get());
        }
    }
    target.receiverCount = m_receivers.size() - target.firstReceiver;
    m_targets.push_back(target);
    return static_cast<int>(m_targets.size()) - 1;
}

void Animator::AddChannel(int target, ChannelKind kind, int axis, std::string_view property,
                          const CurveBinding* curve, const ColorBinding* color, bool fromNext)
{
    // A curve of the incoming clip joins the channel that animates the same thing, giving Apply
    // two values to blend; without a match it gets a channel with only b set. Duplicates within
    // the current clip stay separate.
    if (fromNext) {
        for (Channel& ch : m_channels) {
            if (ch.target == target && ch.kind == kind && ch.axis == axis && ch.property == property) {
                ch.b = curve;
                ch.colorB = color;
                return;
            }
        }
    }
    Channel ch;
    ch.target = target;
    ch.kind = kind;
    ch.axis = axis;
    ch.property = property;
    (fromNext ? ch.b : ch.a) = curve;
    (fromNext ? ch.colorB : ch.colorA) = color;
    m_channels.push_back(ch);
}

// The current clip has to be handled before the next one, because AddChannel searches the channels
// already present for a partner.
void Animator::RebuildChannels()
{
    m_channels.clear();
    m_targets.clear();
    m_receivers.clear();
    m_channelsDirty = false;
    for (const Playback* playback : {&m_current, &m_next}) {
        const AnimatorState* state = StateAt(playback->state);
        if (state == nullptr || !state->clip) {
            continue;
        }
        const bool fromNext = playback == &m_next;
        for (const CurveBinding& b : state->clip->curves()) {
            const int target = TargetFor(b.path);
            if (target < 0) {
                continue;
            }
            const int p = static_cast<int>(b.property);
            ChannelKind kind = ChannelKind::Float;
            int axis = 0;
            // Relies on the enum starting with three positions, three rotations and three scales:
            // value 4 gives rotation on axis 1, value 8 scale on axis 2.
            if (p <= static_cast<int>(AnimatedProperty::ScaleZ)) {
                kind = p < 3 ? ChannelKind::Position : (p < 6 ? ChannelKind::Rotation : ChannelKind::Scale);
                axis = p % 3;
            } else if (b.property == AnimatedProperty::Active) {
                kind = ChannelKind::Active;
            }
            AddChannel(target, kind, axis, kind == ChannelKind::Float ? std::string_view(b.propertyName) : "",
                       &b, nullptr, fromNext);
        }
        for (const ColorBinding& c : state->clip->colors()) {
            const int target = TargetFor(c.path);
            if (target >= 0) {
                AddChannel(target, ChannelKind::Color, 0, c.propertyName, nullptr, &c, fromNext);
            }
        }
    }
    // Group by target keeping the clip's order; an insertion sort, as
    // std::stable_sort would allocate a buffer.
    for (std::size_t i = 1; i < m_channels.size(); ++i) {
        // Apply needs each target's channels in one unbroken run: targets 0, 1, 0 become 0, 0, 1.
        for (std::size_t j = i; j > 0 && m_channels[j - 1].target > m_channels[j].target; --j) {
            std::swap(m_channels[j - 1], m_channels[j]);
        }
    }
}

// The weight is 0 without a fade; 0.2 s into a 0.5 s fade it is 0.4, which blends 10 and 20 to 14.
void Animator::Apply()
{
    const AnimatorState* stateA = StateAt(m_current.state);
    const AnimatorState* stateB = StateAt(m_next.state);
    const float timeA = stateA != nullptr && stateA->clip ? stateA->clip->ClipTime(m_current.time) : 0.0f;
    const float timeB = stateB != nullptr && stateB->clip ? stateB->clip->ClipTime(m_next.time) : 0.0f;
    const float weight =
        m_fadeDuration > 0.0f ? std::clamp(m_fadeElapsed / m_fadeDuration, 0.0f, 1.0f) : 0.0f;

    std::size_t i = 0;
    while (i < m_channels.size()) {
        const int targetIndex = m_channels[i].target;
        const Target& target = m_targets[static_cast<std::size_t>(targetIndex)];
        SceneObject* object = target.object.Get();
        if (object == nullptr) {
            while (i < m_channels.size() && m_channels[i].target == targetIndex) {
                ++i;
            }
            continue;
        }
        Transform& tr = object->transform();
        glm::vec3 pos = tr.localPosition();
        glm::vec3 euler = target.baseEuler;
        glm::vec3 scale = tr.localScale();
        bool posSet = false;
        bool rotSet = false;
        bool scaleSet = false;
        int active = -1;
        for (; i < m_channels.size() && m_channels[i].target == targetIndex; ++i) {
            const Channel& ch = m_channels[i];
            if (ch.kind == ChannelKind::Color) {
                glm::vec4 color = ch.colorA != nullptr ? EvalColor(*ch.colorA, timeA) : glm::vec4(1.0f);
                if (ch.colorB != nullptr) {
                    const glm::vec4 b = EvalColor(*ch.colorB, timeB);
                    color = ch.colorA != nullptr ? color + (b - color) * weight : b;
                }
                for (std::size_t r = 0; r < target.receiverCount; ++r) {
                    auto* receiver =
                        dynamic_cast<AnimatedPropertyTarget*>(m_receivers[target.firstReceiver + r].Get());
                    // Receivers are asked in component order until one accepts; the cast gives
                    // null if the handle does.
                    if (receiver != nullptr && receiver->SetAnimatedColor(ch.property, color)) {
                        break;
                    }
                }
                continue;
            }
            float value = ch.a != nullptr ? Eval(*ch.a, timeA) : 0.0f;
            if (ch.b != nullptr) {
                const float b = Eval(*ch.b, timeB);
                // A value animated by one clip only is used in full, whatever the weight. Active
                // is not blended: the incoming clip decides from the start of the fade.
                value = ch.a != nullptr && ch.kind != ChannelKind::Active ? Lerp(value, b, weight) : b;
            }
            switch (ch.kind) {
                case ChannelKind::Position:
                    pos[ch.axis] = value;
                    posSet = true;
                    break;
                case ChannelKind::Rotation:
                    euler[ch.axis] = value;
                    rotSet = true;
                    break;
                case ChannelKind::Scale:
                    scale[ch.axis] = value;
                    scaleSet = true;
                    break;
                case ChannelKind::Active:
                    active = value > 0.5f ? 1 : 0;
                    break;
                case ChannelKind::Float:
                    for (std::size_t r = 0; r < target.receiverCount; ++r) {
                        auto* receiver = dynamic_cast<AnimatedPropertyTarget*>(
                            m_receivers[target.firstReceiver + r].Get());
                        if (receiver != nullptr && receiver->SetAnimatedFloat(ch.property, value)) {
                            break;
                        }
                    }
                    break;
                case ChannelKind::Color:
                    break;
            }
        }
        if (posSet) {
            tr.SetLocalPosition(pos);
        }
        if (rotSet) {
            tr.SetLocalEulerAngles(euler);
        }
        if (scaleSet) {
            tr.SetLocalScale(scale);
        }
        // -1 means that no Active curve was sampled. Coming last, the switch finds the new
        // transform already written.
        if (active >= 0 && object->activeSelf() != (active == 1)) {
            object->SetActive(active == 1);
        }
    }
}

}  // namespace eng
