/*
 * Carries instance and static calls to the Java side through InvokeJava, which turns a missing
 * side, an exception or a wrongly typed result into a logged error result. JavaObject and
 * JavaClass only fill in a JavaCall and choose the side; the call borrows their names and
 * arguments, so it must not outlive them.
 */
#include <exception>

#include "engine/Engine.h"
#include "engine/bridge/BridgeSystem.h"
#include "engine/bridge/JavaClass.h"
#include "engine/bridge/JavaObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {

JavaResult InvokeJava(const std::shared_ptr<JavaSide>& side, const JavaCall& call) {
    JavaResult r;
    if (!side) {
        r = JavaResult::Error("no Java side is attached to the bridge");
    } else {
        try {
            r = side->Invoke(call);
        } catch (const std::exception& e) {
            r = JavaResult::Error(std::string("the Java side threw: ") + e.what());
        } catch (...) {
            r = JavaResult::Error("the Java side threw");
        }
        // Types must match exactly: a long returned where an int was asked for fails, as nothing
        // is converted. Untyped calls skip this check.
        if (r.ok && call.returns && r.Type() != *call.returns) {
            // A Java null is a valid string or object result.
            const bool nullAllowed =
                r.Type() == JavaType::Null && (*call.returns == JavaType::String || *call.returns == JavaType::Object);
            if (!nullAllowed)
                r = JavaResult::Error(std::string("returned ") + JavaTypeName(r.Type()) + ", expected " +
                                      JavaTypeName(*call.returns));
        }
        // Gives every failure a text, so callers can show r.error without testing it for empty.
        if (!r.ok && r.error.empty()) r.error = "failed without a reason";
    }
    if (!r.ok) Log::Error("java", "Java call " + call.Describe() + " failed: " + r.error);
    return r;
}

}  // namespace detail

JavaResult JavaObject::Invoke(std::string_view method, std::span<const JavaValue> args,
                              std::optional<JavaType> returns) const {
    JavaCall call;
    call.kind = JavaCallKind::Call;
    call.className = ref_.className;
    call.objectId = ref_.id;
    call.member = method;
    call.args = args;
    call.returns = returns;
    // Logged here because this path returns before InvokeJava, which logs the other failures.
    if (ref_.IsNull()) {
        const JavaResult r = JavaResult::Error("the object is null");
        Log::Error("java", "Java call " + call.Describe() + " failed: " + r.error);
        return r;
    }
    // If the side is already gone, lock gives null and the call fails with an error result.
    return detail::InvokeJava(side_.lock(), call);
}

std::shared_ptr<JavaSide> JavaClass::Side() const {
    // A side given explicitly but since destroyed yields null; it does not fall back to the
    // engine's bridge.
    if (explicitSide_) return side_.lock();
    Engine* e = Engine::TryCurrent();
    return e ? EnsureBridge(*e).Side() : nullptr;
}

JavaResult JavaClass::Invoke(JavaCallKind kind, std::string_view member, std::span<const JavaValue> args,
                             std::optional<JavaType> returns) const {
    JavaCall call;
    call.kind = kind;
    call.className = name_;
    call.member = member;
    call.args = args;
    call.returns = returns;
    return detail::InvokeJava(Side(), call);
}

}  // namespace engine
