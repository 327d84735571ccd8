#pragma once
#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Extend::Event {

template <class... Args>
class Callback;
class AnyCallback;

// Everything a callback knows about its method apart from the single call: its name and how
// to print its target (both only for diagnostics), the argument shape, and how to call a run
// of listeners bound to it. There is one per bound method, so its address is the method's
// identity.
struct MethodInfo {
    std::string_view name;
    std::string (*describeTarget)(const void* target);
    const std::type_info* shape;  // typeid(Callback<Args...>) of the callback kind
    // Calls entries[index] and then, going down the live list, every next entry bound to this
    // method, with the arguments of `arguments` (a std::tuple<const Args&...>); returns one
    // more than the index of the first entry it left for the caller (0: none left). Only for
    // a caller that has checked the shape.
    std::size_t (*callRun)(const std::vector<AnyCallback>& entries, std::size_t index, const void* arguments);
};

namespace detail {

// The text of the single template argument in __PRETTY_FUNCTION__:
// "... [with auto M = &Foo::Bar; ...]" (g++) or "... [M = &Foo::Bar]" (clang).
constexpr std::string_view TemplateArgumentText(std::string_view pretty) {
    const std::size_t open = pretty.find('[');
    if (open == std::string_view::npos) return pretty;
    const std::size_t equals = pretty.find(" = ", open);
    if (equals == std::string_view::npos) return pretty;
    const std::size_t begin = equals + 3;
    std::size_t end = pretty.find("; ", begin);
    if (end == std::string_view::npos) end = pretty.rfind(']');
    if (end == std::string_view::npos || end < begin) return pretty.substr(begin);
    return pretty.substr(begin, end - begin);
}

// "&ns::Foo<a::B>::Bar" -> "Bar": the part after the last "::" outside template brackets.
constexpr std::string_view UnqualifiedName(std::string_view qualified) {
    if (!qualified.empty() && qualified.front() == '&') qualified.remove_prefix(1);
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i + 1 < qualified.size(); ++i) {
        const char c = qualified[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (depth == 0 && c == ':' && qualified[i + 1] == ':') start = i + 2;
    }
    return qualified.substr(start);
}

template <auto Function>
constexpr std::string_view FunctionName() {
    return UnqualifiedName(TemplateArgumentText(__PRETTY_FUNCTION__));
}

template <class T>
constexpr std::string_view TypeName() {
    return TemplateArgumentText(__PRETTY_FUNCTION__);
}

template <class T>
concept HasToStringMember = requires(const T& t) {
    { t.ToString() } -> std::convertible_to<std::string>;
};

template <class T>
concept HasToStringFunction = requires(const T& t) {
    { ToString(t) } -> std::convertible_to<std::string>;
};

// The text form of a target: its own ToString() (engine components give
// "<object name> (<TypeName>)"), else a ToString(obj) found next to its type,
// else the type's name.
template <class T>
std::string DescribeTarget(const void* target) {
    const T& object = *static_cast<const T*>(target);
    if constexpr (HasToStringMember<T>) return std::string(object.ToString());
    else if constexpr (HasToStringFunction<T>) return std::string(ToString(object));
    else return std::string(TypeName<T>());
}

inline std::string DescribeNoTarget(const void*) { return {}; }

template <class F>
struct MethodTraits;

template <class C, class... A>
struct MethodTraits<void (C::*)(A...)> {
    using Class = C;
    using CallbackType = Callback<std::remove_cvref_t<A>...>;
};
template <class C, class... A>
struct MethodTraits<void (C::*)(A...) noexcept> : MethodTraits<void (C::*)(A...)> {};
template <class C, class... A>
struct MethodTraits<void (C::*)(A...) const> {
    using Class = const C;
    using CallbackType = Callback<std::remove_cvref_t<A>...>;
};
template <class C, class... A>
struct MethodTraits<void (C::*)(A...) const noexcept> : MethodTraits<void (C::*)(A...) const> {};
template <class... A>
struct MethodTraits<void (*)(A...)> {
    using Class = void;
    using CallbackType = Callback<std::remove_cvref_t<A>...>;
};
template <class... A>
struct MethodTraits<void (*)(A...) noexcept> : MethodTraits<void (*)(A...)> {};

struct CallbackFactory;

template <auto Method, class Class, class... Args>
void InvokeMember(void* target, const Args&... args) {
    (static_cast<Class*>(target)->*Method)(args...);
}

template <auto Function, class... Args>
void InvokeFunction(void*, const Args&... args) {
    Function(args...);
}

}  // namespace detail

// A callback with its argument types erased: (target object, method) plus the
// call thunk. Trivially copyable and three pointers wide, so keeping, copying
// and calling one never allocates. Two callbacks are equal when they are bound
// to the same target and the same method, however they were built.
class AnyCallback {
public:
    AnyCallback() = default;

    explicit operator bool() const { return method_ != nullptr; }
    bool operator==(const AnyCallback& other) const { return target_ == other.target_ && method_ == other.method_; }

    const void* Target() const { return target_; }
    std::string TargetText() const { return method_ ? method_->describeTarget(target_) : std::string(); }
    std::string_view MethodName() const { return method_ ? method_->name : std::string_view(); }

    // Whether this callback takes exactly the arguments (A...).
    template <class... A>
    bool Accepts() const {
        // The same type_info object in the usual case; names compared only across libraries.
        const std::type_info& wanted = typeid(Callback<A...>);
        return method_ && (method_->shape == &wanted || *method_->shape == wanted);
    }
    // Calls the callback if it takes exactly (A...); false when the shape differs.
    template <class... A>
    bool TryInvoke(const A&... args) const;
    // Calls the callback as one taking (A...): for a caller that has checked Accepts<A...>()
    // or the shape (a list of callbacks all of one shape). Target and call are read before
    // the call, so the callback may outlive this object.
    template <class... A>
    void InvokeUnchecked(const A&... args) const;
    // Calls this callback and the run of entries below it bound to the same method (see
    // MethodInfo::callRun); this callback is entries[index] and takes exactly (A...).
    template <class... A>
    std::size_t InvokeRunUnchecked(const std::vector<AnyCallback>& entries, std::size_t index, const A&... args) const {
        const std::tuple<const A&...> arguments(args...);
        return method_->callRun(entries, index, &arguments);
    }
    const MethodInfo* Method() const { return method_; }
    // typeid(Callback<Args...>) of the callback kind; null for "none".
    const std::type_info* Shape() const { return method_ ? method_->shape : nullptr; }

protected:
    using ErasedInvoker = void (*)();
    AnyCallback(void* target, const MethodInfo* method, ErasedInvoker invoke)
        : target_(target), method_(method), invoke_(invoke) {}

    void* target_ = nullptr;
    const MethodInfo* method_ = nullptr;
    ErasedInvoker invoke_ = nullptr;
};

// A callback taking (Args...) by const reference. The empty (default) callback
// is "none": calling it does nothing. Build one with MakeCallback.
template <class... Args>
class Callback : public AnyCallback {
    static_assert(sizeof...(Args) <= 5, "callbacks take at most five arguments");
    static_assert((std::is_same_v<Args, std::remove_cvref_t<Args>> && ...),
                  "callback argument types are plain value types");

public:
    using Invoker = void (*)(void* target, const Args&... args);

    Callback() = default;

    void operator()(const Args&... args) const {
        if (invoke_) reinterpret_cast<Invoker>(invoke_)(target_, args...);
    }

private:
    Callback(void* target, const MethodInfo* method, Invoker invoke)
        : AnyCallback(target, method, reinterpret_cast<ErasedInvoker>(invoke)) {}

    friend struct detail::CallbackFactory;
};

namespace detail {

// The run walk of MethodInfo::callRun: one shape check and one indirect call for many
// objects of one kind listening to a message, the method called directly for each. The list
// is re-read after every call, as a delivery must (a listener may remove itself or later
// ones, or add listeners behind).
template <class Call>
std::size_t CallRun(const std::vector<AnyCallback>& entries, std::size_t index, Call call) {
    const MethodInfo* const method = entries[index].Method();
    // "Still in the list" as a pointer compare: cheaper than entries.size() (a division).
    const auto listed = [&](std::size_t i) { return entries.data() + i < std::to_address(entries.end()); };
    for (;;) {
        call(const_cast<void*>(entries[index].Target()));
        do {
            if (index == 0) return 0;
            --index;
        } while (!listed(index));
        if (entries[index].Method() != method) return index + 1;
    }
}

template <auto Method, class Class, class... Args>
std::size_t CallMemberRun(const std::vector<AnyCallback>& entries, std::size_t index, const void* arguments) {
    const auto& args = *static_cast<const std::tuple<const Args&...>*>(arguments);
    return CallRun(entries, index, [&](void* target) {
        std::apply([&](const Args&... a) { (static_cast<Class*>(target)->*Method)(a...); }, args);
    });
}

template <auto Function, class... Args>
std::size_t CallFunctionRun(const std::vector<AnyCallback>& entries, std::size_t index, const void* arguments) {
    const auto& args = *static_cast<const std::tuple<const Args&...>*>(arguments);
    return CallRun(entries, index, [&](void*) { std::apply([&](const Args&... a) { Function(a...); }, args); });
}

template <class Traits, auto Method, class... A>
constexpr auto RunCallerOf(Callback<A...>*) {
    if constexpr (std::is_void_v<typename Traits::Class>) return &CallFunctionRun<Method, A...>;
    else return &CallMemberRun<Method, typename Traits::Class, A...>;
}

template <auto Method>
struct MethodDescriptor {
    using Traits = MethodTraits<decltype(Method)>;
    static std::string Describe(const void* target) {
        if constexpr (std::is_void_v<typename Traits::Class>) return DescribeNoTarget(target);
        else return DescribeTarget<std::remove_const_t<typename Traits::Class>>(target);
    }
    static constexpr MethodInfo info{FunctionName<Method>(), &Describe, &typeid(typename Traits::CallbackType),
                                     RunCallerOf<Traits, Method>(static_cast<typename Traits::CallbackType*>(nullptr))};
};

}  // namespace detail

template <class... A>
void AnyCallback::InvokeUnchecked(const A&... args) const {
    reinterpret_cast<typename Callback<A...>::Invoker>(invoke_)(target_, args...);
}

template <class... A>
bool AnyCallback::TryInvoke(const A&... args) const {
    if (!Accepts<A...>()) return false;
    InvokeUnchecked<A...>(args...);
    return true;
}

namespace detail {
struct CallbackFactory {
    template <auto Method, class Class, class... Args>
    static Callback<Args...> Member(Callback<Args...>*, Class* target) {
        void* erased = const_cast<void*>(static_cast<const void*>(target));
        return Callback<Args...>(erased, &MethodDescriptor<Method>::info, &InvokeMember<Method, Class, Args...>);
    }
    template <auto Function, class... Args>
    static Callback<Args...> Free(Callback<Args...>*) {
        return Callback<Args...>(nullptr, &MethodDescriptor<Function>::info, &InvokeFunction<Function, Args...>);
    }
};
}  // namespace detail

// Binds a member function to an object: MakeCallback<&CoinUI::OnCoinChange>(this).
// A null target gives the empty callback.
template <auto Method, class C>
typename detail::MethodTraits<decltype(Method)>::CallbackType MakeCallback(C* target) {
    static_assert(std::is_member_function_pointer_v<decltype(Method)>, "bind a member function to a target");
    using Traits = detail::MethodTraits<decltype(Method)>;
    using Class = typename Traits::Class;
    using Result = typename Traits::CallbackType;
    static_assert(std::is_convertible_v<C*, Class*>, "the target must be an object of the method's class");
    if (target == nullptr) return Result();
    // Keep the pointer to the method's own class so that the same object reached
    // through different pointer types still compares equal.
    Class* self = target;
    return detail::CallbackFactory::Member<Method, Class>(static_cast<Result*>(nullptr), self);
}

// Wraps a free (or static member) function: MakeCallback<&OnQuit>().
template <auto Function>
typename detail::MethodTraits<decltype(Function)>::CallbackType MakeCallback() {
    static_assert(std::is_pointer_v<decltype(Function)>, "pass a function; bind member functions with a target");
    using Result = typename detail::MethodTraits<decltype(Function)>::CallbackType;
    return detail::CallbackFactory::Free<Function>(static_cast<Result*>(nullptr));
}

}  // namespace Extend::Event
