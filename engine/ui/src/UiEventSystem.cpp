#include "eng/ui/UiEventSystem.h"

#include "eng/render/Window.h"
#include "eng/ui/Graphic.h"
#include "eng/ui/UiSystem.h"

#include <glm/geometric.hpp>

namespace eng {

UiEventSystem::Slot* UiEventSystem::SlotFor(int pointerId, bool create)
{
    Slot* free = nullptr;
    for (Slot& s : m_slots) {
        if (s.used && s.data.pointerId == pointerId) {
            return &s;
        }
        if (!s.used && free == nullptr) {
            free = &s;
        }
    }
    if (!create || free == nullptr) {
        return nullptr;
    }
    *free = Slot{};
    free->used = true;
    free->data.pointerId = pointerId;
    return free;
}

const UiPointerEventData* UiEventSystem::Pointer(int pointerId) const
{
    for (const Slot& s : m_slots) {
        if (s.used && s.data.pointerId == pointerId) {
            return &s.data;
        }
    }
    return nullptr;
}

bool UiEventSystem::IsPointerCaptured(int pointerId) const
{
    for (const Slot& s : m_slots) {
        if (s.used && s.data.pointerId == pointerId) {
            return s.capturedByUi;
        }
    }
    return false;
}

bool UiEventSystem::IsPointerOverUi(const glm::vec2& screenPoint)
{
    UiRaycastHit hit;
    return m_ui.Raycast(screenPoint, hit);
}

void UiEventSystem::UpdateHover(Slot& slot, SceneObject* now)
{
    SceneObject* old = slot.hover.Get();
    if (old == now) {
        return;
    }
    UiPointerEventData& e = slot.data;
    if (old != nullptr) {
        for (Transform* t = &old->transform(); t != nullptr; t = t->parent()) {
            if (now != nullptr && now->transform().IsChildOf(*t)) {
                break;
            }
            SceneObject& o = t->gameObject();
            for (std::size_t i = 0; i < o.components().size(); ++i) {
                Component* c = o.components()[i].get();
                if (auto* h = dynamic_cast<UiPointerExitHandler*>(c); h != nullptr && !c->IsDestroyed()) {
                    h->OnPointerExit(e);
                }
            }
        }
    }
    slot.hover = Handle<SceneObject>(now);
    if (now != nullptr) {
        for (Transform* t = &now->transform(); t != nullptr; t = t->parent()) {
            if (old != nullptr && old->transform().IsChildOf(*t)) {
                break;
            }
            SceneObject& o = t->gameObject();
            for (std::size_t i = 0; i < o.components().size(); ++i) {
                Component* c = o.components()[i].get();
                if (auto* h = dynamic_cast<UiPointerEnterHandler*>(c);
                    h != nullptr && !c->IsDestroyed() && c->isActiveAndEnabled()) {
                    h->OnPointerEnter(e);
                }
            }
        }
    }
}

void UiEventSystem::SetSelected(SceneObject* object)
{
    SceneObject* old = m_selected.Get();
    if (old == object) {
        return;
    }
    m_selected = Handle<SceneObject>(object);
    if (old != nullptr) {
        ExecuteUpwards<UiSelectHandler>(old, [](UiSelectHandler& h) { h.OnDeselect(); });
    }
    const bool wantedText = old != nullptr && FindUpwards<UiTextInputHandler>(old) == old;
    const bool wantsText = object != nullptr && FindUpwards<UiTextInputHandler>(object) == object;
    if (object != nullptr) {
        ExecuteUpwards<UiSelectHandler>(object, [](UiSelectHandler& h) { h.OnSelect(); });
    }
    if (onTextInputWanted && wantedText != wantsText) {
        onTextInputWanted(wantsText);
    }
}

void UiEventSystem::Release(Slot& slot, bool cancelled)
{
    UiPointerEventData& e = slot.data;
    SceneObject* hitObject = e.hit ? &e.hit->gameObject() : nullptr;
    if (SceneObject* press = e.pointerPress.Get()) {
        ExecuteOn<UiPointerUpHandler>(press, [&](UiPointerUpHandler& h) { h.OnPointerUp(e); });
        if (!cancelled && e.eligibleForClick && FindUpwards<UiPointerClickHandler>(hitObject) == press) {
            ExecuteOn<UiPointerClickHandler>(press, [&](UiPointerClickHandler& h) { h.OnPointerClick(e); });
        }
    }
    if (e.dragging) {
        if (SceneObject* drag = e.pointerDrag.Get()) {
            ExecuteOn<UiEndDragHandler>(drag, [&](UiEndDragHandler& h) { h.OnEndDrag(e); });
        }
    }
    e.pressed = false;
    e.dragging = false;
    e.eligibleForClick = false;
    e.pointerPress.Reset();
    e.pointerDrag.Reset();
    slot.capturedByUi = false;
}

bool UiEventSystem::HandlePointer(const PointerEvent& ev)
{
    Slot* slot = SlotFor(ev.id, true);
    if (slot == nullptr) {
        return false;  // more fingers than tracked: the world gets them
    }
    UiPointerEventData& e = slot->data;
    e.delta = ev.position - e.position;
    e.position = ev.position;
    e.button = ev.button;
    e.fromMouse = ev.fromMouse;
    UiRaycastHit hit;
    const bool overUi = m_ui.Raycast(ev.position, hit);
    e.hit = Handle<Graphic>(overUi ? hit.graphic : nullptr);
    SceneObject* hitObject = overUi ? &hit.graphic->gameObject() : nullptr;

    switch (ev.phase) {
        case PointerPhase::Down: {
            if (slot->capturedByUi) {
                Release(*slot, true);
            }
            e.delta = {0.0f, 0.0f};
            UpdateHover(*slot, overUi ? hitObject : nullptr);
            if (!overUi) {
                slot->heldByWorld = true;
                SetSelected(nullptr);
                return false;
            }
            slot->heldByWorld = false;
            slot->capturedByUi = true;
            e.pressed = true;
            e.dragging = false;
            e.eligibleForClick = true;
            e.pressPosition = ev.position;
            SceneObject* press = ExecuteUpwards<UiPointerDownHandler>(
                hitObject, [&](UiPointerDownHandler& h) { h.OnPointerDown(e); });
            if (press == nullptr) {
                press = FindUpwards<UiPointerClickHandler>(hitObject);
            }
            e.pointerPress = Handle<SceneObject>(press);
            SceneObject* selectable = FindUpwards<UiSelectHandler>(hitObject);
            SetSelected(selectable);
            SceneObject* drag = FindUpwards<UiDragHandler>(hitObject);
            e.pointerDrag = Handle<SceneObject>(drag);
            if (drag != nullptr) {
                ExecuteOn<UiInitializePotentialDragHandler>(
                    drag, [&](UiInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
            }
            return true;
        }
        case PointerPhase::Move: {
            if (slot->heldByWorld) {
                return false;  // the world's pointer does not hover the UI
            }
            UpdateHover(*slot, hitObject);
            if (!slot->capturedByUi) {
                if (!ev.fromMouse) {
                    slot->used = false;
                }
                return overUi;
            }
            SceneObject* drag = e.pointerDrag.Get();
            if (drag != nullptr && !e.dragging &&
                glm::length(ev.position - e.pressPosition) >= dragThreshold) {
                e.dragging = true;
                ExecuteOn<UiBeginDragHandler>(drag, [&](UiBeginDragHandler& h) { h.OnBeginDrag(e); });
                SceneObject* press = e.pointerPress.Get();
                if (press != nullptr && press != drag) {
                    ExecuteOn<UiPointerUpHandler>(press, [&](UiPointerUpHandler& h) { h.OnPointerUp(e); });
                    e.pointerPress.Reset();
                }
                e.eligibleForClick = false;
            }
            if (e.dragging && drag != nullptr) {
                ExecuteOn<UiDragHandler>(drag, [&](UiDragHandler& h) { h.OnDrag(e); });
            }
            return true;
        }
        case PointerPhase::Up:
        case PointerPhase::Cancel: {
            const bool captured = slot->capturedByUi;
            slot->heldByWorld = false;
            if (captured) {
                Release(*slot, ev.phase == PointerPhase::Cancel);
            }
            if (!ev.fromMouse) {
                UpdateHover(*slot, nullptr);
                slot->used = false;
            } else {
                UpdateHover(*slot, hitObject);
            }
            return captured;
        }
    }
    return false;
}

bool UiEventSystem::HandleScroll(const glm::vec2& screenPoint, float delta)
{
    UiRaycastHit hit;
    if (!m_ui.Raycast(screenPoint, hit)) {
        return false;
    }
    UiPointerEventData e;
    e.position = screenPoint;
    e.scrollDelta = delta;
    e.hit = Handle<Graphic>(hit.graphic);
    ExecuteUpwards<UiScrollHandler>(&hit.graphic->gameObject(), [&](UiScrollHandler& h) { h.OnScroll(e); });
    return true;
}

void UiEventSystem::HandleText(std::string_view utf8)
{
    if (SceneObject* s = m_selected.Get()) {
        ExecuteUpwards<UiTextInputHandler>(s, [&](UiTextInputHandler& h) { h.OnTextInput(utf8); });
    }
}

void UiEventSystem::HandleKey(const KeyEvent& key)
{
    if (SceneObject* s = m_selected.Get()) {
        ExecuteUpwards<UiTextInputHandler>(s, [&](UiTextInputHandler& h) { h.OnKey(key); });
    }
}

}  // namespace eng
