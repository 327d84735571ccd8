// The Java bridge against the real JVM: values, objects, errors, replies and references.
#include <gtest/gtest.h>

#include <thread>

#include "engine/bridge/BridgeSystem.h"
#include "engine/bridge/JavaClass.h"
#include "engine/bridge/NativeReplyReceiver.h"
#include "engine/bridge/jni/JniJavaSide.h"
#include "engine/bridge/jni/JniSupport.h"
#include "engine/bridge/jni/JvmRuntime.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

constexpr const char* kProbe = "org.erarunner.test.Probe";

// The process's JVM, started on first use with JNI's own checks on: a misuse of JNI (a
// pending exception ignored, a local reference overflow) is reported on the console.
// Null (the test failed with the reason) when no JVM starts.
JvmRuntime* Jvm() {
    // The class paths and options count only for the call that really starts the JVM; later calls
    // get the running one back.
    std::string error;
    JvmRuntime* jvm = JvmRuntime::Start({ERA_JAVA_CLASSES, ERA_JAVA_TEST_CLASSES}, {"-Xcheck:jni", "-Xmx64m"}, error);
    // ADD_FAILURE records the failure without leaving the function, so callers have to check for
    // null before they go on.
    if (!jvm) ADD_FAILURE() << error;
    return jvm;
}

class JniJavaSideTest : public ::testing::Test {
protected:
    void SetUp() override {
        JvmRuntime* jvm = Jvm();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use side
        // without checking it.
        ASSERT_NE(jvm, nullptr);
        // The bridge side is new for each test, while the JVM and the static state of its Java
        // classes live on between tests.
        side = std::make_shared<JniJavaSide>(*jvm);
        EnsureBridge(*eng).SetJavaSide(side);
    }
    JavaClass Probe() const { return JavaClass(kProbe, side); }

    testing_support::TestEngine eng;
    std::shared_ptr<JniJavaSide> side;
};

// Records the replies it gets, with the frame and whether they came on the main thread.
class ReplyRecorder : public Component, public NativeReplyReceiver {
public:
    void Awake() override {
        RegisterReplyHandler("Got", [this](const std::string& text) {
            // Joins the text and the frame number, so a reply "first" handled in frame 8 is stored
            // as "first@8" and one comparison checks content, order and timing.
            got.push_back(text + "@" + std::to_string(CurrentTime().frameCount));
            // Once false it stays false, so a single reply on a wrong thread is enough to fail the
            // check.
            onMain = onMain && std::this_thread::get_id() == main;
        });
    }
    std::vector<std::string> got;
    // Taken when the component is constructed, which makes the thread that runs the test count as
    // the main one.
    std::thread::id main = std::this_thread::get_id();
    bool onMain = true;
};

}  // namespace

TEST_F(JniJavaSideTest, EveryValueTypeCrossesBothWays) {
    const JavaClass p = Probe();
    // JNI's own string functions use a modified UTF-8 that splits the emoji into two surrogates,
    // so passing the bytes straight through them would not give the same text back.
    EXPECT_EQ(p.CallStatic<std::string>("echo", "退出游戏？ 😀"), "退出游戏？ 😀") << "UTF-8 outside the basic plane too";
    EXPECT_EQ(p.CallStatic<std::string>("echo", ""), "");
    EXPECT_TRUE(p.CallStatic("echo", nullptr).ok);
    EXPECT_TRUE(p.CallStatic("echo", nullptr).value.IsNull());
    EXPECT_FALSE(p.CallStatic<bool>("not", true));
    EXPECT_TRUE(p.CallStatic<bool>("not", false));
    EXPECT_EQ(p.CallStatic<int32_t>("twice", -21), -42);
    // The sum does not fit in 32 bits, so a value cut down to an int on either way would show.
    EXPECT_EQ(p.CallStatic<int64_t>("plus", int64_t{1} << 40, int64_t{5}), (int64_t{1} << 40) + 5);
    EXPECT_EQ(p.CallStatic<float>("half", 3.0f), 1.5f);
    EXPECT_DOUBLE_EQ(p.CallStatic<double>("third", 1.0), 1.0 / 3);
    EXPECT_TRUE(p.CallStatic<bool>("isNull", nullptr)) << "a null argument is a Java null";
    // The C++ type of an argument picks the Java type: 3 goes as an int and int64_t{4} as a long,
    // 0.5f as a float and 0.25 as a double. Both fractions are exact in binary, so their text is
    // stable.
    EXPECT_EQ(p.CallStatic<std::string>("describe", "a", true, 3, int64_t{4}, 0.5f, 0.25), "a|true|3|4|0.5|0.25");

    // No result type asked: the method's own result comes back.
    const JavaResult untyped = p.CallStatic("twice", 4);
    ASSERT_TRUE(untyped.ok) << untyped.error;
    EXPECT_EQ(untyped.value, JavaValue(8));
    const JavaResult voided = p.CallStatic("touch");
    ASSERT_TRUE(voided.ok) << voided.error;
    // A void method succeeds with a null value, so callers must look at ok, not at the value, to
    // tell success from failure.
    EXPECT_TRUE(voided.value.IsNull());
}

TEST_F(JniJavaSideTest, StaticFieldsOfEveryType) {
    const JavaClass p = Probe();
    EXPECT_EQ(p.GetStatic<std::string>("name"), "probe");
    EXPECT_TRUE(p.GetStatic<bool>("on"));
    EXPECT_EQ(p.GetStatic<int32_t>("count"), 7);
    EXPECT_EQ(p.GetStatic<int64_t>("big"), int64_t{1} << 40);
    EXPECT_EQ(p.GetStatic<float>("ratio"), 1.5f);
    EXPECT_EQ(p.GetStatic<double>("precise"), 2.25);
    const JavaResult nothing = p.GetStatic("nothing");
    ASSERT_TRUE(nothing.ok) << nothing.error;
    // A null field is a success in which both the value and the object part are null.
    EXPECT_TRUE(nothing.value.IsNull() && nothing.object.IsNull());
    const JavaObject single = p.GetStatic<JavaObject>("SINGLE");
    EXPECT_EQ(single.ClassName(), kProbe);
    EXPECT_EQ(single.Call<std::string>("label"), "single");
}

TEST_F(JniJavaSideTest, ObjectsComeBackAsIdsThatCanBeCalled) {
    const JavaClass p = Probe();
    const JavaObject made = p.CallStatic<JavaObject>("make", "root");
    ASSERT_FALSE(made.IsNull());
    EXPECT_EQ(made.ClassName(), kProbe);
    EXPECT_EQ(made.Call<std::string>("label"), "root");
    // Java counts characters of the string, not the twelve UTF-8 bytes sent, so the answer is 4.
    EXPECT_EQ(made.Call<int32_t>("length", "四个字符"), 4);
    const JavaObject child = made.Call<JavaObject>("child", "leaf");
    EXPECT_EQ(child.Call<std::string>("label"), "root/leaf");
    EXPECT_NE(child.Handle().id, made.Handle().id);

    // The same Java object is the same id, so a singleton asked for every frame holds one reference.
    const uint64_t single = p.CallStatic<JavaObject>("same").Handle().id;
    EXPECT_EQ(p.CallStatic<JavaObject>("same").Handle().id, single);
    EXPECT_EQ(p.GetStatic<JavaObject>("SINGLE").Handle().id, single);

    const JavaResult none = p.CallStatic("none");
    // A method that returns a null object has succeeded; the empty object is not an error.
    ASSERT_TRUE(none.ok) << none.error;
    EXPECT_TRUE(none.object.IsNull());
}

TEST_F(JniJavaSideTest, OverloadsAreToldApartByArgumentsThenByTheAskedResult) {
    const JavaClass p = Probe();
    EXPECT_EQ(p.CallStatic<std::string>("pick", 1), "int");
    EXPECT_EQ(p.CallStatic<std::string>("pick", int64_t{1}), "long");
    EXPECT_EQ(p.CallStatic<std::string>("pick", "x"), "string");
    // A null fits more than one overload of choose, so the arguments cannot decide. The asked
    // result type does: a string picks one overload and an int32_t the other.
    EXPECT_EQ(p.CallStatic<std::string>("choose", nullptr), "string");
    EXPECT_EQ(p.CallStatic<int32_t>("choose", nullptr), 2);
    // With neither arguments nor a result type to decide, the call must fail rather than pick an
    // overload by chance.
    const JavaResult unsure = p.CallStatic("choose", nullptr);
    ASSERT_FALSE(unsure.ok);
    EXPECT_NE(unsure.error.find("ambiguous"), std::string::npos) << unsure.error;
}

TEST_F(JniJavaSideTest, AJavaExceptionIsAnErrorAndTheNextCallWorks) {
    const JavaClass p = Probe();
    const JavaResult thrown = p.CallStatic("fail", "video not ready");
    ASSERT_FALSE(thrown.ok);
    EXPECT_EQ(thrown.error, "java.lang.IllegalStateException: video not ready");
    const JavaResult bare = p.CallStatic("failWithoutMessage");
    // Without a message the error is the exception's class name alone, with no colon after it.
    EXPECT_EQ(bare.error, "java.lang.UnsupportedOperationException");
    // A pending Java exception makes most further JNI calls illegal, so this works only if the
    // failed calls above cleared theirs.
    EXPECT_EQ(p.CallStatic<int32_t>("twice", 2), 4);
    // A Java null dereference inside Java is an exception as well, not a crash of the game.
    const JavaObject made = p.CallStatic<JavaObject>("make", "x");
    // The JVM writes this text itself. It says "<parameter1>" when the class carries no local
    // variable names, so building Probe with full debug information would change the expected
    // string.
    EXPECT_EQ(made.Call("length", nullptr).error,
              "java.lang.NullPointerException: Cannot invoke \"String.length()\" because \"<parameter1>\" is null");
    EXPECT_EQ(made.Call<int32_t>("length", "ok"), 2);
}

TEST_F(JniJavaSideTest, MissingClassesMembersAndWrongArgumentsAreNamed) {
    // The calls run while the table is being filled, before the loop. Java reports
    // ExceptionInInitializerError only on the first use of a class whose initialiser fails and
    // NoClassDefFoundError afterwards, so Broken must not be used earlier in the same process.
    const struct {
        JavaResult result;
        const char* expected;
    } cases[] = {
        {JavaClass("org.erarunner.test.Missing", side).CallStatic("run"),
         "Java class org.erarunner.test.Missing not found"},
        {JavaClass("org.erarunner.test.Missing", side).GetStatic("field"),
         "Java class org.erarunner.test.Missing not found"},
        {JavaClass("org.erarunner.test.Broken", side).CallStatic("value"),
         "Java class org.erarunner.test.Broken not found (java.lang.ExceptionInInitializerError)"},
        {Probe().CallStatic("vanish"), "Java class org.erarunner.test.Probe has no public static method vanish"},
        {Probe().GetStatic("vanished"), "Java class org.erarunner.test.Probe has no public static field vanished"},
        {Probe().GetStatic("notStatic"), "Java class org.erarunner.test.Probe: field notStatic is not static"},
        {Probe().CallStatic("twice", "two"),
         "Java class org.erarunner.test.Probe has no static method twice(string); it has twice(int)"},
        {Probe().CallStatic("twice", 1, 2),
         "Java class org.erarunner.test.Probe has no static method twice(int, int); it has twice(int)"},
        {Probe().CallStatic("label"), "Java class org.erarunner.test.Probe: label is not a static method"},
        {Probe().CallStatic<JavaObject>("make", "x").Call("make", "y"),
         "Java class org.erarunner.test.Probe: make is a static method, not one of its objects"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.result.ok) << c.expected;
        EXPECT_EQ(c.result.error, c.expected);
    }
    // A result of another type than asked names both.
    const JavaValue one(1);
    // Built by hand because CallStatic<bool> returns only the value, while the error text is what
    // matters here.
    JavaCall asked;
    asked.kind = JavaCallKind::CallStatic;
    asked.className = kProbe;
    asked.member = "twice";
    // Passes a pointer and a count, so the argument is a named local that is still alive when the
    // call is made.
    asked.args = {&one, 1};
    asked.returns = JavaType::Boolean;
    const JavaResult wrong = detail::InvokeJava(side, asked);
    EXPECT_EQ(wrong.error, "returned int, expected boolean");
    // A JavaObject carries an id that the bridge gave out, so an unknown id can only be tried by
    // filling in the call directly.
    JavaCall call;
    call.kind = JavaCallKind::Call;
    call.className = kProbe;
    call.objectId = 999999;
    call.member = "label";
    EXPECT_EQ(side->Invoke(call).error, "no Java object #999999");
}

TEST_F(JniJavaSideTest, JavaRepliesArriveOnTheMainThreadInOrder) {
    // Replies find their target by object name and handler name, so the object has to be called
    // "Probe" and the handler "Got" to match the calls below.
    ReplyRecorder* recorder = eng->World().CreateObject("Probe")->AddComponent<ReplyRecorder>();
    eng->Step(testing_support::kFrame);
    // Read after the step, so replies sent from here on are expected in frame + 1.
    const int64_t frame = CurrentTime().frameCount;
    const JavaClass p = Probe();
    ASSERT_TRUE(p.CallStatic("reply", "Probe", "Got", "first").ok);
    // Sends three replies from a Java thread. They are expected ahead of the reply sent after this
    // call, which holds only if the Java method does not return before its thread has sent them.
    ASSERT_TRUE(p.CallStatic("replyFromThread", "Probe", "Got", 3).ok);
    ASSERT_TRUE(p.CallStatic("reply", "Probe", "Got", "奖励").ok);
    EXPECT_TRUE(recorder->got.empty()) << "replies wait for the next frame";
    eng->Step(testing_support::kFrame);
    const std::string at = "@" + std::to_string(frame + 1);
    EXPECT_EQ(recorder->got,
              (std::vector<std::string>{"first" + at, "thread 0" + at, "thread 1" + at, "thread 2" + at, "奖励" + at}));
    EXPECT_TRUE(recorder->onMain);

    // A reply without a target is dropped with an error; a null text arrives as an empty one.
    LogCapture log;
    recorder->got.clear();
    ASSERT_TRUE(p.CallStatic("reply", nullptr, "Got", "lost").ok);
    ASSERT_TRUE(p.CallStatic("reply", "Probe", nullptr, "lost").ok);
    ASSERT_TRUE(p.CallStatic("reply", "Probe", "Got", nullptr).ok);
    eng->Step(testing_support::kFrame);
    // Only the reply with the null text gets through; its text is empty, which leaves "@" and the
    // frame number.
    EXPECT_EQ(recorder->got, (std::vector<std::string>{"@" + std::to_string(frame + 2)}));
    // One error each for the missing object name and the missing method name, and none for the
    // null text.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "without an object or method name"));
}

TEST(JvmRuntime, OnePerProcess) {
    JvmRuntime* started = Jvm();
    ASSERT_NE(started, nullptr);
    JvmRuntime& jvm = *started;
    std::string error;
    // The other class path is ignored and the running JVM comes back, so callers cannot add
    // classes by starting again.
    EXPECT_EQ(JvmRuntime::Start({"/elsewhere"}, {}, error), &jvm) << "a JVM cannot start twice";
    // Adopting the raw VM pointer finds the existing runtime instead of wrapping the same JVM a
    // second time.
    EXPECT_EQ(JvmRuntime::Adopt(jvm.RawVm()), &jvm);
    EXPECT_EQ(JvmRuntime::Running(), &jvm);
    EXPECT_FALSE(jvm.LibraryPath().empty());
}

TEST_F(JniJavaSideTest, CallsFromAnotherThreadAttachIt) {
    int32_t got = 0;
    std::string error;
    // A JNIEnv belongs to one thread, and this new thread has none until the bridge attaches it to
    // the JVM.
    std::thread worker([&] {
        const JavaResult r = Probe().CallStatic("twice", 21);
        // Uses -1 for a call that gave no int, which differs from the 0 that got starts with.
        got = r.value.TryGet<int32_t>() ? *r.value.TryGet<int32_t>() : -1;
        error = r.error;
    });
    // The join must come before the checks: it makes the worker's writes to got and error visible
    // here without a lock.
    worker.join();
    EXPECT_EQ(got, 42) << error;
}

TEST_F(JniJavaSideTest, ReferencesDoNotGrowOverManyCalls) {
    const JavaClass p = Probe();
    const JavaObject single = p.CallStatic<JavaObject>("same");
    // Six bridge calls that cover strings, objects, fields, a Java exception and a missing method,
    // so the failing paths are tested for leftover references as well.
    auto round = [&] {
        EXPECT_EQ(p.CallStatic<std::string>("echo", "text"), "text");
        EXPECT_EQ(p.CallStatic<JavaObject>("same").Handle().id, single.Handle().id);
        EXPECT_EQ(single.Call<std::string>("label"), "single");
        EXPECT_EQ(p.GetStatic<int32_t>("count"), 7);
        EXPECT_FALSE(p.CallStatic("fail", "again").ok);
        EXPECT_FALSE(p.CallStatic("vanish").ok);
    };
    // The first round lets the bridge take hold of the classes and objects it keeps; the counts
    // read after it are the level that later rounds must not exceed.
    round();
    const size_t classes = side->HeldClassCount();
    const size_t objects = side->HeldObjectCount();

    // Every local reference a call makes goes with its frame: were one left behind, the calls'
    // references would pile up in this thread's frame and -Xcheck:jni would warn of it.
    std::string error;
    JNIEnv* env = jni::EnvForThisThread(*Jvm(), error);
    ASSERT_NE(env, nullptr) << error;
    // Opens a frame with room for 16 local references, small enough that even one reference left
    // behind per round would soon overrun it. Zero means success.
    ASSERT_EQ(env->PushLocalFrame(16), 0);
    // The JNI checks print to the console instead of failing a call, so the output has to be
    // caught and searched.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const LogCapture quiet;  // the failing calls are logged
    // 10000 / 6 is 1666 rounds, or 9996 calls at six a round.
    for (int i = 0; i < 10000 / 6; ++i) round();
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    // Must match the PushLocalFrame above; null says that no reference is to be carried out of the
    // frame.
    env->PopLocalFrame(nullptr);
    EXPECT_EQ(out.find("JNI local refs"), std::string::npos) << out.substr(0, 2000);
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out.substr(0, 2000);
    EXPECT_EQ(side->HeldClassCount(), classes);
    EXPECT_EQ(side->HeldObjectCount(), objects);
}

TEST_F(JniJavaSideTest, TheVibrationPluginRoundTrip) {
    const JavaClass plugin("com.erarunner.vibrator.VibratorActivity", side);
    const JavaObject vibrator = plugin.CallStatic<JavaObject>("getInstance", "Main");
    ASSERT_FALSE(vibrator.IsNull());
    EXPECT_EQ(vibrator.ClassName(), "com.erarunner.vibrator.VibratorActivity");
    // The counter is static in Java and outlives a single test, so the check is for one more than
    // before, not for a fixed number.
    const int64_t before = plugin.CallStatic<int64_t>("pulseCount");
    // The duration is passed as an int64_t so that it reaches Java as a long, while the plain 5
    // goes as an int; the argument types take part in finding the method.
    const JavaResult pulse = vibrator.Call("StartShock", int64_t{60}, 5);
    ASSERT_TRUE(pulse.ok) << pulse.error;
    EXPECT_EQ(plugin.CallStatic<int64_t>("pulseCount"), before + 1);
    const JavaObject haptics = plugin.CallStatic<JavaObject>("haptics");
    // Reads back what the Java side recorded, showing that 60 and 5 arrived in the right order and
    // unchanged.
    EXPECT_EQ(haptics.Call<int64_t>("lastMilliseconds"), 60);
    EXPECT_EQ(haptics.Call<int32_t>("lastAmplitude"), 5);
    // Asking for the instance again must give the same id, so the plugin stays one object for the
    // bridge.
    EXPECT_EQ(plugin.CallStatic<JavaObject>("getInstance", "Main").Handle().id, vibrator.Handle().id);
}
