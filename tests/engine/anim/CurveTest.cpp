/*
 * Checks curve evaluation, the min-max curves built on it, and the JSON codec that reads and
 * writes them. The tests go from the bottom up: single curves are sampled at hand-computed points,
 * then the four min-max modes are evaluated and bounded, then JSON text is turned into the same
 * types. ReadJson supplies the file, object and field names that the codec puts in its messages,
 * so the error strings expected in the last test depend on the values set there.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/CurveCodecs.h"
#include "engine/anim/MinMaxCurve.h"

using namespace engine;

namespace {

// Returns the codec's own result and leaves its messages in errors. The text must be well-formed
// JSON, because nlohmann's parse throws on bad syntax before the codec runs; a bare number or a
// quoted string counts as a whole document.
bool ReadJson(const char* text, MinMaxCurve& out, std::vector<std::string>& errors) {
    FieldContext ctx;
    ctx.file = "Effect/x.json";
    ctx.objectPath = "x";
    ctx.fieldPath = {"ParticleSystem", "startLifetime"};
    ctx.errors = &errors;
    return FieldCodec<MinMaxCurve>::Read(nlohmann::json::parse(text), out, ctx);
}

}  // namespace

TEST(AnimationCurve, EvaluatesLinearAndSmoothSegments) {
    AnimationCurve linear;
    linear.interpolation = CurveInterpolation::Linear;
    // Keys are {time, value}. At 0.5 the curve is halfway from 0 to 10, so 5; time 2 is halfway
    // through the two-second fall from 10 to 0, so 5 again.
    linear.keys = {{0, 0}, {1, 10}, {3, 0}};
    EXPECT_FLOAT_EQ(linear.Evaluate(-1), 0.0f) << "held before the first key";
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 5.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(1), 10.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(2), 5.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(9), 0.0f) << "held after the last key";

    // Flat tangents give an ease in and out; given tangents shape the segment.
    const AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
    // With flat tangents the segment is 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625,
    // well below the 0.25 a straight line would give.
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6f);
    AnimationCurve sloped;
    // The last two numbers of a key are its tangents. No interpolation is set here, so this also
    // relies on the default mode using them.
    sloped.keys = {{0, 0, 1, 1}, {1, 1, 1, 1}};
    EXPECT_NEAR(sloped.Evaluate(0.25f), 0.25f, 1e-6f) << "slope-1 tangents on a slope-1 segment are a line";

    // A curve without keys has nothing to hold, and evaluates to 0.
    EXPECT_FLOAT_EQ(AnimationCurve{}.Evaluate(0.3f), 0.0f);
    // Linear and Constant take times and values: from 2 at time 0 to 4 at time 2, the middle is 3.
    EXPECT_FLOAT_EQ(AnimationCurve::Linear(0, 2, 2, 4).Evaluate(1), 3.0f);
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 7).Evaluate(0.5f), 7.0f);

    // A step: two keys at the same time.
    AnimationCurve step;
    step.interpolation = CurveInterpolation::Linear;
    // The middle segment has zero length, so dividing by its duration must be avoided. The samples
    // lie on both sides of time 1 and leave open which value holds exactly there.
    step.keys = {{0, 0}, {1, 0}, {1, 5}, {2, 5}};
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 0.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.5f), 5.0f);
}

TEST(MinMaxCurve, EvaluatesAndBoundsEachMode) {
    AnimationCurve up;
    up.interpolation = CurveInterpolation::Linear;
    // At time 0.5 up gives 2 and down gives 0.5; the expected numbers in the table come from these
    // two.
    up.keys = {{0, 1}, {1, 3}};
    AnimationCurve down;
    down.interpolation = CurveInterpolation::Linear;
    down.keys = {{0, 2}, {1, -1}};
    struct Case {
        const char* name;
        MinMaxCurve curve;
        float atHalfMin, atHalfMax, min, max;
    };
    // After the curve come the values at time 0.5 for blend 0 and 1, then the lower and upper
    // bound. TwoConstants gets its larger number first, so the bounds must be ordered while the
    // blend keeps the given order. For Curve the multiplier 2 scales the range 1..3 to 2..6. For
    // TwoCurves the bounds span both curves: -1 comes from the end of down, 3 from the end of up.
    const Case cases[] = {
        {"constant", MinMaxCurve(1.5f), 1.5f, 1.5f, 1.5f, 1.5f},
        {"two constants", MinMaxCurve::TwoConstants(2, 0.5f), 2.0f, 0.5f, 0.5f, 2.0f},
        {"curve", MinMaxCurve::Curve(2, up), 4.0f, 4.0f, 2.0f, 6.0f},
        {"two curves", MinMaxCurve::TwoCurves(1, up, down), 2.0f, 0.5f, -1.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument blends between the two constants or curves: 0 takes the first and 1
        // the second. The single-valued modes give the same result for both.
        EXPECT_FLOAT_EQ(c.curve.Evaluate(0.5f, 0.0f), c.atHalfMin);
        EXPECT_FLOAT_EQ(c.curve.Evaluate(0.5f, 1.0f), c.atHalfMax);
        EXPECT_FLOAT_EQ(c.curve.MinValue(), c.min);
        EXPECT_FLOAT_EQ(c.curve.MaxValue(), c.max);
    }
    EXPECT_FLOAT_EQ(MinMaxCurve::Curve(1, AnimationCurve{}).MaxValue(), 0.0f) << "a curve without keys gives 0";
}

TEST(CurveCodecs, ReadFormsAndRoundTrip) {
    std::vector<std::string> errors;
    // The same object takes all three reads, so each one has to replace the mode left by the one
    // before.
    MinMaxCurve c;
    ASSERT_TRUE(ReadJson("1.25", c, errors));
    EXPECT_EQ(c, MinMaxCurve(1.25f));
    ASSERT_TRUE(ReadJson(R"({"constantMin": 0.5, "constantMax": 2})", c, errors));
    EXPECT_EQ(c.mode, MinMaxCurveMode::TwoConstants) << "the fields given decide the mode";
    // Both key forms are mixed in one list: a [time, value] pair and an object that can also carry
    // tangents.
    ASSERT_TRUE(ReadJson(R"({"mode": "Curve", "curveMultiplier": 3,
                             "curve": {"keys": [[0, 0], {"time": 1, "value": 2, "inTangent": 1, "outTangent": 1}],
                                       "interpolation": "Linear"}})",
                         c, errors));
    EXPECT_EQ(c.mode, MinMaxCurveMode::Curve);
    ASSERT_EQ(c.curve.keys.size(), 2u);
    EXPECT_FLOAT_EQ(c.curve.keys[1].inTangent, 1.0f);
    // The line from 0 to 2 is 1 at its middle, and the multiplier 3 makes it 3.
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 3.0f);
    EXPECT_TRUE(errors.empty());

    WriteContext wctx;
    MinMaxCurve back;
    FieldContext rctx;
    rctx.errors = &errors;
    ASSERT_TRUE(FieldCodec<MinMaxCurve>::Read(FieldCodec<MinMaxCurve>::Write(c, wctx), back, rctx));
    EXPECT_EQ(back, c);
}

TEST(CurveCodecs, BadValuesNameTheField) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The index in curve[1] counts from 0 and names the later key of the wrongly ordered pair. A
    // constant together with constantMax fits two modes, so the mode can't be inferred. 1e60 is
    // valid JSON but exceeds the largest float, about 3.4e38.
    const Case cases[] = {
        {R"({"mode": "Curve", "curve": [[1, 0], [0, 1]]})",
         "field 'ParticleSystem.startLifetime.curve[1]': keys must be in ascending time order (time 0 comes after 1)"},
        {R"({"constant": 1, "constantMax": 2})", "say which \"mode\""},
        {R"({"mode": "Wavy"})", "unknown name \"Wavy\""},
        {R"({"constnt": 1})", "field 'ParticleSystem.startLifetime.constnt': unknown field"},
        {R"({"curve": [[0]]})", "expected a key [time, value]"},
        {R"({"curve": [{"value": 1}]})", "a key needs \"time\" and \"value\""},
        {R"("long")", "expected a number or a min-max curve"},
        {"1e60", "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> errors;
        // The start value 4 appears in none of the cases, so a partly applied read would show in
        // the final comparison.
        MinMaxCurve out(4.0f);
        EXPECT_FALSE(ReadJson(c.json, out, errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("Effect/x.json: object 'x'"), std::string::npos) << errors[0];
        EXPECT_EQ(out, MinMaxCurve(4.0f)) << "a rejected value leaves the field alone";
    }
}
