// The data-file fields of the render components, declared once.
#include "eng/render/Camera.h"
#include "eng/render/LineRenderer.h"
#include "eng/render/MaterialPropertyBlock.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/render/RenderFieldCodecs.h"
#include "eng/render/SpriteRenderer.h"
#include "eng/render/TrailRenderer.h"
#include "eng/scene/ComponentRegistry.h"

namespace eng {

// The strings are the spellings used in data files, so renaming one breaks files already written
// with it. A new enumerator needs its own pair here to be readable by name.
ENG_ENUM_NAMES(ParticleShape, {"Cone", ParticleShape::Cone}, {"Circle", ParticleShape::Circle},
               {"Sphere", ParticleShape::Sphere}, {"Box", ParticleShape::Box});
ENG_ENUM_NAMES(ParticleSpace, {"Local", ParticleSpace::Local}, {"World", ParticleSpace::World});

namespace {

// One named value of a renderer's property block:
// {"name": "_Glow", "float": 0.5}, {"name": "_Color", "color": [1, 0, 0]} or
// {"name": "_Wind", "vector": [1, 0, 0, 0]}.
struct NamedMaterialValue {
    // Tells which of number, color and vector was filled by Read; the other two keep their initial
    // values. A new kind needs an enumerator here, a key branch in Read and a case in the switch
    // of DescribeRenderer.
    enum class Kind { Float, Color, Vector } kind = Kind::Float;
    std::string name;
    float number = 0;
    Color color;
    glm::vec4 vector{0};
};

}  // namespace

// Reads one element of the materialProperties list declared in DescribeRenderer. A specialization
// may not sit in the nested anonymous namespace and must be declared before a use that would
// instantiate it, which is why that namespace closes above and opens again further down.
template <>
struct FieldCodec<NamedMaterialValue> {
    static constexpr std::string_view kKind = "material property";
    static std::string Read(const nlohmann::json& j, NamedMaterialValue& out)
    {
        constexpr const char* kExpected =
            "expected {\"name\": \"<property>\"} with one of \"float\", \"color\" or \"vector\"";
        // A size of 2 means the name and exactly one other key, so an entry with both "float" and
        // "color" has three keys and is refused. The contains test must also come before
        // j["name"], because operator[] on a const json object requires the key to exist.
        if (!j.is_object() || !j.contains("name") || j.size() != 2) {
            return kExpected;
        }
        std::string error = FieldCodec<std::string>::Read(j["name"], out.name);
        // A name that is not a string and an empty name give the same message; the string codec's
        // own text is dropped.
        if (!error.empty() || out.name.empty()) {
            return fielderror::Nest("name", "expected a property name");
        }
        // Key order does not matter: the name is skipped and the size check leaves one other key
        // to choose the kind. For {"name": "_Color", "color": [1, 0, 0]}, kind becomes Color and
        // the array is decoded into out.color.
        for (const auto& [key, value] : j.items()) {
            if (key == "name") {
                continue;
            }
            if (key == "float") {
                out.kind = NamedMaterialValue::Kind::Float;
                error = FieldCodec<float>::Read(value, out.number);
            } else if (key == "color") {
                out.kind = NamedMaterialValue::Kind::Color;
                error = FieldCodec<Color>::Read(value, out.color);
            } else if (key == "vector") {
                out.kind = NamedMaterialValue::Kind::Vector;
                error = FieldCodec<glm::vec4>::Read(value, out.vector);
            } else {
                // An unknown key can be any text from the file, so it passes through PointerToken
                // before Nest. The known keys below are fixed plain words and go in as they are.
                return fielderror::Nest(fielderror::PointerToken(key), kExpected);
            }
            if (!error.empty()) {
                // Unlike the name check, this keeps the value codec's message and nests it under
                // the key that held the value.
                return fielderror::Nest(key, error);
            }
        }
        return "";
    }
};

// A number for a constant, or {"min": a, "max": b}.
template <>
struct FieldCodec<RandomRange> {
    static constexpr std::string_view kKind = "number or range";
    static std::string Read(const nlohmann::json& j, RandomRange& out)
    {
        if (j.is_number()) {
            float v = 0;
            std::string error = FieldCodec<float>::Read(j, v);
            // Assigned even when the float codec reports an error, so the caller has to test the
            // returned text before using out.
            out = RandomRange(v);
            return error;
        }
        constexpr const char* kExpected = "expected a number or {\"min\": a, \"max\": b}";
        // Both keys are required and no third is allowed, so {"min": 1} fails here. Passing this
        // test is what permits the const j["min"] and j["max"] lookups below.
        if (!j.is_object() || j.size() != 2 || !j.contains("min") || !j.contains("max")) {
            return kExpected;
        }
        float lo = 0;
        float hi = 0;
        if (!FieldCodec<float>::Read(j["min"], lo).empty()) {
            return fielderror::Nest("min", "expected a number");
        }
        // Equal ends pass and reversed ends fail: {"min": 2, "max": 2} is accepted, while {"min":
        // 2, "max": 1} is reported under max. The order of the two conditions matters, as hi is
        // only worth comparing once it has been read.
        if (!FieldCodec<float>::Read(j["max"], hi).empty() || hi < lo) {
            return fielderror::Nest("max", "expected a number not below min");
        }
        // Reached only when both ends are good, so a failed range leaves out as it was.
        out = RandomRange(lo, hi);
        return "";
    }
};

// Field table for one element of ParticleSystem's bursts list. Only count is declared as Required,
// and the lower bound on interval keeps it above zero.
template <>
struct StructFields<ParticleBurst> {
    static void Describe(StructBuilder<ParticleBurst>& s)
    {
        s.Field("time", &ParticleBurst::time).Min(0);
        s.Required("count", &ParticleBurst::count).Range(0, 100000);
        s.Field("cycles", &ParticleBurst::cycles).Range(1, 100000);
        s.Field("interval", &ParticleBurst::interval).Min(0.0001);
    }
};

namespace {

// The five renderer Describe methods below each call this before declaring their own fields, so a
// field added here appears on all of them. T is the concrete component, while the member pointers
// name its Renderer base.
template <class T>
void DescribeRenderer(TypeBuilder<T>& t)
{
    t.Field("material", &Renderer::materialKey, "").AssetKey("material");
    // Goes through a function because the list has to be converted to a MaterialPropertyBlock, not
    // stored in a member as read. The template keyword is needed because the type of t depends on
    // T.
    t.template Property<std::vector<NamedMaterialValue>>("materialProperties",
                                                         [](T& r, std::vector<NamedMaterialValue> values) {
                                                             // Starts empty and is handed over whole, with the
                                                             // Set calls made in list order. If a name occurs
                                                             // twice with the same kind, the later entry is
                                                             // therefore set last.
                                                             MaterialPropertyBlock block;
                                                             for (const NamedMaterialValue& v : values) {
                                                                 switch (v.kind) {
                                                                     case NamedMaterialValue::Kind::Float:
                                                                         block.SetFloat(v.name, v.number);
                                                                         break;
                                                                     case NamedMaterialValue::Kind::Color:
                                                                         block.SetColor(v.name, v.color);
                                                                         break;
                                                                     case NamedMaterialValue::Kind::Vector:
                                                                         block.SetVector(v.name, v.vector);
                                                                         break;
                                                                 }
                                                             }
                                                             r.SetPropertyBlock(block);
                                                         });
    t.Field("sortingOrder", &Renderer::sortingOrder, 0);
    t.Field("castShadows", &Renderer::castShadows, true);
    t.Field("receiveShadows", &Renderer::receiveShadows, true);
}

}  // namespace

void Camera::Describe(TypeBuilder<Camera>& t)
{
    t.Field("orthographic", &Camera::orthographic, false);
    // Staying below 180 degrees matters for a perspective projection, which uses the tangent of
    // half the angle: 179 gives 89.5 degrees, still short of 90, where the tangent has no finite
    // value.
    t.Field("fieldOfView", &Camera::fieldOfView, 60.0f).Range(1.0, 179.0);
    t.Field("orthographicSize", &Camera::orthographicSize, 5.0f).Range(0.0001, 1e4);
    // The lower bound is above zero because a perspective depth mapping breaks down with the near
    // plane at the camera itself.
    t.Field("nearClipPlane", &Camera::nearClipPlane, 0.3f).Range(0.0001, 1e5);
    t.Field("farClipPlane", &Camera::farClipPlane, 1000.0f).Range(0.001, 1e6);
    t.Field("backgroundColor", &Camera::backgroundColor, Color{0.19f, 0.30f, 0.47f, 1.0f});
    t.Field("depth", &Camera::depth, 0.0f);
    // All 32 bits set, so the default mask excludes no bit.
    t.Field("cullingMask", &Camera::cullingMask, 0xFFFFFFFFu);
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t)
{
    DescribeRenderer(t);
    t.Field("mesh", &MeshRenderer::meshKey, "").AssetKey("mesh");
}

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t)
{
    DescribeRenderer(t);
    t.Field("sprite", &SpriteRenderer::spriteKey, "").AssetKey("sprite");
    t.Field("color", &SpriteRenderer::color, Color::White());
    t.Field("flipX", &SpriteRenderer::flipX, false);
    t.Field("flipY", &SpriteRenderer::flipY, false);
}

void LineRenderer::Describe(TypeBuilder<LineRenderer>& t)
{
    DescribeRenderer(t);
    // Passes the points through SetPositions instead of writing a member directly, so loaded lines
    // take the same path as lines set from code.
    t.Property<std::vector<glm::vec3>>("positions",
                                       [](LineRenderer& l, std::vector<glm::vec3> p) { l.SetPositions(p); });
    t.Field("useWorldSpace", &LineRenderer::useWorldSpace, true);
    t.Field("loop", &LineRenderer::loop, false);
    t.Field("widthMultiplier", &LineRenderer::widthMultiplier, 1.0f).Min(0);
    t.Field("widthCurve", &LineRenderer::widthCurve, AnimationCurve::Constant(0.0f, 1.0f, 1.0f));
    t.Field("colorGradient", &LineRenderer::colorGradient, Gradient());
}

void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& t)
{
    DescribeRenderer(t);
    t.Field("time", &TrailRenderer::time, 1.0f).Min(0);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance, 0.1f).Min(0);
    t.Field("widthMultiplier", &TrailRenderer::widthMultiplier, 1.0f).Min(0);
    t.Field("widthCurve", &TrailRenderer::widthCurve, AnimationCurve::Constant(0.0f, 1.0f, 1.0f));
    t.Field("colorGradient", &TrailRenderer::colorGradient, Gradient());
    t.Field("emitting", &TrailRenderer::emitting, true);
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t)
{
    DescribeRenderer(t);
    t.Field("duration", &ParticleSystem::duration, 5.0f).Min(0.0001);
    t.Field("looping", &ParticleSystem::looping, true);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake, true);
    // The five RandomRange fields from here to startRotation use the codec above: startSpeed may
    // be 5 or {"min": 3, "max": 7}.
    t.Field("startDelay", &ParticleSystem::startDelay, RandomRange(0.0f));
    t.Field("startLifetime", &ParticleSystem::startLifetime, RandomRange(5.0f));
    t.Field("startSpeed", &ParticleSystem::startSpeed, RandomRange(5.0f));
    t.Field("startSize", &ParticleSystem::startSize, RandomRange(1.0f));
    t.Field("startRotation", &ParticleSystem::startRotation, RandomRange(0.0f));
    t.Field("startColor", &ParticleSystem::startColor, Color::White());
    t.Field("randomColor", &ParticleSystem::randomColor, false);
    t.Field("startColor2", &ParticleSystem::startColor2, Color::White());
    t.Field("gravityModifier", &ParticleSystem::gravityModifier, 0.0f);
    t.Field("simulationSpace", &ParticleSystem::simulationSpace, ParticleSpace::Local);
    // Zero is a legal limit here, whereas duration above must be greater than zero.
    t.Field("maxParticles", &ParticleSystem::maxParticles, 1000).Range(0, 100000);
    t.Field("rateOverTime", &ParticleSystem::rateOverTime, 10.0f).Min(0);
    // Each element is described by StructFields<ParticleBurst>, so its limits are set there and
    // not on this line.
    t.Field("bursts", &ParticleSystem::bursts, std::vector<ParticleBurst>{});
    t.Field("shape", &ParticleSystem::shape, ParticleShape::Cone);
    t.Field("angle", &ParticleSystem::angle, 25.0f).Range(0, 90);
    t.Field("radius", &ParticleSystem::radius, 1.0f).Min(0);
    t.Field("boxSize", &ParticleSystem::boxSize, glm::vec3(1.0f)).Min(0);
    t.Field("shapePosition", &ParticleSystem::shapePosition, glm::vec3(0.0f)).Range(-1e4, 1e4);
    t.Field("forceOverLifetime", &ParticleSystem::forceOverLifetime, glm::vec3(0.0f)).Range(-1e4, 1e4);
    t.Field("colorOverLifetimeEnabled", &ParticleSystem::colorOverLifetimeEnabled, false);
    t.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime, Gradient());
    t.Field("sizeOverLifetimeEnabled", &ParticleSystem::sizeOverLifetimeEnabled, false);
    t.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime,
            AnimationCurve::Constant(0.0f, 1.0f, 1.0f));
    t.Field("trailsEnabled", &ParticleSystem::trailsEnabled, false);
    t.Field("trailLifetime", &ParticleSystem::trailLifetime, 0.3f).Min(0.001);
    t.Field("trailMinVertexDistance", &ParticleSystem::trailMinVertexDistance, 0.05f).Min(0);
    // A trail needs at least two points to form a segment, hence the lower bound of 2.
    t.Field("trailMaxPoints", &ParticleSystem::trailMaxPoints, 16).Range(2, 64);
    t.Field("trailWidth", &ParticleSystem::trailWidth, 1.0f).Min(0);
    t.Field("trailColorOverLifetime", &ParticleSystem::trailColorOverLifetime, Gradient());
}

}  // namespace eng
