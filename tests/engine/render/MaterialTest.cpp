/*
 * Checks how materials are loaded, shared, copied and overridden on renderers. The fixture writes
 * small JSON files, Materials loads them by path, and renderers either point at the shared result,
 * take a private copy through material(), or lay a property block over it. EffectiveColor is where
 * these meet: a block's "_Color" comes first, then the private copy, then the shared material, and
 * white if there is none. The last tests build renderers from templates, where a bad material
 * reference must refuse the whole template.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Materials.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

class MaterialTest : public ::testing::Test {
protected:
    // Runs before each test body, so both files and the layer names exist before anything is
    // loaded or instantiated. "Level" must be registered here for the template that names it as a
    // layer.
    void SetUp() override {
        eng.Content().Write("Gray/MatGray.json", R"({"color": "#808080"})");
        eng.Content().Write("Materials/Red.json", R"({"color": [1, 0, 0], "name": "Red", "texture": "Image/red"})");
        eng->World().SetLayerNames({"Default", "Level"});
    }
    Materials& Mats() { return EnsureRender(*eng).GetMaterials(); }
    MeshRenderer& MakeRenderer(const char* name) {
        return *eng->World().CreateObject(name)->AddComponent<MeshRenderer>();
    }
    // Returns null both when the template fails to load and when instantiating it fails, so a
    // caller expecting refusal need not know which stage refused.
    SceneObject* InstantiateText(const std::string& file, const std::string& text) {
        eng.Content().Write(file + ".json", text);
        auto tmpl = eng->Resources().LoadTemplate(file);
        return tmpl ? eng->World().Instantiate(*tmpl) : nullptr;
    }
    TestEngine eng;
};

}  // namespace

TEST_F(MaterialTest, LoadsSharedMaterialsByPathOnce) {
    auto gray = Mats().Load("Gray/MatGray");
    ASSERT_TRUE(gray);
    EXPECT_EQ(gray->name, "MatGray") << "named after the file unless the file names it";
    // 0x80 is 128. The text gives no alpha, which then defaults to 1.
    EXPECT_FLOAT_EQ(gray->color.r, 128 / 255.0f);
    EXPECT_FLOAT_EQ(gray->color.a, 1.0f);
    EXPECT_EQ(gray->sourcePath, "Gray/MatGray");
    // Compares pointers, not contents: a second load must hand back the same object, otherwise a
    // colour change would not reach all users of the path.
    EXPECT_EQ(Mats().Load("Gray/MatGray"), gray);

    auto red = Mats().Load("Materials/Red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->name, "Red");
    EXPECT_EQ(red->texture, "Image/red");
    // Three numbers in the array are enough, alpha becoming 1. "_Color" names the same value as
    // the color field.
    EXPECT_EQ(red->GetColor("_Color"), (Color{1, 0, 0, 1}));
}

TEST_F(MaterialTest, BadMaterialFilesAreRefusedNamingTheFile) {
    // Each fragment holds the file name and, where the file could be read, the reason, so that a
    // mistake in content can be traced from the message alone.
    const struct {
        const char* path;
        const char* text;  // null: no file
        const char* fragment;
    } cases[] = {
        {"Bad/Missing", nullptr, "Bad/Missing.json"},
        {"Bad/NotJson", "{color", "Bad/NotJson.json: not valid JSON"},
        {"Bad/List", "[1, 2]", "Bad/List.json: expected an object"},
        {"Bad/Colour", R"({"color": "grey"})", "Bad/Colour.json: field 'color': expected a colour"},
        {"Bad/Name", R"({"name": 3})", "Bad/Name.json: field 'name': expected a text"},
        {"Bad/Key", R"({"colour": "#FFFFFF"})", "Bad/Key.json: unknown field 'colour'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.text) eng.Content().Write(std::string(c.path) + ".json", c.text);
        std::string error;
        // This overload hands the reason back through error; the one without that argument, used
        // below, writes it to the log.
        EXPECT_EQ(Mats().Load(c.path, error), nullptr);
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
    LogCapture log;
    // A path that climbs out of the content folder is refused like a bad file.
    EXPECT_EQ(Mats().Load("../outside"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "../outside"));
}

TEST_F(MaterialTest, MaterialMakesAPrivateCopySharedMaterialDoesNot) {
    auto gray = Mats().Load("Gray/MatGray");
    MeshRenderer& a = MakeRenderer("a");
    MeshRenderer& b = MakeRenderer("b");
    a.sharedMaterial = gray;
    b.sharedMaterial = gray;

    b.sharedMaterial->color = Color{0, 0, 1, 1};
    EXPECT_EQ(a.sharedMaterial->color, (Color{0, 0, 1, 1})) << "the shared material changes for everyone";
    // Puts a known colour back, so the checks below can tell the shared material from the red
    // copy.
    gray->color = Color{0.5f, 0.5f, 0.5f, 1};

    // The first call makes the copy and from then on the renderer draws with it. The reference
    // stays bound to that copy, so own must not be used once sharedMaterial is assigned again
    // below.
    Material& own = a.material();
    EXPECT_TRUE(a.HasOwnMaterial());
    EXPECT_EQ(own.name, "MatGray (Instance)");
    own.color = Color{1, 0, 0, 1};
    EXPECT_EQ(gray->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(b.EffectiveColor(), gray->color);
    EXPECT_EQ(a.EffectiveColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(&a.material(), &own) << "later calls return the same copy";
    EXPECT_FALSE(b.HasOwnMaterial());

    // Assigning a shared material again drops the copy; the next material() copies the new one.
    a.sharedMaterial = gray;
    EXPECT_FALSE(a.HasOwnMaterial());
    a.material().color = Color{0, 1, 0, 1};
    EXPECT_EQ(gray->color, (Color{0.5f, 0.5f, 0.5f, 1}));

    MeshRenderer& bare = MakeRenderer("bare");
    // With no material at all the renderer counts as white, and material() copies a default
    // instead of failing.
    EXPECT_EQ(bare.EffectiveColor(), Color::White());
    EXPECT_EQ(bare.material().name, "Default-Material (Instance)");
}

TEST_F(MaterialTest, PropertyBlockOverridesTheColourWithoutTouchingTheMaterial) {
    auto gray = Mats().Load("Gray/MatGray");
    MeshRenderer& a = MakeRenderer("a");
    MeshRenderer& b = MakeRenderer("b");
    a.sharedMaterial = b.sharedMaterial = gray;

    MaterialPropertyBlock block;
    block.SetColor("_Color", Color{0, 1, 0, 1});
    // The block is taken by value. Changing it to yellow afterwards must leave both renderers
    // green, so one block can be refilled and reused for many renderers.
    a.SetPropertyBlock(block);
    b.SetPropertyBlock(block);
    block.SetColor("_Color", Color{1, 1, 0, 1});  // the renderers keep the colour they were given

    EXPECT_EQ(a.EffectiveColor(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(b.EffectiveColor(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(gray->color.r, 128 / 255.0f);
    EXPECT_FALSE(a.HasOwnMaterial()) << "a block needs no material copy";

    MaterialPropertyBlock read;
    a.GetPropertyBlock(read);
    Color c;
    ASSERT_TRUE(read.TryGetColor("_Color", c));
    EXPECT_EQ(c, (Color{0, 1, 0, 1}));

    MaterialPropertyBlock other;
    other.SetColor("_EmissionColor", Color{1, 1, 1, 1});
    // Setting a block replaces the earlier one as a whole rather than merging. The green "_Color"
    // is gone, so the material's grey shows again.
    a.SetPropertyBlock(other);
    EXPECT_EQ(a.EffectiveColor(), gray->color) << "only \"_Color\" overrides the main colour";
    // An empty block means no block.
    a.SetPropertyBlock({});
    EXPECT_FALSE(a.HasPropertyBlock());
}

TEST_F(MaterialTest, RendererFieldsLoadMaterialsFromContent) {
    SceneObject* o = InstantiateText("Prefabs/Panel", R"({"objects": [
        {"id": 1, "name": "Panel", "layer": "Level", "components": [
            {"type": "MeshFilter", "mesh": "Quad"},
            {"type": "MeshRenderer", "material": "Gray/MatGray"}]},
        {"id": 2, "parent": 1, "name": "Label", "components": [
            {"type": "TextMesh", "text": "+18\n月", "color": "#FF0000", "characterSize": 0.2, "fontSize": 64,
             "anchor": "MiddleCenter", "alignment": "Center", "material": null}]}]})");
    ASSERT_TRUE(o);
    auto* renderer = o->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer);
    // The same object as a direct load, so content and code share one material.
    EXPECT_EQ(renderer->sharedMaterial, Mats().Load("Gray/MatGray"));
    EXPECT_EQ(renderer->Layer(), eng->World().NameToLayer("Level"));
    EXPECT_EQ(o->GetComponent<MeshFilter>()->mesh, PrimitiveType::Quad);
    // Parent 1 in the text makes Label a child of Panel, which is why it is found through the
    // transform.
    const auto* label = o->GetTransform().Find("Label")->GameObject().GetComponent<TextMesh>();
    ASSERT_TRUE(label);
    // The raw string holds a backslash and an n; the JSON reader turns them into a real line
    // break. The character after it is multi-byte and must survive unchanged.
    EXPECT_EQ(label->text, "+18\n月");
    EXPECT_EQ(label->color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(label->characterSize, 0.2f);
    EXPECT_EQ(label->fontSize, 64);
    EXPECT_EQ(label->anchor, TextAnchor::MiddleCenter);
    EXPECT_EQ(label->alignment, TextAlignment::Center);
    // An explicit null is accepted and leaves the renderer without a material, unlike a path that
    // cannot be loaded.
    EXPECT_EQ(label->sharedMaterial, nullptr);

    // A live copy shares the material it was loaded with.
    SceneObject* copy = eng->World().Instantiate(*o);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->sharedMaterial, renderer->sharedMaterial);
}

TEST_F(MaterialTest, MissingMaterialInContentRejectsTheTemplate) {
    // Must exist before the load, or the messages would be missed.
    LogCapture log;
    EXPECT_EQ(InstantiateText("Prefabs/Broken", R"({"objects": [{"id": 1, "name": "Broken", "components": [
        {"type": "MeshRenderer", "material": "Materials/Nope"}]}]})"),
              nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Materials/Nope.json")) << "the error names the missing file";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "material")) << "and the field";
}
