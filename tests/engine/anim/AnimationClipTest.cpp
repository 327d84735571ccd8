/*
 * Plays keyframe clips on small templates and compares transforms and UI values with poses worked
 * out by hand from the keys. The fixture writes the clip files into a test content folder, and
 * templates name them through the states of an Animator. Stepping frames advances the state's
 * time, which picks the point on each curve that is written to the object found by the curve's
 * path. Other tests feed in malformed clips and states and check the error texts, and the last one
 * checks that distance stops evaluation without stopping time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

// A walk: the body bobs (linear keys) and sways (smooth keys with tangents), the arm swings.
constexpr const char* kWalk = R"({"length": 1, "loop": true, "curves": [
  {"path": "", "property": "localPosition.y", "curve": {"keys": [[0, 0], [0.5, 1], [1, 0]], "interpolation": "Linear"}},
  {"path": "", "property": "localEulerAngles.z", "curve": {"keys": [[0, 0, 0, 0], [1, 10, 0, 0]]}},
  {"path": "Arm", "property": "localScale.x", "curve": {"keys": [[0, 1], [0.25, 3]], "interpolation": "Linear"}}]})";
// A hit that holds its end: a knock-back on z.
constexpr const char* kHit = R"({"length": 0.5, "curves": [
  {"path": "", "property": "localPosition.z", "curve": {"keys": [[0, 0], [0.5, -2]], "interpolation": "Linear"}}]})";
// A UI pulse: the bar's fill and the glow's alpha.
constexpr const char* kPulse = R"({"length": 2, "loop": true, "curves": [
  {"path": "Bar", "property": "fillAmount", "curve": {"keys": [[0, 0], [2, 1]], "interpolation": "Linear"}},
  {"path": "Bar/Glow", "property": "color.a", "curve": {"keys": [[0, 1], [1, 0], [2, 1]], "interpolation": "Linear"}},
  {"path": "Bar", "property": "sizeDelta.x", "curve": {"keys": [[0, 100], [2, 300]], "interpolation": "Linear"}}]})";

// The root's z of 7 and the arm's y scale of 2 differ from the clips' values, so a test can tell a
// restored or untouched value from a driven one. "idle" has no clip and so drives nothing. Tests
// address states by index, 2 for "hit" and 3 for "run", so the order matters.
constexpr const char* kClipEnemy = R"({"objects": [
  {"id": 1, "name": "Enemy", "transform": {"position": [5, 0, 7]}, "components": [
    {"type": "Animator", "defaultState": "walk",
     "states": ["idle", {"name": "walk", "clip": "Walk"}, {"name": "hit", "clip": "Hit", "trigger": "hit", "next": "idle"},
                {"name": "run", "clip": "Walk", "speed": 2}],
     "parameters": [{"name": "hit", "type": "Trigger"}]}]},
  {"id": 2, "parent": 1, "name": "Arm", "transform": {"scale": [1, 2, 1]}}]})";

class ClipTest : public ::testing::Test {
protected:
    // The files must exist before a template is built, since a state's "clip": "Walk" is looked up
    // as Animations/Walk.json.
    void SetUp() override {
        eng.Content().Write("Animations/Walk.json", kWalk);
        eng.Content().Write("Animations/Hit.json", kHit);
        eng.Content().Write("Animations/Pulse.json", kPulse);
    }
    // Parse errors fail the test without stopping it, and the result can be null, so callers that
    // need the object assert on it first.
    SceneObject* Load(const std::string& text, const std::string& file = "Prefabs/Enemy.json") {
        std::vector<std::string> errors;
        const Template t = Template::Parse(text, file, errors);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
        return eng->World().Instantiate(t);
    }
    // The errors of building the template (the content check builds every template so).
    std::vector<std::string> BuildErrors(const std::string& text) {
        std::vector<std::string> errors;
        const Template t = Template::Parse(text, "Prefabs/Bad.json", errors);
        // Building is tried only when parsing gave something to build. Both stages add to the same
        // list, with parse errors first, so front() is the earliest fault.
        if (!t.Empty()) eng->World().Validate(t, errors);
        return errors;
    }
    void Frames(int n) { eng->StepFrames(n); }
    TestEngine eng;
};

}  // namespace

TEST_F(ClipTest, AClipIsEvaluatedAtItsKeysAndBetweenThem) {
    SceneObject* enemy = Load(kClipEnemy);
    ASSERT_NE(enemy, nullptr);
    auto* a = enemy->GetComponent<Animator>();
    Transform& body = enemy->GetTransform();
    Transform& arm = *body.Find("Arm");
    ASSERT_EQ(a->CurrentStateName(), "walk");
    ASSERT_NE(a->CurrentClip(), nullptr);
    EXPECT_EQ(a->CurrentClip()->name, "Walk");

    // Traced at frame 6, t = 0.1: y is 0.1 / 0.5 = 0.2, the arm is 1 + 2 x 0.1 / 0.25 = 1.8, and z
    // is 10 x (3 x 0.01 - 2 x 0.001) = 0.28. Frame 72 is 1.2 s, which loops to t = 0.2. From t =
    // 0.25 on the arm is past its last key and holds 3 until the clip starts over.
    struct Case {
        int frame;  // 60 frames a second
        float y, z, armX;
    };
    // Smooth keys with flat tangents ease: a quarter of the way in time is 15.625% of the way.
    const Case cases[] = {
        {0, 0.0f, 0.0f, 1.0f},     {15, 0.5f, 1.5625f, 3.0f}, {30, 1.0f, 5.0f, 3.0f},
        {45, 0.5f, 8.4375f, 3.0f}, {6, 0.2f, 0.28f, 1.8f},    {72, 0.4f, 1.04f, 2.6f},
    };
    int at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        // Frames only run forward, so going from 45 back to 6 needs a restart. The explicit time 0
        // is required: Play without one leaves a state that is already current where it is.
        if (c.frame < at) {
            a->Play("walk", 0.0f);
            at = 0;
        }
        Frames(c.frame - at);
        at = c.frame;
        EXPECT_NEAR(body.LocalPosition().y, c.y, 1e-3f);
        EXPECT_NEAR(body.LocalEulerAngles().z, c.z, 1e-2f);
        EXPECT_NEAR(arm.LocalScale().x, c.armX, 1e-3f);
        // The walk has curves for the arm's x scale and the body's y position only, so the arm's y
        // and the body's x must keep the template's values.
        EXPECT_FLOAT_EQ(arm.LocalScale().y, 2.0f) << "values no curve drives stay";
        EXPECT_FLOAT_EQ(body.LocalPosition().x, 5.0f);
    }
}

TEST_F(ClipTest, LoopingClipsStartOverAndHoldingClipsKeepTheirEnd) {
    SceneObject* enemy = Load(kClipEnemy);
    auto* a = enemy->GetComponent<Animator>();
    Transform& body = enemy->GetTransform();
    Frames(60 + 15);  // 1.25 s into a 1 s loop is 0.25 s into it
    EXPECT_NEAR(body.LocalPosition().y, 0.5f, 1e-3f);

    // No frame is stepped between this and the checks below, so the state change, the used-up
    // trigger and the restored pose all have to happen inside SetTrigger.
    a->SetTrigger("hit");  // the trigger's state starts at once and uses it up
    EXPECT_TRUE(a->IsInState("hit"));
    EXPECT_FALSE(a->GetBool("hit"));
    EXPECT_FLOAT_EQ(body.LocalPosition().y, 0.0f) << "the walk's bob goes back to the bound pose";
    EXPECT_NEAR(body.LocalEulerAngles().z, 0.0f, 1e-3f);
    // 15 frames are 0.25 s, half of the hit, so z is halfway from 0 to -2. Were keys offsets from
    // the bound z of 7, it would be 6.
    Frames(15);
    EXPECT_NEAR(body.LocalPosition().z, -1.0f, 1e-3f) << "keys are local values, not offsets";
    // 29 frames in all, one short of the clip's 0.5 s. The next frame reaches the end and moves on
    // to "idle".
    Frames(14);
    EXPECT_TRUE(a->IsInState("hit"));
    Frames(1);
    EXPECT_TRUE(a->IsInState("idle")) << "a held clip that has ended goes on to its next state";
    EXPECT_FLOAT_EQ(body.LocalPosition().z, 7.0f) << "idle drives nothing, so the knock-back is undone";

    // The same clip without a next state holds its last key.
    a->states[2].next.clear();
    // The state is "idle" at this point, so this is a real change of state and the hit starts from
    // its beginning.
    a->Play("hit");
    // Two seconds, four times the clip's length: with no next state and no loop, time past the end
    // keeps giving the last key.
    Frames(120);
    EXPECT_TRUE(a->IsInState("hit"));
    EXPECT_NEAR(body.LocalPosition().z, -2.0f, 1e-4f);
    a->Play("hit");
    EXPECT_NEAR(body.LocalPosition().z, -2.0f, 1e-4f) << "playing the current state again does not restart it";
    // The time is a fraction of the clip, not seconds: 0.5 of 0.5 s is 0.25 s, where z is -1.
    a->Play("hit", 0.5f);
    EXPECT_NEAR(body.LocalPosition().z, -1.0f, 1e-4f) << "a normalised time restarts it there";
}

TEST_F(ClipTest, AnimatorAndStateSpeedsScaleTheClip) {
    SceneObject* enemy = Load(kClipEnemy);
    auto* a = enemy->GetComponent<Animator>();
    Transform& body = enemy->GetTransform();
    a->speed = 0.5f;
    Frames(30);  // 0.25 s of clip
    EXPECT_NEAR(body.LocalPosition().y, 0.5f, 1e-3f);
    // Changing state starts the clip from 0. Speeds multiply to 2 x 0.5 = 1, so 30 frames are 0.5
    // s of clip, the top of the bob.
    a->Play("run");  // state speed 2 times animator speed 0.5
    Frames(30);
    EXPECT_NEAR(body.LocalPosition().y, 1.0f, 1e-3f);
    a->speed = 0.0f;
    Frames(20);
    EXPECT_NEAR(body.LocalPosition().y, 1.0f, 1e-3f) << "speed 0 freezes the pose";
    // Back to normal speed before disabling, so the pose stays still because of the disabled
    // animator and not because of speed 0.
    a->speed = 1.0f;
    a->SetEnabled(false);
    Frames(20);
    EXPECT_NEAR(body.LocalPosition().y, 1.0f, 1e-3f) << "a disabled animator moves nothing";
}

TEST_F(ClipTest, UIClipsDriveFillAlphaAndSizeOfDescendants) {
    // No default state is given, so the only state plays from the start. The bar's fill of 0.3 and
    // width of 50 are unlike the values expected below, which shows that the clip overwrites them.
    SceneObject* gift = Load(R"({"objects": [
      {"id": 1, "name": "Gift", "components": [{"type": "RectTransform"},
        {"type": "Animator", "states": [{"name": "Gift_Full", "clip": "Pulse"}]}]},
      {"id": 2, "parent": 1, "name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [50, 20]},
        {"type": "Image", "imageType": "Filled", "fillAmount": 0.3}]},
      {"id": 3, "parent": 2, "name": "Glow", "components": [{"type": "RectTransform"}, {"type": "Image", "color": "#FF0000FF"}]}]})",
                             "Prefabs/UI/Gift.json");
    ASSERT_NE(gift, nullptr);
    auto* bar = gift->GetTransform().Find("Bar")->GameObject().GetComponent<Image>();
    // A curve path names descendants with slashes, starting below the animator's own object, just
    // as Find does here.
    auto* glow = gift->GetTransform().Find("Bar/Glow")->GameObject().GetComponent<Image>();
    auto* rect = gift->GetTransform().Find("Bar")->GameObject().GetComponent<RectTransform>();
    // 0.5 s into a 2 s clip: the fill is 0.5 / 2 = 0.25, the width 100 + 200 x 0.25 = 150, and the
    // alpha is halfway from 1 to 0.
    Frames(30);
    EXPECT_NEAR(bar->fillAmount, 0.25f, 1e-3f);
    EXPECT_NEAR(glow->color.a, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(glow->color.r, 1.0f) << "the channels no curve drives keep their colour";
    EXPECT_NEAR(rect->sizeDelta.x, 150.0f, 1e-2f);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, 20.0f);
    // 30 + 180 = 210 frames are 3.5 s, less one loop of 2 s. At 1.5 s the alpha is on its way back
    // up from 0 to 1, again at 0.5.
    Frames(120 + 60);  // 3.5 s: 1.5 s into the loop
    EXPECT_NEAR(bar->fillAmount, 0.75f, 1e-3f);
    EXPECT_NEAR(glow->color.a, 0.5f, 1e-3f);
}

TEST_F(ClipTest, StatesWithoutClipsKeepTheOldContentForm) {
    SceneObject* o = Load(R"({"objects": [{"id": 1, "name": "E", "components": [
        {"type": "Animator", "states": ["walk_left", "walk_right"]}]}]})");
    auto* a = o->GetComponent<Animator>();
    ASSERT_EQ(a->states.size(), 2u);
    EXPECT_EQ(a->states[1].name, "walk_right");
    // A state given as a bare name has no clip, yet its time still runs, as the StateTime check
    // shows: 10 frames after Play it is 10/60 s.
    EXPECT_EQ(a->CurrentClip(), nullptr);
    a->Play("walk_right");
    Frames(10);
    EXPECT_NEAR(a->StateTime(), 10.0f / 60.0f, 1e-4f);
    // A copy keeps the states and their clips.
    SceneObject* walker = Load(kClipEnemy);
    // Instantiates from the live object and not from a template, so the state list has to be
    // copied from the component itself.
    SceneObject* copy = eng->World().Instantiate(*walker);
    ASSERT_NE(copy, nullptr);
    auto* b = copy->GetComponent<Animator>();
    ASSERT_EQ(b->states.size(), 4u);
    EXPECT_EQ(b->states[3].clip, "Walk");
    EXPECT_FLOAT_EQ(b->states[3].speed, 2.0f);
    EXPECT_EQ(b->states[2].next, "idle");
    // Having the clip's name is not enough: the copy must also have the clip itself ready to play.
    ASSERT_NE(b->CurrentClip(), nullptr);
}

// Each message is searched for inside the first error only, so a case has to make its intended
// fault the first one reported. Some messages leave out the leading file and object to keep the
// table short.
TEST_F(ClipTest, BadClipsAreContentErrorsNamingFileObjectAndField) {
    struct Case {
        const char* clip;      // the clip file's name under Animations/
        const char* clipText;  // its text, or null for no file
        const char* state;     // the animator's one state
        const char* message;   // what the first error says
    };
    const Case cases[] = {
        {"Missing", nullptr, R"({"name": "w", "clip": "Missing"})",
         "Prefabs/Bad.json: object 'E': field 'Animator.states[0].clip': the clip \"Missing\" cannot be played: "
         "Animations/Missing.json: no such clip under the content folder"},
        {"Unsorted",
         R"({"length": 1, "curves": [{"path": "", "property": "localScale.x", "curve": [[0.5, 1], [0.2, 2]]}]})",
         R"({"name": "w", "clip": "Unsorted"})",
         "field 'Animator.states[0].clip': the clip \"Unsorted\" cannot be played: Animations/Unsorted.json: object "
         "'Unsorted': field 'curves[0].curve[1]': keys must be in ascending time order (time 0.2 comes after 0.5)"},
        {"Property", R"({"length": 1, "curves": [{"path": "", "property": "localSize.x", "curve": [[0, 1]]}]})",
         R"({"name": "w", "clip": "Property"})",
         "Animations/Property.json: object 'Property': field 'curves[0].property': unknown name \"localSize.x\""},
        {"Length", R"({"length": 0, "curves": []})", R"({"name": "w", "clip": "Length"})",
         "Animations/Length.json: object 'Length': field 'length': must be above 0 (found 0)"},
        {"Late", R"({"length": 1, "curves": [{"path": "", "property": "localScale.x", "curve": [[0, 1], [2, 0]]}]})",
         R"({"name": "w", "clip": "Late"})",
         "field 'curves[0].curve': its keys run from 0 to 2 s, outside the clip's 0 to 1 s"},
        {"NoKeys", R"({"length": 1, "curves": [{"path": "", "property": "localScale.x", "curve": []}]})",
         R"({"name": "w", "clip": "NoKeys"})", "field 'curves[0].curve': a curve needs at least one key"},
        {"Extra", R"({"length": 1, "speed": 2})", R"({"name": "w", "clip": "Extra"})",
         "Animations/Extra.json: object 'Extra': field 'speed': unknown field"},
        {"Cut", "{\"length\": 1,", R"({"name": "w", "clip": "Cut"})", "cannot be played: Animations/Cut.json"},
        {"Lost", R"({"length": 1, "curves": [{"path": "Leg", "property": "localScale.x", "curve": [[0, 1]]}]})",
         R"({"name": "w", "clip": "Lost"})",
         "Prefabs/Bad.json: object 'E': field 'Animator.states[0].clip': \"Lost\" (Animations/Lost.json, curves[0]): "
         "the path \"Leg\" names no child of 'E'"},
        {"Colour", R"({"length": 1, "curves": [{"path": "Arm", "property": "color.a", "curve": [[0, 1]]}]})",
         R"({"name": "w", "clip": "Colour"})",
         "field 'Animator.states[0].clip': \"Colour\" (Animations/Colour.json, curves[0]): 'color.a' needs a Graphic "
         "(an Image, RawImage or Text) on 'Arm', which has none"},
        {"", nullptr, R"({"name": "w", "next": "run"})",
         "field 'Animator.states[0].next': \"run\" is not one of its states"},
        {"", nullptr, R"({"name": "w", "trigger": "jump"})",
         "field 'Animator.states[0].trigger': \"jump\" is not one of its Trigger parameters"},
        {"", nullptr, R"({"clip": "Lost"})", "field 'Animator.states[0]': a state needs a \"name\""},
        {"", nullptr, R"({"name": "w", "loop": true})", "field 'Animator.states[0].loop': unknown field"},
        {"", nullptr, "3", "field 'Animator.states[0]': expected a state (a name or an object), found a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Cases without text write nothing: "Missing" needs its file to be absent, and the cases
        // with an empty name test the state itself. Files from earlier cases stay in the content
        // folder.
        if (c.clipText) eng.Content().Write(std::string("Animations/") + c.clip + ".json", c.clipText);
        // The animator sits on 'E', whose only child is 'Arm' without a graphic. That is why the
        // path "Leg" is not found, while "Arm" is found but cannot take a colour.
        const std::vector<std::string> errors = BuildErrors(
            std::string(R"({"objects": [{"id": 1, "name": "E", "components": [{"type": "Animator", "states": [)") +
            c.state + R"(]}]}, {"id": 2, "parent": 1, "name": "Arm"}]})");
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
        // Only messages that begin with the clip's file name can be compared this way. The rest
        // either depend on the animator's object or start partway through the error text.
        if (c.clipText && std::string(c.message).starts_with("Animations/")) {
            // The clip file alone says the same (the content check reads every clip file).
            std::vector<std::string> own;
            // Any fault makes the result null, and the reasons are left in the list.
            EXPECT_EQ(ParseAnimationClip(c.clipText, c.clip, own), nullptr);
            ASSERT_FALSE(own.empty());
            EXPECT_NE(own.front().find(c.message), std::string::npos) << own.front();
        }
    }
}

// The second curve is still read after the first has failed, so one run reports faults from both.
// The key [0.5] has a time but no value.
TEST_F(ClipTest, ADirectParseOfAClipFileNamesEveryFault) {
    std::vector<std::string> errors;
    EXPECT_EQ(ParseAnimationClip(R"({"length": -1, "curves": [{"path": "", "property": "color.x", "curve": [[0, 1]]},
        {"path": "", "property": "fillAmount", "curve": [[0, 1], [0.5]]}]})",
                                 "Two", errors),
              nullptr);
    // Stops the test here if the count is wrong, because the lines below index both entries.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Animations/Two.json: object 'Two': field 'curves[0].property': unknown name \"color.x\""),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("field 'curves[1].curve[1]': expected a key"), std::string::npos) << errors[1];
}

// An animator with a cull distance is not evaluated while the world's view point is farther
// than that, and its time runs on: back in range, it shows the pose of the time it has reached.
// The view point comes from the main camera.
TEST_F(ClipTest, AFarAnimatorSkipsItsClipAndKeepsItsTime) {
    SceneObject* near = Load(kClipEnemy);
    SceneObject* far = Load(kClipEnemy);
    // The walk drives only the y position, so the z of 500 stays and the object remains far away
    // while it animates.
    far->GetTransform().SetPosition({5, 0, 500});
    // With the camera left at the origin, the near one is about 8.6 units away and the far one
    // 500, on either side of the limit of 50.
    for (SceneObject* o : {near, far}) o->GetComponent<Animator>()->cullDistance = 50.0f;
    SceneObject* camera = eng->World().CreateObject("Main Camera");
    // The tag is what makes this the main camera, and so the source of the world's view point.
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    Frames(30);  // half the walk: the body at the top
    ASSERT_NE(eng->World().ViewPoint(), nullptr);
    EXPECT_NEAR(near->GetTransform().LocalPosition().y, 1.0f, 0.02f);
    // (The distance is looked at every eighth frame, and the camera gives its view point at the
    // end of a frame: the far one may have been evaluated in the first few.)
    EXPECT_LT(far->GetTransform().LocalPosition().y, 0.3f) << "not evaluated out there";

    // The camera is now about 21 units from the far one and about 473 from the near one, so the
    // two swap roles.
    camera->GetTransform().SetPosition({0, 0, 480});  // now the near one is out of range
    // 45 frames in all are 0.75 s, where the bob is back down to 0.5. A clip whose time had
    // stopped out of range would show a different pose.
    Frames(15);
    EXPECT_NEAR(far->GetTransform().LocalPosition().y, 0.5f, 0.02f)
        << "at three quarters of the walk, as its time says";
    const float left = near->GetTransform().LocalPosition().y;
    // The near one falls by 1/30 a frame from the top until the distance is checked again: ten
    // more frames would leave 0.67. Evaluated all the way it would be at 0.5, so staying above
    // 0.65 shows that it stopped.
    EXPECT_GT(left, 0.65f) << "left as it was a few frames after the move";
}
