#pragma once
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <string>

#include "engine/object/Object.h"
#include "game/core/extend/MonoSingleton.h"

namespace engine {
class Camera;
class RenderTexture;
class SceneObject;
class Transform;
}  // namespace engine
namespace Extend::Pool {
class GameObjPool;
}

// The shop's preview rig in the boot scene: one skin model at a time under ModelParent, on
// the "ShopSkin" layer, drawn by camerRT (which draws only that layer) into a picture the
// shop's raw image shows. The models come from one pool per model name ("Prefabs/Car/<name>"),
// kept for the whole run. While the camera is on, the model parent turns about its up axis.
// Each model shown is framed: the model parent is scaled down (never up) and lifted so that the
// whole model, at every angle of its turn, stays inside the picture, its middle at the camera's
// height; the model itself keeps its place and scale under the parent.
// Content fields: "ModelParent", "ShowAngle", "camerRT", "TextureSize", "TurnSpeed".
class ShopSkinCamera : public Extend::MonoSingleton<ShopSkinCamera> {
public:
    static constexpr const char* LayerName = "ShopSkin";
    static constexpr const char* ModelPath = "Prefabs/Car/{0}";

    engine::Ref<engine::SceneObject> ObjModel;
    engine::Ref<engine::SceneObject> ModelParent;  // the node the model is placed under
    int layerUI = -1;
    glm::vec3 ShowAngle{0.0f, 90.0f, 0.0f};
    engine::Ref<engine::Camera> camerRT;
    int TextureSize = 360;    // the side of the square picture the camera draws into
    float TurnSpeed = 40.0f;  // degrees per second

    ShopSkinCamera();
    ~ShopSkinCamera() override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Parks the model on show and shows `model` instead (nothing when it does not load).
    void ShowModel(const std::string& model);
    engine::SceneObject* CreateSkinModel(const std::string& resname, engine::Transform* transparent);
    bool RecycleSkinModel(engine::SceneObject* obj);
    void SetGameObjLayer(engine::Transform& tran);
    // Turns the camera on or off.
    void SetState(bool state);

    // The picture the camera draws into (made when the rig wakes; null without a camera).
    std::shared_ptr<engine::RenderTexture> Texture() const;
    const std::string& ModelName() const { return modelName_; }
    size_t PoolCount() const { return _skinPool.size(); }

private:
    void FrameModel(const engine::SceneObject& model);

    std::map<std::string, std::unique_ptr<Extend::Pool::GameObjPool>> _skinPool;
    std::string modelName_;
    glm::vec3 parentRest_{0.0f};  // the model parent's designed place, framing starts from it
};
