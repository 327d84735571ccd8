#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/bridge/JavaSide.h"

namespace engine {

// A call as the recording side keeps it: its own copies of the names and the arguments.
struct RecordedJavaCall {
    JavaCallKind kind = JavaCallKind::Call;
    std::string className;
    uint64_t objectId = 0;
    std::string member;
    std::vector<JavaValue> args;
    std::optional<JavaType> returns;

    RecordedJavaCall() = default;
    explicit RecordedJavaCall(const JavaCall& call)
        : kind(call.kind),
          className(call.className),
          objectId(call.objectId),
          member(call.member),
          args(call.args.begin(), call.args.end()),
          returns(call.returns) {}
    // The call again, over this record's storage.
    JavaCall View() const { return {kind, className, objectId, member, args, returns}; }
    std::string Describe() const { return View().Describe(); }
};

// A scriptable Java side that records every call: tests and headless runs without the SDK
// simulation use it. Handlers are keyed by class and member; calls on an object are answered
// by the handlers of its class. Anything without a handler is answered with an error, as the
// real runtime answers an unknown method.
class RecordingJavaSide : public JavaSide {
public:
    using Handler = std::function<JavaResult(const JavaCall&)>;

    void On(const std::string& className, const std::string& member, Handler handler);
    // Shorthand: the member answers with this value (use Ok() for methods without a result).
    void Returns(const std::string& className, const std::string& member, JavaValue value);
    // A new object of the class, for handlers to hand out.
    JavaObjectRef NewObject(const std::string& className);
    // The static field answers with the object.
    void SetStaticObject(const std::string& className, const std::string& field, JavaObjectRef object);

    JavaResult Invoke(const JavaCall& call) override;

    std::vector<RecordedJavaCall> Calls() const;
    // The calls of one member (on any class or object), in order.
    std::vector<RecordedJavaCall> CallsOf(std::string_view member) const;
    size_t Count(std::string_view member) const;
    void ClearCalls();

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    std::map<uint64_t, std::string> objects_;  // id -> class
    uint64_t nextId_ = 1;
    std::vector<RecordedJavaCall> calls_;
};

}  // namespace engine
