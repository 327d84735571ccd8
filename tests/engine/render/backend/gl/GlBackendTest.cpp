// The GL executor on Mesa's llvmpipe through EGL (no mocks): what it draws, what it uploads,
// and how it fails. Scenes are built by the real scene view and, where the two executors must
// agree, drawn by the software executor too.
//
// Sections: the fixture; the context (clears, forced failures, the display's fallback, the
// window); meshes (uploaded once, instancing, faces, the software picture, quads at one depth);
// camera targets; the canvas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/CurvedWorldController.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/DrawList.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/SceneView.h"
#include "engine/render/backend/ScreenshotWriter.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/scene/World.h"
#include "support/PictureDifference.h"
#include "support/TestEngine.h"

using namespace engine;

// Named, not anonymous, and holding the tests too: the test programs compile in batches where
// other files' helpers share these names.
namespace gl_backend_test {

// Every backend, display and draw list made here uses this one size. It is taller than wide, so a
// width and height swapped on the way to the picture would fail the size checks.
constexpr int kW = 96;
constexpr int kH = 144;

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // setenv's last argument of 1 overwrites a value already there. The pointer is stored, not the
    // text, so the name has to outlive the object; the tests pass literals. The scope ends with
    // the variable unset, whatever it held before, so two scopes of one name must not nest.
    ScopedEnv(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
    ~ScopedEnv() { unsetenv(name_); }
    // A copy would unset the variable when the copy dies, while the original's scope is still
    // running.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
};

// Matches the wording of the factory's error. If that message is reworded, SetUp stops skipping on
// builds without GL and fails there instead.
bool NoGlInThisBuild(const std::string& error) {
    return error.find("this build has no GL executor") != std::string::npos;
}

// Compares each channel by itself, so at a tolerance of 2 the colour {53, 100, 206} still counts
// as {51, 102, 204}, though all three channels are off at once.
bool Near(RenderTexture::Rgb a, RenderTexture::Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The casts keep the low eight bits after each shift and the alpha byte is dropped: 0xFF336699
// gives {51, 102, 153}.
RenderTexture::Rgb FromArgb(uint32_t argb) {
    return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb)};
}

// Each test gets a new fixture, with its own engine, offscreen GL backend and scene view. The
// usual path is to add a camera and shapes to the engine's world, turn them into a draw list with
// ListOf, execute it with Draw, then check pixels and the backend's Stats. Tests of the whole
// frame renderer build a second backend and hand it over instead of using the fixture's.
class GlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng->Input().SetScreenSize(kW, kH);
        std::string error;
        gl = MakeGlOffscreenBackend(kW, kH, &eng->Resources(), error);
        // Only a build without the GL executor skips; any other reason for a null backend fails at
        // the next line. Either way googletest does not run the test body, so the tests use gl
        // without checking it.
        if (!gl && NoGlInThisBuild(error)) GTEST_SKIP() << error;
        ASSERT_TRUE(gl) << error;
    }

    // Pitch is in degrees, and a positive one looks down on the scene. Each camera made here takes
    // the MainCamera tag, so a test that adds a second one has to change that one's tag itself.
    Camera* AddCamera(glm::vec3 position, float pitch = 0.0f, CameraClearFlags clear = CameraClearFlags::SolidColor,
                      Color background = Color::Black()) {
        SceneObject* o = eng->World().CreateObject("Main Camera");
        o->SetTag("MainCamera");
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles({pitch, 0.0f, 0.0f});
        auto* cam = o->AddComponent<Camera>();
        cam->clearFlags = clear;
        cam->backgroundColor = background;
        // Far enough for the long road of the picture comparison: a unit cube scaled to 320 and
        // centred at z 150 ends at z 310, which is 319 from the camera at z -9.
        cam->farClipPlane = 500.0f;
        return cam;
    }

    // The colour's alpha decides which list the shape lands in: at 1 it is drawn as opaque, at 0.5
    // it goes to the transparent draws. The object is returned so that a test can turn it or
    // destroy it.
    SceneObject* AddShape(PrimitiveType type, glm::vec3 position, glm::vec3 scale, Color color) {
        SceneObject* o = eng->World().CreateObject("Shape");
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetLocalScale(scale);
        o->AddComponent<MeshFilter>()->mesh = type;
        o->AddComponent<MeshRenderer>()->material().color = color;
        return o;
    }

    // The list the scene view makes for `camera` on a kW x kH screen.
    const DrawList& ListOf(const Camera& camera) {
        // Collect takes the world as it is now and Build makes this camera's list from it, so
        // changes to the scene or camera show after the next call. The result is a reference to
        // the fixture's one list, which the next call overwrites; a test that wants to edit it
        // takes a copy.
        view.Collect(eng->World());
        view.Build(camera, kW, kH, nullptr, list);
        return list;
    }

    // One frame of `list` on `backend`'s screen, read back.
    static RenderTexture Draw(RenderBackend& backend, const DrawList& list) {
        // ReadScreen has nothing to give until a frame is finished, so it comes last. The null
        // target means the screen. Stats read after this call describe the frame just drawn.
        backend.BeginFrame();
        backend.DrawView(list, nullptr, true);
        backend.FinishFrame();
        RenderTexture out;
        // EXPECT and not ASSERT, because googletest's fatal checks return without a value and this
        // function has to return a picture.
        EXPECT_TRUE(backend.ReadScreen(out));
        return out;
    }

    // The mean, and the 99th percentile, of the per-pixel largest channel difference.
    static std::pair<double, int> Difference(const RenderTexture& a, const RenderTexture& b) {
        const testing_support::PictureDifference d = testing_support::ComparePictures(a, b);
        return {d.mean, d.p99};
    }

    // Members are destroyed in reverse order, so the engine goes last. The GL backend was given a
    // pointer to the engine's resources and must not outlive them; keep eng above gl.
    testing_support::TestEngine eng;
    std::unique_ptr<RenderBackend> gl;
    SceneView view;
    DrawList list;
};

TEST_F(GlBackendTest, AClearedFrameReadsBackItsColour) {
    EXPECT_EQ(gl->Kind(), BackendKind::Offscreen);
    EXPECT_EQ(gl->Executor(), ExecutorKind::Gl);
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(gl->Describe().rfind("gl: ", 0), 0u) << gl->Describe();
    RenderTexture before;
    EXPECT_FALSE(gl->ReadScreen(before)) << "no frame finished yet";

    const struct {
        const char* name;
        CameraClearFlags clear;
        RenderTexture::Rgb top, bottom;
    } cases[] = {
        {"solid colour", CameraClearFlags::SolidColor, {51, 102, 204}, {51, 102, 204}},
        {"sky: top to horizon", CameraClearFlags::Skybox, FromArgb(kSkyTopArgb), FromArgb(kSkyHorizonArgb)},
        {"depth only, first on the screen: black", CameraClearFlags::Depth, {0, 0, 0}, {0, 0, 0}},
    };
    // The background is the first case's colour in floats: 0.2, 0.4 and 0.8 times 255 are 51, 102
    // and 204.
    Camera* cam = AddCamera({0, 0, -10}, 0.0f, CameraClearFlags::SolidColor, {0.2f, 0.4f, 0.8f, 1.0f});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The one camera is changed between turns, and the list is built again each time to pick
        // the flags up. The depth-only case follows the sky on the same backend, so if its frame
        // were not cleared the last picture would show through instead of black.
        cam->clearFlags = c.clear;
        const RenderTexture img = Draw(*gl, ListOf(*cam));
        ASSERT_EQ(img.Width(), kW);
        ASSERT_EQ(img.Height(), kH);
        // Row 0 is the bottom of a RenderTexture, so kH - 1 = 143 is the top row. The sky case
        // would come out swapped if the read-back were upside down; the solid ones could not show
        // that.
        EXPECT_TRUE(Near(img.GetPixel(kW / 2, kH - 1), c.top, 2)) << "top row";
        EXPECT_TRUE(Near(img.GetPixel(3, 0), c.bottom, 3)) << "bottom row";
    }
}

TEST_F(GlBackendTest, AForcedFailureReturnsNoBackendAndSaysWhatFailed) {
    const struct {
        const char* value;
        const char* named;
    } cases[] = {{"context", "context"}, {"shader", "shader does not compile"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The variable has to be set before the factory runs, and it is unset again at the end of
        // each turn. The null resources are enough because these backends never draw content.
        ScopedEnv fail("ERA_GL_FAIL", c.value);
        std::string error;
        EXPECT_EQ(MakeGlOffscreenBackend(kW, kH, nullptr, error), nullptr);
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
    // The last ScopedEnv ended with the loop, so this call runs without a forced failure. It shows
    // that a failed start leaves nothing behind that stops the next one in the same process.
    std::string error;
    EXPECT_NE(MakeGlOffscreenBackend(kW, kH, nullptr, error), nullptr) << "works again without it: " << error;
}

// What the player gets when GL cannot start: the software executor, and a line saying why.
TEST_F(GlBackendTest, TheDisplayFallsBackToSoftwareWhenGlCannotStart) {
    for (const char* failure : {"context", "shader"}) {
        SCOPED_TRACE(failure);
        ScopedEnv fail("ERA_GL_FAIL", failure);
        // A new engine for each failure, so the second display is not attached to an engine that
        // already has one, and the fixture's engine stays out of it.
        testing_support::TestEngine other;
        DisplayOptions o;
        o.width = kW;
        o.height = kH;
        o.executor = ExecutorKind::Gl;
        std::string error;
        // The capture has to exist before AttachDisplay, since the warnings are logged while the
        // display picks its executor.
        LogCapture log;
        Display* d = AttachDisplay(*other, o, error);
        ASSERT_NE(d, nullptr) << error;
        EXPECT_EQ(d->Renderer().Executor(), ExecutorKind::Software);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "drawing in software"));
        // The forced failure's own word must reach the log, so the player's warning names the
        // cause and not just the fallback.
        EXPECT_TRUE(log.Contains(LogLevel::Warning, failure));
        // The frames go through the engine's own loop, not through Draw. ReadScreen then succeeds
        // only if the display's renderer finished one of them.
        other->StepFrames(2);
        RenderTexture screen;
        EXPECT_TRUE(d->Renderer().ReadScreen(screen)) << "frames are drawn";
    }
}

// A window draws with OpenGL ES 3, else desktop GL 3.3 core with the same shaders; either
// shows the frame and reads it back (needs a display: run under xvfb-run to include it).
TEST_F(GlBackendTest, AWindowDrawsWithOpenGlEsOrDesktopGl) {
    Camera* cam = AddCamera({0, 0, -10}, 0.0f, CameraClearFlags::SolidColor, {0.2f, 0.4f, 0.8f, 1.0f});
    AddShape(PrimitiveType::Cube, {0, 0, 0}, {3, 3, 3}, {1, 0, 0, 1});
    // The second case makes the OpenGL ES route fail on purpose; otherwise a machine that offers
    // both would never reach the desktop one.
    const struct {
        const char* name;
        const char* fail;
        bool es;
    } cases[] = {{"OpenGL ES 3", "", true}, {"desktop GL 3.3 core", "es", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv fail("ERA_GL_FAIL", c.fail);
        std::string error;
        auto window = MakeGlWindowBackend(kW, kH, "GL test", nullptr, error);
        // Having no display is a property of the machine, so it skips the test. Any other failure
        // to open the window is an error.
        if (!window && error.find("no display") != std::string::npos) GTEST_SKIP() << error;
        ASSERT_TRUE(window) << error;
        EXPECT_EQ(window->Kind(), BackendKind::Window);
        EXPECT_EQ(window->Describe().find("OpenGL ES") != std::string::npos, c.es) << window->Describe();
        // Draw reads the picture back before Present shows it, so the checks do not depend on what
        // a window's buffer holds after the swap.
        const RenderTexture img = Draw(*window, ListOf(*cam));
        window->Present();
        EXPECT_TRUE(Near(img.GetPixel(2, 2), {51, 102, 204}, 2));
        // The cube's exact shade depends on the light, so this is just a threshold: the
        // background's red is 51, and more than 100 can only come from the red cube.
        EXPECT_GT(img.GetPixel(kW / 2, kH / 2).r, 100) << "the cube";
    }
}

TEST_F(GlBackendTest, AMeshDrawnInManyFramesIsUploadedOnce) {
    Camera* cam = AddCamera({0, 0, -10});
    AddShape(PrimitiveType::Sphere, {0, 0, 0}, {3, 3, 3}, {1, 0, 0, 1});
    // The same list is drawn four times without being rebuilt, so nothing in it can differ between
    // frames, instance data included.
    const DrawList& l = ListOf(*cam);
    ASSERT_EQ(l.opaque.size(), 1u);
    Draw(*gl, l);
    EXPECT_EQ(gl->Stats().bufferUploads, 2) << "its vertices and indices";
    EXPECT_EQ(gl->Stats().streamUploads, 1) << "its instance data";
    // The zeros below also rely on Stats starting again with each frame; a running total would
    // still show the first frame's two buffer uploads.
    for (int frame = 0; frame < 3; ++frame) {
        const RenderTexture img = Draw(*gl, l);
        EXPECT_EQ(gl->Stats().bufferUploads, 0) << "not the vertices and indices again";
        EXPECT_EQ(gl->Stats().streamUploads, 0) << "nor the instance data, which did not change";
        EXPECT_GT(img.GetPixel(kW / 2, kH / 2).r, 100);
    }
}

TEST_F(GlBackendTest, OpaqueDrawsOfOneMeshAreOneInstancedDrawAndSeeThroughOnesStayApart) {
    Camera* cam = AddCamera({0, 0, -12});
    constexpr int kCoins = 12;
    // Lays the coins out in four columns and three rows: x runs over -3, -1, 1, 3 and y over -3,
    // 0, 3. Coin 6 has 6 % 4 = 2 and 6 / 4 = 1, so it stands at (1, 0). The gaps keep the coins
    // from covering each other's centres, which are sampled below.
    for (int i = 0; i < kCoins; ++i)
        AddShape(PrimitiveType::Cylinder,
                 {-3.0f + static_cast<float>(i % 4) * 2.0f, -3.0f + static_cast<float>(i / 4) * 3.0f, 0},
                 {0.8f, 0.6f, 0.8f}, {1, 0.8f, 0.1f, 1});
    // These two share the cube mesh and could be instanced like the coins. Blending depends on the
    // order of drawing, so see-through shapes are drawn one by one.
    AddShape(PrimitiveType::Cube, {0, 5, 0}, {1, 1, 1}, {0, 0, 1, 0.5f});
    AddShape(PrimitiveType::Cube, {2, 5, 0}, {1, 1, 1}, {0, 1, 0, 0.5f});
    const DrawList& l = ListOf(*cam);
    ASSERT_EQ(l.opaque.size(), static_cast<size_t>(kCoins));
    ASSERT_EQ(l.transparent.size(), 2u);
    const RenderTexture img = Draw(*gl, l);
    // One instanced draw for the twelve coins and one for each see-through cube. The instance
    // count is 12 and not 14, as the cubes drawn singly are not part of it.
    EXPECT_EQ(gl->Stats().drawCalls, 1 + 2);
    EXPECT_EQ(gl->Stats().instances, kCoins);
    // Every coin is drawn at its own place, in its own colour.
    for (const MeshDraw& d : l.opaque) {
        // glm stores matrices by column, so world[3] is the translation, the coin's centre. If the
        // instances shared one matrix, most of these points would show the black background and
        // fail the red check.
        const glm::vec3 s = cam->WorldToScreenPoint(glm::vec3(d.world[3]));
        const auto p = img.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
        EXPECT_GT(p.r, 100);
        EXPECT_LT(p.b, 60);
    }
}

TEST_F(GlBackendTest, QuadsShowOnlyTheirFrontFaceAndMirroredOnesStillDo) {
    Camera* cam = AddCamera({0, 0, -5});
    // A negative scale on one axis reverses the winding of the triangles on screen. Culling by
    // winding alone would then drop the mirrored quad, so the executor has to allow for the
    // mirroring.
    const struct {
        const char* name;
        float yaw;
        float scaleX;
        bool visible;
    } cases[] = {{"facing the camera", 0.0f, 2.0f, true},
                 {"turned away", 180.0f, 2.0f, false},
                 {"mirrored by a negative scale", 0.0f, -2.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* q = AddShape(PrimitiveType::Quad, {0, 0, 0}, {c.scaleX, 2, 1}, {0, 1, 0, 1});
        q->GetTransform().SetEulerAngles({0, c.yaw, 0});
        const RenderTexture img = Draw(*gl, ListOf(*cam));
        EXPECT_EQ(img.GetPixel(kW / 2, kH / 2).g > 100, c.visible);
        // The quad must be gone before the next case is collected. One left facing the camera
        // would fill the centre pixel and make the turned-away case look visible.
        eng->World().Destroy(q);
        eng->Step(1 / 60.f);
    }
}

// The two executors draw the same lists alike: the light per face, the sky, the order of
// see-through things, and a long road bent smoothly by the curved world.
TEST_F(GlBackendTest, TheSameListLooksLikeTheSoftwareExecutorsPicture) {
    std::string error;
    auto software = MakeOffscreenBackend(kW, kH, nullptr, error);
    ASSERT_TRUE(software) << error;
    Camera* cam = AddCamera({0, 7.5f, -9}, 28.0f, CameraClearFlags::Skybox);
    AddShape(PrimitiveType::Cube, {0, -0.5f, 150}, {5, 1, 320}, {0.3f, 0.3f, 0.35f, 1});
    AddShape(PrimitiveType::Cube, {0, 0.75f, 0}, {0.6f, 1.5f, 0.6f}, {1, 0, 0, 1});
    AddShape(PrimitiveType::Sphere, {1.5f, 1, 6}, {1.5f, 1.5f, 1.5f}, Color::White());
    // The negative scale together with the turn puts the mirrored winding and the light on each
    // face to the test in both executors.
    SceneObject* mirrored = AddShape(PrimitiveType::Cube, {-1.8f, 1, 10}, {-1.5f, 1.5f, 1.5f}, {0.2f, 0.9f, 0.3f, 1});
    mirrored->GetTransform().SetEulerAngles({0, 30, 0});
    // Stands between the post at z 0 and the sphere at z 6, so it is blended over opaque things
    // behind it and partly hidden by one in front.
    AddShape(PrimitiveType::Cube, {0.5f, 1, 3}, {1.2f, 1.2f, 1.2f}, {0.1f, 0.3f, 1.0f, 0.5f});
    SceneObject* curve = eng->World().CreateObject("Curve");
    curve->SetTag(CurvedWorldController::kTag);
    auto* ctl = curve->AddComponent<CurvedWorldController>();
    ctl->bendVertical = 0.004f;
    ctl->bendHorizontal = 0.002f;
    ctl->bendStartDistance = 5.0f;
    for (float pivotZ : {0.0f, 37.3f}) {
        SCOPED_TRACE("pivot at z " + std::to_string(pivotZ));
        curve->GetTransform().SetPosition({0, 0, pivotZ});
        const DrawList& l = ListOf(*cam);
        // Without the bend both executors would draw a straight road, and their agreement would
        // say nothing about the curve.
        ASSERT_TRUE(l.view.bend);
        const RenderTexture a = Draw(*software, l);
        const RenderTexture b = Draw(*gl, l);
        const auto [mean, p99] = Difference(a, b);
        // Exact equality is not asked for, since two rasterizers may settle edge pixels
        // differently. The mean holds the whole picture together, while the percentile lets about
        // 138 of the 13824 pixels differ by more than 24.
        EXPECT_LT(mean, 2.0);
        EXPECT_LE(p99, 24);
        // The first pass has to upload the meshes, so the check starts with the second pivot.
        if (pivotZ > 0.0f) EXPECT_EQ(gl->Stats().bufferUploads, 0) << "the cut road is kept while the pivot moves";
    }
}

// Two effects on one object put their sparks at one depth: the first drawn stays, in both
// executors (a later one drawn over would change the effect's colour between them).
TEST_F(GlBackendTest, OfTwoQuadsAtOneDepthTheFirstDrawnStays) {
    Camera* cam = AddCamera({0, 0, -5});
    // A copy, not a reference, because the quads are added by hand and the fixture's list should
    // stay as built. The world holds no shapes, so the two quads are all there is to see.
    DrawList l = ListOf(*cam);
    QuadDraw q;
    q.corners = {glm::vec3{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    q.color = {1, 0, 0, 1};
    l.effects.push_back(q);
    // push_back has already copied the red quad, so changing q affects the second one alone. Both
    // have the very same corners and therefore equal depths at every pixel; a less-or-equal depth
    // test would leave green here.
    q.color = {0, 1, 0, 1};
    l.effects.push_back(q);
    const RenderTexture img = Draw(*gl, l);
    EXPECT_TRUE(Near(img.GetPixel(kW / 2, kH / 2), {255, 0, 0}, 2));
}

// A camera with a target (the shop's preview) draws into a framebuffer of its own: read back
// on request, and shown by the canvas straight from the GPU.
TEST_F(GlBackendTest, ACameraTargetIsReadBackAndShownByTheCanvas) {
    std::string error;
    auto backend = MakeGlOffscreenBackend(kW, kH, &eng->Resources(), error);
    ASSERT_TRUE(backend) << error;
    // The renderer takes the backend over, leaving the local pointer null. The fixture's own
    // backend is dropped next, as this test draws through the renderer from here on.
    auto& renderer = eng->AddSystem<FrameRenderer>(*eng, std::move(backend));
    gl.reset();
    AddCamera({0, 0, -10}, 0.0f, CameraClearFlags::SolidColor, Color::Black());
    Camera* preview = AddCamera({0, 0, -10}, 0.0f, CameraClearFlags::SolidColor, {0, 0, 1, 1});
    // Gives up the tag that AddCamera set, so the camera drawing to the screen is the one main
    // camera.
    preview->GameObject().SetTag("Untagged");
    preview->depth = -1.0f;
    auto target = std::make_shared<RenderTexture>(40, 30);
    preview->targetTexture = target;
    AddShape(PrimitiveType::Cube, {0, 0, 0}, {3, 3, 3}, {1, 0, 0, 1});

    // The rectangle has the target's own size, so a screen pixel equals the target's pixel and
    // (20, 15) is its centre. The lambda holds references to locals, so the painter must not be
    // run once they are gone.
    const int painter = renderer.AddPainter([&](Canvas2D& c) { c.DrawRawImage(*target, {0, 0, 40, 30}); });
    renderer.DrawFrame();
    RenderTexture screen;
    ASSERT_TRUE(renderer.ReadScreen(screen));
    // The wide tolerance is for the light on the cube: red may fall to 115, while the blue
    // background, 255 away in two channels, cannot pass.
    EXPECT_TRUE(Near(screen.GetPixel(20, 15), {255, 0, 0}, 140)) << "the cube, seen by the preview camera";
    EXPECT_TRUE(Near(screen.GetPixel(2, 2), {0, 0, 255}, 2)) << "the preview's own background";
    // The preview's blue is already on the screen while the target's own pixels are still black,
    // so the canvas cannot have drawn from those pixels.
    EXPECT_EQ(target->GetPixel(2, 2), (RenderTexture::Rgb{0, 0, 0})) << "nothing read back yet";
    renderer.RemovePainter(painter);

    // A picture no camera draws is uploaded from its pixels, again when they change.
    RenderTexture picture(8, 8);
    picture.Fill({0, 1, 0, 1});
    const int drawsPicture = renderer.AddPainter([&](Canvas2D& c) { c.DrawRawImage(picture, {50, 50, 20, 20}); });
    renderer.DrawFrame();
    ASSERT_TRUE(renderer.ReadScreen(screen));
    EXPECT_TRUE(Near(screen.GetPixel(60, 60), {0, 255, 0}, 2));
    // Same object, same size, new contents: a texture cached by the picture's address or size
    // alone would still show green.
    picture.Fill({1, 1, 0, 1});
    renderer.DrawFrame();
    ASSERT_TRUE(renderer.ReadScreen(screen));
    EXPECT_TRUE(Near(screen.GetPixel(60, 60), {255, 255, 0}, 2)) << "its new pixels";
    renderer.RemovePainter(drawsPicture);

    // Unlike DrawFrame, RenderCamera also fills the target's own pixels, the ones that were still
    // black above.
    ASSERT_TRUE(renderer.RenderCamera(*preview));
    EXPECT_TRUE(Near(target->GetPixel(2, 2), {0, 0, 255}, 2));
    EXPECT_TRUE(Near(target->GetPixel(2, 27), {0, 0, 255}, 2)) << "rows from the bottom";
    EXPECT_GT(target->GetPixel(20, 15).r, 100);
}

TEST_F(GlBackendTest, TheCanvasDrawsSpritesAndTextAndUploadsOnlyWhatChanged) {
    // A sprite file: an orange picture written by the screenshot encoder.
    RenderTexture orange(8, 8);
    orange.Fill({1, 0.5f, 0, 1});
    std::string error;
    // The canvas asks for this file as "Image/Orange", relative to the content folder and without
    // the extension. It is written before the first frame so that it is there when the sprite is
    // looked up.
    const auto file = eng.Content().Path() / "Image" / "Orange.png";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(ScreenshotWriter::WritePng(orange, file, error)) << error;

    auto backend = MakeGlOffscreenBackend(kW, kH, &eng->Resources(), error);
    ASSERT_TRUE(backend) << error;
    auto& renderer = eng->AddSystem<FrameRenderer>(*eng, std::move(backend));
    gl.reset();
    const std::string font = TextRenderer::FindSystemFont();
    // Open is tried only when a font was found. Without a font just the count of text pixels is
    // left out; the sprite, fill and upload checks still run.
    const bool hasFont = !font.empty() && renderer.Text().Open(font, error);
    AddCamera({0, 0, -10});
    TextStyle style;
    style.size = 24;
    style.color = {0, 1, 0, 1};
    // The painter stays registered and issues the same three calls in each frame, which is what
    // lets the second frame be compared with the first.
    renderer.AddPainter([&](Canvas2D& c) {
        c.DrawImage("Image/Orange", {10, 10, 30, 30}, Color::White());
        c.FillRect({50, 10, 20, 20}, {1, 1, 1, 0.5f});
        c.DrawText("年月", {0, 90, kW, 40}, style);
    });
    RenderTexture screen;
    renderer.DrawFrame();
    ASSERT_TRUE(renderer.ReadScreen(screen));
    EXPECT_TRUE(Near(screen.GetPixel(25, 25), {255, 128, 0}, 3)) << "the sprite";
    EXPECT_TRUE(Near(screen.GetPixel(60, 20), {128, 128, 128}, 3)) << "half-transparent white over black";
    if (hasFont) {
        // Counts strongly green pixels in the text's rectangle, rows 90 to 129, rather than
        // testing fixed points, because the glyph shapes depend on the font the machine has.
        int green = 0;
        for (int y = 90; y < 130; ++y)
            for (int x = 0; x < kW; ++x) green += screen.GetPixel(x, y).g > 120 ? 1 : 0;
        EXPECT_GT(green, 40) << "the text";
    }
    // Kept as a copy, because the next frame replaces the backend's counts.
    const ExecutorStats first = renderer.Backend().Stats();
    EXPECT_GE(first.batches, 1);
    renderer.DrawFrame();
    const ExecutorStats steady = renderer.Backend().Stats();
    EXPECT_EQ(steady.textureUploads, 0) << "no page changed";
    // The second frame still draws its batches; the saving is in the uploads, not in drawing less.
    EXPECT_EQ(steady.batches, first.batches);
    EXPECT_EQ(steady.bufferUploads, 0);
    EXPECT_EQ(steady.streamUploads, 0) << "the same vertices as the last frame";
}

}  // namespace gl_backend_test
