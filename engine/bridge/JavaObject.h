#pragma once
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/bridge/JavaSide.h"

namespace engine {

class JavaObject;

namespace detail {

template <class T>
constexpr JavaType JavaTypeOf() {
    if constexpr (std::is_same_v<T, bool>) return JavaType::Boolean;
    else if constexpr (std::is_same_v<T, int32_t>) return JavaType::Int;
    else if constexpr (std::is_same_v<T, int64_t>) return JavaType::Long;
    else if constexpr (std::is_same_v<T, float>) return JavaType::Float;
    else if constexpr (std::is_same_v<T, double>) return JavaType::Double;
    else if constexpr (std::is_same_v<T, std::string>) return JavaType::String;
    else if constexpr (std::is_same_v<T, JavaObject>) return JavaType::Object;
    else
        static_assert(sizeof(T) == 0,
                      "a Java result is bool, int32_t, int64_t, float, double, std::string or JavaObject");
}

// Makes the call; failures (no Java side, an error from it, a thrown exception, a result of
// another type than asked for) come back with ok false and are logged.
JavaResult InvokeJava(const std::shared_ptr<JavaSide>& side, const JavaCall& call);

// A call's arguments in an array of exactly their number, on the caller's stack: numbers and
// booleans cross without a heap allocation (a string argument still holds its own copy).
template <class... A>
std::array<JavaValue, sizeof...(A)> JavaArgs(A&&... args) {
    return {JavaValue(std::forward<A>(args))...};
}

}  // namespace detail

// A Java object reached over the bridge (the current activity, a plug-in instance). Calls on
// a null object fail with an error result instead of crashing.
//   JavaResult r = activity.Call("showRewardVideoAD", key);          // r.ok, r.error, r.value
//   bool ready = activity.Call<bool>("isReadyRewardVideo");           // false if the call failed
class JavaObject {
public:
    JavaObject() = default;
    JavaObject(std::weak_ptr<JavaSide> side, JavaObjectRef ref) : side_(std::move(side)), ref_(std::move(ref)) {}

    bool IsNull() const { return ref_.IsNull(); }
    const JavaObjectRef& Handle() const { return ref_; }
    const std::string& ClassName() const { return ref_.className; }

    template <int&... ExplicitArgumentBarrier, class... A>
    JavaResult Call(std::string_view method, A&&... args) const {
        const auto values = detail::JavaArgs(std::forward<A>(args)...);
        return Invoke(method, values, std::nullopt);
    }
    // The typed result, or T{} (an error logged) when the call failed.
    template <class T, class... A>
    T Call(std::string_view method, A&&... args) const {
        const auto values = detail::JavaArgs(std::forward<A>(args)...);
        return Extract<T>(Invoke(method, values, detail::JavaTypeOf<T>()));
    }

    // The whole result of a call that asks for a result type: a Java side needs the type to find
    // the method (JNI signatures include it), and a result of another type fails the call.
    template <class... A>
    JavaResult CallReturning(JavaType returns, std::string_view method, A&&... args) const {
        const auto values = detail::JavaArgs(std::forward<A>(args)...);
        return Invoke(method, values, returns);
    }

    // Turns a result into T: its value, or T{} when it holds something else.
    template <class T>
    T Extract(const JavaResult& r) const;

private:
    JavaResult Invoke(std::string_view method, std::span<const JavaValue> args, std::optional<JavaType> returns) const;

    std::weak_ptr<JavaSide> side_;
    JavaObjectRef ref_;
};

template <class T>
T JavaObject::Extract(const JavaResult& r) const {
    if constexpr (std::is_same_v<T, JavaObject>) {
        return r.ok ? JavaObject(side_, r.object) : JavaObject();
    } else {
        const T* v = r.ok ? r.value.TryGet<T>() : nullptr;
        return v ? *v : T{};
    }
}

}  // namespace engine
