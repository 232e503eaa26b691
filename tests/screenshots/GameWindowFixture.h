#pragma once

// The parts a window test of the whole game shares: the hidden window, the
// data folder, the scripted pointer whose gestures reach the game as the
// window's own mouse events, the booted game, and the steps such a test
// takes (wait for an element, tap it, run until the pointer is idle, read the
// drawn picture). A fixture derives from it beside its ::testing::Test base,
// opens the window with OpenWindow and boots the game into `game`.
#include "GameBootScenario.h"
#include "ShotWindow.h"
#include "TempDir.h"

#include "eng/application/Application.h"
#include "eng/input/ScriptedPointer.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Window.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pbshot {

class GameWindowFixture {
protected:
    // Opens the hidden window (false: no OpenGL 3.3 context, the test skips)
    // and makes the pointer, whose gestures become the window's own mouse
    // events; the window turns them back into touches as it does for a
    // player, through the same call.
    bool OpenWindow(int width, int height)
    {
        if (!OpenHiddenWindow(window, width, height)) {
            return false;
        }
        pointer = std::make_unique<eng::ScriptedPointer>(eng::TouchFeed::Main());
        pointer->SetSink([this](eng::ScriptedPointer::Kind kind, const glm::vec2& position) {
            PostMouse(kind, position);
        });
        window.onPointer = [](const eng::PointerEvent& e) { eng::Application::HandlePointer(e); };
        return true;
    }

    // A mouse event at a point in pixels from the lower-left corner, posted
    // in the window's own coordinates (points from the top-left corner).
    void PostMouse(eng::ScriptedPointer::Kind kind, const glm::vec2& position)
    {
        const glm::ivec2 points = window.size();
        const glm::ivec2 pixels = window.drawableSize();
        const float sx = pixels.x > 0 ? static_cast<float>(points.x) / static_cast<float>(pixels.x) : 1.0f;
        const float sy = pixels.y > 0 ? static_cast<float>(points.y) / static_cast<float>(pixels.y) : 1.0f;
        const int x = static_cast<int>(std::lround(position.x * sx));
        const int y = static_cast<int>(std::lround((static_cast<float>(pixels.y) - position.y) * sy));
        SDL_Event e{};
        if (kind == eng::ScriptedPointer::Kind::Move) {
            e.type = SDL_MOUSEMOTION;
            e.motion.which = 0;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.type = kind == eng::ScriptedPointer::Kind::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.which = 0;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = kind == eng::ScriptedPointer::Kind::Down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // The element once it is there and takes presses, after settleFrames
    // more frames (its fade-in); null (a failure) when it is not within maxFrames.
    eng::RectTransform* WaitForElement(std::string_view name, int maxFrames, int settleFrames = 40)
    {
        for (int frame = 0; frame < maxFrames; ++frame) {
            eng::RectTransform* element = eng::UiInspector::Find(name);
            if (element != nullptr && eng::UiInspector::Inspect(*element).interactable) {
                game->RunFrames(settleFrames);
                return eng::UiInspector::Find(name);
            }
            game->RunFrames(1);
        }
        ADD_FAILURE() << "no active element " << name;
        return nullptr;
    }
    // A tap in the middle of the element, played to its end.
    void Tap(const eng::RectTransform& element)
    {
        const eng::Rect rect = eng::UiInspector::Inspect(element).screenRect;
        pointer->Tap(glm::vec2(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f));
        RunUntilIdle();
    }
    void RunUntilIdle()
    {
        while (!pointer->idle()) {
            game->RunFrames(1);
        }
    }
    // The last frame's picture, checked to be drawn at width x height, kept
    // as <prefix><name>_<width>x<height>.
    std::vector<std::uint8_t> KeepFrame(const std::string& prefix, const std::string& name, int width,
                                        int height)
    {
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(game->app().renderSystem()->ReadScreenPixels(rgba, w, h));
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        KeepPicture(prefix + name + "_" + std::to_string(w) + "x" + std::to_string(h), rgba, w, h);
        return rgba;
    }

    eng::Window window;
    pbtest::TempDir dir;
    std::unique_ptr<eng::ScriptedPointer> pointer;
    std::unique_ptr<pbtest::GameBootScenario> game;
};

}  // namespace pbshot
