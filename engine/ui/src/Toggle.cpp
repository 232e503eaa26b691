/*
 * Keeps an on/off state, shows it by enabling a graphic, and lets the toggles of a group switch
 * each other off. Changes of state meet in Set, which applies the group's rules, updates the
 * graphics and then sends the events. A group lists raw pointers to its enabled toggles, so Join
 * and Leave must stay paired with enabling, disabling, changing group and destruction.
 */
#include "eng/ui/Toggle.h"

#include "eng/scene/World.h"
#include "eng/ui/Graphic.h"

#include <algorithm>

namespace eng {

bool ToggleGroup::AnyOn() const
{
    return std::any_of(m_toggles.begin(), m_toggles.end(), [](const Toggle* t) { return t->isOn(); });
}

void ToggleGroup::SetAllOff()
{
    // Goes by index and reads the size again on each pass, because SetIsOn runs listeners that may
    // add or remove toggles and so invalidate iterators.
    for (std::size_t i = 0; i < m_toggles.size(); ++i) {
        m_toggles[i]->SetIsOn(false);
    }
}

// m_joined is not copied: the group's list holds the original, and the copy enters it when it is
// enabled. Listeners are not copied either.
Toggle::Toggle(const Toggle& other)
    : Selectable(other),
      PointerClickHandler(other),
      graphic(other.graphic),
      m_isOn(other.m_isOn),
      m_group(other.m_group)
{
}

// The group holds a raw pointer, which must not outlive this object.
Toggle::~Toggle()
{
    Leave();
}

void Toggle::Join()
{
    // m_joined prevents a second entry when both SetGroup and OnEnable call this.
    if (ToggleGroup* g = m_group.Get(); g != nullptr && !m_joined) {
        g->m_toggles.push_back(this);
        m_joined = true;
    }
}

void Toggle::Leave()
{
    if (m_joined) {
        // The group may be gone already; the flag is cleared either way, so a later Join works.
        if (ToggleGroup* g = m_group.Get()) {
            std::erase(g->m_toggles, this);
        }
        m_joined = false;
    }
}

void Toggle::SetGroup(ToggleGroup* g)
{
    // Must come before the handle changes, since Leave finds the old group through it.
    Leave();
    m_group = Handle<ToggleGroup>(g);
    if (isActiveAndEnabled()) {
        Join();
        // A toggle that arrives switched on takes over. It is already on and listed at this point,
        // so the others do not count as the last one on and may go off.
        if (m_isOn && g != nullptr) {
            for (std::size_t i = 0; i < g->m_toggles.size(); ++i) {
                if (g->m_toggles[i] != this) {
                    g->m_toggles[i]->SetIsOn(false);
                }
            }
        }
    }
}

void Toggle::ShowGraphic()
{
    if (Graphic* g = graphic.Get()) {
        g->SetEnabled(m_isOn);
    }
}

// Switching off the last one on is refused where the group forbids it, but the silent variant gets
// past that rule. Setting the present value does nothing and sends nothing.
void Toggle::Set(bool on, bool notify)
{
    ToggleGroup* g = m_group.Get();
    if (!on && m_isOn && g != nullptr && !g->allowSwitchOff && m_joined && notify) {
        // The last one on in a group that needs one stays on.
        const bool othersOn = std::any_of(g->m_toggles.begin(), g->m_toggles.end(),
                                          [this](const Toggle* t) { return t != this && t->isOn(); });
        if (!othersOn) {
            return;
        }
    }
    if (on == m_isOn) {
        return;
    }
    // The state is stored before any event goes out, so a listener that reads isOn or calls Set
    // again sees the new value.
    m_isOn = on;
    ShowGraphic();
    if (on && g != nullptr) {
        for (std::size_t i = 0; i < g->m_toggles.size(); ++i) {
            Toggle* other = g->m_toggles[i];
            if (other != this && other->m_isOn) {
                // Written directly rather than through Set. With A on, switching B on sends false
                // from A first and then true from B.
                other->m_isOn = false;
                other->ShowGraphic();
                other->m_onValueChanged.Send(false);
            }
        }
    }
    if (notify) {
        m_onValueChanged.Send(on);
    }
}

void Toggle::SetIsOn(bool on)
{
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    Set(on, false);
}

void Toggle::OnPointerClick(const PointerEventData& /*e*/)
{
    if (IsInteractable()) {
        SetIsOn(!m_isOn);
    }
}

void Toggle::OnEnable()
{
    Join();
    // Brings the graphic in line with the state, which a copied toggle receives without passing
    // through Set.
    ShowGraphic();
}

void Toggle::OnDisable()
{
    Selectable::OnDisable();
    // A disabled toggle leaves the list, so it no longer counts as one that is on.
    Leave();
}

void Toggle::RemapReferences(const ReferenceMap& map)
{
    Selectable::RemapReferences(map);
    map.Remap(graphic);
    map.Remap(m_group);
}

}  // namespace eng
