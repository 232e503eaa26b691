/*
 * Tests where a material's values come from and how a renderer varies them without touching a
 * material it shares. A read tries the material's own value, then the shader's default, then the
 * global table, which is static state and so has to be emptied by a test that fills it. On the
 * renderer's side, variation comes either from a private clone of the material or from a property
 * block that is copied in and out. Further tests check which uniforms a shader is found to read,
 * and that reusing one block costs no allocations.
 */
#include "RenderFixture.h"

#include "AllocationCounter.h"

#include "eng/render/MaterialPropertyBlock.h"
#include "eng/render/Shader.h"
#include "eng/render/Texture2D.h"

#include <sstream>
#include <string>

namespace {

using MaterialTest = RenderFixture;

TEST(Material, ReadsOwnValueThenShaderDefaultThenGlobal)
{
    auto lit = eng::Material::Create("Lit", "Plank");
    EXPECT_TRUE(lit->HasProperty("_LightColor"));
    EXPECT_TRUE(lit->HasProperty("_ShadowColor"));
    // Lit has no _Brightness of its own, so the answer stays false until SetFloat below stores a
    // value in the material itself.
    EXPECT_FALSE(lit->HasProperty("_Brightness"));
    EXPECT_EQ(lit->GetColor("_LightColor"), eng::Color::White());  // the shader's default
    EXPECT_EQ(lit->renderQueue(), eng::RenderQueue::kGeometry);

    lit->SetColor("_LightColor", eng::Color::Red());
    EXPECT_EQ(lit->GetColor("_LightColor"), eng::Color::Red());

    // With no own value and no shader default, the read falls through to the global 0.12. The
    // material's own 0.5 then hides it.
    eng::Shader::SetGlobalFloat("_Brightness", 0.12f);
    EXPECT_FLOAT_EQ(lit->GetFloat("_Brightness"), 0.12f);
    lit->SetFloat("_Brightness", 0.5f);
    EXPECT_FLOAT_EQ(lit->GetFloat("_Brightness"), 0.5f);
    EXPECT_TRUE(lit->HasProperty("_Brightness"));
    // Globals outlive this material. A _Brightness left behind could be read by materials in later
    // tests.
    eng::Shader::globals().Clear();

    EXPECT_EQ(lit->mainTextureScale(), glm::vec2(1, 1));
    lit->SetMainTextureOffset({0.25f, 0.5f});
    lit->SetMainTextureScale({2, 3});
    EXPECT_EQ(lit->mainTextureOffset(), glm::vec2(0.25f, 0.5f));
    // Scale and offset share one vector, scale in xy and offset in zw, so (2, 3) and (0.25, 0.5)
    // read back as (2, 3, 0.25, 0.5). The offset was set first, so this also shows that setting
    // the scale keeps it.
    EXPECT_EQ(lit->GetVector("_MainTex_ST"), glm::vec4(2, 3, 0.25f, 0.5f));

    lit->SetRenderQueue(1998);
    EXPECT_EQ(lit->renderQueue(), 1998);
}

TEST(Material, MissingShaderFallsBackToUnlitWithALogLine)
{
    // The capture has to exist before Create, since the message is logged during that call. It
    // must name the shader that was asked for, not the one used instead.
    eng::LogCapture log;
    auto m = eng::Material::Create("No/Such", "Broken");
    EXPECT_EQ(m->shader()->name(), "Unlit");
    EXPECT_TRUE(log.Contains("No/Such"));
}

TEST(Material, LerpBlendsColoursAndFloatsOfBothAndLeavesTexturesAlone)
{
    auto a = eng::Material::Create("Lit", "A");
    auto b = eng::Material::Create("Lit", "B");
    auto target = eng::Material::Create("Lit", "Target");
    auto tex = eng::Texture2D::Solid(eng::Color::Green());
    target->SetMainTexture(tex);
    a->SetColor("_LightColor", eng::Color(0, 0, 0, 1));
    b->SetColor("_LightColor", eng::Color(1, 0.5f, 0, 1));
    a->SetFloat("_Shininess", 0.0f);
    b->SetFloat("_Shininess", 10.0f);
    // Only A has this value, so there is no second end to blend with, and the target must not gain
    // the property.
    a->SetFloat("_OnlyInA", 3.0f);
    target->Lerp(*a, *b, 0.5f);
    EXPECT_EQ(target->GetColor("_LightColor"), eng::Color(0.5f, 0.25f, 0, 1));
    EXPECT_FLOAT_EQ(target->GetFloat("_Shininess"), 5.0f);
    // Asks the target's own values by id. A read through GetFloat would not tell a missing value
    // from one found further down the lookup.
    EXPECT_FALSE(target->properties().Has(eng::Shader::PropertyToID("_OnlyInA")));
    EXPECT_EQ(target->mainTexture(), tex);
    // The factor is held to 0..1. Unclamped, 7 would carry the shininess to 70; clamped to 1 it
    // stops at B's 10.
    target->Lerp(*a, *b, 7.0f);  // clamped
    EXPECT_FLOAT_EQ(target->GetFloat("_Shininess"), 10.0f);
}

TEST_F(MaterialTest, RendererInstanceIsMadeOnceAndLeavesTheSharedMaterialAlone)
{
    auto shared = eng::Material::Create("Lit", "Plank");
    eng::MeshRenderer& a = AddMesh("A", {0, 0, 0}, shared);
    eng::MeshRenderer& b = AddMesh("B", {1, 0, 0}, shared);

    // The first material() call clones the shared material and the renderer keeps the clone, so
    // later calls return the same pointer. Writes through it cannot reach b, which still refers to
    // the original.
    eng::Material* own = a.material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(own->name(), "Plank (Instance)");
    EXPECT_EQ(a.material(), own);
    own->SetColor("_LightColor", eng::Color::Red());
    EXPECT_EQ(shared->GetColor("_LightColor"), eng::Color::White());
    EXPECT_EQ(b.sharedMaterial(), shared);

    // A copy of the renderer makes its own instance when asked, without a double suffix.
    eng::SceneObject& copy = world.Instantiate(a.gameObject());
    auto* c = copy.GetComponent<eng::MeshRenderer>();
    ASSERT_NE(c, nullptr);
    // The copy starts with a's instance as its shared material. Its first material() call
    // therefore clones that instance, red included, and not the plank material.
    EXPECT_EQ(c->sharedMaterial().get(), own);
    EXPECT_NE(c->material(), own);
    EXPECT_EQ(c->material()->name(), "Plank (Instance)");
    EXPECT_EQ(c->material()->GetColor("_LightColor"), eng::Color::Red());

    // Setting a shared material drops the instance.
    a.SetSharedMaterial(shared);
    EXPECT_EQ(a.sharedMaterial(), shared);
}

TEST_F(MaterialTest, PropertyBlockIsCopiedAndAnEmptyOneClears)
{
    eng::MeshRenderer& r = AddMesh("Ball", {0, 0, 0}, eng::Material::Create("Lit"));
    eng::MaterialPropertyBlock block;
    block.SetColor("_LightColor", eng::Color::Blue());
    r.SetPropertyBlock(block);
    block.SetColor("_LightColor", eng::Color::Red());  // the renderer kept its own copy
    ASSERT_NE(r.propertyBlock(), nullptr);
    EXPECT_EQ(r.propertyBlock()->GetColor("_LightColor"), eng::Color::Blue());
    // GetPropertyBlock fills a block that belongs to the caller, while propertyBlock() points at
    // the one the renderer holds.
    eng::MaterialPropertyBlock out;
    r.GetPropertyBlock(out);
    EXPECT_TRUE(out.Has("_LightColor"));
    // Giving an empty block removes the stored one. The pointer is then null rather than aimed at
    // an empty block, so callers have to test it before use.
    r.SetPropertyBlock(eng::MaterialPropertyBlock());
    EXPECT_EQ(r.propertyBlock(), nullptr);
}

}  // namespace

// A shader's uniforms are read from its sources: a block value of another
// name cannot change its draws (and so does not split an instanced draw).
TEST(Material, ShaderKnowsTheUniformsItsSourcesDeclare)
{
    struct Case {
        const char* fragment;
        const char* reads;    // space separated
        const char* ignores;  // space separated
    };
    // The rows hold what a scan of the text can trip over: a name that begins another name, a
    // precision word, several names in one declaration, an array size, comments, line breaks
    // inside a declaration, and words that merely contain "uniform".
    const Case cases[] = {
        {"uniform vec4 _Tint;\nvoid main() {}", "_Tint", "_LColor _Tint2"},
        {"uniform highp float _A, _B[2], _C;\n", "_A _B _C", "_D"},
        {"// uniform vec4 _InComment;\n/* uniform vec4 _InBlock; */ uniform sampler2D _Tex;", "_Tex",
         "_InComment _InBlock"},
        {"#define uniform_off 1\nuniform  vec2\n  _Spread ;", "_Spread", "uniform_off"},
        {"uniformity; vec4 uniform_x;", "", "uniformity uniform_x"},
        // A uniform block's members are not looked into: every name counts.
        {"uniform Params { vec4 _Inside; };", "_Inside _Anything", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        eng::ShaderDesc desc;
        // The counter gives each case a shader name of its own, so the cases cannot be mixed up by
        // name.
        desc.name = "Test/Uniforms" + std::to_string(n++);
        // No fragment source mentions u_ViewProj, so finding it shows that the vertex source is
        // looked at too.
        desc.vertexSource = "uniform mat4 u_ViewProj;\nvoid main() {}";
        desc.fragmentSource = c.fragment;
        auto shader = eng::Shader::Create(desc);
        EXPECT_TRUE(shader->ReadsUniform(eng::Shader::PropertyToID("u_ViewProj"))) << c.fragment;
        std::istringstream reads(c.reads);
        for (std::string name; reads >> name;) {
            EXPECT_TRUE(shader->ReadsUniform(eng::Shader::PropertyToID(name)))
                << name << " in " << c.fragment;
        }
        std::istringstream ignores(c.ignores);
        for (std::string name; ignores >> name;) {
            EXPECT_FALSE(shader->ReadsUniform(eng::Shader::PropertyToID(name)))
                << name << " in " << c.fragment;
        }
    }
    // The same has to hold for a shader looked up by name, not just for the small ones made above.
    auto lit = eng::Shader::Find("Lit");
    EXPECT_TRUE(lit->ReadsUniform(eng::Shader::PropertyToID("_MainTex")));
    EXPECT_FALSE(lit->ReadsUniform(eng::Shader::PropertyToID("_LCurvature")));
}

// A block read from a renderer, changed and given back every frame (the
// fitted backdrop, the fading pins) allocates nothing once warm.
TEST_F(MaterialTest, APropertyBlockReadChangedAndGivenBackAllocatesNothing)
{
    AddCamera("Main");
    eng::MeshRenderer& r = AddMesh("Backdrop", {0, 0, 0}, eng::Material::Create("Unlit"));
    // Kept outside the lambda so that its storage is reused from one call to the next. A block
    // made inside refit would start cold every time.
    eng::MaterialPropertyBlock block;
    auto refit = [&](float x) {
        r.GetPropertyBlock(block);
        block.SetVector("_MainTex_ST", {x, 1, 0, 0});
        block.SetColor("_Color", eng::Color(x, 0, 0, 1));
        r.SetPropertyBlock(block);
    };
    // Two warm-up rounds: the first stores both properties for the first time, the second reads
    // back a block that already holds them. Counting starts after that, so first-time growth is
    // left out.
    refit(1.0f);
    refit(2.0f);
    const long before = pbtest::AllocationCount();
    for (int frame = 0; frame < 100; ++frame) {
        refit(static_cast<float>(frame));
    }
    EXPECT_EQ(pbtest::AllocationCount() - before, 0);
    // The last frame passes 99. This shows that the loop's values really reached the renderer, and
    // that the count is not zero merely because nothing was stored.
    EXPECT_EQ(r.propertyBlock()->GetVector("_MainTex_ST").x, 99.0f);
    r.ClearPropertyBlock();
    // Reading from a renderer without a block has to empty the caller's block. Otherwise the old
    // values would stay in it and be given back on the next refit.
    r.GetPropertyBlock(block);
    EXPECT_TRUE(block.isEmpty());
}
