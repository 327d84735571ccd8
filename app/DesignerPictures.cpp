/*
 * Draws two kinds of still picture without a window and writes them to files: a gallery of weapon
 * models and enemy outfits, and a map of one level seen at a slant from above. Both set up a
 * PictureEngine, read the build list, load content, arrange the world, add an orthographic camera
 * and pass it to Save, which draws a single frame. The level map needs a second engine, because
 * the picture's size is fixed when an engine is made but depends on the loaded scene. Problems go
 * to the error stream and come back as an exit code.
 */
#include "app/DesignerPictures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/CurvedWorldController.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextMesh.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/weapons/GunScoreConfig.h"
#include "game/config/ScriptConfigManager.h"
#include "game/gameplay/Enemy.h"
#include "game/gameplay/Gate.h"
#include "game/weapons/WeaponNode.h"

#ifndef ERA_CONTENT_DIR
#define ERA_CONTENT_DIR "content"
#endif

namespace app {

namespace {

constexpr float kPitch = 45.0f;          // the level map's view: steep enough for a map, flat enough to read the gates
constexpr float kMapWidthUnits = 14.0f;  // the road and the scenery beside it
// With 14 units across this gives 40 pixels per unit, the map's normal scale; only a long road
// lowers it.
constexpr int kMapWidthPixels = 560;
// The most pixels along either side of the map; a road too long for it is drawn at a smaller scale
// instead of being cut.
constexpr int kMaxSide = 8192;
constexpr int kGalleryColumns = 5;
constexpr int kGalleryWidth = 1260;
constexpr int kGalleryHeight = 1040;
// Distance between columns in world units: five columns have their centres from -6.8 to 6.8.
constexpr float kGallerySpacingX = 3.4f;
constexpr float kGallerySpacingY = 4.6f;

// An engine that draws offscreen and keeps nothing: its store lives in a temporary folder.
class PictureEngine {
public:
    // Can end without a renderer: renderer_ then stays null and error_ is there for the caller to
    // print. Code that draws must test Renderer() before Save; code that only loads scenes need
    // not.
    PictureEngine(const AppOptions& options, int width, int height) {
        // The process id keeps runs at the same moment apart, even when they write the same
        // picture file.
        dataDir_ =
            std::filesystem::temp_directory_path() /
            ("era-runner-picture-" + std::to_string(std::hash<std::string>{}(options.outFile + options.galleryFile)) +
             "-" + std::to_string(::getpid()));
        engine::EngineOptions eo;
        eo.contentRoot = options.contentDir.empty() ? std::string(ERA_CONTENT_DIR) : options.contentDir;
        eo.dataDir = dataDir_.string();
        eo.headless = true;
        eo.screenWidth = width;
        eo.screenHeight = height;
        eo.seed = 1;
        engine_ = std::make_unique<engine::Engine>(eo);
        engine::EnsurePhysics(*engine_);
        engine::EnsureTweens(*engine_);
        engine::EnsureRender(*engine_);
        std::unique_ptr<engine::RenderBackend> backend;
        // The GL executor is used only on request, and its failure is no error: the software one
        // below takes over after a warning.
        if (options.renderer == "gl") {
            std::string why;
            backend = engine::MakeGlOffscreenBackend(width, height, &engine_->Resources(), why);
            if (!backend)
                engine::Log::Warning("pictures", "the GL executor cannot start (" + why + "); drawing in software");
        }
        if (!backend) backend = engine::MakeOffscreenBackend(width, height, &engine_->Resources(), error_);
        if (!backend) return;
        // The engine owns the renderer; renderer_ only points to it and is valid as long as
        // engine_ lives.
        renderer_ = &engine_->AddSystem<engine::FrameRenderer>(*engine_, std::move(backend));
        // A font named in the options wins over one found on the system. Having none costs only
        // the labels, so the picture is still made.
        const std::string font = options.fontFile.empty() ? engine::TextRenderer::FindSystemFont() : options.fontFile;
        std::string why;
        if (font.empty() || !renderer_->Text().Open(font, why))
            engine::Log::Warning("pictures", "no font for the labels (pass --font FILE); they are not drawn");
    }
    ~PictureEngine() {
        // The engine goes first, so that nothing of it still uses the folder when that is removed.
        // The error code overload keeps a failed removal from throwing out of the destructor.
        engine_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    engine::Engine& Engine() { return *engine_; }
    engine::FrameRenderer* Renderer() { return renderer_; }
    const std::string& Error() const { return error_; }

    // Draws one frame through `camera` alone and writes it.
    int Save(engine::Camera& camera, const std::string& file) {
        // The other cameras are not switched on again, so a PictureEngine is meant for one picture
        // through one camera.
        for (engine::Camera* other : engine_->World().FindObjectsOfType<engine::Camera>())
            if (other != &camera) other->SetEnabled(false);
        renderer_->DrawFrame();
        // A picture of one colour means nothing was drawn (a camera that sees nothing, content
        // without meshes): an error, not a blank file for a designer to puzzle over.
        engine::RenderTexture shot;
        renderer_->ReadScreen(shot);
        const auto pixels = shot.Pixels();
        bool varied = false;
        // Compares each pixel, three bytes apiece, with the first one and stops at the first
        // difference; i = 3 is the second pixel. An empty buffer or a single pixel never enters
        // the loop and counts as nothing drawn.
        for (size_t i = 3; i + 2 < pixels.size() && !varied; i += 3)
            varied = pixels[i] != pixels[0] || pixels[i + 1] != pixels[1] || pixels[i + 2] != pixels[2];
        if (!varied) {
            std::cerr << "era-runner: " << file << ": nothing was drawn; no picture written\n";
            return kExitContent;
        }
        std::string error;
        if (!renderer_->SaveScreenshot(file, error)) {
            std::cerr << "era-runner: " << error << '\n';
            return kExitContent;
        }
        return kExitOk;
    }

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<engine::Engine> engine_;
    engine::FrameRenderer* renderer_ = nullptr;
    std::string error_;
};

// Pass the camera's own angles as `euler`, so that the text lies parallel to the picture and is
// not foreshortened.
engine::TextMesh& AddLabel(engine::World& world, const std::string& text, const glm::vec3& at, const glm::vec3& euler,
                           float size, engine::Color color) {
    engine::SceneObject* object = world.CreateObject("Label");
    object->GetTransform().SetPosition(at);
    object->GetTransform().SetEulerAngles(euler);
    auto* label = object->AddComponent<engine::TextMesh>();
    label->text = text;
    label->characterSize = size;
    label->color = color;
    label->anchor = engine::TextAnchor::MiddleCenter;
    label->alignment = engine::TextAlignment::Center;
    return *label;
}

// `orthoHalfHeight` is half the visible height in world units; the visible width follows from the
// picture's proportions. Being orthographic, the camera shows things at the same size at any
// distance, so its distance matters only for the clip planes.
engine::Camera& AddCamera(engine::World& world, const glm::vec3& at, const glm::vec3& euler, float orthoHalfHeight,
                          engine::Color background) {
    engine::SceneObject* object = world.CreateObject("PictureCamera");
    object->GetTransform().SetPosition(at);
    object->GetTransform().SetEulerAngles(euler);
    auto* camera = object->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = orthoHalfHeight;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 2000.0f;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = background;
    camera->depth = 1000.0f;
    return *camera;
}

// The enemy outfits in a row, each with the year it is worn from: copies of the first enemy of
// the first level scene, each showing one outfit. The rest of the scene is hidden.
// `sceneRenderers` are the level scene's, hidden once the copies are made.
bool AddOutfitRow(engine::Engine& engine, const std::vector<engine::Renderer*>& sceneRenderers, float rowY,
                  const glm::vec3& view) {
    // Only outfits that fail to load make this return false; a world without an enemy still counts
    // as success.
    std::vector<std::string> errors;
    EnemyClothesConfig outfits;
    if (!ScriptConfigManager::LoadEnemyClothesConfig(engine.Resources(), ScriptConfigManager::kEnemyClothesPath,
                                                     outfits, errors)) {
        for (const auto& e : errors) std::cerr << e << '\n';
        return false;
    }
    engine::World& world = engine.World();
    Enemy* original = world.FindObjectOfType<Enemy>();
    if (!original) return true;  // no level with enemies: the picture shows the models only
    const int count = static_cast<int>(outfits.enemyClothesDatas.size());
    for (int k = 0; k < count; ++k) {
        const EnemyClothesData& entry = outfits.enemyClothesDatas[static_cast<size_t>(k)];
        engine::SceneObject* copy = world.Instantiate(original->GameObject());
        Enemy* enemy = copy ? copy->GetComponent<Enemy>() : nullptr;
        if (!enemy) continue;
        // Switches on the parts of the group whose index is ClothesIndex and the others off: with
        // index 2, group 2 shows and groups 0, 1 and 3 are hidden. An index past the last group
        // hides the parts of every group. Empty references are skipped.
        for (size_t j = 0; j < enemy->EnemyClothes.size(); ++j)
            for (const auto& item : enemy->EnemyClothes[j].ClothesItems)
                if (engine::SceneObject* part = item.Get()) part->SetActive(static_cast<int>(j) == entry.ClothesIndex);
        // Centres the row on x = 0: four outfits stand at -5.1, -1.7, 1.7 and 5.1.
        const glm::vec3 at{(k - (count - 1) * 0.5f) * kGallerySpacingX, rowY, 0.0f};
        copy->GetTransform().SetPosition(at);
        // The camera looks along +Z, so 200 degrees turns the copy's +Z axis back towards it, 20
        // degrees off straight.
        copy->GetTransform().SetEulerAngles({0.0f, 200.0f, 0.0f});
        // The text says "enemy" and, below it, "from year N on". The offset puts it low and 1.4
        // units nearer the camera, in front of the figure's feet.
        AddLabel(world, "敌人\n" + std::to_string(entry.Year) + " 年起", at + glm::vec3(0.0f, -0.75f, -1.4f), view,
                 0.3f, engine::Color::White());
    }
    for (engine::Renderer* shown : sceneRenderers) shown->SetEnabled(false);
    return true;
}

}  // namespace

// The order of steps is fixed: the build list, the template, the level scene, the list of its
// renderers, and only then the figure. The outfit row is made before the weapon models are placed,
// but stands in the grid's last row.
int RenderGallery(const AppOptions& options) {
    PictureEngine pictures(options, kGalleryWidth, kGalleryHeight);
    if (!pictures.Renderer()) {
        std::cerr << "era-runner: " << pictures.Error() << '\n';
        return kExitContent;
    }
    engine::Engine& engine = pictures.Engine();
    engine::World& world = engine.World();
    std::vector<std::string> errors;  // the build list names the layers the template uses
    if (!engine.Scenes().ReadBuildList(errors)) {
        for (const auto& e : errors) std::cerr << e << '\n';
        return kExitContent;
    }
    auto figure = engine.Resources().LoadTemplate("PersonParent");
    if (!figure) {
        for (const auto& e : engine.Resources().TemplateErrors("PersonParent")) std::cerr << e << '\n';
        return kExitContent;
    }
    // The first level scene lends its enemies; it is loaded before the figure, which a load would drop.
    if (engine.Scenes().SceneCount() > 1 && !engine.LoadSceneNow(1)) return kExitContent;
    // Taken between loading the scene and creating the figure, so it holds the scene's renderers
    // alone. Taken later it would include the weapon models, and AddOutfitRow would hide them too.
    const auto sceneRenderers = world.FindObjectsOfType<engine::Renderer>(true);
    engine::SceneObject* root = world.Instantiate(*figure);
    const auto configs = world.FindObjectsOfType<GunScoreConfig>(true);
    if (!root || configs.empty() || configs.front()->WeaponObjList.empty()) {
        std::cerr << "era-runner: PersonParent: no GunScoreConfig with weapon models to show\n";
        return kExitContent;
    }
    // The models stand in a grid, earliest first, seen from behind and a little above, as in play;
    // the enemy outfits stand in a row below them.
    const glm::vec3 view{18.0f, 0.0f, 0.0f};
    const auto& list = configs.front()->WeaponObjList;
    const int count = static_cast<int>(list.size());
    // Division rounded up: 10 models need 2 rows, 11 need 3.
    const int modelRows = (count + kGalleryColumns - 1) / kGalleryColumns;
    const int rows = modelRows + 1;
    // Row 0 is the top one. With 10 models there are 3 rows, at y = 3.4, -1.2 and -5.8; the 1.2
    // moves the whole grid down.
    const auto rowY = [rows](int row) { return ((rows - 1) * 0.5f - row) * kGallerySpacingY - 1.2f; };
    if (!AddOutfitRow(engine, sceneRenderers, rowY(modelRows), view)) return kExitContent;
    for (int i = 0; i < count; ++i) {
        WeaponNode* node = list[static_cast<size_t>(i)].Node.Get();
        // An empty node leaves a gap in the grid, as `i` still counts its place.
        if (!node) continue;
        const int column = i % kGalleryColumns;
        const int row = i / kGalleryColumns;
        const glm::vec3 at{(column - (kGalleryColumns - 1) * 0.5f) * kGallerySpacingX, rowY(row), 0.0f};
        engine::Transform& t = node->GetTransform();
        // The model must leave the figure, because the root is switched off at the end and would
        // take its children with it.
        t.SetParent(nullptr, false);
        t.SetPosition(at);
        t.SetEulerAngles({0.0f, 35.0f, 0.0f});
        const std::string text =
            node->GameObject().Name() + "\n" + std::to_string(list[static_cast<size_t>(i)].Score) + " 年起";
        AddLabel(world, text, at + glm::vec3(0.0f, -0.75f, -1.4f), view, 0.3f, engine::Color::White());
    }
    root->SetActive(false);  // the rest of the figure is not part of the picture
    // The reverse of the view direction. For 18 degrees it is about (0, 0.31, -0.95), so 30 units
    // along it the camera looks straight at the origin, the middle of the picture.
    const glm::vec3 back{0.0f, std::sin(glm::radians(view.x)), -std::cos(glm::radians(view.x))};
    // A half height of 7.5 shows 15 units from top to bottom and, at 1260 by 1040 pixels, about
    // 18.2 across. It does not grow with the number of rows, so a taller grid needs a larger
    // value.
    engine::Camera& camera = AddCamera(world, back * 30.0f, view, 7.5f, engine::Color{0.13f, 0.15f, 0.2f, 1.0f});
    return pictures.Save(camera, options.galleryFile);
}

int RenderLevelMap(const AppOptions& options) {
    // The scene is read first to size the picture after its road.
    std::vector<std::string> errors;
    // Serves only to load and measure the scene, so its size of 1 by 1 does not matter and its
    // renderer is not tested.
    PictureEngine probe(options, 1, 1);
    if (!probe.Engine().Scenes().ReadBuildList(errors)) {
        for (const auto& e : errors) std::cerr << e << '\n';
        return kExitContent;
    }
    const int scenes = probe.Engine().Scenes().SceneCount();
    // Scene 0 is not accepted as a level. A number out of range is the caller's mistake and gets
    // the usage exit code, unlike broken content.
    if (options.levelMap < 1 || options.levelMap >= scenes) {
        std::cerr << "era-runner: --level-map: expected a level scene from 1 to " << scenes - 1 << ", found "
                  << options.levelMap << '\n';
        return kExitUsage;
    }
    // Run before the load for its messages: LoadSceneNow is given no error list, so its failure
    // alone would not say what is wrong.
    if (!probe.Engine().Scenes().CheckScene(options.levelMap, errors)) {
        for (const auto& e : errors) std::cerr << e << '\n';
        return kExitContent;
    }
    if (!probe.Engine().LoadSceneNow(options.levelMap)) return kExitContent;
    float startZ = -6.0f, endZ = 0.0f;
    // Measures where the objects stand, not how far their meshes reach; the 6 units added below
    // make up for that. Objects behind z = 0 do not move the fixed start at -6.
    for (engine::MeshRenderer* shown : probe.Engine().World().FindObjectsOfType<engine::MeshRenderer>(true))
        endZ = std::max(endZ, shown->GameObject().GetTransform().Position().z);
    endZ += 6.0f;
    const float sinP = std::sin(glm::radians(kPitch));
    // Ground seen at a pitch is shortened by its sine; the 4 units leave room at the ends. A
    // farthest object at z = 94 gives endZ = 100 and 106 * 0.707 + 4, about 79 units.
    const float viewHeight = (endZ - startZ) * sinP + 4.0f;
    // Takes the normal 40 pixels per unit until the height would pass the limit, at a road of
    // about 284 units. The 79 units above give 560 by 3158 pixels; a road of 400 drops to about
    // 28.5 per unit and a width of 399.
    const float pixelsPerUnit = std::min(kMapWidthPixels / kMapWidthUnits, (kMaxSide - 8) / viewHeight);
    const int width = std::clamp(static_cast<int>(kMapWidthUnits * pixelsPerUnit), 64, kMaxSide);
    const int height = std::clamp(static_cast<int>(viewHeight * pixelsPerUnit), 64, kMaxSide);

    PictureEngine pictures(options, width, height);
    if (!pictures.Renderer()) {
        std::cerr << "era-runner: " << pictures.Error() << '\n';
        return kExitContent;
    }
    engine::Engine& engine = pictures.Engine();
    // This engine has a world of its own, so the build list and the scene are loaded again;
    // nothing carries over from the probe but the measurements.
    if (!engine.Scenes().ReadBuildList(errors) || !engine.LoadSceneNow(options.levelMap)) {
        for (const auto& e : errors) std::cerr << e << '\n';
        return kExitContent;
    }
    engine::World& world = engine.World();
    // Flat, and every gate showing its own operation and colour.
    for (auto* curve : world.FindObjectsOfType<engine::CurvedWorldController>(true)) curve->SetEnabled(false);
    for (Gate* gate : world.FindObjectsOfType<Gate>(true)) gate->SetGate(gate->GateInfo);
    const float midZ = (startZ + endZ) * 0.5f;
    const glm::vec3 forward{0.0f, -sinP, std::cos(glm::radians(kPitch))};
    const glm::vec3 centre{0.0f, 0.5f, midZ};
    // Stepping back 200 units keeps the near end of the road in front of the camera up to a length
    // of about 565 units. The half height is worked out from the final pixel height, so the scale
    // stays exact after rounding and clamping.
    engine::Camera& camera = AddCamera(world, centre - forward * 200.0f, {kPitch, 0.0f, 0.0f},
                                       height * 0.5f / pixelsPerUnit, engine::Color{0.53f, 0.75f, 0.92f, 1.0f});
    return pictures.Save(camera, options.outFile);
}

}  // namespace app
