#pragma once

#include "eng/core/Signal.h"
#include "eng/input/PointerClickHandler.h"
#include "eng/ui/Selectable.h"

#include <vector>

namespace eng {

class Graphic;
class Toggle;

// Keeps at most one of its toggles on; with allowSwitchOff false a click
// cannot switch off the one that is on.
class ToggleGroup : public Component {
public:
    ENG_COMPONENT(ToggleGroup)

    bool allowSwitchOff = false;

    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& other) : Component(other), allowSwitchOff(other.allowSwitchOff) {}

    // Enabled toggles of the group, in the order they joined.
    const std::vector<Toggle*>& toggles() const { return m_toggles; }
    bool AnyOn() const;
    void SetAllOff();

private:
    friend class Toggle;
    std::vector<Toggle*> m_toggles;
};

// An on/off selectable: a click flips it; graphic (a check mark) is
// enabled while on. onValueChanged hears each change (not the ones made
// WithoutNotify).
class Toggle : public Selectable, public PointerClickHandler {
public:
    ENG_COMPONENT(Toggle)

    Handle<Graphic> graphic;

    Toggle() = default;
    Toggle(const Toggle& other);
    ~Toggle() override;

    bool isOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Signal<bool>& onValueChanged() { return m_onValueChanged; }

    ToggleGroup* group() const { return m_group.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(const PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const ReferenceMap& map) override;

private:
    void Set(bool on, bool notify);
    void Join();
    void Leave();
    void ShowGraphic();

    bool m_isOn = false;
    Handle<ToggleGroup> m_group;
    bool m_joined = false;
    Signal<bool> m_onValueChanged;
};

}  // namespace eng
