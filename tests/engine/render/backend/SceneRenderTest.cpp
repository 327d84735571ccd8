// The 3D view drawn by the real offscreen renderer, checked pixel by pixel.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/render/CurvedWorldController.h"
#include "engine/render/TextMesh.h"

using namespace engine;
using render_test::OffscreenRender;

namespace {
constexpr int kViewW = OffscreenRender::kWidth;
constexpr int kViewH = OffscreenRender::kHeight;
}  // namespace

TEST_F(OffscreenRender, ARedCubeInFrontOfABlueWallIsRedAtTheCentreAndBlueAtTheEdge) {
    AddCamera({0, 0, -10});
    // Drawn wall first and cube first: the depth buffer decides, not the order.
    for (bool wallFirst : {true, false}) {
        SCOPED_TRACE(wallFirst ? "wall created first" : "cube created first");
        SceneObject* shapes[2];
        // The lambdas create their shape only when called, so the two assignments below set the
        // creation order.
        auto wall = [&] { return AddShape(PrimitiveType::Cube, {0, 0, 10}, {40, 40, 1}, {0, 0, 1, 1}, "Wall"); };
        auto cube = [&] { return AddShape(PrimitiveType::Cube, {0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1}, "Cube"); };
        shapes[0] = wallFirst ? wall() : cube();
        shapes[1] = wallFirst ? cube() : wall();
        // `img` refers to the fixture's one texture, so it must be read before the next frame is
        // drawn.
        const RenderTexture& img = Frame();
        EXPECT_TRUE(Reddish(img.GetPixel(kViewW / 2, kViewH / 2))) << "centre";
        EXPECT_TRUE(Bluish(img.GetPixel(2, kViewH / 2))) << "left edge";
        // Rows count from the bottom, so a high y is near the top of the picture.
        EXPECT_TRUE(Bluish(img.GetPixel(kViewW / 2, kViewH - 3))) << "top edge";
        // Both shapes go, and the engine steps once, before the next pass creates its own pair;
        // otherwise the first pair would still be there to decide the depth test.
        for (SceneObject* o : shapes) World().Destroy(o);
        eng->Step(1 / 60.f);
    }
}

TEST_F(OffscreenRender, TheRoadIsNeverDrawnOverTheRunnerStandingOnIt) {
    AddCamera({0, 7.5f, -9}, {0.5f, 0.5f, 0.5f, 1}, 28.0f);
    // The road's top is at -0.5 + 0.5 = 0 and the runner's feet at 0.75 - 0.75 = 0, so the two
    // touch exactly. That contact and the long road, from z = -10 to 410, make this a hard case
    // for depth precision.
    AddShape(PrimitiveType::Cube, {0, -0.5f, 200}, {5, 1, 420}, {0.3f, 0.3f, 0.3f, 1}, "Road");
    AddShape(PrimitiveType::Cube, {0, 0.75f, 0}, {0.6f, 1.5f, 0.6f}, {1, 0, 0, 1}, "Runner");
    auto* cam = Camera::Main(World());
    // The middle of the runner's front face: half its depth of 0.6 puts that face at z = -0.3.
    // Projecting it finds the pixel to check without working out the pitched view by hand.
    const glm::vec3 s = cam->WorldToScreenPoint({0, 0.75f, -0.3f});
    const RenderTexture& img = Frame();
    EXPECT_TRUE(Reddish(img.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y))));
}

TEST_F(OffscreenRender, QuadsShowOnlyTheirFrontFace) {
    AddCamera({0, 0, -5});
    // A negative x scale reverses the order of the corners on screen although the quad still faces
    // the camera. Culling by that order alone would hide it, so the sign of the scale has to be
    // taken into account.
    const struct {
        const char* name;
        float yaw;
        bool visible;
    } cases[] = {{"facing the camera", 0.0f, true},
                 {"turned away", 180.0f, false},
                 {"mirrored by a negative scale", 0.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* q = AddShape(PrimitiveType::Quad, {0, 0, 0}, {2, 2, 1}, {0, 1, 0, 1}, "Quad");
        q->GetTransform().SetEulerAngles({0, c.yaw, 0});
        // The mirrored case is picked by the word in its name, so renaming it would quietly turn
        // it into a second plain case.
        if (std::string(c.name).find("mirrored") != std::string::npos) q->GetTransform().SetLocalScale({-2, 2, 1});
        const RenderTexture& img = Frame();
        // The background is black, so green above 100 can come only from the quad.
        EXPECT_EQ(img.GetPixel(kViewW / 2, kViewH / 2).g > 100, c.visible);
        World().Destroy(q);
        eng->Step(1 / 60.f);
    }
}

TEST_F(OffscreenRender, FacesAreLitByTheDirectionalLight) {
    AddCamera({0, 4, -6}, Color::Black(), 30.0f);
    // A white cube shows the light's strength directly in each channel. No light is created here,
    // so the test relies on the lighting the renderer uses for a scene without one.
    AddShape(PrimitiveType::Cube, {0, 0, 0}, {2, 2, 2}, Color::White());
    Camera* cam = Camera::Main(World());
    const RenderTexture& img = Frame();
    // The centres of the top face (y = 1) and of the front face (z = -1), both turned towards this
    // raised camera.
    const glm::vec3 top = cam->WorldToScreenPoint({0, 1, 0});
    const glm::vec3 front = cam->WorldToScreenPoint({0, 0, -1});
    const auto t = img.GetPixel(static_cast<int>(top.x), static_cast<int>(top.y));
    const auto f = img.GetPixel(static_cast<int>(front.x), static_cast<int>(front.y));
    // Both faces must be clearly lit first; a black face would also differ from a lit one and pass
    // the last check.
    EXPECT_GT(t.r, 100);
    EXPECT_GT(f.r, 100);
    EXPECT_NE(t.r, f.r) << "the top and the front face the light differently";
}

TEST_F(OffscreenRender, ACurvedRoadBendsWhileItsControllerIsEnabled) {
    AddCamera({0, 3, -5}, Color::Black(), 10.0f);
    AddShape(PrimitiveType::Cube, {0, -0.5f, 100}, {2, 1, 220}, Color::White(), "Road");
    SceneObject* ctlObject = World().CreateObject("CurveCtl");
    ctlObject->SetTag(CurvedWorldController::kTag);
    auto* ctl = ctlObject->AddComponent<CurvedWorldController>();
    // With no vertical bend the road keeps its height, and a shift of its middle column comes from
    // the sideways bend alone.
    ctl->bendVertical = 0.0f;
    ctl->bendHorizontal = 0.004f;  // sideways: easy to see in the picture
    ctl->bendStartDistance = 5.0f;

    // The road's middle on a row far up the picture: straight it is the screen's middle.
    auto roadMiddle = [&](int row) {
        // Takes the midpoint of the outermost lit columns, so 70 and 89 give 79.5. A row without
        // road gives -1, which no real column can be.
        int first = -1, last = -1;
        for (int x = 0; x < kViewW; ++x)
            if (screen.GetPixel(x, row).r > 60) {
                if (first < 0) first = x;
                last = x;
            }
        return first < 0 ? -1.0f : (first + last) * 0.5f;
    };
    auto farRow = [&] {
        // Ends on the highest row that shows any road, then steps 4 rows down, off the thin far
        // end where a few pixels would decide the middle.
        int top = -1;
        for (int y = 0; y < kViewH; ++y)
            if (roadMiddle(y) >= 0) top = y;
        return top - 4;
    };

    // The same scene is drawn with the controller off first, which proves the road is centred
    // before any bend is measured.
    ctl->SetEnabled(false);
    Frame();
    const int row = farRow();
    // Without any road farRow gives -1 - 4 = -5, so this must stop the test before that value is
    // used as a row.
    ASSERT_GT(row, kViewH / 2);
    EXPECT_NEAR(roadMiddle(row), kViewW / 2.0f, 2.0f) << "disabled: straight";

    ctl->SetEnabled(true);
    Frame();
    // Looked up again, because the bend can change which row is the highest one with road on it.
    const int bentRow = farRow();
    EXPECT_GT(roadMiddle(bentRow), kViewW / 2.0f + 10.0f) << "enabled: the far road swings to the right";
    // A smooth curve, not one straight slant: the middle of the road drifts more and more.
    const int nearRow = kViewH / 4;
    // The three rows are evenly spaced, so a straight slant would drift equally over both halves.
    // A curve drifts more over the upper half, which makes m2 - m1 the larger difference.
    const float m0 = roadMiddle(nearRow), m1 = roadMiddle((nearRow + bentRow) / 2), m2 = roadMiddle(bentRow);
    ASSERT_GE(m0, 0.0f);
    EXPECT_GT(m2 - m1, m1 - m0);
}

TEST_F(OffscreenRender, LabelsAreDrawnInTheWorldAndHiddenBehindWhatIsInFront) {
    if (!hasFont) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    const RenderTexture::Rgb background{0, 0, 0};
    AddCamera({0, 0, -6});
    SceneObject* o = World().CreateObject("Label");
    auto* label = o->AddComponent<TextMesh>();
    label->text = "+3年";
    label->color = {1, 1, 0, 1};
    label->characterSize = 0.5f;
    label->fontSize = 48;
    label->anchor = TextAnchor::MiddleCenter;
    label->alignment = TextAlignment::Center;
    Frame();
    // A box around the centre, columns 40 to 119 and rows 90 to 149; the same box is checked again
    // once the blocker is there.
    const int lit = CountDifferent(kViewW / 4, kViewH / 2 - 30, 3 * kViewW / 4, kViewH / 2 + 30, background);
    EXPECT_GT(lit, 100) << "the label's pixels are not background";
    EXPECT_EQ(CountDifferent(0, 0, kViewW, kViewH / 2 - 40, background), 0) << "nothing far below the label";

    // At z = -2 the blocker stands between the camera at z = -6 and the label at z = 0, and it
    // fills the whole box.
    AddShape(PrimitiveType::Cube, {0, 0, -2}, {6, 6, 0.5f}, {0, 0, 1, 1}, "Blocker");
    Frame();
    // The box has 80 x 60 = 4800 pixels, equal to 60 * 160 / 2, so every one of them must differ
    // from black.
    EXPECT_EQ(CountDifferent(kViewW / 4, kViewH / 2 - 30, 3 * kViewW / 4, kViewH / 2 + 30, RenderTexture::Rgb{0, 0, 0}),
              60 * kViewW / 2)
        << "all blue: the label behind the blocker does not show";
    // The label is yellow and the blocker pure blue, so any strong red in the box could come only
    // from the label.
    bool yellow = false;
    for (int y = kViewH / 2 - 30; y < kViewH / 2 + 30; ++y)
        for (int x = kViewW / 4; x < 3 * kViewW / 4; ++x) yellow = yellow || screen.GetPixel(x, y).r > 100;
    EXPECT_FALSE(yellow);
}

TEST_F(OffscreenRender, PlayingEffectsAndTrailsAreVisible) {
    const RenderTexture::Rgb background{0, 0, 0};
    AddCamera({0, 0, -6});
    SceneObject* burst = World().CreateObject("jiacheng");
    auto* ps = burst->AddComponent<ParticleSystem>();
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    // Nothing may start by itself, or the empty picture checked first would already hold
    // particles.
    ps->main.playOnAwake = false;
    eng->Step(1 / 60.f);
    ps->Stop();
    Frame();
    EXPECT_EQ(CountDifferent(0, 0, kViewW, kViewH, background), 0) << "stopped: nothing";
    // Play is followed by a step, so time has passed for the effect before the frame is drawn.
    ps->Play();
    eng->Step(1 / 60.f);
    Frame();
    EXPECT_GT(CountDifferent(kViewW / 4, kViewH / 4, 3 * kViewW / 4, 3 * kViewH / 4, background), 50)
        << "a burst around the effect";

    // The burst is stopped so that its particles cannot stand in for the trail at the centre
    // pixel.
    ps->Stop();
    // Ribbons lie on the ground: seen from above and behind, as the game's camera sees them.
    World().Destroy(World().Find("/Main Camera"));
    AddCamera({0, 3, -9}, Color::Black(), 18.435f);  // the view's centre is at the origin
    SceneObject* mover = World().CreateObject("Trail");
    auto* trail = mover->AddComponent<TrailRenderer>();
    trail->startWidth = trail->endWidth = 0.5f;
    trail->startColor = trail->endColor = {0, 1, 0, 1};
    // Ten moves of 0.4 go from x = -2 to 1.6 and pass x = 0 at i = 5, under the view's centre. The
    // engine steps after each move so the trail can follow the object's path.
    for (int i = 0; i < 10; ++i) {
        mover->GetTransform().SetPosition({-2.0f + 0.4f * static_cast<float>(i), 0, 0});
        eng->Step(1 / 60.f);
    }
    // A strip needs at least two points; with fewer the pixel check would fail without saying why.
    ASSERT_GE(trail->PositionCount(), 2);
    Frame();
    EXPECT_GT(screen.GetPixel(kViewW / 2, kViewH / 2).g, 100) << "the strip crosses the middle";
}

// A trail is a flat mark on the ground, whichever way the object went: a swerve across the
// view does not stand the ribbon up (it keeps its width on the ground, so it covers few rows),
// and a trail running back to the camera fades out before it reaches it.
TEST_F(OffscreenRender, TrailsLieFlatAndFadeOutNearTheCamera) {
    const RenderTexture::Rgb background{0, 0, 0};
    // The pitch is atan(3 / 6), which puts the view's centre on the origin.
    AddCamera({0, 3, -6}, Color::Black(), 26.565f);
    SceneObject* mover = World().CreateObject("Trail");
    auto* trail = mover->AddComponent<TrailRenderer>();
    // Long enough that no point expires during a walk of 11 steps at 1/60 s. The minimum distance
    // below is likewise far under the 0.3 and 0.9 covered per step.
    trail->time = 100.0f;
    trail->minVertexDistance = 0.01f;
    trail->startWidth = trail->endWidth = 0.6f;
    trail->startColor = trail->endColor = {0, 1, 0, 1};
    // Clears the old trail before jumping to `from`, so that two walks are not joined by a stray
    // strip. With i from 0 to 10 both ends are visited.
    auto walk = [&](glm::vec3 from, glm::vec3 to) {
        trail->Clear();
        for (int i = 0; i <= 10; ++i) {
            mover->GetTransform().SetPosition(from + (to - from) * (static_cast<float>(i) / 10.0f));
            eng->Step(1 / 60.f);
        }
    };
    // Across the view on the ground, 9.5 away: a flat strip 0.6 deep seen from 18 degrees up
    // covers some 4 rows, one standing up to face the camera some 13.
    walk({-1.5f, 0, 3}, {1.5f, 0, 3});
    Frame();
    int rows = 0;
    for (int y = 0; y < kViewH; ++y)
        if (screen.GetPixel(kViewW / 2, y).g > 100) ++rows;
    EXPECT_GT(rows, 0) << "the strip crosses the middle";
    // 9 lies between the 4 rows of a flat strip and the 13 of an upright one, with room for soft
    // edges on either side.
    EXPECT_LT(rows, 9) << "it lies on the ground";

    // Straight back towards the camera: whole far from it, gone close to it.
    walk({0, 0, 4}, {0, 0, -5});
    Frame();
    auto* cam = Camera::Main(World());
    // Both points lie on the path just walked, from z = 4 to -5, so a dark pixel at the near one
    // means fading and not a missing trail.
    const glm::vec3 far = cam->WorldToScreenPoint({0, 0, 3.5f});
    const glm::vec3 close = cam->WorldToScreenPoint({0, 0, -3.5f});
    // Guards the pixel read below: a row outside the picture would say nothing about fading.
    ASSERT_TRUE(close.y >= 0 && close.y < kViewH) << "the near end is in view";
    EXPECT_GT(screen.GetPixel(static_cast<int>(far.x), static_cast<int>(far.y)).g, 100) << "far: drawn whole";
    EXPECT_TRUE(Near(screen.GetPixel(static_cast<int>(close.x), static_cast<int>(close.y)), background))
        << "near the camera: faded out";
}

TEST_F(OffscreenRender, ACameraWithATargetTextureDrawsIntoItAndTheScreenReadsBackAsRgb) {
    AddCamera({0, 0, -10}, {0, 0, 1, 1});
    SceneObject* previewCam = World().CreateObject("PreviewCamera");
    // The preview stands 100 units to the side, out of the screen camera's view, so neither
    // picture shows the other's subject.
    previewCam->GetTransform().SetPosition({100, 0, -4});
    auto* cam = previewCam->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 1, 0, 1};
    cam->depth = -1;
    cam->targetTexture = std::make_shared<RenderTexture>(64, 48);
    AddShape(PrimitiveType::Cube, {100, 0, 0}, {1, 1, 1}, {1, 0, 0, 1}, "Preview");

    const RenderTexture& img = Frame();
    EXPECT_EQ(img.Width(), kViewW);
    EXPECT_EQ(img.Height(), kViewH);
    EXPECT_EQ(img.Pixels().size(), static_cast<size_t>(kViewW * kViewH * 3)) << "24-bit RGB";
    // Backgrounds are cleared and not lit, so they can be compared exactly, unlike the shaded
    // cube.
    EXPECT_EQ(img.GetPixel(5, 5), (RenderTexture::Rgb{0, 0, 255})) << "the screen camera's background";
    // This refers to the camera's own texture, not a copy, so it shows the new picture after
    // RenderCamera below.
    const RenderTexture& target = *cam->targetTexture;
    EXPECT_TRUE(Reddish(target.GetPixel(32, 24))) << "the preview cube in the middle of the target";
    EXPECT_EQ(target.GetPixel(1, 1), (RenderTexture::Rgb{0, 255, 0}));

    // Drawn on demand too, and shown by a raw image on the canvas.
    cam->backgroundColor = {1, 1, 0, 1};
    // Only the background has changed since the last frame, so yellow in the corner proves that
    // this call drew the target without DrawFrame.
    EXPECT_TRUE(renderer->RenderCamera(*cam));
    EXPECT_EQ(target.GetPixel(1, 1), (RenderTexture::Rgb{255, 255, 0}));
    // The rectangle has the target's own size, so the picture is shown unscaled. The painter
    // captures by reference and must be removed before `target` goes out of scope.
    const int id = renderer->AddPainter([&](Canvas2D& c) { c.DrawRawImage(target, {0, 0, 64, 48}); });
    renderer->DrawFrame();
    ASSERT_TRUE(renderer->ReadScreen(screen));
    // Row 0 of the target is its bottom, shown at the rectangle's bottom.
    EXPECT_EQ(screen.GetPixel(1, 1), (RenderTexture::Rgb{255, 255, 0}));
    renderer->RemovePainter(id);
}
