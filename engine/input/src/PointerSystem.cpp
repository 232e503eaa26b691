/*
 * Turns each frame's touches from the feed into handler calls on scene objects. Process keeps one
 * Pointer per touch id and passes it to Begin, Move or End by phase; these pick the object under
 * the point, the UI first and then the physics world, and choose which objects hear press, click
 * and drag. Targets are held as handles and fetched again after handlers have run, because a
 * handler may destroy an object. Process must follow the feed's BeginFrame in the frame, since it
 * reads the touches built there.
 */
#include "eng/input/PointerSystem.h"

#include "eng/input/BeginDragHandler.h"
#include "eng/input/DragHandler.h"
#include "eng/input/EndDragHandler.h"
#include "eng/input/InitializePotentialDragHandler.h"
#include "eng/input/PointerClickHandler.h"
#include "eng/input/PointerDownHandler.h"
#include "eng/input/PointerEnterHandler.h"
#include "eng/input/PointerExitHandler.h"
#include "eng/input/PointerUpHandler.h"
#include "eng/input/TouchFeed.h"
#include "eng/input/UiHitTester.h"
#include "eng/physics/Collider3D.h"
#include "eng/physics/Physics3D.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <glm/geometric.hpp>

namespace eng {

namespace {

constexpr float kPickDistance = 10000.0f;

// Disabled and destroyed components do not count, so a press passes on to a parent when the
// object's own handler is switched off.
template <class H>
bool HasHandler(const SceneObject& o)
{
    for (const auto& c : o.components()) {
        if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get()) != nullptr) {
            return true;
        }
    }
    return false;
}

// The hit object or its nearest parent with a handler of this kind.
template <class H>
SceneObject* FindHandler(SceneObject* start)
{
    for (SceneObject* o = start; o != nullptr;
         o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        if (o->IsDestroyed()) {
            return nullptr;
        }
        if (HasHandler<H>(*o)) {
            return o;
        }
    }
    return nullptr;
}

template <class H, class Fn>
void Execute(SceneObject* o, Fn&& call)
{
    if (o == nullptr || o->IsDestroyed()) {
        return;
    }
    const auto& comps = o->components();
    // Indexed, with the size read on each pass, because a handler may add components while the
    // loop runs.
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) {
            continue;
        }
        if (auto* h = dynamic_cast<H*>(c)) {
            call(*h);
        }
    }
}

}  // namespace

PointerSystem::PointerSystem(World& world, TouchFeed& feed) : m_world(world), m_feed(feed)
{
    m_pointers.reserve(8);
}

PointerSystem& PointerSystem::Main()
{
    static PointerSystem system(World::Main(), TouchFeed::Main());
    return system;
}

void PointerSystem::SetCamera(const CameraView& camera)
{
    m_camera = camera;
    m_hasCamera = true;
}

// worldPoint is written on a world hit; for a UI hit or a miss it keeps its old value, so callers
// must not take it for a fresh point then.
SceneObject* PointerSystem::Pick(const glm::vec2& screenPoint, bool* isUi, glm::vec3* worldPoint) const
{
    if (isUi != nullptr) {
        *isUi = false;
    }
    if (m_ui != nullptr) {
        if (SceneObject* ui = m_ui->HitTest(screenPoint)) {
            if (isUi != nullptr) {
                *isUi = true;
            }
            return ui;
        }
    }
    return PickWorld(screenPoint, worldPoint);
}

SceneObject* PointerSystem::PickWorld(const glm::vec2& screenPoint, glm::vec3* worldPoint) const
{
    if (!m_hasCamera) {
        return nullptr;
    }
    const Physics3D* physics = Physics3D::Of(m_world);
    RaycastHit3D hit;
    if (physics == nullptr ||
        !physics->Raycast(m_camera.ScreenPointToRay(screenPoint), kPickDistance, hit, m_pickMask)) {
        return nullptr;
    }
    if (worldPoint != nullptr) {
        *worldPoint = hit.point;
    }
    return &hit.collider->gameObject();
}

bool PointerSystem::IsOverUi(const glm::vec2& screenPoint, LayerMask layers) const
{
    if (m_ui == nullptr) {
        return false;
    }
    const SceneObject* ui = m_ui->HitTest(screenPoint);
    // The mask tests the topmost element alone: one in another layer gives false even if a
    // matching element lies beneath it.
    return ui != nullptr && (layers & LayerBit(ui->layer())) != 0;
}

// Answers from where the press landed, not from where the pointer is now: a press begun on the UI
// stays true until End, even after sliding off.
bool PointerSystem::IsPointerOverUi(int pointerId) const
{
    for (const Pointer& p : m_pointers) {
        if (p.id == pointerId) {
            return p.pressOnUi;
        }
    }
    return false;
}

PointerSystem::Pointer& PointerSystem::StateFor(int id)
{
    for (Pointer& p : m_pointers) {
        if (p.id == id) {
            return p;
        }
    }
    m_pointers.emplace_back();
    m_pointers.back().id = id;
    return m_pointers.back();
}

void PointerSystem::Hit(Pointer& p, const glm::vec2& position)
{
    p.data.position = position;
    p.hit = Pick(position, &p.data.hitIsUi, &p.data.worldPosition);
}

PointerEventData& PointerSystem::Data(Pointer& p)
{
    // The raw pointers are taken from the handles anew for each handler call, so an object
    // destroyed by the previous handler reads as null.
    p.data.hitObject = p.hit.Get();
    p.data.pressObject = p.press.Get();
    return p.data;
}

void PointerSystem::Process()
{
    for (const Touch& t : m_feed.touches()) {
        Pointer& p = StateFor(t.fingerId);
        p.data.pointerId = t.fingerId;
        p.data.delta = t.deltaPosition;
        switch (t.phase) {
            case TouchPhase::Began:
                Begin(p, t.position);
                break;
            case TouchPhase::Moved:
                Move(p, t.position);
                break;
            // No new pick for a resting pointer: an object that moves under it causes no enter or
            // exit until the pointer moves.
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
                End(p, t.position, false);
                break;
            case TouchPhase::Canceled:
                End(p, t.position, true);
                break;
        }
    }
    // An ended touch is still in the feed this frame, so its state goes on the next call, unless
    // the id is pressed again by then.
    std::erase_if(m_pointers, [this](const Pointer& p) { return m_feed.FindTouch(p.id) == nullptr; });
}

// Sends exit from the old object upwards, then enter from the new one upwards, both stopping at
// the first object that contains the other side. Going from a child to its parent thus sends the
// child an exit and the parent nothing. A null target sends exits up the whole old chain.
void PointerSystem::Hover(Pointer& p, SceneObject* now)
{
    Handle<SceneObject> target(now);
    Handle<SceneObject> old = p.hover;
    if (old == target) {
        return;
    }
    p.hover = target;
    // The parent is taken before each object's handlers run, which may destroy it.
    for (Handle<SceneObject> o = old; SceneObject* obj = o.Get();) {
        SceneObject* shared = target.Get();
        if (shared != nullptr && shared->transform().IsChildOf(obj->transform())) {
            break;
        }
        Transform* parent = obj->transform().parent();
        o = parent != nullptr ? &parent->gameObject() : nullptr;
        Execute<PointerExitHandler>(obj, [&](PointerExitHandler& h) { h.OnPointerExit(Data(p)); });
    }
    for (Handle<SceneObject> o = target; SceneObject* obj = o.Get();) {
        SceneObject* before = old.Get();
        if (before != nullptr && before->transform().IsChildOf(obj->transform())) {
            break;
        }
        Transform* parent = obj->transform().parent();
        o = parent != nullptr ? &parent->gameObject() : nullptr;
        Execute<PointerEnterHandler>(obj, [&](PointerEnterHandler& h) { h.OnPointerEnter(Data(p)); });
    }
}

void PointerSystem::Begin(Pointer& p, const glm::vec2& position)
{
    // A second Began without an end closes the old press first, so its up, end-drag and exit calls
    // are still sent.
    if (p.down) {
        End(p, position, true);
    }
    Hit(p, position);
    p.down = true;
    p.data.pressPosition = position;
    p.data.dragging = false;
    p.pressOnUi = p.data.hitIsUi;
    Hover(p, p.hit.Get());

    // Read again from the handle, since an enter handler may have destroyed the hit object.
    SceneObject* hit = p.hit.Get();
    SceneObject* press = FindHandler<PointerDownHandler>(hit);
    p.click = FindHandler<PointerClickHandler>(hit);
    // Without a down handler the click object counts as pressed, so it still gets the up call if
    // it handles one.
    p.press = press != nullptr ? press : p.click.Get();
    SceneObject* drag = FindHandler<DragHandler>(hit);
    p.drag = drag != nullptr ? drag : FindHandler<BeginDragHandler>(hit);
    Execute<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(Data(p)); });
    Execute<InitializePotentialDragHandler>(
        p.drag.Get(), [&](InitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(Data(p)); });
    if (m_ui != nullptr) {
        m_ui->OnPointerPressed(p.pressOnUi ? p.hit.Get() : nullptr);
    }
}

void PointerSystem::Move(Pointer& p, const glm::vec2& position)
{
    if (!p.down) {
        return;
    }
    Hit(p, position);
    Hover(p, p.hit.Get());
    if (p.drag.Get() == nullptr) {
        return;
    }
    // The distance is measured from the press point, not per frame. Once set, dragging stays on
    // even if the pointer comes back within the threshold.
    if (!p.data.dragging && glm::length(position - p.data.pressPosition) >= dragThreshold) {
        p.data.dragging = true;
        Execute<BeginDragHandler>(p.drag.Get(), [&](BeginDragHandler& h) { h.OnBeginDrag(Data(p)); });
        // The drag is another object's: the press ends here, without a click.
        if (p.press != p.drag) {
            Execute<PointerUpHandler>(p.press.Get(), [&](PointerUpHandler& h) { h.OnPointerUp(Data(p)); });
            p.press.Reset();
        }
        if (p.click != p.drag) {
            p.click.Reset();
        }
    }
    if (p.data.dragging) {
        Execute<DragHandler>(p.drag.Get(), [&](DragHandler& h) { h.OnDrag(Data(p)); });
    }
}

void PointerSystem::End(Pointer& p, const glm::vec2& position, bool canceled)
{
    if (!p.down) {
        return;
    }
    Hit(p, position);
    Execute<PointerUpHandler>(p.press.Get(), [&](PointerUpHandler& h) { h.OnPointerUp(Data(p)); });
    SceneObject* click = p.click.Get();
    // A click needs the release to resolve to the same click object as the press, so a release
    // over a child without its own handler still clicks the parent.
    if (!canceled && click != nullptr && FindHandler<PointerClickHandler>(p.hit.Get()) == click) {
        Execute<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(Data(p)); });
    }
    if (p.data.dragging) {
        Execute<EndDragHandler>(p.drag.Get(), [&](EndDragHandler& h) { h.OnEndDrag(Data(p)); });
    }
    Hover(p, nullptr);
    p.down = false;
    p.press.Reset();
    p.click.Reset();
    p.drag.Reset();
    p.hit.Reset();
    p.data.hitObject = nullptr;
    p.data.pressObject = nullptr;
    p.data.dragging = false;
    p.pressOnUi = false;
}

}  // namespace eng
