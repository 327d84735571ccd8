#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
// Shared by an object and every weak reference to it; cleared when the object is destroyed.
struct Handle {
    Object* target = nullptr;
};
}  // namespace detail

// Base of scene objects and components: an instance id (creation order, used
// wherever an order must not depend on pointer values) and a handle that weak
// references watch.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return id_; }
    // True once Destroy was asked for (the object still exists until the end of the frame).
    bool IsDestroying() const { return destroying_; }
    const std::shared_ptr<detail::Handle>& WeakHandle() const { return handle_; }

protected:
    void MarkDestroying() { destroying_ = true; }

private:
    friend class World;
    uint64_t id_;
    bool destroying_ = false;
    std::shared_ptr<detail::Handle> handle_;
};

// A weak reference: reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit on purpose, like a pointer
        if (target) handle_ = static_cast<const Object*>(target)->WeakHandle();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        if (!handle_ || !handle_->target) return nullptr;
        if constexpr (std::is_same_v<T, Object>) return handle_->target;
        else return static_cast<T*>(handle_->target);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Alive and not waiting for destruction at the end of the frame.
    bool IsAlive() const {
        T* t = Get();
        return t && !static_cast<const Object*>(t)->IsDestroying();
    }
    void Reset() { handle_.reset(); }

    // Two references are equal when they were made from the same object (even after it is gone).
    bool operator==(const Ref& other) const { return handle_ == other.handle_; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    std::shared_ptr<detail::Handle> handle_;
};

}  // namespace engine
