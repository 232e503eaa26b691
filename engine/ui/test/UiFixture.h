#pragma once

#include "eng/core/Log.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Screen.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"
#include "eng/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>

// A world with one screen-space canvas on a 1080 x 1920 screen (scale 1, so
// canvas units are pixels), helpers to add elements to it, and the pointer
// path (a touch feed and a pointer system asking this UI first) that
// UiInspector plays its gestures on.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Screen::width = 1080;
        eng::Screen::height = 1920;
        canvasObject = &eng::CreateUiObject(world, "Canvas");
        canvas = &canvasObject->AddComponent<eng::Canvas>();
        pointers.SetUiHitTester(&ui);
        eng::UiInspector::UsePointerPath(&feed, &pointers);
    }
    void TearDown() override
    {
        eng::UiInspector::UsePointerPath(nullptr, nullptr);
        eng::Log::SetStderrEnabled(true);
    }

    // An element of the given size with its pivot at pos (canvas units
    // from the parent's centre unless anchors are changed).
    eng::RectTransform& Element(const std::string& name, glm::vec2 pos, glm::vec2 size,
                                eng::SceneObject* parent = nullptr)
    {
        eng::SceneObject& o = eng::CreateUiObject(
            world, name, parent != nullptr ? &parent->transform() : &canvasObject->transform());
        auto& rt = *o.GetComponent<eng::RectTransform>();
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return rt;
    }
    eng::Image& ImageElement(const std::string& name, glm::vec2 pos, glm::vec2 size,
                             eng::SceneObject* parent = nullptr)
    {
        return Element(name, pos, size, parent).gameObject().AddComponent<eng::Image>();
    }
    static eng::Rect Bounds(const eng::Component& c)
    {
        return c.gameObject().GetComponent<eng::RectTransform>()->WorldRect();
    }

    // One input frame: the feed's touches of this frame, then pointer events.
    void Input()
    {
        feed.BeginFrame();
        pointers.Process();
    }
    // Finger 1 down, moved, up or canceled, each followed by one input frame.
    void Press(glm::vec2 p)
    {
        feed.FingerDown(1, p);
        Input();
    }
    void MoveTo(glm::vec2 p)
    {
        feed.FingerMove(1, p);
        Input();
    }
    void Release(glm::vec2 p)
    {
        feed.FingerUp(1, p);
        Input();
    }
    void Cancel()
    {
        feed.FingerCancel(1);
        Input();
    }

    eng::World world;
    eng::UiSystem ui;
    eng::TouchFeed feed;
    eng::PointerSystem pointers{world, feed};
    eng::SceneObject* canvasObject = nullptr;
    eng::Canvas* canvas = nullptr;
};

inline void ExpectRect(const eng::Rect& r, float x, float y, float w, float h)
{
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}
