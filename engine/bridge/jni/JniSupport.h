#pragma once
// Private to engine/bridge/jni (and its tests): the only header that includes jni.h.
#include <jni.h>

#include <string>
#include <string_view>

#include "engine/bridge/JavaSide.h"
#include "engine/bridge/jni/JvmRuntime.h"

namespace engine::jni {

inline JavaVM* Vm(const JvmRuntime& runtime) { return static_cast<JavaVM*>(runtime.RawVm()); }

// The calling thread's environment, attaching the thread (as a daemon, detached again when
// the thread ends) when it has none yet. Null with `error` set when attaching fails.
JNIEnv* EnvForThisThread(const JvmRuntime& runtime, std::string& error);

// Java strings from and to the game's UTF-8 (through UTF-16, so characters outside the basic
// plane cross intact, which JNI's modified UTF-8 would not do). Invalid UTF-8 becomes U+FFFD.
jstring NewJavaString(JNIEnv* env, std::string_view utf8);
std::string ToUtf8(JNIEnv* env, jstring text);

// Takes a pending exception out of the JVM: "<java class>: <message>" (the class alone when
// there is no message). Empty when none is pending.
std::string TakeException(JNIEnv* env);

// The side that receives what Java sends through GamePlayer.sendMessage; null: none (replies
// are dropped with a warning). Clearing names the side, so a newer side is left in place.
void SetReplyTarget(JavaSide* side);
void ClearReplyTarget(JavaSide* side);

// Every call runs in a local frame of its own, so no local reference outlives it.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity) : env_(env), ok_(env->PushLocalFrame(capacity) == 0) {}
    ~LocalFrame() {
        if (ok_) env_->PopLocalFrame(nullptr);
    }
    bool Ok() const { return ok_; }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
    bool ok_;
};

}  // namespace engine::jni
