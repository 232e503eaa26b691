#include "eng/ui/UiInspector.h"

#include "eng/core/Log.h"
#include "eng/render/Window.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/Graphic.h"
#include "eng/ui/InputField.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Selectable.h"
#include "eng/ui/Slider.h"
#include "eng/ui/Text.h"
#include "eng/ui/Toggle.h"
#include "eng/ui/UiEventSystem.h"
#include "eng/ui/UiSystem.h"

#include <algorithm>

namespace eng {

namespace {

RectTransform* FindByName(Transform& t, std::string_view name)
{
    SceneObject& o = t.gameObject();
    if (!o.activeInHierarchy()) {
        return nullptr;
    }
    if (o.name() == name) {
        if (auto* rt = o.GetComponent<RectTransform>()) {
            return rt;
        }
    }
    for (Transform* child : t.children()) {
        if (RectTransform* found = FindByName(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

RectTransform* UiInspector::Find(std::string_view nameOrPath)
{
    UiSystem* ui = UiSystem::Current();
    if (ui == nullptr) {
        return nullptr;
    }
    const auto slash = nameOrPath.find('/');
    for (Canvas* canvas : ui->SortedCanvases()) {
        SceneObject& root = canvas->gameObject();
        if (slash == std::string_view::npos) {
            if (RectTransform* rt = FindByName(root.transform(), nameOrPath)) {
                return rt;
            }
            continue;
        }
        if (nameOrPath.substr(0, slash) != root.name()) {
            continue;
        }
        Transform* t = root.transform().Find(nameOrPath.substr(slash + 1));
        if (t != nullptr && t->gameObject().activeInHierarchy()) {
            if (auto* rt = t->gameObject().GetComponent<RectTransform>()) {
                return rt;
            }
        }
    }
    return nullptr;
}

std::string UiInspector::ReadText(const SceneObject& element)
{
    if (const auto* field = element.GetComponent<InputField>()) {
        return field->text();
    }
    if (const auto* text = element.GetComponentInChildren<Text>()) {
        return text->shownText();
    }
    return {};
}

UiElementState UiInspector::Inspect(const RectTransform& element)
{
    const SceneObject& o = element.gameObject();
    UiElementState s;
    s.name = o.name();
    s.path = element.Path();
    s.active = o.activeInHierarchy();
    if (const auto* sel = o.GetComponent<Selectable>()) {
        s.interactable = sel->IsInteractable();
    }
    if (const auto* toggle = o.GetComponent<Toggle>()) {
        s.hasToggle = true;
        s.isOn = toggle->isOn();
    }
    if (const auto* slider = o.GetComponent<Slider>()) {
        s.hasSlider = true;
        s.value = slider->value();
    }
    s.text = ReadText(o);
    s.screenRect = element.WorldRect();
    return s;
}

void UiInspector::Send(const PointerEvent& e)
{
    if (pointerSink) {
        pointerSink(e);
    } else if (UiSystem* ui = UiSystem::Current()) {
        ui->events().HandlePointer(e);
    }
}

bool UiInspector::HitsElement(const RectTransform& element, const glm::vec2& point)
{
    UiSystem* ui = UiSystem::Current();
    UiRaycastHit hit;
    if (ui == nullptr || !ui->Raycast(point, hit)) {
        LogWarning("ui", Str("nothing takes a pointer at the centre of '", element.Path(), "'"));
        return false;
    }
    if (!hit.graphic->transform().IsChildOf(element.transform())) {
        LogWarning("ui",
                   Str("'", element.Path(), "' is covered by '", hit.graphic->rectTransform().Path(), "'"));
        return false;
    }
    return true;
}

bool UiInspector::Click(const RectTransform& element, int pointerId)
{
    if (UiSystem* ui = UiSystem::Current()) {
        ui->UpdateLayout();
    }
    const glm::vec2 centre = element.WorldRect().center();
    const bool hits = HitsElement(element, centre);
    PointerEvent e;
    e.id = pointerId;
    e.position = centre;
    e.fromMouse = false;
    e.phase = PointerPhase::Down;
    Send(e);
    e.phase = PointerPhase::Up;
    Send(e);
    return hits;
}

bool UiInspector::Drag(const RectTransform& element, const glm::vec2& delta, int steps, int pointerId)
{
    if (UiSystem* ui = UiSystem::Current()) {
        ui->UpdateLayout();
    }
    const glm::vec2 start = element.WorldRect().center();
    const bool hits = HitsElement(element, start);
    PointerEvent e;
    e.id = pointerId;
    e.fromMouse = false;
    e.position = start;
    e.phase = PointerPhase::Down;
    Send(e);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        e.phase = PointerPhase::Move;
        e.position = start + delta * (static_cast<float>(i) / static_cast<float>(steps));
        Send(e);
    }
    e.phase = PointerPhase::Up;
    Send(e);
    return hits;
}

}  // namespace eng
