/*
 * Builds small 2D scenes for contact tests and turns contact callbacks into plain strings that a
 * test can count or search. A test adds balls and boxes to the scene's world, attaches recorders
 * to the objects it watches, steps the simulation and then reads the shared event list. The
 * recorders hold a pointer to that list, so entries from different objects end up in one sequence,
 * in the order the callbacks ran.
 */
#pragma once

#include "eng/core/Log.h"
#include "eng/physics/BoxCollider2D.h"
#include "eng/physics/CircleCollider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/physics/Physics2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <functional>
#include <string>
#include <vector>

namespace pbtest {

// Writes "<own object>:<event>:<other object>" for every 2D contact event
// into a shared log; optional actions run inside the enter handlers.
class ContactRecorder : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(ContactRecorder)

    std::vector<std::string>* log = nullptr;
    // Runs after the entry is logged, so whatever the action causes is logged behind its own
    // enter. An empty function is skipped.
    std::function<void(const eng::Collision2D&)> onEnter;
    std::function<void(const eng::Collision2D&)> onTriggerEnter;

    void OnCollisionEnter2D(const eng::Collision2D& c) override
    {
        Add("enter", c);
        if (onEnter) {
            onEnter(c);
        }
    }
    void OnCollisionStay2D(const eng::Collision2D& c) override { Add("stay", c); }
    void OnCollisionExit2D(const eng::Collision2D& c) override { Add("exit", c); }
    void OnTriggerEnter2D(const eng::Collision2D& c) override
    {
        Add("tenter", c);
        if (onTriggerEnter) {
            onTriggerEnter(c);
        }
    }
    void OnTriggerStay2D(const eng::Collision2D& c) override { Add("tstay", c); }
    void OnTriggerExit2D(const eng::Collision2D& c) override { Add("texit", c); }

private:
    void Add(const char* kind, const eng::Collision2D& c)
    {
        if (log != nullptr) {
            // The other side is named after the collider's object, not its body's, so a collider
            // on a child object is logged under the child's name.
            log->push_back(gameObject().name() + ":" + kind + ":" + c.otherCollider->gameObject().name());
        }
    }
};

// A world with its own 2D physics and helpers to build small scenes.
class PhysicsScene {
public:
    PhysicsScene() { eng::Log::SetStderrEnabled(false); }
    // Runs before the members are destroyed, so components go away while the physics and the event
    // list they use still exist.
    ~PhysicsScene() { world.Clear(); }

    eng::World world;
    // Must stay declared after the world, which it takes in its constructor; members are destroyed
    // in reverse order.
    eng::Physics2D physics{world};
    std::vector<std::string> events;

    // With the default radius, a ball at y = 1 just touches a box of height 1 centred at y = 0:
    // 0.5 + 0.5.
    eng::SceneObject& Ball(const std::string& name, glm::vec2 position, float radius = 0.5f,
                           eng::BodyType2D type = eng::BodyType2D::Dynamic)
    {
        eng::SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition({position, 0.0f});
        auto& rb = o.AddComponent<eng::Rigidbody2D>();
        rb.SetBodyType(type);
        o.AddComponent<eng::CircleCollider2D>().SetRadius(radius);
        return o;
    }

    // A static box without a body of its own.
    eng::SceneObject& Box(const std::string& name, glm::vec2 center, glm::vec2 size)
    {
        eng::SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition({center, 0.0f});
        o.AddComponent<eng::BoxCollider2D>().SetSize(size);
        return o;
    }

    ContactRecorder& Record(eng::SceneObject& o)
    {
        auto& r = o.AddComponent<ContactRecorder>();
        r.log = &events;
        return r;
    }

    void Step(int n = 1, float dt = 0.02f)
    {
        for (int i = 0; i < n; ++i) {
            physics.Simulate(dt);
        }
    }

    // Counts exact matches since the list was last cleared.
    std::size_t Count(const std::string& entry) const
    {
        std::size_t n = 0;
        for (const auto& e : events) {
            n += e == entry ? 1 : 0;
        }
        return n;
    }
};

}  // namespace pbtest
