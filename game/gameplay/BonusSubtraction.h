#pragma once
#include <memory>

#include "engine/core/Color.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class AudioClip;
class Collider;
class TextMesh;
}  // namespace engine

// A block of the bonus run-out. The first collider entering its trigger (no tag is tested)
// passes it: the block's collider goes off, its sound plays, `Number` years are spent
// (LevelController::BonusSubtraction) and, when the year paid for the block, the level's coin
// multiple rises to `Multiple` and the interface is told ("UI_GAME_SHOW_MULTIPLE").
//
// Years pay for a block only while they last: the year before the block must exceed its
// `Number`, and a year already down to 1 pays for nothing. A block the year cannot pay takes
// what is left (the year becomes 1) and raises nothing; the spent year makes the runner brake
// to a stop, which ends the level. So a runner with more years never earns a lower multiple,
// and one arriving with year 1 earns none.
//
// A passed block's label (the first TextMesh below its parent) is hidden: the interface shows
// the multiple reached, and the label would otherwise sweep past the camera over the runner.
//
// Content: {"type": "BonusSubtraction", "Number": 40, "Multiple": 1.8, "Sound": "Sound/BonusBlock"}
// on an object with a trigger collider, whose parent also holds a "Bonus_1" child with a
// MeshRenderer (its material colour is the block's display colour).
class BonusSubtraction : public engine::Component {
public:
    // Name of the sibling whose material colour a run-out piece displays.
    static constexpr const char* kColorSibling = "Bonus_1";

    // Years spent passing the block.
    int Number = 0;
    // The block's coin multiple.
    float Multiple = 0.0f;
    std::shared_ptr<const engine::AudioClip> Sound;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // A year of `year` pays for a piece costing `number` years.
    static bool YearPays(int year, int number);
    // The main material colour of the sibling "Bonus_1" of `piece` (a child of its parent);
    // white, after an error naming the piece, when there is none.
    static engine::Color ReadPieceColor(const engine::Component& piece);

    const engine::Color& DisplayColor() const { return _color; }
    engine::TextMesh* Label() const { return label_.Get(); }
    // Hides the label of a passed run-out piece (none: nothing to hide).
    static void HidePassedLabel(engine::TextMesh* label);

private:
    engine::Color _color;
    engine::Ref<engine::Collider> _collider;
    engine::Ref<engine::TextMesh> label_;
};
