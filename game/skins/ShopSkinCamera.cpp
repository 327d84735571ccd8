/*
 * Shows one skin model at a time on a turning holder and films it with its own camera into a
 * texture. ShowModel returns the previous copy to its pool, spawns the next one and scales and
 * shifts the holder so that the model fits the view. Awake must run before that, as it records the
 * holder's rest position and finds the layer that ties the models to the camera. Enabling the
 * camera through SetState also starts the turning, since Update does nothing while it is off.
 */
#include "game/skins/ShopSkinCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "game/core/CommonFunction.h"
#include "game/core/extend/GameObjPool.h"
#include "game/core/extend/StringFormatter.h"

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
ShopSkinCamera::~ShopSkinCamera() = default;

void ShopSkinCamera::Awake() {
    Register();
    // Recorded before any fitting moves the holder; FrameModel starts from this position each
    // time, so shifts do not add up from model to model.
    if (const engine::SceneObject* parent = ModelParent.Get()) parentRest_ = parent->GetTransform().LocalPosition();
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
    // A texture that is already assigned is kept; otherwise a square one is made.
    if (!camera->targetTexture)
        camera->targetTexture = std::make_shared<engine::RenderTexture>(TextureSize, TextureSize);
    // The mask has one bit per layer, so layer 5 gives 32 and the camera draws that layer alone. A
    // negative index, meaning not found, must not reach the shift.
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
    // Scaled by the frame time, so the turning rate does not depend on the frame rate.
    parent->GetTransform().Rotate({0.0f, TurnSpeed * engine::CurrentTime().deltaTime, 0.0f});
}

std::shared_ptr<engine::RenderTexture> ShopSkinCamera::Texture() const {
    const engine::Camera* camera = camerRT.Get();
    return camera ? camera->targetTexture : nullptr;
}

void ShopSkinCamera::ShowModel(const std::string& model) {
    // The old copy goes back before the new one is made. If the new model cannot be created,
    // nothing is shown and modelName_ ends up empty.
    if (engine::SceneObject* shown = ObjModel.Get()) {
        RecycleSkinModel(shown);
        ObjModel.Reset();
    }
    engine::SceneObject* parent = ModelParent.Get();
    ObjModel = CreateSkinModel(model, parent ? &parent->GetTransform() : nullptr);
    modelName_ = ObjModel.IsAlive() ? model : std::string();
    if (const engine::SceneObject* shown = ObjModel.Get()) FrameModel(*shown);
}

void ShopSkinCamera::FrameModel(const engine::SceneObject& model) {
    engine::SceneObject* parent = ModelParent.Get();
    const engine::Camera* camera = camerRT.Get();
    if (!parent || !camera) return;
    engine::Transform& holder = parent->GetTransform();
    // The previous fit is undone before the matrix and the pivot are read; otherwise the new model
    // would be measured in the old one's scale and place.
    holder.SetLocalScale(glm::vec3(1.0f));
    holder.SetLocalPosition(parentRest_);
    // The model's height range and its reach from the turning axis, at scale 1, in the parent's
    // own space (whatever angle it has turned to): the corners of every part's box.
    const glm::vec3 pivot = holder.Position();
    const glm::mat4 toHolder = holder.WorldToLocalMatrix();
    // The extremes start reversed, so the first corner replaces both.
    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest(), reach = 0.0f;
    bool drawn = false;
    for (const engine::Renderer* r : model.GetComponentsInChildren<engine::Renderer>()) {
        const engine::Bounds box = r->LocalBounds();
        const glm::mat4 m = toHolder * r->GetTransform().LocalToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of the counter picks the side on one axis: corner 5, binary 101, is +x, -y,
            // +z.
            const glm::vec3 c =
                box.center + box.extents * glm::vec3((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                                     (corner & 4) ? 1.0f : -1.0f);
            const glm::vec3 p(m * glm::vec4(c, 1.0f));
            low = std::min(low, p.y);
            high = std::max(high, p.y);
            // Distance from the vertical axis, the radius the point sweeps while turning: x 3 and
            // z 4 give 5.
            reach = std::max(reach, std::hypot(p.x, p.z));
        }
        drawn = true;
    }
    // Without a renderer there is nothing to measure, and the holder stays at rest at scale 1.
    if (!drawn) return;
    // What the model must fit in: the view's half size at the axis, less a margin. In a
    // perspective view a point that reaches r from the axis, turning, looks widest when it leans
    // toward the camera (at most r / sqrt(d^2 - r^2) of the distance d); the height is measured
    // against the model's nearest reach, where it looks tallest.
    constexpr float kFill = 0.85f;
    const glm::vec3 eye = camera->GetTransform().Position();
    const float halfHeight = (high - low) * 0.5f;
    float scale = 1.0f;
    if (camera->orthographic) {
        // The larger of half height and reach must fit the half size, which treats the view as
        // square. Size 2, half height 1 and reach 3 give 0.85 * 2 / 3, about 0.57.
        scale = kFill * camera->orthographicSize / std::max(halfHeight, reach);
    } else {
        const float slope = kFill * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
        const float distance = glm::length(glm::vec2(pivot.x - eye.x, pivot.z - eye.z));
        // Both limits are solved for the scale, because shrinking the model also moves its near
        // side away from the camera. With slope 0.5, distance 4, half height 3 and reach 1, across
        // is about 1.79 and up is 2 / 3.5, about 0.57, so the height decides. Check: the scaled
        // half height 1.71 equals 0.5 times the remaining distance 3.43.
        const float across = slope * distance / (reach * std::sqrt(1.0f + slope * slope));
        const float up = slope * distance / (halfHeight + slope * reach);
        scale = std::min(across, up);
    }
    // A model without extent or a camera on the axis can give infinity, zero or no number, and
    // falls back to 1. The upper limit means a small model is not enlarged.
    scale = std::isfinite(scale) && scale > 0.0f ? std::clamp(scale, 0.05f, 1.0f) : 1.0f;
    holder.SetLocalScale(glm::vec3(scale));
    glm::vec3 at = holder.Position();
    // Puts the model's middle at the camera's height; low and high were measured at scale 1, hence
    // the factor. With low 0, high 4, scale 0.5 and eye height 3, the holder goes to 2 and the
    // middle to 3.
    at.y = eye.y - (low + high) * 0.5f * scale;
    holder.SetPosition(at);
}

// Makes a pool on the first request for a name and reuses it afterwards. A failed load stores no
// pool, so the next request tries again.
engine::SceneObject* ShopSkinCamera::CreateSkinModel(const std::string& resname, engine::Transform* transparent) {
    auto found = _skinPool.find(resname);
    if (found == _skinPool.end()) {
        const std::string path = Extend::Formatter::StringFormatter::Format(ModelPath, resname);
        if (auto templete = engine::Engine::Current().Resources().LoadTemplate(path)) {
            found =
                _skinPool
                    .emplace(resname, Extend::Pool::GameObjPool::CreateFromResourceObj(std::move(templete), 0, true))
                    .first;
        } else {
            engine::Log::Error("ShopSkinCamera: the preview model \"" + path + "\" does not load");
        }
    }
    if (found == _skinPool.end()) return nullptr;
    engine::SceneObject* obj = found->second->Spawn(true);
    if (!obj) return nullptr;
    // The name doubles as the pool key: RecycleSkinModel finds the pool by it, so a shown copy
    // must not be renamed.
    obj->SetName(resname);
    engine::Transform& t = obj->GetTransform();
    t.SetParent(transparent, false);
    // A copy from the pool may carry values from earlier use, so its placement is set anew, after
    // the parent it is relative to.
    t.SetLocalPosition({0.0f, 0.0f, 0.0f});
    t.SetLocalScale({1.0f, 1.0f, 1.0f});
    t.SetLocalEulerAngles(ShowAngle);
    SetGameObjLayer(t);
    return obj;
}

// False for null, for a name without a pool, or when the pool itself refuses the object.
bool ShopSkinCamera::RecycleSkinModel(engine::SceneObject* obj) {
    if (!obj) return false;
    const auto found = _skinPool.find(obj->Name());
    return found != _skinPool.end() && found->second->Recycle(obj);
}

void ShopSkinCamera::SetGameObjLayer(engine::Transform& tran) {
    // Puts the model on the layer the camera's mask selects; on another layer it would not appear
    // in the texture.
    if (layerUI >= 0) CommonFunction::SetLayer(tran, layerUI);
}

void ShopSkinCamera::SetState(bool state) {
    if (engine::Camera* camera = camerRT.Get()) camera->SetEnabled(state);
}
