#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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
JavaResult InvokeJava(const std::shared_ptr<JavaSide>& side, JavaCall call);

template <class... A>
std::vector<JavaValue> JavaArgs(A&&... args) {
    std::vector<JavaValue> out;
    out.reserve(sizeof...(A));
    (out.emplace_back(std::forward<A>(args)), ...);
    return out;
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
    JavaResult Call(const std::string& method, A&&... args) const {
        return Invoke(method, detail::JavaArgs(std::forward<A>(args)...), std::nullopt);
    }
    // The typed result, or T{} (an error logged) when the call failed.
    template <class T, class... A>
    T Call(const std::string& method, A&&... args) const {
        return Extract<T>(Invoke(method, detail::JavaArgs(std::forward<A>(args)...), detail::JavaTypeOf<T>()));
    }

    // The whole result of a call that asks for a result type: a Java side needs the type to find
    // the method (JNI signatures include it), and a result of another type fails the call.
    template <class... A>
    JavaResult CallReturning(JavaType returns, const std::string& method, A&&... args) const {
        return Invoke(method, detail::JavaArgs(std::forward<A>(args)...), returns);
    }

    // Turns a result into T: its value, or T{} when it holds something else.
    template <class T>
    T Extract(const JavaResult& r) const;

private:
    JavaResult Invoke(const std::string& method, std::vector<JavaValue> args, std::optional<JavaType> returns) const;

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
