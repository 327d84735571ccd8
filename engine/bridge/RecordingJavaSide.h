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

    std::vector<JavaCall> Calls() const;
    // The calls of one member (on any class or object), in order.
    std::vector<JavaCall> CallsOf(std::string_view member) const;
    size_t Count(std::string_view member) const;
    void ClearCalls();

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    std::map<uint64_t, std::string> objects_;  // id -> class
    uint64_t nextId_ = 1;
    std::vector<JavaCall> calls_;
};

}  // namespace engine
