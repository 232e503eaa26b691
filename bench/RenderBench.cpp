// A busy level drawn with OpenGL at 540 x 960 on whatever GL the machine has
// (Mesa's software renderer in CI): 150 balls of one material, 40 other
// meshes, two particle systems and a 50-element screen UI. Reports the draw
// calls, the triangles, the time of one whole frame (CPU submission and GPU
// work) and the allocations of a steady frame (ours; the GL driver allocates
// with malloc, which is not counted).

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/render/Camera.h"
#include "eng/render/Light.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Window.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"
#include "eng/ui/UiRenderPass.h"
#include "eng/ui/UiSystem.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Fills an empty world with a fixed scene, so every run draws the same layout apart from what the
// particle systems randomise. Depth runs along z: from the camera at -20, the sparks at -1 come
// first, then the balls at 0, then the pegs at 0.5.
void BuildLevel(eng::World& world)
{
    eng::SceneObject& camObject = world.CreateObject("Main Camera");
    camObject.transform().SetPosition({0, 0, -20});
    auto& cam = camObject.AddComponent<eng::Camera>();
    cam.backgroundColor = eng::Color::FromHex(0xF4EEE2);
    eng::SceneObject& sun = world.CreateObject("Sun");
    sun.transform().SetEulerAngles({40, 30, 0});
    sun.AddComponent<eng::Light>();

    // Created once outside the loop and shared by all 150 balls, which also share the sphere mesh.
    // A material per ball would turn this into a different workload.
    auto ball = eng::Material::Create("Lit", "Ball");
    for (int i = 0; i < 150; ++i) {
        eng::SceneObject& o = world.CreateObject("Ball");
        // Fifteen columns by ten rows: ball 0 sits at (-4.2, -3.0), ball 149 at column 14, row 9,
        // which is (4.2, 2.4).
        o.transform().SetPosition({(i % 15) * 0.6f - 4.2f, (i / 15) * 0.6f - 3.0f, 0.0f});
        o.transform().SetLocalScale(glm::vec3(0.5f));
        o.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Sphere(), ball);
    }
    // Pegs, walls and the pot: a handful of materials over several meshes.
    const std::shared_ptr<eng::Mesh> meshes[] = {
        eng::PrimitiveMeshes::Capsule(), eng::PrimitiveMeshes::Cylinder(), eng::PrimitiveMeshes::Quad(),
        eng::PrimitiveMeshes::Circle()};
    std::shared_ptr<eng::Material> materials[4];
    for (int m = 0; m < 4; ++m) {
        materials[m] = eng::Material::Create(m % 2 == 0 ? "Lit" : "Unlit", "Peg" + std::to_string(m));
        materials[m]->SetColor(eng::Color::FromHsv(0.2f * static_cast<float>(m), 0.4f, 0.9f));
    }
    for (int i = 0; i < 40; ++i) {
        eng::SceneObject& o = world.CreateObject("Peg");
        o.transform().SetPosition({(i % 8) * 1.1f - 4.0f, (i / 8) * 1.2f - 7.0f, 0.5f});
        o.transform().SetLocalScale(glm::vec3(0.4f));
        // Mesh and material use the same index, so there are four fixed pairs with ten pegs each,
        // not sixteen combinations.
        o.AddComponent<eng::MeshRenderer>(meshes[i % 4], materials[i % 4]);
    }
    for (int p = 0; p < 2; ++p) {
        eng::SceneObject& o = world.CreateObject("Sparks");
        o.transform().SetPosition({p == 0 ? -3.0f : 3.0f, 5.0f, -1.0f});
        auto& ps = o.AddComponent<eng::ParticleSystem>();
        ps.rateOverTime = 60.0f;
        ps.startLifetime = eng::RandomRange(1.0f, 2.0f);
        ps.startSize = eng::RandomRange(0.1f, 0.3f);
        ps.startSpeed = eng::RandomRange(1.0f, 3.0f);
        ps.Play();
        // Two seconds matches the upper end of startLifetime, so the systems enter the benchmark
        // already populated.
        ps.Simulate(2.0f);
    }

    // A heads-up bar, a level list of 40 cells and their labels: 50 elements.
    eng::SceneObject& canvasObject = eng::CreateUiObject(world, "Canvas");
    canvasObject.AddComponent<eng::Canvas>();
    auto element = [&](const std::string& name, eng::Transform& parent, glm::vec2 pos,
                       glm::vec2 size) -> eng::SceneObject& {
        eng::SceneObject& o = eng::CreateUiObject(world, name, &parent);
        // Dereferenced without a check: this relies on CreateUiObject giving the object a
        // RectTransform.
        auto& rt = *o.GetComponent<eng::RectTransform>();
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return o;
    };
    eng::SceneObject& bar = element("Bar", canvasObject.transform(), {0, 850}, {1080, 200});
    bar.AddComponent<eng::Image>().color = eng::Color(1, 1, 1, 0.8f);
    for (int i = 0; i < 4; ++i) {
        eng::SceneObject& icon =
            element("Icon", bar.transform(), {-400.0f + 260.0f * static_cast<float>(i), 0}, {120, 120});
        icon.AddComponent<eng::Image>().color =
            eng::Color::FromHsv(0.15f * static_cast<float>(i), 0.5f, 0.9f);
    }
    eng::SceneObject& score = element("Score", bar.transform(), {0, -70}, {600, 60});
    auto& scoreText = score.AddComponent<eng::Text>();
    scoreText.text = "12 480";
    scoreText.alignment = eng::TextAnchor::MiddleCenter;
    // With the bar, four icons and the score, 44 cells bring the count to 50. They fill rows of
    // ten, so the fifth row holds only four.
    for (int i = 0; i < 44; ++i) {
        eng::SceneObject& cell = element(
            "Cell", canvasObject.transform(),
            {-450.0f + 100.0f * static_cast<float>(i % 10), -600.0f + 100.0f * static_cast<float>(i / 10)},
            {80, 80});
        cell.AddComponent<eng::Image>().color = eng::Color(0.4f, 0.7f, 0.5f, 0.9f);
    }
}

// Opens a hidden window, builds the level, warms up with untimed frames, then times the same frame
// lambda and publishes the counters. Width and height are never set here, so the label reports the
// WindowOptions defaults.
void BM_BusyLevelFrame(benchmark::State& state)
{
    eng::Log::SetStderrEnabled(false);
    eng::Time::Reset();
    eng::Window window;
    eng::WindowOptions options;
    options.allowOffscreen = true;
    options.hidden = true;
    // With vsync on, a buffer swap could wait for the display, and that wait would be timed as
    // frame cost.
    options.vsync = false;
    options.resizable = false;
    if (!window.Open(options)) {
        state.SkipWithError("no OpenGL 3.3 context; the render benchmark needs one");
        return;
    }
    {
        // This inner scope ends before window.Close(), so everything declared in it is destroyed
        // while the window is still open.
        eng::World world;
        eng::RenderSystem render(window);
        eng::UiSystem ui;
        eng::UiRenderPass pass(ui, render);
        BuildLevel(world);
        std::vector<eng::ParticleSystem*> particles;
        for (eng::Renderer* r : eng::Renderer::All()) {
            // Collected once up front, which keeps the casts and the vector's growth out of the
            // measured frames. The pointers hold only until world.Clear().
            if (auto* ps = dynamic_cast<eng::ParticleSystem*>(r)) {
                particles.push_back(ps);
            }
        }
        auto frame = [&] {
            for (eng::ParticleSystem* ps : particles) {
                // A fixed step rather than measured time, so a slow machine simulates as much per
                // frame as a fast one.
                ps->Simulate(1.0f / 60.0f);
            }
            ui.UpdateLayout();
            pass.Submit();
            render.RenderFrame(world);
            // Blocks until the GL has completed all submitted work; without it the timing could
            // cover little more than submission.
            glFinish();
        };
        // The first frames upload meshes, textures and programs, and the
        // particle systems fill up.
        for (int i = 0; i < 120; ++i) {
            // 120 steps of 1/60 s advance the particles two more seconds, again the longest
            // lifetime.
            frame();
        }
        long frames = 0;
        // Read after the warm-up, so its allocations stay out of the per-frame figure.
        const long before = pbtest::AllocationCount();
        for (auto _ : state) {
            frame();
            ++frames;
        }
        const eng::RenderStats& s = render.stats();
        // The max avoids a division by zero should no frame have run.
        state.counters["allocs_per_frame"] = static_cast<double>(pbtest::AllocationCount() - before) /
                                             static_cast<double>(std::max(frames, 1L));
        state.counters["triangles"] = s.triangles + s.overlayTriangles;
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["overlay_draws"] = s.overlayDrawCalls;
        state.counters["instances"] = s.instances;
        state.SetLabel(eng::Str(options.width, "x", options.height, " ", s.drawCalls, " draw calls"));
        // Empties the world while the renderer and UI still exist; by declaration order alone, the
        // world would be destroyed after them.
        world.Clear();
    }
    window.Close();
}

}  // namespace

// Wall-clock time is used because work in the GPU or in driver threads does not show in this
// thread's CPU time.
BENCHMARK(BM_BusyLevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
