#pragma once
#include <string>
#include <memory>

#include "engine/core/Color.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class AudioClip;
class Collider;
class TextMesh;
}  // namespace engine

// A speed circle of the bonus run-out, labelled "x<Multiple>" with one decimal. The player
// driving through it gets the speed skill (target speed `speedParam` for `effectTime`
// seconds); then, like a block costing no years, the circle's collider goes off, its sound
// plays and, while the year is not spent (above 1), the coin multiple rises to `Multiple` and
// the interface is told.
//
// Content: {"type": "BonusSpeedCicleComponent", "Multiple": 2.5, "speedParam": 16, "effectTime": 1.5,
// "sound": "Sound/BonusCircle"} on an object with a trigger collider; its parent holds the label
// (the first TextMesh below it) and a "Bonus_1" child with a MeshRenderer (the display colour).
class BonusSpeedCicleComponent : public engine::Component {
public:
    // The circle's coin multiple.
    float Multiple = 0.0f;
    // Forward target speed while the circle's speed skill lasts.
    float speedParam = 0.0f;
    // Seconds the speed skill lasts.
    float effectTime = 0.0f;
    std::shared_ptr<const engine::AudioClip> sound;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    const engine::Color& DisplayColor() const { return _color; }
    engine::TextMesh* Label() const { return txt_mutil.Get(); }
    // The circle's label: "x" and the multiple rounded to one decimal, thousands grouped.
    static std::string MultipleLabel(float multiple);

private:
    engine::Color _color;
    engine::Ref<engine::TextMesh> txt_mutil;
};
