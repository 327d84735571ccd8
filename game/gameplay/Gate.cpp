/*
 * Keeps a panel's look in step with its stored operation and passes trigger entries on to a
 * callback. SetGate and OnLevelInit both end in RefreshGate, which derives material and label from
 * GateInfo alone. The year change and the enter sound are left to the receiver of OnGateTrigger.
 */
#include "game/gameplay/Gate.h"

#include "engine/audio/AudioFields.h"
#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFields.h"
#include "engine/render/TextMesh.h"
#include "game/core/CommonFunction.h"

namespace {
const bool kRegisteredGate = engine::RegisterComponent<Gate>("Gate", [](engine::FieldList<Gate>& f) {
    f.Field("GateInfo", &Gate::GateInfo)
        .Field("EnterSound", &Gate::EnterSound)
        .Field("Txt_Num", &Gate::Txt_Num)
        .Field("MR_Quad", &Gate::MR_Quad)
        .Field("Mat_Red", &Gate::Mat_Red)
        .Field("Mat_Blue", &Gate::Mat_Blue);
});
}  // namespace

void Gate::SetGate(const ::GateInfo& gateInfo) {
    GateInfo = gateInfo;
    RefreshGate();
}

void Gate::RefreshGate() {
    // Panel and label are handled separately, so a missing reference logs an error and still lets
    // the other part update.
    if (engine::MeshRenderer* panel = MR_Quad.Get())
        panel->sharedMaterial = CommonFunction::IsCalculatePositive(GateInfo.CalculateType) ? Mat_Blue : Mat_Red;
    else
        engine::Log::Error("Gate '" + GameObject().Name() +
                           "': field 'MR_Quad' names no MeshRenderer; the panel keeps its colour");
    if (engine::TextMesh* label = Txt_Num.Get()) label->text = CommonFunction::GetGateNumString(GateInfo);
    else
        engine::Log::Error("Gate '" + GameObject().Name() +
                           "': field 'Txt_Num' names no TextMesh; the gate shows no number");
}

// GateConfig writes through SetGate, which refreshes as well, so the panel ends up showing the
// configured values whichever level init runs first.
void Gate::OnLevelInit() { RefreshGate(); }

void Gate::OnTriggerEnter(engine::Collider& /*other*/) {
    if (OnGateTrigger) OnGateTrigger(*this);
}
