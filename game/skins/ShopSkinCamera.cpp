/*
 * Shows one skin model at a time to a camera that draws into a texture. ShowModel gives the
 * current model back to its pool, then takes the next from the pool of that name, which is created
 * on first use. Awake has to run first: it finds the layer, gives the camera a texture if it has
 * none and switches it off until SetState turns it on.
 */
#include "game/skins/ShopSkinCamera.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "game/core/CommonFunction.h"
#include "game/core/GameObjPool.h"
#include "game/core/StringFormatter.h"

namespace {
const bool kRegisteredShopSkinCamera =
    engine::RegisterComponent<ShopSkinCamera>("ShopSkinCamera", [](engine::FieldList<ShopSkinCamera>& f) {
        f.Field("ModelParent", &ShopSkinCamera::ModelParent)
            .Field("ShowAngle", &ShopSkinCamera::ShowAngle)
            .Field("camerRT", &ShopSkinCamera::camerRT)
            .Field("TextureSize", &ShopSkinCamera::TextureSize)
            .Field("TurnSpeed", &ShopSkinCamera::TurnSpeed);
    });
}  // namespace

ShopSkinCamera::ShopSkinCamera() = default;
// Defaulted here because the header only forward-declares the pool type, and destroying the map's
// unique_ptrs needs the full type.
ShopSkinCamera::~ShopSkinCamera() = default;

void ShopSkinCamera::Awake() {
    Register();
    layerUI = GameObject().GetWorld().NameToLayer(LayerName);
    if (layerUI < 0) engine::Log::Error("ShopSkinCamera: the build lists no layer \"ShopSkin\"");
    engine::Camera* camera = camerRT.Get();
    if (!camera) {
        std::string error = "ShopSkinCamera '";
        error += GameObject().Name();
        error += "': no camerRT camera set";
        engine::Log::Error(error);
        return;
    }
    if (!camera->targetTexture) camera->targetTexture = std::make_shared<engine::RenderTexture>(TextureSize, TextureSize);
    // The mask holds one bit per layer: layer 8, for example, gives 1 << 8 = 256. When the layer
    // is unknown the camera keeps the mask it had.
    if (layerUI >= 0) camera->cullingMask = 1u << layerUI;
    // Drawn only while the shop shows.
    SetState(false);
}

void ShopSkinCamera::OnDestroy() {
    // The pooled copies live under the shared container; they go with their pools.
    for (auto& [name, pool] : _skinPool) pool->CleanPool(false);
    _skinPool.clear();
}

void ShopSkinCamera::Update() {
    engine::Camera* camera = camerRT.Get();
    engine::SceneObject* parent = ModelParent.Get();
    if (!camera || !camera->Enabled() || !parent || !ObjModel.IsAlive()) return;
    // Scaling by the frame time keeps the speed independent of the frame rate: 40 degrees per
    // second over a 0.02 s frame is 0.8 degrees.
    parent->GetTransform().Rotate({0.0f, TurnSpeed * engine::CurrentTime().deltaTime, 0.0f});
}

std::shared_ptr<engine::RenderTexture> ShopSkinCamera::Texture() const {
    const engine::Camera* camera = camerRT.Get();
    return camera ? camera->targetTexture : nullptr;
}

void ShopSkinCamera::ShowModel(const std::string& model) {
    if (engine::SceneObject* shown = ObjModel.Get()) {
        // Recycled before the next model is spawned, so its pool already has this copy back when
        // the same name is shown again.
        RecycleSkinModel(shown);
        ObjModel.Reset();
    }
    engine::SceneObject* parent = ModelParent.Get();
    ObjModel = CreateSkinModel(model, parent ? &parent->GetTransform() : nullptr);
    modelName_ = ObjModel.IsAlive() ? model : std::string();
}

engine::SceneObject* ShopSkinCamera::CreateSkinModel(const std::string& resname, engine::Transform* transparent) {
    auto found = _skinPool.find(resname);
    if (found == _skinPool.end()) {
        const std::string path = Extend::Formatter::StringFormatter::Format(ModelPath, resname);
        // The pool is stored only once the template loads, so a name that failed leaves no entry
        // and is tried again on the next request.
        if (auto templete = engine::Engine::Current().Resources().LoadTemplate(path)) {
            found = _skinPool.emplace(resname, Extend::Pool::GameObjPool::CreateFromResourceObj(std::move(templete), 0, true))
                        .first;
        } else {
            engine::Log::Error("ShopSkinCamera: the preview model \"" + path + "\" does not load");
        }
    }
    if (found == _skinPool.end()) return nullptr;
    engine::SceneObject* obj = found->second->Spawn(true);
    if (!obj) return nullptr;
    // RecycleSkinModel finds the pool by this name, so the object must not be renamed while it is
    // on show.
    obj->SetName(resname);
    engine::Transform& t = obj->GetTransform();
    t.SetParent(transparent, false);
    // Set after parenting because these values are relative to the new parent; they also clear
    // whatever pose a reused copy was left in.
    t.SetLocalPosition({0.0f, 0.0f, 0.0f});
    t.SetLocalScale({1.0f, 1.0f, 1.0f});
    t.SetLocalEulerAngles(ShowAngle);
    SetGameObjLayer(t);
    return obj;
}

bool ShopSkinCamera::RecycleSkinModel(engine::SceneObject* obj) {
    if (!obj) return false;
    const auto found = _skinPool.find(obj->Name());
    // False for an object whose name has no pool, and also when the pool itself refuses it.
    return found != _skinPool.end() && found->second->Recycle(obj);
}

void ShopSkinCamera::SetGameObjLayer(engine::Transform& tran) {
    if (layerUI >= 0) CommonFunction::SetLayer(tran, layerUI);
}

void ShopSkinCamera::SetState(bool state) {
    if (engine::Camera* camera = camerRT.Get()) camera->SetEnabled(state);
}
