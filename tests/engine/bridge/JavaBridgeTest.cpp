#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/bridge/BridgeSystem.h"
#include "engine/bridge/JavaClass.h"
#include "engine/bridge/RecordingJavaSide.h"
#include "engine/core/Log.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

constexpr const char* kPlayer = "org.erarunner.engine.GamePlayer";
constexpr const char* kActivity = "com.era.MainActivity";

class JavaBridgeTest : public ::testing::Test {
protected:
    // The side is shared between the fixture and the bridge. The activity is published as a static
    // field, so tests reach it as a caller would, through the class and not through the stored
    // reference.
    void SetUp() override {
        side = std::make_shared<RecordingJavaSide>();
        activity = side->NewObject(kActivity);
        side->SetStaticObject(kPlayer, "currentActivity", activity);
        EnsureBridge(*eng).SetJavaSide(side);
    }
    // Looks the object up through the bridge on each call, so a Java side must be set at that
    // moment; otherwise the result is a null object.
    JavaObject Activity() { return JavaClass(kPlayer).GetStatic<JavaObject>("currentActivity"); }

    testing_support::TestEngine eng;
    std::shared_ptr<RecordingJavaSide> side;
    JavaObjectRef activity;
};

}  // namespace

TEST(JavaValue, TakesTheJavaTypeFromTheCppType) {
    // The text cases guard against a C++ trap: a const char* converts to bool more readily than to
    // std::string, so "Main" could turn into a Boolean. A null char pointer becomes Null and not
    // an empty string.
    const struct {
        JavaValue value;
        JavaType type;
        const char* text;
    } cases[] = {
        {JavaValue(), JavaType::Null, "null"},
        {JavaValue(static_cast<const char*>(nullptr)), JavaType::Null, "null"},
        {JavaValue("Main"), JavaType::String, "\"Main\""},
        {JavaValue(std::string("oppo")), JavaType::String, "\"oppo\""},
        {JavaValue(true), JavaType::Boolean, "true"},
        {JavaValue(5), JavaType::Int, "5"},
        {JavaValue(int64_t{60}), JavaType::Long, "60L"},
        {JavaValue(1.5f), JavaType::Float, "1.5f"},
        {JavaValue(2.25), JavaType::Double, "2.25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.Type(), c.type) << c.text;
        EXPECT_EQ(c.value.ToString(), c.text);
    }
    EXPECT_FALSE(JavaValue(5).Is<int64_t>()) << "an int is not a long";
    // 2 to the power 40 does not fit in 32 bits; cut to an int it would come back as 0.
    EXPECT_EQ(*JavaValue(int64_t{1} << 40).TryGet<int64_t>(), int64_t{1} << 40);
}

TEST_F(JavaBridgeTest, CallsCarryTypedArgumentsAndReturnTypedResults) {
    side->Returns(kActivity, "getChannelName", "oppo");
    side->Returns(kActivity, "showState", true);
    side->Returns(kActivity, "getAge", 18);
    side->Returns(kActivity, "getStandardTime", int64_t{1700000000123});
    side->Returns(kActivity, "GetConfigFloat", 0.5f);
    side->Returns(kActivity, "GetConfigDouble", 0.125);
    // An empty value registers a method that succeeds without a result. Without this entry the
    // call would fail as an unknown method.
    side->Returns(kActivity, "StartShock", {});

    const JavaObject jo = Activity();
    ASSERT_FALSE(jo.IsNull());
    EXPECT_EQ(jo.ClassName(), kActivity);
    EXPECT_EQ(jo.Call<std::string>("getChannelName"), "oppo");
    EXPECT_TRUE(jo.Call<bool>("showState", "incentive_ad_2"));
    EXPECT_EQ(jo.Call<int32_t>("getAge"), 18);
    // This value needs 64 bits, so a path through int would change it.
    EXPECT_EQ(jo.Call<int64_t>("getStandardTime"), 1700000000123);
    EXPECT_FLOAT_EQ(jo.Call<float>("GetConfigFloat", "k"), 0.5f);
    EXPECT_DOUBLE_EQ(jo.Call<double>("GetConfigDouble", "k"), 0.125);
    // Without a type argument, Call returns the raw JavaResult, so success can be checked
    // directly. The argument types matter: int64_t{60} travels as a long and 5 as an int.
    const JavaResult r = jo.Call("StartShock", int64_t{60}, 5);
    EXPECT_TRUE(r.ok) << r.error;

    const auto shock = side->CallsOf("StartShock");
    ASSERT_EQ(shock.size(), 1u);
    EXPECT_EQ(shock[0].kind, JavaCallKind::Call);
    EXPECT_EQ(shock[0].objectId, activity.id);
    ASSERT_EQ(shock[0].args.size(), 2u);
    EXPECT_EQ(shock[0].args[0].Type(), JavaType::Long) << "64-bit _time goes as a Java long";
    EXPECT_EQ(shock[0].args[1].Type(), JavaType::Int);
    EXPECT_EQ(side->CallsOf("showState")[0].args[0], JavaValue("incentive_ad_2"));
    // The template argument of Call travels with the recorded call, so the receiving side knows
    // which return type was requested.
    EXPECT_EQ(side->CallsOf("getAge")[0].returns, JavaType::Int) << "the Java side learns the asked type";
}

TEST_F(JavaBridgeTest, StaticCallsReturnObjects) {
    const auto plugin = side->NewObject("com.era.Vibrator");
    // The handler takes plugin by value because the side keeps it beyond this statement. It
    // returns the object only for the single argument "Main", so a lost or altered argument would
    // show up as a null vibrator.
    side->On("com.era.Vibrator", "getInstance", [plugin](const JavaCall& call) {
        return call.args.size() == 1 && call.args[0] == JavaValue("Main") ? JavaResult::OfObject(plugin)
                                                                          : JavaResult::Error("bad arguments");
    });
    side->Returns("com.era.Vibrator", "StartShock", {});
    const JavaObject vibrator = JavaClass("com.era.Vibrator").CallStatic<JavaObject>("getInstance", "Main");
    ASSERT_FALSE(vibrator.IsNull());
    EXPECT_TRUE(vibrator.Call("StartShock", int64_t{60}, 5).ok);
    EXPECT_EQ(side->CallsOf("getInstance")[0].kind, JavaCallKind::CallStatic);
    // The id proves that the second call went to the object returned by getInstance, not to the
    // activity from SetUp.
    EXPECT_EQ(side->CallsOf("StartShock")[0].objectId, plugin.id);
}

TEST_F(JavaBridgeTest, FailuresComeBackAsErrorsAndAreLogged) {
    side->Returns(kActivity, "getAge", 18);
    // A C++ exception thrown by a handler must not leave the bridge; it turns into an error result
    // carrying the exception's text.
    side->On(kActivity, "explode", [](const JavaCall&) -> JavaResult { throw std::runtime_error("boom"); });
    const JavaObject jo = Activity();
    // The calls are stored as lambdas so that they run inside the loop, each under its own
    // LogCapture. An error logged by one case therefore cannot satisfy the check of another.
    const struct {
        const char* name;
        std::function<JavaResult()> call;
        const char* error;
    } cases[] = {
        {"unknown method", [&] { return jo.Call("noSuchMethod", 1); }, "no method 'noSuchMethod'"},
        {"unknown static field", [&] { return JavaClass(kPlayer).GetStatic("nope"); }, "no static field 'nope'"},
        {"unknown class", [&] { return JavaClass("com.nope.X").CallStatic("f"); }, "in class com.nope.X"},
        {"null object", [&] { return JavaObject().Call("getAge"); }, "the object is null"},
        {"exception", [&] { return jo.Call("explode"); }, "threw: boom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const JavaResult r = c.call();
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
    }

    LogCapture log;
    // The typed form has no error channel: failure yields 0, an empty string or a null object
    // according to the type. A caller that must tell a failure from a real 0 needs the JavaResult
    // form.
    EXPECT_EQ(jo.Call<int64_t>("getAge"), 0) << "an int method asked for a long fails like a JNI signature mismatch";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "returned int, expected long"));
    EXPECT_EQ(jo.Call<std::string>("noSuchMethod"), "");
    EXPECT_TRUE(jo.Call<JavaObject>("noSuchMethod").IsNull());
}

TEST_F(JavaBridgeTest, NoJavaSideIsAnErrorNotACrash) {
    EnsureBridge(*eng).SetJavaSide(nullptr);
    LogCapture log;
    // With the side removed, even reading a static field fails, and the typed read turns that
    // failure into a null object.
    EXPECT_TRUE(JavaClass(kPlayer).GetStatic<JavaObject>("currentActivity").IsNull());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no Java side"));

    // An object outliving its side fails the same way.
    EnsureBridge(*eng).SetJavaSide(side);
    const JavaObject jo = Activity();
    // The bridge and the fixture each hold a shared pointer, so both are released here while jo
    // still exists.
    EnsureBridge(*eng).SetJavaSide(nullptr);
    side.reset();
    EXPECT_FALSE(jo.Call("getAge").ok);
}
