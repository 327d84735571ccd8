/*
 * Checks that the camera's conversions between world, viewport and screen space agree with one
 * another and with the matrices used for drawing. Cameras are placed at a known pose, a point is
 * sent through a conversion, and the result is compared either with the inverse conversion or with
 * a value worked out by hand. The fixture gives each test a fresh engine, so a camera left over
 * from one test cannot become the main camera of another. Later tests cover render target size,
 * layer masks, main camera selection and the fields read from content.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_access.hpp>

#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

// The tolerance is absolute and applies per component, so callers loosen eps where rounding errors
// add up. EXPECT rather than ASSERT lets all three components report before the test goes on.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class CameraTest : public ::testing::Test {
protected:
    // The world owns the object and its camera; the returned reference is good until that object
    // is destroyed. The object is left untagged, so it does not count as the main camera until a
    // test tags it.
    Camera& MakeCamera(const glm::vec3& position = {}, const glm::vec3& euler = {}) {
        SceneObject* o = eng->World().CreateObject("Cam");
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles(euler);
        return *o->AddComponent<Camera>();
    }
    TestEngine eng;  // screen 720 x 1280
};

// fovOrSize is read according to orthographic: as orthographicSize when true, as fieldOfView in
// degrees when false.
struct CameraSetup {
    const char* name;
    glm::vec3 position;
    glm::vec3 euler;
    bool orthographic;
    float fovOrSize;
};

const CameraSetup kSetups[] = {
    {"perspective at origin", {0, 0, 0}, {0, 0, 0}, false, 60},
    {"perspective behind the runner, pitched and turned", {1, 6, -8}, {25, -15, 5}, false, 45},
    {"wide perspective", {0, 2, 0}, {0, 90, 0}, false, 100},
    {"orthographic UI camera", {0, 0, -10}, {0, 0, 0}, true, 640},
    {"orthographic turned", {3, 4, 5}, {10, 200, 0}, true, 5},
};

}  // namespace

TEST_F(CameraTest, ProjectedPointsUnprojectToThemselves) {
    for (const CameraSetup& s : kSetups) {
        SCOPED_TRACE(s.name);
        Camera& cam = MakeCamera(s.position, s.euler);
        cam.orthographic = s.orthographic;
        if (s.orthographic) cam.orthographicSize = s.fovOrSize;
        else cam.fieldOfView = s.fovOrSize;
        const Transform& t = cam.GetTransform();
        // Offsets are in camera space, with +z pointing forward. All have positive z because a
        // perspective divide has no usable inverse at depth zero.
        for (const glm::vec3 offset : {glm::vec3(0, 0, 5), glm::vec3(1.5f, -2, 12), glm::vec3(-3, 1, 40)}) {
            // Rotation and translation keep lengths, so the depth measured along the camera's
            // forward must come back as offset.z whatever the pose.
            const glm::vec3 world = t.Position() + t.Rotation() * offset;
            const glm::vec3 screen = cam.WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, offset.z, 1e-3f) << "z is the distance in front of the camera";
            ExpectNear(cam.ScreenToWorldPoint(screen), world);
            ExpectNear(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(world)), world);

            // The drawing matrices put the point at the same place on the screen.
            const glm::vec4 clip = cam.ProjectionMatrix() * cam.WorldToCameraMatrix() * glm::vec4(world, 1.0f);
            const glm::vec3 viewport = cam.WorldToViewportPoint(world);
            // Dividing by w gives coordinates from -1 to 1; halving and adding 0.5 moves them to
            // the viewport's 0 to 1. A clip x of 0 therefore lands at 0.5, the middle.
            EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, viewport.x, 1e-3f);
            EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, viewport.y, 1e-3f);

            // The ray through the screen point passes through the world point.
            const Ray ray = cam.ScreenPointToRay({screen.x, screen.y});
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-4f);
            const glm::vec3 toPoint = world - ray.origin;
            // Projecting toPoint onto the ray gives the distance to its nearest point, which holds
            // only for a unit direction, hence the length check above. If the ray misses the world
            // point, closest differs from it.
            const glm::vec3 closest = ray.GetPoint(glm::dot(toPoint, ray.direction));
            ExpectNear(closest, world, 2e-3f);
            EXPECT_NEAR(glm::dot(ray.origin - t.Position(), t.Forward()), cam.nearClipPlane, 1e-4f)
                << "rays start on the near plane";
        }
        // Removes this setup's camera and runs a frame before the next one is made. cam and t must
        // not be used after this.
        eng->World().Destroy(&cam.GameObject());
        eng->Step(1 / 60.f);
    }
}

TEST_F(CameraTest, ViewportCornersSpanTheFrustum) {
    Camera& cam = MakeCamera({0, 1, 0});
    // tan(45°) is 1, so at distance 10 the half height is 10 and the half width is 10 * 0.5625 =
    // 5.625. With the camera at y = 1, viewport (0, 0) is world (-5.625, -9, 10).
    cam.fieldOfView = 90;  // half height = distance
    const float aspect = 720.0f / 1280.0f;
    ASSERT_FLOAT_EQ(cam.Aspect(), aspect);
    const float d = 10;
    ExpectNear(cam.ViewportToWorldPoint({0, 0, d}), {-d * aspect, 1 - d, d});
    ExpectNear(cam.ViewportToWorldPoint({1, 1, d}), {d * aspect, 1 + d, d});
    ExpectNear(cam.ViewportToWorldPoint({1, 0, d}), {d * aspect, 1 - d, d});
    ExpectNear(cam.ViewportToWorldPoint({0.5f, 0.5f, d}), {0, 1, d});
    // A point straight ahead falls on the middle of the 720 x 1280 screen, and z carries the
    // distance through unchanged.
    ExpectNear(cam.WorldToScreenPoint({0, 1, d}), {360, 640, d});
    ExpectNear(cam.WorldToScreenPoint({d * aspect, 1 + d, d}), {720, 1280, d});
    ExpectNear(cam.ScreenToViewportPoint({720, 0, 3}), {1, 0, 3});
}

TEST_F(CameraTest, TurnedCameraLooksAlongItsForward) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 90, 0});  // forward is +x
    // The yaw of 90 degrees turns forward from +z to +x, so a point 5 along x is centred and 5
    // deep.
    ExpectNear(cam.WorldToViewportPoint({5, 0, 0}), {0.5f, 0.5f, 5});
    EXPECT_LT(cam.WorldToViewportPoint({-5, 0, 0}).z, 0) << "behind the camera";
    // Right of the view is world -z when facing +x.
    EXPECT_GT(cam.WorldToViewportPoint({5, 0, -1}).x, 0.5f);
}

TEST_F(CameraTest, OrthographicProjectionIgnoresDepth) {
    Camera& cam = MakeCamera();
    cam.orthographic = true;
    cam.orthographicSize = 4;
    const glm::vec3 nearPoint = cam.WorldToViewportPoint({1, 2, 3});
    const glm::vec3 farPoint = cam.WorldToViewportPoint({1, 2, 300});
    EXPECT_FLOAT_EQ(nearPoint.x, farPoint.x);
    EXPECT_FLOAT_EQ(nearPoint.y, farPoint.y);
    // The size is half the visible height: 4 up and 4 down make 8 units, so y = 2 lies at 0.5 +
    // 2/8 = 0.75.
    EXPECT_FLOAT_EQ(nearPoint.y, 0.5f + 2.0f / 8.0f);
    // Orthographic rays are parallel. Even through the corner of the screen the direction stays
    // the camera's forward; a perspective ray would lean outwards here.
    const Ray ray = cam.ScreenPointToRay({0, 0});
    ExpectNear(ray.direction, {0, 0, 1});
}

TEST_F(CameraTest, PointOnTheCameraPlaneStaysFinite) {
    Camera& cam = MakeCamera();
    // The depth is zero here, so a plain perspective divide would give infinity. No particular
    // position is required, just finite numbers.
    const glm::vec3 v = cam.WorldToScreenPoint({1, 1, 0});
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

TEST_F(CameraTest, TargetTextureSetsPixelSizeAndAspect) {
    Camera& cam = MakeCamera();
    EXPECT_EQ(cam.PixelWidth(), 720);
    // Without a target the camera takes its size from the screen. With one, aspect becomes 256 /
    // 128 = 2 and the middle moves to (128, 64).
    cam.targetTexture = std::make_shared<RenderTexture>(256, 128);
    EXPECT_EQ(cam.PixelWidth(), 256);
    EXPECT_EQ(cam.PixelHeight(), 128);
    EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);
    ExpectNear(cam.WorldToScreenPoint({0, 0, 7}), {128, 64, 7});
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    Camera& cam = MakeCamera();
    EXPECT_TRUE(cam.DrawsLayer(0));
    EXPECT_TRUE(cam.DrawsLayer(31));
    // Bits 5 and 7 are set, with 6 between them clear. Layers below 0 or above 31 have no bit in
    // the mask, and shifting by such an amount is undefined in C++, so they must be answered
    // without a shift.
    cam.cullingMask = (1u << 5) | (1u << 7);
    const struct {
        int layer;
        bool drawn;
    } cases[] = {{0, false}, {5, true}, {6, false}, {7, true}, {-1, false}, {32, false}, {1000, false}};
    for (const auto& c : cases) EXPECT_EQ(cam.DrawsLayer(c.layer), c.drawn) << "layer " << c.layer;
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& untagged = MakeCamera();
    EXPECT_EQ(Camera::Main(), nullptr) << "an untagged camera is not the main one";

    Camera& first = MakeCamera();
    first.GameObject().SetTag("MainCamera");
    Camera& second = MakeCamera();
    second.GameObject().SetTag("MainCamera");
    // With two candidates the one created first wins.
    EXPECT_EQ(Camera::Main(), &first);
    // Both ways of switching a camera off take it out of the choice: disabling the component here,
    // deactivating its object below.
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(eng->World()), &second);
    second.GameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    (void)untagged;
}

TEST_F(CameraTest, ContentFieldsConfigureTheCamera) {
    eng.Content().Write("Prefabs/Cam.json", R"({"objects": [{"id": 1, "name": "Cam", "tag": "MainCamera",
        "components": [{"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.5, "farClipPlane": 300,
                        "orthographic": false, "orthographicSize": 3, "backgroundColor": "#102030",
                        "clearFlags": "SolidColor", "depth": 2, "cullingMask": 9}]}]})");
    auto tmpl = eng->Resources().LoadTemplate("Prefabs/Cam");
    ASSERT_TRUE(tmpl);
    SceneObject* o = eng->World().Instantiate(*tmpl);
    ASSERT_TRUE(o);
    const Camera* cam = o->GetComponent<Camera>();
    ASSERT_TRUE(cam);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 300);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 3);
    // The green byte of #102030 is 0x20, so 32 / 255, about 0.125.
    EXPECT_FLOAT_EQ(cam->backgroundColor.g, 0x20 / 255.0f);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(cam->depth, 2);
    // 9 is binary 1001, which selects layers 0 and 3.
    EXPECT_EQ(cam->cullingMask, 9u);
    EXPECT_EQ(Camera::Main(), cam);
}
