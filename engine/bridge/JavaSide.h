#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/bridge/JavaValue.h"
#include "engine/bridge/NativeReplyQueue.h"

namespace engine {

// A Java object as the bridge sees it: an id the Java side gave it and its class.
struct JavaObjectRef {
    uint64_t id = 0;  // 0: null
    std::string className;
    bool IsNull() const { return id == 0; }
    bool operator==(const JavaObjectRef&) const = default;
};

enum class JavaCallKind { CallStatic, GetStatic, Call };

// One call across the bridge. It owns nothing: the names and the arguments are the caller's
// (a class's or object's own name, a method name in static storage, arguments in a small array
// on the caller's stack), so a call such as a vibration pulse builds nothing on the heap. They
// are valid during Invoke only; a Java side that keeps a call copies what it keeps.
struct JavaCall {
    JavaCallKind kind = JavaCallKind::Call;
    std::string_view className;  // the class; for Call, the object's class
    uint64_t objectId = 0;       // Call only
    std::string_view member;     // method or static field
    std::span<const JavaValue> args;
    std::optional<JavaType> returns;  // the result type a typed call asks for; none: any or none

    // "com.x.Player.currentActivity", "com.x.Activity#1.showState(\"incentive_ad_2\")"
    std::string Describe() const;
};

// What a call gave back: a value or an object, or an error.
struct JavaResult {
    bool ok = false;
    std::string error;
    JavaValue value;
    JavaObjectRef object;  // set when the result is a Java object

    static JavaResult Ok(JavaValue v = {}) {
        JavaResult r;
        r.ok = true;
        r.value = std::move(v);
        return r;
    }
    static JavaResult OfObject(JavaObjectRef o) {
        JavaResult r;
        r.ok = true;
        r.object = std::move(o);
        return r;
    }
    static JavaResult Error(std::string message) {
        JavaResult r;
        r.error = std::move(message);
        return r;
    }
    JavaType Type() const { return object.IsNull() ? value.Type() : JavaType::Object; }
};

// Whoever answers the bridge's calls: the Android runtime, a desktop simulation of the
// publisher SDK, or a recording double in tests. Calls are synchronous on the caller's thread;
// an unknown class, object, method or field is answered with an error result, never a crash.
class JavaSide {
public:
    JavaSide() = default;
    virtual ~JavaSide() = default;
    JavaSide(const JavaSide&) = delete;
    JavaSide& operator=(const JavaSide&) = delete;

    virtual JavaResult Invoke(const JavaCall& call) = 0;

    // A native reply to a scene object by name, safe from any thread. The bridge system
    // delivers it on the main thread at the next frame.
    void SendMessage(std::string objectName, std::string methodName, std::string text) {
        replies_.Push({std::move(objectName), std::move(methodName), std::move(text)});
    }
    NativeReplyQueue& Replies() { return replies_; }

private:
    NativeReplyQueue replies_;
};

}  // namespace engine
