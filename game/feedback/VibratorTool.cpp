/*
 * Turns pulse requests into at most one plug-in call per ten-frame window. StartVibrator only arms
 * the counter. Update sends the pulse on the window's first frame and counts down to 0, when the
 * next request is accepted. The switch is read in Awake and written back on each change.
 */
#include "game/feedback/VibratorTool.h"

#include "engine/Engine.h"
#include "engine/bridge/BridgeSystem.h"
#include "engine/object/FieldCodec.h"
#include "game/core/extend/PrefsValue.h"

using Extend::PlayerPrefsValues::PrefsInt;

namespace {
// Only the Android build has a Java side; without one a pulse is a quiet no-op.
bool HasJavaSide() {
    engine::Engine* running = engine::Engine::TryCurrent();
    return running && engine::EnsureBridge(*running).Side() != nullptr;
}
}  // namespace

VibratorTool::VibratorTool() = default;
VibratorTool::~VibratorTool() = default;

void VibratorTool::Awake() {
    Register();
    Extend::PlayerPrefsValues::ReadSwitch(std::string(VibrateStateKey), true);
    _vibrateState = std::make_unique<PrefsInt>(std::string(VibrateStateKey), 1);
    VibrateState = _vibrateState->GetValue() == 1;
    IniAnroid();
    _needVivrate = 0;
}

void VibratorTool::IniAnroid() {
    // Does nothing once bound, so it can run before every pulse and still bind a Java side that
    // was not there in Awake.
    if (!jo.IsNull() || !HasJavaSide()) return;
    jo = jc.CallStatic<engine::JavaObject>("getInstance", "Main");
}

void VibratorTool::StartVibrator() {
    // A request inside a running window is dropped, not queued.
    if (!VibrateState || _needVivrate > 0) return;
    _needVivrate = _vibrateInterval;
}

void VibratorTool::Update() {
    if (_needVivrate <= 0) return;
    if (_needVivrate == _vibrateInterval) SetVibrator();
    --_needVivrate;
}

void VibratorTool::SetVibrator() {
    IniAnroid();
    if (jo.IsNull()) return;
    jo.Call("StartShock", _time, int32_t{5});
}

void VibratorTool::SetVibatorState(bool state) {
    VibrateState = state;
    SaveVibatorState();
}

void VibratorTool::SaveVibatorState() {
    // Allows saving before Awake has created the stored value.
    if (!_vibrateState) _vibrateState = std::make_unique<PrefsInt>(std::string(VibrateStateKey), 1);
    _vibrateState->SetValue(VibrateState ? 1 : 0);
}

namespace {
const bool kRegisteredVibratorTool = engine::RegisterComponent<VibratorTool>("VibratorTool");
}  // namespace
