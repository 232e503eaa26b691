/*
 * Applies the current language's font once, at Start, to the object's Text component.
 */
#include "game/core/LocalizedFont.h"

#include "game/core/FontManager.h"

#include "eng/scene/SceneObject.h"
#include "eng/ui/Text.h"

namespace Core::I18n {

void LocalizedFont::Start()
{
    FontManager::ApplyLanguageFont(gameObject().GetComponent<eng::Text>());
}

}  // namespace Core::I18n
