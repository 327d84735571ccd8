/*
 * Answers Java calls from a table of scripted handlers and logs each one as it arrives. On fills
 * the table, and Returns and SetStaticObject go through it; Invoke records the call, works out the
 * class (through the object's id for an instance call), then finds and runs the handler. One mutex
 * guards the table, the objects and the log, so the queries hand out copies.
 */
#include "engine/bridge/RecordingJavaSide.h"

#include <algorithm>

namespace engine {

void RecordingJavaSide::On(const std::string& className, const std::string& member, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[{className, member}] = std::move(handler);
}

void RecordingJavaSide::Returns(const std::string& className, const std::string& member, JavaValue value) {
    // On takes the lock itself and the mutex is not recursive, so this method must not lock.
    On(className, member, [value = std::move(value)](const JavaCall&) { return JavaResult::Ok(value); });
}

JavaObjectRef RecordingJavaSide::NewObject(const std::string& className) {
    std::lock_guard lock(mutex_);
    // Ids count up from 1, so the default objectId of 0 finds no object.
    const uint64_t id = nextId_++;
    objects_[id] = className;
    return {id, className};
}

void RecordingJavaSide::SetStaticObject(const std::string& className, const std::string& field, JavaObjectRef object) {
    On(className, field, [object = std::move(object)](const JavaCall&) { return JavaResult::OfObject(object); });
}

JavaResult RecordingJavaSide::Invoke(const JavaCall& call) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the lookups, so a call that ends in an error still shows up in Calls and
        // Count.
        calls_.emplace_back(call);
        std::string className(call.className);
        if (call.kind == JavaCallKind::Call) {
            const auto obj = objects_.find(call.objectId);
            if (obj == objects_.end()) return JavaResult::Error("no Java object #" + std::to_string(call.objectId));
            className = obj->second;
        }
        const auto it = handlers_.find({className, std::string(call.member)});
        if (it == handlers_.end()) {
            const char* what = call.kind == JavaCallKind::GetStatic ? "static field '" : "method '";
            return JavaResult::Error(std::string("no ") + what + std::string(call.member) + "' in class " + className);
        }
        // A copy, so it stays valid if On replaces the entry while it runs.
        handler = it->second;
    }
    // Outside the lock: a handler may call back into the side (SendMessage, NewObject).
    return handler(call);
}

std::vector<RecordedJavaCall> RecordingJavaSide::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<RecordedJavaCall> RecordingJavaSide::CallsOf(std::string_view member) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedJavaCall> out;
    for (const RecordedJavaCall& c : calls_)
        if (c.member == member) out.push_back(c);
    return out;
}

size_t RecordingJavaSide::Count(std::string_view member) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const RecordedJavaCall& c) { return c.member == member; }));
}

void RecordingJavaSide::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace engine
