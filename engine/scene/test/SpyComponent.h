/*
 * Gives the scene tests a component that writes its lifecycle callbacks into a journal owned by
 * the test, and that can run an action from Update. Copies write to the same journal through the
 * raw pointer, which is not checked for null, so the journal must outlive the world.
 */
#pragma once

#include "eng/scene/Component.h"
#include "eng/scene/SceneObject.h"

#include <functional>
#include <string>
#include <vector>

namespace sceneTest {

// Records every lifecycle callback as "<object>.<tag>:<Callback>" into a shared journal.
class Spy : public eng::Component {
public:
    ENG_COMPONENT(Spy)
    explicit Spy(std::vector<std::string>* journal, std::string tag = "spy")
        : m_journal(journal), m_tag(std::move(tag))
    {
    }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override
    {
        Note("Update");
        if (onUpdate) {
            auto action = onUpdate;  // the action may replace itself
            action(*this);
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    std::function<void(Spy&)> onUpdate;
    eng::Handle<eng::SceneObject> target;
    eng::Handle<Spy> peer;

    // After a tree is copied, handles into the source tree move to the matching copies, while
    // handles to outside objects stay as they are.
    void RemapReferences(const eng::ReferenceMap& map) override
    {
        map.Remap(target);
        map.Remap(peer);
    }

private:
    void Note(const char* what) { m_journal->push_back(gameObject().name() + "." + m_tag + ":" + what); }
    std::vector<std::string>* m_journal;
    std::string m_tag;
};

}  // namespace sceneTest
