// A menu-heavy frame: the heads-up display and three open screens (a shop
// list scrolled in a masked viewport, a settings page of toggles and sliders,
// a level grid) built from the engine's UI widgets, about 430 elements, with
// the score text changing every frame. Two measures: the UI's own frame work
// without a GPU (layout and the draw list), and the whole frame drawn with
// OpenGL at 540 x 960 (skipped without a GL 3.3 context).

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/render/Camera.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Window.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/ContentSizeFitter.h"
#include "eng/ui/GridLayoutGroup.h"
#include "eng/ui/HorizontalOrVerticalLayoutGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/LayoutElement.h"
#include "eng/ui/Mask.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/ScrollRect.h"
#include "eng/ui/Slider.h"
#include "eng/ui/Text.h"
#include "eng/ui/Toggle.h"
#include "eng/ui/UiRenderPass.h"
#include "eng/ui/UiSystem.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <string>

namespace {

// Builds one fixed widget tree in a world and drives it through two benchmarks that share the same
// frame loop. BuildMenus makes the camera and canvas and lets Menus fill the canvas screen by
// screen; the widgets belong to the world, and Menus keeps just a reference to it, the score label
// and a running element count. Run then rewrites that label before every frame and calls the frame
// function the benchmark passes in, which lays out, submits and, in the second benchmark, draws.
// Hud must have run before Run, because it sets the score pointer that Run dereferences.
struct Menus {
    eng::World& world;
    eng::Text* score = nullptr;
    int elements = 0;

    // Base of the other helpers: every widget object is made here, so elements counts them all.
    // The canvas is created directly in BuildMenus and is not in the count. The total is 7 for the
    // HUD, 183 for the shop, 42 for the settings and 201 for the levels, 433 in all.
    eng::SceneObject& Element(const std::string& name, eng::Transform& parent, glm::vec2 pos = {0, 0},
                              glm::vec2 size = {100, 100})
    {
        eng::SceneObject& o = eng::CreateUiObject(world, name, &parent);
        auto& rt = *o.GetComponent<eng::RectTransform>();
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        ++elements;
        return o;
    }
    eng::Image& Picture(eng::SceneObject& o, eng::Color color)
    {
        auto& image = o.AddComponent<eng::Image>();
        image.color = color;
        return image;
    }
    // The text sits on a child object of its own with the default 100 x 100 size. The label is
    // returned so that callers can override the left alignment, as MakeButton does, or keep it, as
    // Hud does for the score.
    eng::Text& Label(eng::Transform& parent, const std::string& text, int size = 32)
    {
        auto& label = Element("Label", parent).AddComponent<eng::Text>();
        label.text = text;
        label.fontSize = size;
        label.alignment = eng::TextAnchor::MiddleLeft;
        return label;
    }
    // The button and its background image share one object, and the caption is a child, so each
    // button adds two elements.
    eng::Button& MakeButton(eng::Transform& parent, const std::string& text, glm::vec2 size)
    {
        eng::SceneObject& o = Element("Button", parent, {0, 0}, size);
        auto& button = o.AddComponent<eng::Button>();
        button.targetGraphic = &Picture(o, eng::Color(0.9f, 0.6f, 0.2f, 1.0f));
        Label(o.transform(), text, 28).alignment = eng::TextAnchor::MiddleCenter;
        return button;
    }
    // Panels are 1000 wide but callers place them just 300 apart, so neighbouring screens overlap
    // by 700 units. At 0.95 alpha, what lies underneath still has to be blended.
    eng::Transform& Screen(eng::Transform& canvas, const std::string& name, glm::vec2 pos)
    {
        eng::SceneObject& panel = Element(name, canvas, pos, {1000, 1500});
        Picture(panel, eng::Color(1, 1, 1, 0.95f));
        return panel.transform();
    }

    void Hud(eng::Transform& canvas)
    {
        eng::SceneObject& bar = Element("Hud", canvas, {0, 850}, {1080, 200});
        Picture(bar, eng::Color(1, 1, 1, 0.8f));
        auto& row = bar.AddComponent<eng::HorizontalLayoutGroup>();
        row.spacing = 20.0f;
        // Children keep the widths given to Element instead of being resized by the row: four
        // icons of 120, two labels of 100 and five gaps of 20 take 780 of the bar's 1080.
        row.childControlWidth = false;
        for (int i = 0; i < 4; ++i) {
            Picture(Element("Icon", bar.transform(), {0, 0}, {120, 120}),
                    eng::Color::FromHsv(0.15f * static_cast<float>(i), 0.5f, 0.9f));
        }
        // Kept for Run, which changes this text before every frame. The pointer is valid until the
        // world is cleared.
        score = &Label(bar.transform(), "0", 48);
        Label(bar.transform(), "1 250 coins");
    }

    void Shop(eng::Transform& canvas)
    {
        eng::Transform& screen = Screen(canvas, "Shop", {-300, 0});
        eng::SceneObject& viewport = Element("Viewport", screen, {0, -50}, {900, 1300});
        Picture(viewport, eng::Color::White());
        // The viewport's image gives the mask its shape without being shown itself.
        viewport.AddComponent<eng::Mask>().showMaskGraphic = false;
        // The height starts at 0 because the fitter below sets it from the column's preferred
        // height. Thirty items of 140 with 29 gaps of 10 come to 4490, against a viewport of 1300,
        // so most of the list lies outside the mask.
        eng::SceneObject& content = Element("Content", viewport.transform(), {0, 0}, {900, 0});
        auto& column = content.AddComponent<eng::VerticalLayoutGroup>();
        column.spacing = 10.0f;
        column.childForceExpandWidth = true;
        content.AddComponent<eng::ContentSizeFitter>().verticalFit =
            eng::ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 30; ++i) {
            eng::SceneObject& item = Element("Item", content.transform(), {0, 0}, {900, 140});
            Picture(item, eng::Color(0.95f, 0.9f, 0.8f, 1.0f));
            item.AddComponent<eng::LayoutElement>().preferredHeight = 140.0f;
            auto& row = item.AddComponent<eng::HorizontalLayoutGroup>();
            row.spacing = 16.0f;
            row.childControlWidth = false;
            Picture(Element("Icon", item.transform(), {0, 0}, {110, 110}),
                    eng::Color::FromHsv(0.03f * static_cast<float>(i), 0.6f, 0.9f));
            Label(item.transform(), "Ball skin " + std::to_string(i + 1));
            Label(item.transform(), std::to_string(100 * (i + 1)));
            MakeButton(item.transform(), "Buy", {180, 100});
        }
        // Added last because it refers to both the viewport and the finished content; the list
        // moves vertically only.
        auto& scroll = viewport.AddComponent<eng::ScrollRect>();
        scroll.content = content.GetComponent<eng::RectTransform>();
        scroll.viewport = viewport.GetComponent<eng::RectTransform>();
        scroll.horizontal = false;
    }

    void Settings(eng::Transform& canvas)
    {
        eng::Transform& screen = Screen(canvas, "Settings", {0, 0});
        // The group sits on the panel itself, so the option rows, volume rows and the Close button
        // are its direct children and need no positions. Ten children of 120, nine gaps of 24 and
        // 80 of padding make 1496, which just fits the panel's 1500.
        auto& column = screen.gameObject().AddComponent<eng::VerticalLayoutGroup>();
        column.spacing = 24.0f;
        column.padding = {40, 40, 40, 40};
        for (int i = 0; i < 6; ++i) {
            eng::SceneObject& row = Element("Option", screen, {0, 0}, {900, 120});
            row.AddComponent<eng::HorizontalLayoutGroup>().childControlWidth = false;
            Label(row.transform(), "Option " + std::to_string(i + 1));
            eng::SceneObject& box = Element("Toggle", row.transform(), {0, 0}, {100, 100});
            auto& toggle = box.AddComponent<eng::Toggle>();
            toggle.targetGraphic = &Picture(box, eng::Color(0.8f, 0.8f, 0.8f, 1.0f));
            toggle.graphic =
                &Picture(Element("Check", box.transform(), {0, 0}, {70, 70}), eng::Color::Black());
            // Options 1, 3 and 5 start switched on, so both toggle states are present. The state
            // is set without raising a change event.
            toggle.SetIsOnWithoutNotify(i % 2 == 0);
        }
        for (int i = 0; i < 3; ++i) {
            eng::SceneObject& row = Element("Volume", screen, {0, 0}, {900, 120});
            row.AddComponent<eng::HorizontalLayoutGroup>().childControlWidth = false;
            Label(row.transform(), i == 0 ? "Music" : i == 1 ? "Sounds" : "Vibration");
            eng::SceneObject& track = Element("Slider", row.transform(), {0, 0}, {500, 40});
            Picture(track, eng::Color(0.7f, 0.7f, 0.7f, 1.0f));
            // Created with no size of its own; it is handed to the slider below as the fill
            // rectangle.
            eng::SceneObject& fill = Element("Fill", track.transform(), {0, 0}, {0, 0});
            Picture(fill, eng::Color(0.3f, 0.7f, 0.4f, 1.0f));
            eng::SceneObject& knob = Element("Handle", track.transform(), {0, 0}, {60, 60});
            Picture(knob, eng::Color::White());
            auto& slider = track.AddComponent<eng::Slider>();
            slider.fillRect = fill.GetComponent<eng::RectTransform>();
            slider.handleRect = knob.GetComponent<eng::RectTransform>();
            // The three sliders stand at 0.3, 0.6 and 0.9.
            slider.SetValueWithoutNotify(0.3f * static_cast<float>(i + 1));
        }
        MakeButton(screen, "Close", {300, 120});
    }

    void Levels(eng::Transform& canvas)
    {
        eng::Transform& screen = Screen(canvas, "Levels", {300, 0});
        auto& grid = screen.gameObject().AddComponent<eng::GridLayoutGroup>();
        grid.cellSize = {180, 200};
        grid.spacing = {20, 20};
        grid.constraint = eng::GridLayoutGroup::Constraint::FixedColumnCount;
        // Forty cells in five columns give eight rows. A row takes 5 x 180 plus 4 x 20, or 980 of
        // the panel's 1000 width.
        grid.constraintCount = 5;
        for (int i = 0; i < 40; ++i) {
            eng::SceneObject& cell = Element("Level", screen);
            auto& button = cell.AddComponent<eng::Button>();
            button.targetGraphic = &Picture(cell, eng::Color(0.4f, 0.7f, 0.5f, 0.9f));
            Label(cell.transform(), std::to_string(i + 1), 56).alignment = eng::TextAnchor::MiddleCenter;
            for (int s = 0; s < 3; ++s) {
                // The stars sit at x = -50, 0 and 50. Level 1 gets one gold star, level 2 two,
                // level 3 three, and level 4 starts again at one.
                Picture(Element("Star", cell.transform(), {-50.0f + 50.0f * static_cast<float>(s), -70},
                                {40, 40}),
                        s <= i % 3 ? eng::Color(1, 0.85f, 0.2f, 1) : eng::Color(0.6f, 0.6f, 0.6f, 1));
            }
        }
    }
};

// Returning Menus by value is fine because its reference and pointer lead into the world, not into
// Menus. The world must outlive the result.
Menus BuildMenus(eng::World& world)
{
    eng::SceneObject& camObject = world.CreateObject("Main Camera");
    camObject.transform().SetPosition({0, 0, -10});
    camObject.AddComponent<eng::Camera>();
    eng::SceneObject& canvasObject = eng::CreateUiObject(world, "Canvas");
    canvasObject.AddComponent<eng::Canvas>();
    Menus menus{world};
    menus.Hud(canvasObject.transform());
    menus.Shop(canvasObject.transform());
    menus.Settings(canvasObject.transform());
    menus.Levels(canvasObject.transform());
    return menus;
}

// Runs frames of `frame` with the score changing, and reports the UI's size
// and the allocations of a steady frame.
template <class Frame>
void Run(benchmark::State& state, Menus& menus, eng::UiSystem& ui, Frame frame)
{
    int tick = 0;
    auto step = [&] {
        // The score runs from 12480 to 12529 and repeats, so the text differs from the previous
        // frame's but keeps five digits.
        menus.score->text = std::to_string(12480 + (tick++ % 50));
        frame();
    };
    // Sixty frames pass through all 50 score texts at least once before anything is counted, so
    // first-use work stays out of the steady figures. Timing starts with the loop over state,
    // which leaves this warm-up and the scene building untimed. The tick carries on, so the first
    // timed score is 12490.
    for (int i = 0; i < 60; ++i) {
        step();
    }
    long frames = 0;
    const long before = pbtest::AllocationCount();
    for (auto _ : state) {
        step();
        ++frames;
    }
    // The maximum with 1 avoids a division by zero if the loop ran no iterations.
    state.counters["allocs_per_frame"] =
        static_cast<double>(pbtest::AllocationCount() - before) / static_cast<double>(std::max(frames, 1L));
    state.counters["elements"] = menus.elements;
    // Builds the draw list once more after the loop, outside both the timing and the allocation
    // count, to read its number of runs.
    state.counters["ui_runs"] = static_cast<double>(ui.BuildDrawList().runs().size());
}

void BM_MenuHeavyUiWork(benchmark::State& state)
{
    eng::Log::SetStderrEnabled(false);
    eng::Time::Reset();
    eng::World world;
    eng::RenderSystem render;  // no GPU: the draw list is built and handed over
    eng::UiSystem ui;
    eng::UiRenderPass pass(ui, render);
    Menus menus = BuildMenus(world);
    Run(state, menus, ui, [&] {
        // There is no window to take a size from, so the size is passed in.
        ui.UpdateLayout(540, 960);
        pass.Submit();
        // No RenderFrame follows Submit here, so the overlay is emptied by hand before the next
        // frame submits again.
        render.ClearOverlay();
    });
    // Locals are destroyed in reverse order, which would leave the world until after the UI, pass
    // and renderer. Clearing it here removes the scene while they still exist.
    world.Clear();
}
BENCHMARK(BM_MenuHeavyUiWork)->Unit(benchmark::kMicrosecond);

void BM_MenuHeavyFrame(benchmark::State& state)
{
    eng::Log::SetStderrEnabled(false);
    eng::Time::Reset();
    eng::Window window;
    eng::WindowOptions options;
    options.allowOffscreen = true;
    options.hidden = true;
    // Waiting for the display's refresh would otherwise set the frame time.
    options.vsync = false;
    options.resizable = false;
    if (!window.Open(options)) {
        state.SkipWithError("no OpenGL 3.3 context; the menu frame needs one");
        // The benchmark must return after SkipWithError; nothing below can run without the
        // context.
        return;
    }
    {
        // This inner scope makes the renderer, UI and pass go away before the window is closed,
        // while its OpenGL context still exists.
        eng::World world;
        eng::RenderSystem render(window);
        eng::UiSystem ui;
        eng::UiRenderPass pass(ui, render);
        Menus menus = BuildMenus(world);
        Run(state, menus, ui, [&] {
            ui.UpdateLayout();
            pass.Submit();
            render.RenderFrame(world);
            // OpenGL may queue commands and return early. Waiting for them to finish puts the
            // drawing itself into the measured frame.
            glFinish();
        });
        // Has to be read inside this scope, since render is gone after it.
        state.counters["draw_calls"] = render.stats().drawCalls;
        world.Clear();
    }
    window.Close();
}
// Wall-clock time is used because waiting in glFinish need not consume CPU time, which would make
// the frame look cheaper than it is.
BENCHMARK(BM_MenuHeavyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
