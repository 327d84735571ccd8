#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class Renderer;
}

// Gives one enemy a colour picked at random from a designer list, drawn on all of its
// renderers through a property block (the shared materials stay untouched).
//
// Content: {"type": "EnemyColor", "Renderers": [{"ref": 12, "component": "MeshRenderer"}],
//           "RandomColors": ["#C0392B", "#2E86C1", "#27AE60"]}
class EnemyColor : public engine::Component {
public:
    std::vector<engine::Ref<engine::Renderer>> Renderers;
    std::vector<engine::Color> RandomColors;

    // Picks the colour once, on the first frame, from the game's shared random source.
    void Start() override;
};
