/*
 * Keeps one process-wide table of scene objects by key; AddTemplate replaces an earlier entry, and
 * Clear empties the table for all users.
 */
#include "game/level/TemplateController.h"

#include "eng/scene/SceneObject.h"

namespace Game::Map {

std::map<int, eng::Handle<eng::SceneObject>>& TemplateController::Templates()
{
    static std::map<int, eng::Handle<eng::SceneObject>> templates;
    return templates;
}

void TemplateController::AddTemplate(TemplateKeys key, eng::SceneObject* templateObject)
{
    Templates()[static_cast<int>(key)] = eng::Handle<eng::SceneObject>(templateObject);
}

eng::SceneObject* TemplateController::GetTemplate(TemplateKeys key)
{
    auto& templates = Templates();
    const auto it = templates.find(static_cast<int>(key));
    // Null means either that the key was not added or that its handle no longer resolves.
    return it != templates.end() ? it->second.Get() : nullptr;
}

void TemplateController::Clear()
{
    Templates().clear();
}

}  // namespace Game::Map
