#pragma once

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/render/Camera.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Screen.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <string>

// A world with a headless render system, a 540 x 960 screen and helpers to
// place cameras and meshes.
class RenderFixture : public ::testing::Test {
protected:
    RenderFixture()
    {
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        eng::Screen::width = 540;
        eng::Screen::height = 960;
        render.SetRecording(true);
    }
    ~RenderFixture() override { world.Clear(); }

    // A perspective camera at (0, 0, z) looking along +z.
    eng::Camera& AddCamera(const std::string& name, float z = -10.0f)
    {
        eng::SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition({0, 0, z});
        return o.AddComponent<eng::Camera>();
    }

    eng::MeshRenderer& AddMesh(const std::string& name, const glm::vec3& position,
                               const std::shared_ptr<eng::Material>& material, int layer = 0)
    {
        eng::SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(position);
        o.SetLayer(layer);
        return o.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Sphere(), material);
    }

    // Names of the renderers of the recorded draws, in draw order.
    std::string DrawOrder() const
    {
        std::string out;
        for (const auto& r : render.records()) {
            for (const eng::Renderer* renderer : r.renderers) {
                out += out.empty() ? "" : " ";
                out += renderer->gameObject().name();
            }
        }
        return out;
    }

    eng::World world;
    eng::RenderSystem render;
};
