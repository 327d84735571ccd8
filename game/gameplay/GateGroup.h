#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/object/Object.h"
#include "game/core/LevelUnit.h"

class Gate;

// The panels that form one choice across the road: only the first panel passed in a level
// counts, even when two are entered in the same physics step. Re-armed at each level init.
// Once a panel counted, the whole gate sinks into the road and is hidden, so the panels the
// runner just went through do not fill the screen in front of it.
//
// Content: {"type": "GateGroup", "Gates": [{"ref": 2, "component": "Gate"}, {"ref": 3, "component": "Gate"}]}
class GateGroup : public LevelUnit {
public:
    std::vector<engine::Ref<Gate>> Gates;

    void OnLevelInit() override;
    void OnGateTrigger(Gate& gate);
    void Update() override;

    // Seconds the passed gate takes to sink, and how deep it goes (deeper than a panel is tall).
    static constexpr float kSinkSeconds = 0.3f;
    static constexpr float kSinkDepth = 3.5f;
    // Seconds since the gate was passed; negative while it stands.
    float SinkTime() const { return sinkTime_; }

    bool TriggerComplete() const { return _triggerComplete; }
    // The panel that counted lowers the year.
    bool badguy = false;

private:
    bool _triggerComplete = false;
    float sinkTime_ = -1.0f;
    // Each panel's standing local position, taken at level init (indexed like Gates).
    std::vector<glm::vec3> standing_;
};
