#pragma once
#include <memory>
#include <string_view>

#include "game/core/LevelUnit.h"

namespace Extend::PlayerPrefsValues {
class PrefsBool;
}

// Teaches steering on a fresh install: when a level starts and the player has never dragged,
// the drag hint screen shows until the first sideways drag, which is remembered for good.
//
// Content: {"type": "DragHint"}
class DragHint : public LevelUnit {
public:
    static constexpr std::string_view DoneKey = "key_drag_hint_done";
    // Screen pixels a finger must travel sideways to count as a drag.
    float MinDragPixels = 8.0f;

    DragHint();
    ~DragHint() override;

    void OnLevelStart() override;
    void OnLevelFinish() override;
    void Update() override;
    void OnDestroy() override;

    bool Showing() const { return _showing; }

private:
    void Hide();

    std::unique_ptr<Extend::PlayerPrefsValues::PrefsBool> _done;
    bool _showing = false;
    float _dragged = 0.0f;
};
