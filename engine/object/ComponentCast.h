#pragma once
#include <array>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/object/Component.h"

namespace engine {

// dynamic_cast<T*>(component) for the per-frame look-ups (GetComponent and the walks over an
// object's components), with the answer for each concrete class remembered: a dynamic_cast
// that fails walks the class tree comparing type names, and most look-ups fail (the object's
// other components). Remembered per calling thread, in a few slots per T.
template <class T>
T* ComponentCast(Component* component) {
    if (!component) return nullptr;
    struct Slot {
        const std::type_info* type = nullptr;
        bool isT = false;
    };
    static thread_local std::array<Slot, 16> slots{};
    const std::type_info* type = &typeid(*component);
    Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(type) >> 4) % slots.size()];
    if (slot.type != type) {
        const bool isT = dynamic_cast<T*>(component) != nullptr;
        slot = {type, isT};
        if (!isT) return nullptr;
    } else if (!slot.isT) {
        return nullptr;
    }
    // A component class derives from Component once and not virtually: the down cast is exact.
    if constexpr (std::is_base_of_v<Component, std::remove_cv_t<T>>) return static_cast<T*>(component);
    else return dynamic_cast<T*>(component);  // an interface beside Component
}

template <class T>
const T* ComponentCast(const Component* component) {
    return ComponentCast<T>(const_cast<Component*>(component));
}

}  // namespace engine
