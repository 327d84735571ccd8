#pragma once
#include <vector>

#include "engine/object/Object.h"
#include "game/flow/LevelUnit.h"

class Gate;

// The panels that form one choice across the road: only the first panel passed in a level
// counts, even when two are entered in the same physics step. Re-armed at each level init.
//
// Content: {"type": "GateGroup", "Gates": [{"ref": 2, "component": "Gate"}, {"ref": 3, "component": "Gate"}]}
class GateGroup : public LevelUnit {
public:
    std::vector<engine::Ref<Gate>> Gates;

    void OnLevelInit() override;
    void OnGateTrigger(Gate& gate);

    bool TriggerComplete() const { return _triggerComplete; }
    // The panel that counted lowers the year.
    bool badguy = false;

private:
    bool _triggerComplete = false;
};
