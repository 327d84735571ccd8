#pragma once
#include <string>

namespace engine {
class Transform;
}

// A named mount point for one effect on a weapon model: an initially inactive child object of
// the model, named after the effect it shows. The transform belongs to the model, which is hidden
// rather than destroyed while it may be shown again, so the point stays valid as long as the model.
struct EffectPoint {
    std::string name;
    engine::Transform* parent = nullptr;
};
