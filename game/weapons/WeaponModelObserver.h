#pragma once
#include <cstdint>
#include <string_view>

// One change of the carried model. The texts point into the models' names and stay valid
// only during the call.
struct WeaponModelChange {
    int64_t frame = 0;           // the engine frame of the change
    int year = 0;                // the year that chose the new model
    std::string_view fromModel;  // empty when no model was shown before
    std::string_view toModel;
    std::string_view effect;  // "jiacheng", "chongji", or empty (road finished, or a reset)
};

// Watches a model holder's model changes (run reports, tools); observing changes nothing.
class WeaponModelObserver {
public:
    virtual ~WeaponModelObserver() = default;
    virtual void OnWeaponModelChanged(const WeaponModelChange& change) = 0;
};
