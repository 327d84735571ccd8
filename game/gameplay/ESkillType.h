#pragma once
#include <cstdint>
#include <string_view>

// The timed skills the runner can pick up.
enum class ESkillType : int32_t {
    none = 0,
    Speed = 1,             // forward target speed set to the item's speed
    Magnet = 2,            // coins near the runner fly to it
    Invincible = 3,        // the runner's colliders become trigger-only
    AcceleratedSpeed = 4,  // forward target speed raised by the item's speed
};

// The enumerator's name ("Speed"); "none" for values outside the list.
constexpr std::string_view SkillTypeName(ESkillType type) {
    switch (type) {
        case ESkillType::Speed: return "Speed";
        case ESkillType::Magnet: return "Magnet";
        case ESkillType::Invincible: return "Invincible";
        case ESkillType::AcceleratedSpeed: return "AcceleratedSpeed";
        case ESkillType::none: break;
    }
    return "none";
}
