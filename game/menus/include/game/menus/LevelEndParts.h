#pragma once

// What both level-end screens (complete and failed) are made of the same way.
#include "eng/core/Object.h"
#include "eng/render/Color.h"
#include "eng/ui/Button.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class Camera;
class CanvasGroup;
class RawImage;
class RenderTexture;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::MainMenu {

// A level-end screen's window: the look's rounded panel, opaque, so the
// level behind does not show through it.
eng::SceneObject& LevelEndPanel(eng::SceneObject& root);

// The finish pot's picture frame of a level-end screen: a rounded
// rectangle of `size` that clips what it holds to its rounded corners, with
// a raw image per name stretched over it (drawn in that order). The frame
// is laid out by its parent's layout at its preferred size; the images
// stand outside any layout.
struct PotPictureFrame {
    eng::SceneObject* frame = nullptr;
    std::vector<eng::RawImage*> images;
};
PotPictureFrame AddPotPictureFrame(eng::SceneObject& parent, std::string_view name, glm::vec2 size,
                                   std::initializer_list<std::string_view> imageNames);

// The front gradient of a level-end screen: a soft light of `light` that
// falls from the top of the screen over its background and fades out
// before the middle, under the window. Its canvas group (returned) starts
// clear; the screen fades it in.
eng::CanvasGroup& AddFrontLight(eng::SceneObject& root, const eng::Color& light);

// The title group at the top of the window: the header key in the title
// size and the level label below it.
struct LevelEndTitle {
    eng::CanvasGroup* group = nullptr;
    eng::Text* levelText = nullptr;
};
LevelEndTitle AddLevelEndTitle(eng::SceneObject& panel, std::string_view headerKey);

// The finish pot's live picture in a raw image: one render target, made the
// first time it is shown at the image's size, reused on later showings and
// released with the screen.
class LivePicture {
public:
    ~LivePicture() { Release(); }
    // Points the camera at the target and shows it in the image; false (and
    // nothing changed) without either.
    bool Show(eng::Camera* camera, eng::RawImage* image);
    // Frees the target and clears the image that showed it.
    void Release();
    const std::shared_ptr<eng::RenderTexture>& target() const { return m_target; }

private:
    std::shared_ptr<eng::RenderTexture> m_target;
    eng::Handle<eng::RawImage> m_image;
};

// The screen's button handlers: each click calls the member while the
// screen lives; UnbindAll removes them all (when the screen is destroyed).
template <class Layout>
class ButtonBindings {
public:
    void Bind(const eng::Handle<eng::Button>& button, eng::Handle<Layout> self, void (Layout::*handler)())
    {
        if (eng::Button* b = button.Get()) {
            m_clicks.emplace_back(button, b->onClick().Subscribe([self, handler] {
                if (Layout* layout = self.Get()) {
                    (layout->*handler)();
                }
            }));
        }
    }
    void UnbindAll()
    {
        for (auto& [button, id] : m_clicks) {
            if (eng::Button* b = button.Get()) {
                b->onClick().Unsubscribe(id);
            }
        }
        m_clicks.clear();
    }

private:
    std::vector<std::pair<eng::Handle<eng::Button>, std::uint64_t>> m_clicks;
};

}  // namespace Game::MainMenu
