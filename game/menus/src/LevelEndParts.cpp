/*
 * Builds the pieces an end-of-level screen is put together from: an opaque window, a rounded
 * picture frame, a light over the front and a title column. The builder functions create their
 * objects under the given parent and hand back pointers or references, so the caller can fade,
 * fill or switch them later. The pictures in a frame start inactive. LivePicture then joins a
 * camera to one of them through a render texture that it keeps between calls, and Release ends
 * that link.
 */
#include "game/menus/LevelEndParts.h"

#include "game/menus/LevelCompleteWidgets.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/render/Camera.h"
#include "eng/render/Gradient.h"
#include "eng/render/RenderTexture.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/LayoutElement.h"
#include "eng/ui/Mask.h"
#include "eng/ui/RawImage.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <string>

namespace Game::MainMenu {

eng::SceneObject& LevelEndPanel(eng::SceneObject& root)
{
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    if (auto* image = panel.GetComponent<eng::Image>()) {
        image->color.a = 1.0f;
    }
    return panel;
}

// The returned images stand in the order of imageNames, so a caller that passes one name finds its
// picture at the front. They are inactive until something such as LivePicture::Show turns them on.
PotPictureFrame AddPotPictureFrame(eng::SceneObject& parent, std::string_view name, glm::vec2 size,
                                   std::initializer_list<std::string_view> imageNames)
{
    PotPictureFrame made;
    eng::SceneObject& frame = eng::CreateUiObject(parent.world(), std::string(name), &parent.transform());
    eng::RectTransform::Ensure(frame).sizeDelta = size;
    ScreenBuilder::SetPreferredSize(frame, size);
    // The rounded shape is the clip; it is not seen itself.
    auto& shape = frame.AddComponent<eng::Image>();
    shape.sprite = ScreenBuilder::RoundedSprite();
    shape.type = eng::Image::Type::Sliced;
    shape.border = glm::vec4(Look::kRadius);
    shape.raycastTarget = false;
    frame.AddComponent<eng::Mask>().showMaskGraphic = false;
    made.frame = &frame;
    for (std::string_view imageName : imageNames) {
        eng::SceneObject& picture =
            eng::CreateUiObject(parent.world(), std::string(imageName), &frame.transform());
        auto& rect = eng::RectTransform::Ensure(picture);
        rect.StretchToParent();
        // The picture's size is the frame's, whatever lays the frame out.
        rect.sizeDelta = {0.0f, 0.0f};
        picture.AddComponent<eng::LayoutElement>().ignoreLayout = true;
        auto& raw = picture.AddComponent<eng::RawImage>();
        raw.raycastTarget = false;
        picture.SetActive(false);
        made.images.push_back(&raw);
    }
    return made;
}

// The light starts at alpha 0. The caller gets the group and fades it in when the screen is ready.
eng::CanvasGroup& AddFrontLight(eng::SceneObject& root, const eng::Color& light)
{
    eng::SceneObject& front = eng::CreateUiObject(root.world(), "ForwardGradient", &root.transform());
    eng::RectTransform::Ensure(front).StretchToParent();
    auto& group = front.AddComponent<eng::CanvasGroup>();
    group.alpha = 0.0f;
    auto& glow = front.AddComponent<GradientBackground>();
    glow.raycastTarget = false;
    // Half strong under the top edge (the coin counter keeps its edge),
    // easing out by six tenths of the height.
    glow.gradient.SetKeys({{light, 0.0f}, {light, 1.0f}},
                          {{0.5f, 0.0f}, {0.28f, 0.2f}, {0.08f, 0.42f}, {0.0f, 0.6f}});
    return group;
}

LevelEndTitle AddLevelEndTitle(eng::SceneObject& panel, std::string_view headerKey)
{
    eng::SceneObject& title = ScreenBuilder::Column(panel, "Title", 8.0f);
    LevelEndTitle made;
    made.group = &title.AddComponent<eng::CanvasGroup>();
    ScreenBuilder::Label(title, "Header", headerKey, Look::kTitleSize, true);
    made.levelText =
        &ScreenBuilder::Label(title, "LevelText", "gameplay_label_level", Look::kBodySize, false);
    return made;
}

// Returns false and changes nothing when the camera or the image is missing. The target is made on
// the first successful call and used again until Release, so opening the screen again does not
// allocate a second texture.
bool LivePicture::Show(eng::Camera* camera, eng::RawImage* image)
{
    if (camera == nullptr || image == nullptr) {
        return false;
    }
    if (!m_target) {
        // The picture's own size, or its frame's when it stretches over the frame.
        const eng::RectTransform& rect = eng::RectTransform::Ensure(image->gameObject());
        glm::vec2 size{rect.rect().width, rect.rect().height};
        if ((size.x <= 0.0f || size.y <= 0.0f) && image->transform().parent() != nullptr) {
            // With no area in the rect, the size is the picture's sizeDelta plus that of its
            // parent. A stretched picture with a sizeDelta of 0 in a 360 by 300 frame gets a 360
            // by 300 target.
            size = rect.sizeDelta +
                   eng::RectTransform::Ensure(image->transform().parent()->gameObject()).sizeDelta;
        }
        // The cast cuts fractions off, so a side of 0.6 would become 0; the lower limit of 1 keeps
        // both sides positive.
        m_target = eng::RenderTexture::Create(std::max(1, static_cast<int>(size.x)),
                                              std::max(1, static_cast<int>(size.y)), true);
    }
    camera->targetTexture = m_target;
    camera->gameObject().SetActive(true);
    image->texture = m_target;
    image->gameObject().SetActive(true);
    m_image = image;
    return true;
}

// May be called repeatedly: after the first call there is neither a target nor an image left to
// work on. The image is reached through a handle, since it may be destroyed before this runs.
void LivePicture::Release()
{
    if (m_target) {
        m_target->Release();
        m_target.reset();
    }
    if (eng::RawImage* image = m_image.Get()) {
        image->texture.reset();
    }
    m_image = nullptr;
}

}  // namespace Game::MainMenu
