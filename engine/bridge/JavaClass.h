#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/bridge/JavaObject.h"

namespace engine {

// A Java class reached over the bridge by name: static methods and static fields.
//   JavaClass player("org.erarunner.engine.GamePlayer");
//   JavaObject activity = player.GetStatic<JavaObject>("currentActivity");
//   JavaObject vibrator = JavaClass("com.x.Vibrate").CallStatic<JavaObject>("getInstance", "Main");
// Without an explicit Java side the class uses the running engine's bridge (BridgeSystem).
class JavaClass {
public:
    explicit JavaClass(std::string className) : name_(std::move(className)) {}
    JavaClass(std::string className, std::weak_ptr<JavaSide> side)
        : name_(std::move(className)), side_(std::move(side)), explicitSide_(true) {}

    const std::string& Name() const { return name_; }

    template <int&... ExplicitArgumentBarrier, class... A>
    JavaResult CallStatic(std::string_view method, A&&... args) const {
        const auto values = detail::JavaArgs(std::forward<A>(args)...);
        return Invoke(JavaCallKind::CallStatic, method, values, std::nullopt);
    }
    // The typed result, or T{} (an error logged) when the call failed.
    template <class T, class... A>
    T CallStatic(std::string_view method, A&&... args) const {
        const auto values = detail::JavaArgs(std::forward<A>(args)...);
        return Typed<T>(Invoke(JavaCallKind::CallStatic, method, values, detail::JavaTypeOf<T>()));
    }

    JavaResult GetStatic(std::string_view field) const {
        return Invoke(JavaCallKind::GetStatic, field, {}, std::nullopt);
    }
    template <class T>
    T GetStatic(std::string_view field) const {
        return Typed<T>(Invoke(JavaCallKind::GetStatic, field, {}, detail::JavaTypeOf<T>()));
    }

private:
    std::shared_ptr<JavaSide> Side() const;
    JavaResult Invoke(JavaCallKind kind, std::string_view member, std::span<const JavaValue> args,
                      std::optional<JavaType> returns) const;
    template <class T>
    T Typed(const JavaResult& r) const {
        return JavaObject(Side(), {}).Extract<T>(r);
    }

    std::string name_;
    std::weak_ptr<JavaSide> side_;
    bool explicitSide_ = false;
};

}  // namespace engine
