/*
 * Converts points between world, viewport and screen space, and builds rays and matrices from a
 * component's public fields and its object's pose. World points pass through ToLocal and are
 * divided by the half view size at their depth; ViewportToWorldPoint reverses this and ends in
 * FromLocal. Screen variants add a pixel scaling on top, and rays are built from
 * ViewportToWorldPoint. The target size is asked for on each call, so results follow a resize.
 * LateUpdate and Main tie a tagged camera to its world.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Engine.h"
#include "engine/object/FieldCodec.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

constexpr EnumEntry<CameraClearFlags> kClearFlags[] = {
    {"Skybox", CameraClearFlags::Skybox},
    {"SolidColor", CameraClearFlags::SolidColor},
    {"Depth", CameraClearFlags::Depth},
    {"Nothing", CameraClearFlags::Nothing},
};

// The initialiser runs for its side effect, the registration. The strings are the keys content
// uses, so renaming one cuts existing content off from its member. targetTexture has no entry
// here.
const bool kRegisteredCamera = RegisterComponent<Camera>("Camera", [](FieldList<Camera>& f) {
    f.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask);
});

// Without a running engine the cameras assume the default portrait screen.
constexpr int kDefaultWidth = 720;
constexpr int kDefaultHeight = 1280;
constexpr float kMinDepth = 1e-5f;
// The half angle goes through a tangent: at 0 degrees the view height would be zero and divide by
// zero, near 180 it would grow without bound. At 179 the tangent is still about 115.
constexpr float kMinFov = 1e-3f;
constexpr float kMaxFov = 179.0f;

// A point on (or behind) the camera plane has no projection; keep the maths finite.
float AwayFromZero(float z) {
    // The sign is kept, so a point just behind the plane stays behind it: -0.000001 becomes
    // -0.00001, while exact zero counts as in front.
    if (std::abs(z) >= kMinDepth) return z;
    return z < 0.0f ? -kMinDepth : kMinDepth;
}

}  // namespace

std::span<const EnumEntry<CameraClearFlags>> EnumEntries(CameraClearFlags) { return kClearFlags; }

int Camera::PixelWidth() const {
    if (targetTexture) return targetTexture->Width();
    Engine* e = Engine::TryCurrent();
    return e ? e->Input().ScreenWidth() : kDefaultWidth;
}

int Camera::PixelHeight() const {
    if (targetTexture) return targetTexture->Height();
    Engine* e = Engine::TryCurrent();
    return e ? e->Input().ScreenHeight() : kDefaultHeight;
}

float Camera::Aspect() const {
    const int w = PixelWidth(), h = PixelHeight();
    // A target without area gives a square view instead of a division by zero; 720 by 1280 gives
    // 0.5625.
    return (w > 0 && h > 0) ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

// The range test must come before the shift, because shifting a 32-bit value by a negative count
// or by 32 and more is undefined. A mask of 5 draws layers 0 and 2 but not 1.
bool Camera::DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u) != 0; }

// Keeps the near distance above zero; at zero the two points that ViewportPointToRay subtracts
// would coincide and leave no direction.
float Camera::SafeNear() const { return std::max(nearClipPlane, kMinDepth); }

glm::vec3 Camera::ToLocal(const glm::vec3& world) const {
    const Transform& t = GetTransform();
    // Undoes position and rotation but not scale, so local z stays a distance in world units even
    // on a scaled object.
    return glm::inverse(t.Rotation()) * (world - t.Position());
}

glm::vec3 Camera::FromLocal(const glm::vec3& local) const {
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec3 local = ToLocal(world);
    float halfH = orthographicSize;
    float z = local.z;
    if (!orthographic) {
        z = AwayFromZero(local.z);
        const float fov = std::clamp(fieldOfView, kMinFov, kMaxFov);
        // With 60 degrees and z = 10 the half height is about 5.77, so local y = 5.77 lands at
        // viewport y = 1. Behind the camera z, and with it the half height, is negative, which
        // mirrors x and y.
        halfH = z * std::tan(glm::radians(fov) * 0.5f);
    }
    const float halfW = halfH * Aspect();
    // Returns the real local z, not the one kept away from zero, so callers can test its sign to
    // reject points behind the camera.
    return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, local.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    float halfH = orthographicSize;
    if (!orthographic) {
        const float fov = std::clamp(fieldOfView, kMinFov, kMaxFov);
        // The view widens with depth, so in perspective a viewport z of 0 yields the camera
        // position whatever x and y are. Orthographic views keep one size at every depth.
        halfH = viewport.z * std::tan(glm::radians(fov) * 0.5f);
    }
    const float halfW = halfH * Aspect();
    return FromLocal({(viewport.x - 0.5f) * 2.0f * halfW, (viewport.y - 0.5f) * 2.0f * halfH, viewport.z});
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
    return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const {
    const float w = static_cast<float>(std::max(PixelWidth(), 1));
    const float h = static_cast<float>(std::max(PixelHeight(), 1));
    return {s.x / w, s.y / h, s.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    const float nearZ = SafeNear();
    const glm::vec3 origin = ViewportToWorldPoint({viewport, nearZ});
    if (orthographic) return {origin, GetTransform().Forward()};
    // The same viewport point at twice the near depth lies further along the line from the camera,
    // so the difference is the ray's direction. Orthographic rays are parallel and have already
    // returned.
    const glm::vec3 far = ViewportToWorldPoint({viewport, nearZ * 2.0f});
    return {origin, glm::normalize(far - origin)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    // The zero depth is a filler: just x and y are passed on, and the ray picks its own depth.
    const glm::vec3 v = ScreenToViewportPoint({screen, 0.0f});
    return ViewportPointToRay({v.x, v.y});
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // Rigid pose only (scale would distort the view), then flip z so the camera looks down -z.
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    // The inverse comes first and the flip acts on its result: a point 10 units ahead has z = 10
    // in the pose's space and -10 after it, which is what the GLM projections expect.
    return glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, -1.0f}) * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float nearZ = SafeNear();
    // Far must stay beyond near, since the projections divide by their difference. Near 0.3 with
    // far 0.1 uses 0.3003 instead.
    const float farZ = std::max(farClipPlane, nearZ * 1.001f);
    const float aspect = Aspect();
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect;
        return glm::ortho(-w, w, -h, h, nearZ, farZ);
    }
    return glm::perspective(glm::radians(std::clamp(fieldOfView, kMinFov, kMaxFov)), aspect, nearZ, farZ);
}

void Camera::LateUpdate() {
    SceneObject& object = GameObject();
    if (object.Tag() == "MainCamera") object.GetWorld().SetViewPoint(GetTransform().Position());
}

Camera* Camera::Main(const World& world) {
    // The common case, one tagged object, needs no list.
    if (SceneObject* first = world.FindWithTag("MainCamera")) {
        if (Camera* c = first->GetComponent<Camera>(); c && c->IsActiveAndEnabled()) return c;
        // The first tagged object may lack a camera or have it switched off, so the others
        // carrying the tag get their turn before giving up.
        for (SceneObject* o : world.FindGameObjectsWithTag("MainCamera"))
            if (Camera* c = o->GetComponent<Camera>(); c && c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
}

Camera* Camera::Main() {
    Engine* e = Engine::TryCurrent();
    return e ? Main(e->World()) : nullptr;
}

}  // namespace engine
