/*
 * Calls the desktop vibration plugin through JavaClass and JavaObject, with no engine or bridge
 * system in between. The static getInstance yields an object handle, calls on that object are
 * matched by name and argument types, and the plugin's counters show which ones took effect.
 */
#include "app/desktop/VibratorPlugin.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/bridge/JavaClass.h"
#include "engine/bridge/JavaObject.h"
#include "engine/core/Log.h"

namespace {

// The plugin answers for the class name it is built with, so the name can be any as long as cls
// uses the same one.
constexpr const char* kClass = "com.example.Vibrate";

class VibratorPluginTest : public ::testing::Test {
protected:
    // Declared before cls, whose initializer uses it.
    std::shared_ptr<app::VibratorPlugin> plugin = std::make_shared<app::VibratorPlugin>(kClass);
    engine::JavaClass cls{kClass, plugin};
    engine::LogCapture log;  // the failing calls below log their errors
};

TEST_F(VibratorPluginTest, CountsPulsesOfItsInstance) {
    const engine::JavaObject first = cls.CallStatic<engine::JavaObject>("getInstance", "Main");
    const engine::JavaObject second = cls.CallStatic<engine::JavaObject>("getInstance", "Other");
    ASSERT_FALSE(first.IsNull());
    // The argument to getInstance does not select an instance, though each call is counted.
    EXPECT_EQ(first.Handle(), second.Handle());  // one instance
    EXPECT_EQ(plugin->InstanceCalls(), 2u);
    EXPECT_EQ(plugin->PulseCount(), 0u);

    // The explicit integer types matter, as they choose the Java signature: long for the duration,
    // int for the amplitude.
    EXPECT_TRUE(first.Call("StartShock", int64_t{60}, int32_t{5}).ok);
    EXPECT_TRUE(first.Call("StartShock", int64_t{120}, int32_t{2}).ok);
    EXPECT_EQ(plugin->PulseCount(), 2u);
    EXPECT_EQ(plugin->LastPulseMilliseconds(), 120);
    EXPECT_EQ(plugin->LastPulseAmplitude(), 2);
}

TEST_F(VibratorPluginTest, AnswersWrongCallsWithErrors) {
    const engine::JavaObject vibrator = cls.CallStatic<engine::JavaObject>("getInstance", "Main");
    // Java has no int/long conversion across the bridge: the signature must match.
    EXPECT_FALSE(vibrator.Call("StartShock", int32_t{60}, int32_t{5}).ok);
    EXPECT_FALSE(vibrator.Call("StartShock", int64_t{60}).ok);
    EXPECT_FALSE(vibrator.Call("Vibrate", int64_t{60}).ok);
    EXPECT_FALSE(cls.CallStatic("getInstance").ok);
    EXPECT_FALSE(engine::JavaClass("com.example.Other", plugin).CallStatic("getInstance", "Main").ok);
    // Refused calls must leave the counters alone.
    EXPECT_EQ(plugin->PulseCount(), 0u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "expected StartShock(long, int)"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no such method"));
}

}  // namespace
