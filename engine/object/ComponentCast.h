#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/object/Component.h"

namespace engine {

// dynamic_cast<T*>(component) for the per-frame look-ups (GetComponent and the walks over an
// object's components), with the answer for each concrete class remembered: a dynamic_cast
// that fails walks the class tree comparing type names, and most look-ups fail (the object's
// other components). Remembered per calling thread, for a few classes per T.
template <class T>
T* ComponentCast(Component* component) {
    if (!component) return nullptr;
    struct Slot {
        const std::type_info* type = nullptr;
        bool isT = false;
    };
    // 16 sets of two, the newest answer first; a type's set from a multiplicative hash of
    // its type_info address.
    static thread_local std::array<Slot, 32> slots{};
    const std::type_info* type = &typeid(*component);
    const auto set =
        static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 60) * 2;
    Slot* first = &slots[set];
    bool isT;
    if (first->type == type) {
        isT = first->isT;
    } else if (first[1].type == type) {
        isT = first[1].isT;
    } else {
        isT = dynamic_cast<T*>(component) != nullptr;
        first[1] = *first;
        *first = {type, isT};
    }
    if (!isT) return nullptr;
    // A component class derives from Component once and not virtually: the down cast is exact.
    if constexpr (std::is_base_of_v<Component, std::remove_cv_t<T>>) return static_cast<T*>(component);
    else return dynamic_cast<T*>(component);  // an interface beside Component
}

template <class T>
const T* ComponentCast(const Component* component) {
    return ComponentCast<T>(const_cast<Component*>(component));
}

}  // namespace engine
