#pragma once

#include "game/core/LocalizedText.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <glm/vec2.hpp>

#include <string>
#include <string_view>
#include <utility>

namespace Core::I18n {

// The texts of the screens the game builds in code: a centred text under the
// parent at a position, and the same showing a text key in the current language.
inline eng::Text& AddCenteredText(eng::World& world, eng::SceneObject& parent, std::string name,
                                  glm::vec2 position)
{
    eng::SceneObject& object = eng::CreateUiObject(world, std::move(name), &parent.transform());
    eng::RectTransform::Ensure(object).anchoredPosition = position;
    eng::Text& text = object.AddComponent<eng::Text>();
    text.alignment = eng::TextAnchor::MiddleCenter;
    return text;
}

inline void AddLocalizedLabel(eng::World& world, eng::SceneObject& parent, std::string name,
                              glm::vec2 position, std::string_view key)
{
    // After the text, which the label finds when it wakes.
    eng::Text& text = AddCenteredText(world, parent, std::move(name), position);
    text.gameObject().AddComponent<LocalizedText>().SetKey(std::string(key));
}

}  // namespace Core::I18n
