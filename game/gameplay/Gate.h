#pragma once
#include <functional>
#include <memory>

#include "engine/object/Object.h"
#include "game/core/LevelUnit.h"
#include "game/core/GateInfo.h"

namespace engine {
class AudioClip;
class Collider;
class MeshRenderer;
class TextMesh;
struct Material;
}  // namespace engine

// One gate panel across the road. Passing it (a collider entering its trigger) hands the panel
// to whoever set OnGateTrigger, normally its GateGroup; the gate itself tests no tag, the
// physics layers decide what can enter.
//
// Content: {"type": "Gate", "GateInfo": {"CalculateType": "Addition", "TimeUnitType": "Year", "Number": 5},
//           "EnterSound": "Sound/Gate", "Txt_Num": {"ref": 3, "component": "TextMesh"},
//           "MR_Quad": {"ref": 4, "component": "MeshRenderer"}, "Mat_Red": "Materials/Red", "Mat_Blue": "Materials/Blue"}
class Gate : public LevelUnit {
public:
    ::GateInfo GateInfo;
    std::function<void(Gate& gate)> OnGateTrigger;
    std::shared_ptr<const engine::AudioClip> EnterSound;
    engine::Ref<engine::TextMesh> Txt_Num;
    engine::Ref<engine::MeshRenderer> MR_Quad;
    std::shared_ptr<engine::Material> Mat_Red;
    std::shared_ptr<engine::Material> Mat_Blue;

    void SetGate(const ::GateInfo& gateInfo);
    // Blue panel for raising operations, red for lowering ones; the label shows the operation.
    void RefreshGate();

    void OnLevelInit() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
